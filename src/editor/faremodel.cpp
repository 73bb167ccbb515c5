/*
 * Presents the route's stops to Qt views as a flat table and turns edits made through it into
 * undoable steps. Cell edits, pasted blocks, insertions and removals are prepared as new rows and
 * pushed on the undo stack as commands, while moves are pushed as positions only and worked out
 * again when they run. Two caches stand beside the rows, the tickets issued at each stop and the
 * unrepresentable character in each name. They are indexed by row and must be rebuilt whenever the
 * rows change, before a view reads them.
 */
#include <editor/faremodel.h>

#include <editor/farecolumns.h>
#include <editor/filltools.h>
#include <editor/replacerowscommand.h>
#include <reslib/cp932.h>
#include <widgets/digittext.h>

#include <QBrush>
#include <QColor>
#include <QUndoStack>

#include <algorithm>

namespace {

const QColor notIssuedBack(232, 232, 232);
const QColor notIssuedText(150, 150, 150);
const QColor badNameBack(255, 200, 200);

using farecolumns::isFareWindow;

// Not for the name column: colOf() gives 0 there, which is no Col.
qint16 number(const FareRow& row, int column)
{
    return column == farecolumns::ticket ? row.SeiriNum : row.col(farecolumns::colOf(column));
}

} // namespace

FareModel::FareModel(QUndoStack& undoStack, QObject* parent)
    : RowsTableModel(parent), m_undo(undoStack)
{
}

int FareModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int FareModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : farecolumns::count;
}

QVariant FareModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int column = index.column();
    const FareRow& row = m_rows[std::size_t(index.row())].fare;
    const bool notIssued = isFareWindow(column) && !isIssued(index.row(), column);
    if (column == farecolumns::name) {
        // The name is checked only for the two roles that use the answer, so plain painting of the
        // text does not set off the search.
        const QString bad = role == Qt::BackgroundRole || role == Qt::ToolTipRole
                                ? badCharacter(index.row())
                                : QString();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return row.Chimei;
        case Qt::BackgroundRole:
            return bad.isEmpty() ? QVariant() : QVariant(QBrush(badNameBack));
        case Qt::ToolTipRole:
            return bad.isEmpty() ? QVariant()
                                 : QVariant(QStringLiteral("%1 はコード ページ 932 にない文字です")
                                                .arg(cp932::describeCharacter(bad)));
        default:
            return {};
        }
    }
    const qint16 value = number(row, column);
    switch (role) {
    // The text follows the zero rule and may differ from the stored number; the edit role and the
    // tooltip give the number itself.
    case Qt::DisplayRole:
        return isFareWindow(column)
                   ? QVariant(digittext::formatted(DigitValue(int(value)), m_zeroMode, 0, 0))
                   : QVariant(int(value));
    case Qt::EditRole:
        return int(value);
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    // A value out of range takes precedence over a ticket not yet issued, here and in the tooltip.
    // setData() refuses such values, but resetRows() and setFareRows() take rows without checking
    // them.
    case Qt::BackgroundRole:
        if (isFareWindow(column) && !farecolumns::isFareInRange(value))
            return QVariant(QBrush(badNameBack));
        return notIssued ? QVariant(QBrush(notIssuedBack)) : QVariant();
    case Qt::ForegroundRole:
        return notIssued ? QVariant(QBrush(notIssuedText)) : QVariant();
    case Qt::ToolTipRole:
        if (isFareWindow(column) && !farecolumns::isFareInRange(value))
            return QStringLiteral("値 %1 は運賃の範囲（-1 は運賃なし、0 から 32767）の外です")
                .arg(value);
        if (notIssued)
            return QStringLiteral("整理券 %1 はこの停留所ではまだ発行されていません（値 %2）")
                .arg(farecolumns::colOf(column))
                .arg(value);
        return isFareWindow(column) ? QVariant(QStringLiteral("値 %1").arg(value)) : QVariant();
    default:
        return {};
    }
}

QVariant FareModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section == farecolumns::name)
        return QStringLiteral("地名");
    if (section == farecolumns::ticket)
        return QStringLiteral("整理券番号");
    // Section 2 is Col(1) and reads 運賃1; the numbering runs on past the last fare window, where
    // only the word changes to 列.
    const int c = farecolumns::colOf(section);
    return c <= farelimits::fareWindows ? QStringLiteral("運賃%1").arg(c)
                                        : QStringLiteral("列%1").arg(c);
}

Qt::ItemFlags FareModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool FareModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // A copy is edited; the stored row changes only through the command that setFareRows() pushes.
    FareRow row = m_rows[std::size_t(index.row())].fare;
    const int column = index.column();
    if (column == farecolumns::name) {
        row.Chimei = value.toString();
    } else {
        bool ok = false;
        // toShort() fails on empty text and on numbers beyond 16 bits, so 32768 is refused instead
        // of wrapping round to -32768.
        const qint16 n = value.toString().trimmed().toShort(&ok, 10);
        if (!ok) {
            Q_EMIT inputRejected(
                QStringLiteral("「%1」は -32768 から 32767 までの整数ではないので入れませんでした")
                    .arg(value.toString()));
            return false;
        }
        // Only fare windows have the narrower range: -2 is refused there but accepted as a ticket
        // number or in a later column.
        if (isFareWindow(column) && !farecolumns::isFareInRange(n)) {
            Q_EMIT inputRejected(
                QStringLiteral("「%1」は運賃の範囲（-1 は運賃なし、0 から 32767）の外なので入れ"
                               "ませんでした")
                    .arg(value.toString()));
            return false;
        }
        if (column == farecolumns::ticket)
            row.SeiriNum = n;
        else
            row.setCol(farecolumns::colOf(column), n);
    }
    // Entering the value already there pushes no undo step, yet the edit still counts as accepted.
    setFareRows(index.row(), {row},
                QStringLiteral("%1 行目の %2 の変更")
                    .arg(index.row() + 1)
                    .arg(headerData(column, Qt::Horizontal).toString()));
    return true;
}

std::vector<FareRow> FareModel::fareRows() const
{
    std::vector<FareRow> fares;
    fares.reserve(m_rows.size());
    for (const RouteRow& row : m_rows)
        fares.push_back(row.fare);
    return fares;
}

QStringList FareModel::stopNames() const
{
    QStringList names;
    for (const RouteRow& row : m_rows)
        names << row.fare.Chimei;
    return names;
}

int FareModel::issuedAt(int row) const
{
    // A row outside the table has no tickets issued, so callers need not check it first.
    return row >= 0 && std::size_t(row) < m_issued.size() ? m_issued[std::size_t(row)] : 0;
}

bool FareModel::isIssued(int row, int column) const
{
    // Columns that are no fare window count as issued and are never greyed. With 3 tickets issued
    // at a row, Col(3) is issued and Col(4) is not.
    return !isFareWindow(column) || farecolumns::colOf(column) <= issuedAt(row);
}

void FareModel::setZeroMode(qint16 mode)
{
    if (mode == m_zeroMode)
        return;
    m_zeroMode = mode;
    // An empty table has no last row to name in the signal. Only the display role is announced,
    // since the stored values stay as they were.
    if (!m_rows.empty())
        Q_EMIT dataChanged(
            index(0, farecolumns::firstData),
            index(rowCount() - 1, farecolumns::firstData + farelimits::fareWindows - 1),
            {Qt::DisplayRole});
}

void FareModel::numberStops(std::vector<RouteRow>& rows)
{
    // Zero marks a row without a number. A row that already has one keeps it, and resetRows() lets
    // the count run on, so a newly loaded route does not start again from the old numbers.
    for (RouteRow& row : rows)
        if (row.stop == 0)
            row.stop = ++m_lastStop;
}

void FareModel::resetRows(std::vector<RouteRow> rows)
{
    beginResetModel();
    numberStops(rows);
    m_rows = std::move(rows);
    // Must come before endResetModel(), after which views read the new rows together with both
    // caches.
    recountIssued();
    endResetModel();
}

// Rows reaching past the end are appended. With 10 stops, 4 rows placed at 8 replace 2 and add 2;
// the differing counts alone make this a change. If every row equals the one it would replace,
// nothing is pushed.
void FareModel::setFareRows(int first, std::vector<FareRow> rows, const QString& text)
{
    first = std::clamp(first, 0, rowCount());
    const int replaced = std::min(int(rows.size()), rowCount() - first);
    std::vector<RouteRow> made;
    made.reserve(rows.size());
    bool changed = int(rows.size()) != replaced;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RouteRow row{std::move(rows[i]), std::nullopt};
        if (int(i) < replaced) {
            const RouteRow& old = m_rows[std::size_t(first) + i];
            // The bytes belong to the old name, so they are carried over only while the name stays
            // the same.
            if (old.fare.Chimei == row.fare.Chimei)
                row.nameBytes = old.nameBytes;
            changed = changed || !(old.fare == row.fare);
        }
        made.push_back(std::move(row));
    }
    if (changed)
        m_undo.push(
            new ReplaceRowsCommand<FareModel>(*this, first, replaced, std::move(made), text));
}

void FareModel::insertStops(int row, int count)
{
    row = std::clamp(row, 0, rowCount());
    std::vector<RouteRow> made;
    for (int i = 0; i < count; ++i) {
        RouteRow stop;
        // Each new stop starts with the ticket number and columns of the stop above the insertion
        // point, without its name; at the top there is none to copy.
        if (row > 0)
            stop.fare = m_rows[std::size_t(row - 1)].fare;
        stop.fare.Chimei.clear();
        made.push_back(std::move(stop));
    }
    m_undo.push(new ReplaceRowsCommand<FareModel>(*this, row, 0, std::move(made),
                                                  QStringLiteral("停留所の挿入")));
}

void FareModel::removeStops(int row, int count)
{
    // A range not wholly inside the table is refused, not cut down to fit.
    if (row < 0 || count <= 0 || row + count > rowCount())
        return;
    m_undo.push(
        new ReplaceRowsCommand<FareModel>(*this, row, count, {}, QStringLiteral("停留所の削除")));
}

namespace {

// Moving stops as one undoable step: back by the opposite move.
class MoveStopsCommand final : public QUndoCommand {
public:
    MoveStopsCommand(FareModel& model, int row, int count, int direction)
        : QUndoCommand(QStringLiteral("停留所の移動")), m_model(model), m_row(row), m_count(count),
          m_direction(direction)
    {
    }

    void redo() override { m_model.shiftStops(m_row, m_count, m_direction); }
    // After redo the block stands one step further on. Stops 3 and 4 moved by 1 stand at 4 and 5,
    // so undo shifts 2 rows from 4 by -1.
    void undo() override { m_model.shiftStops(m_row + m_direction, m_count, -m_direction); }

private:
    // Held by reference: the model must still exist whenever the command is undone or redone.
    FareModel& m_model;
    int m_row;
    int m_count;
    int m_direction;
};

} // namespace

void FareModel::moveStops(int row, int count, int direction)
{
    // Asked here only whether the move is possible, so that an impossible one leaves no empty step
    // in the undo history. push() runs redo() at once, and shiftStops() works the rows out afresh.
    if (movedRows(m_rows, row, count, direction))
        m_undo.push(new MoveStopsCommand(*this, row, count, direction));
}

void FareModel::shiftStops(int row, int count, int direction)
{
    auto moved = movedRows(m_rows, row, count, direction);
    if (!moved)
        return;
    // The block and the one neighbour it changes places with make count + 1 rows. Listeners hear
    // of the move only once the rows are in place.
    replaceRows(moved->first, count + 1, std::move(moved->rows));
    Q_EMIT stopsMoved(row, count, direction);
}

// Returns the rows taken out. After removing the last 2 of 10 stops, first equals the new row
// count of 8 and nothing was overwritten, so no cell is left to repaint.
std::vector<RouteRow> FareModel::replaceRows(int first, int count, std::vector<RouteRow> rows)
{
    const int common = std::min(count, int(rows.size()));
    numberStops(rows);
    std::vector<RouteRow> taken =
        replaceStoredRows(m_rows, first, count, std::move(rows), [this] { recountIssued(); });
    // Tickets issued at a changed row grey or ungrey the cells below it.
    if (common > 0 || first < rowCount())
        Q_EMIT dataChanged(index(std::min(first, rowCount() - 1), 0),
                           index(rowCount() - 1, farecolumns::count - 1));
    return taken;
}

QString FareModel::badCharacter(int row) const
{
    // No value means the name has not been looked at yet; an empty string means it was and has no
    // such character. The row must be valid, as nothing here checks it.
    std::optional<QString>& known = m_badCharacters[std::size_t(row)];
    if (!known)
        known = cp932::firstUnrepresentable(m_rows[std::size_t(row)].fare.Chimei);
    return *known;
}

// Code that changes m_rows has to end up here. Both caches are rebuilt whole, because a row's
// ticket count depends on other rows and an insertion or removal shifts the positions below it.
void FareModel::recountIssued()
{
    m_issued = filltools::issuedTickets(fareRows());
    m_badCharacters.assign(m_rows.size(), std::nullopt);
}
