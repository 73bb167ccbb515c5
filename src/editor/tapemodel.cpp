/*
 * Shows announcement lines as a table and turns each edit into a ReplaceRowsCommand on an undo
 * stack it is given. setData changes a copy of the row and passes it to setRow; inserting,
 * removing, moving and replacing rows push the same kind of command with other ranges. replaceRows
 * is where the stored rows then change, and it hands back the rows it took out. resetRows alone
 * bypasses the stack. The reading column is not stored with the rows: the reader works it out and
 * the result is kept by text.
 */
#include <editor/tapemodel.h>

#include <editor/replacerowscommand.h>

#include <QUndoStack>

#include <algorithm>

namespace {

// Compares the three values of the announcement, not any bytes kept with its line.
bool sameTape(const TapeRow& a, const TapeRow& b)
{
    return a.TapeText == b.TapeText && a.StepFlag == b.StepFlag && a.SndFlag == b.SndFlag;
}

} // namespace

TapeModel::TapeModel(QUndoStack& undoStack, QObject* parent)
    : RowsTableModel(parent), m_undo(undoStack)
{
}

void TapeModel::setReader(Reader reader)
{
    m_reader = std::move(reader);
    // Readings from the former reader must go before the signal, because views answer it by asking
    // for the column again.
    m_readings.clear();
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0, Reading), index(rowCount() - 1, Reading));
}

// Needs no signal: the explainer is asked anew for each tool tip and nothing of it is kept.
void TapeModel::setExplainer(Reader explainer)
{
    m_explainer = std::move(explainer);
}

int TapeModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TapeModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TapeModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const TapeRow& row = m_rows[std::size_t(index.row())].tape;
    switch (index.column()) {
    case Text:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(row.TapeText)
                                                               : QVariant();
    case Step:
        if (role == Qt::CheckStateRole)
            return row.StepFlag == 1 ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::ToolTipRole)
            return QStringLiteral("送りでこの放送になると運賃表示も一つ進みます（値 %1）")
                .arg(row.StepFlag);
        return {};
    case Sound:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return int(row.SndFlag);
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Reading:
        // Comes before the display test, so the explanation works even without a reader.
        if (role == Qt::ToolTipRole && m_explainer)
            return m_explainer(row.TapeText);
        if (role != Qt::DisplayRole || !m_reader)
            return {};
        // Views ask for the same cells again and again, so the reader runs once per text. Lines
        // with equal texts share one entry, and an edited text simply looks up another key, so
        // edits need not clear anything.
        if (auto found = m_readings.constFind(row.TapeText); found != m_readings.constEnd())
            return *found;
        return *m_readings.insert(row.TapeText, m_reader(row.TapeText));
    default:
        return {};
    }
}

QVariant TapeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    switch (section) {
    case Text:
        return QStringLiteral("放送文");
    case Step:
        return QStringLiteral("送り連動");
    case Sound:
        return QStringLiteral("サウンド");
    case Reading:
        return QStringLiteral("読み");
    default:
        return {};
    }
}

Qt::ItemFlags TapeModel::flags(const QModelIndex& index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (index.column()) {
    case Text:
    case Sound:
        return base | Qt::ItemIsEditable;
    case Step:
        return base | Qt::ItemIsUserCheckable;
    default:
        return base;
    }
}

bool TapeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return false;
    // A copy, so the stored row keeps its old values until the command replaces it.
    TapeRow row = m_rows[std::size_t(index.row())].tape;
    if (index.column() == Text && role == Qt::EditRole) {
        row.TapeText = value.toString();
    } else if (index.column() == Step && role == Qt::CheckStateRole) {
        // Ticking stores 1 and clearing stores 0, whatever other value was there.
        row.StepFlag = value.toInt() == Qt::Checked ? 1 : 0;
    } else if (index.column() == Sound && role == Qt::EditRole) {
        bool ok = false;
        const int flag = value.toString().trimmed().toInt(&ok, 10);
        // Checked as an int before it is narrowed to qint16. " 2 " is taken as 2, while "4", "-1"
        // and an empty text are refused with a message.
        if (!ok || flag < 0 || flag > 3) {
            Q_EMIT inputRejected(
                QStringLiteral("サウンドは 0 から 3 です（「%1」は入れませんでした）")
                    .arg(value.toString()));
            return false;
        }
        row.SndFlag = qint16(flag);
    } else {
        return false;
    }
    // setRow drops an edit that changes nothing, yet the result is still true, as the value was
    // accepted.
    setRow(index.row(), row,
           QStringLiteral("放送 %1 行目の %2 の変更")
               .arg(index.row() + 1)
               .arg(headerData(index.column(), Qt::Horizontal).toString()));
    return true;
}

// Leaves no undo step and does not touch the stack, whose commands address rows by number; the
// caller has to see that old steps are not run on the new rows.
void TapeModel::resetRows(std::vector<TapeLine> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void TapeModel::setRow(int row, const TapeRow& tape, const QString& text)
{
    if (sameTape(m_rows[std::size_t(row)].tape, tape))
        return;
    // The new line is made with nullopt in place of kept bytes, so it is written from its values.
    m_undo.push(
        new ReplaceRowsCommand<TapeModel>(*this, row, 1, {TapeLine{tape, std::nullopt}}, text));
}

void TapeModel::setTapeRows(std::vector<TapeRow> rows, const QString& text)
{
    std::vector<TapeLine> made;
    made.reserve(rows.size());
    for (TapeRow& row : rows)
        made.push_back({std::move(row), std::nullopt});
    // One command swaps the whole table, so a single undo brings back all former rows.
    m_undo.push(new ReplaceRowsCommand<TapeModel>(*this, 0, rowCount(), std::move(made), text));
}

void TapeModel::insertTapeRows(int row, int count)
{
    // A row past either end is moved to that end: with 5 rows, 9 inserts after the last.
    row = std::clamp(row, 0, rowCount());
    TapeRow blank;
    blank.StepFlag = 1;
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size.
    std::vector<TapeLine> made(std::size_t(std::max(count, 0)), TapeLine{blank, std::nullopt});
    m_undo.push(new ReplaceRowsCommand<TapeModel>(*this, row, 0, std::move(made),
                                                  QStringLiteral("放送の挿入")));
}

void TapeModel::removeTapeRows(int row, int count)
{
    // A range reaching outside the table is refused whole, not cut to fit.
    if (row < 0 || count <= 0 || row + count > rowCount())
        return;
    m_undo.push(
        new ReplaceRowsCommand<TapeModel>(*this, row, count, {}, QStringLiteral("放送の削除")));
}

void TapeModel::moveTapeRows(int row, int count, int direction)
{
    auto moved = movedRows(m_rows, row, count, direction);
    if (!moved)
        return;
    // The block trades places with one neighbouring row, so one row more than the block is
    // replaced: moving 2 rows rewrites 3.
    m_undo.push(new ReplaceRowsCommand<TapeModel>(
        *this, moved->first, count + 1, std::move(moved->rows), QStringLiteral("放送の移動")));
}

std::vector<TapeLine> TapeModel::replaceRows(int first, int count, std::vector<TapeLine> rows)
{
    // Taken before rows is moved from, when its size can still be read. Replacing 3 rows by 5
    // gives 3, the rows that stay in place with new contents and need dataChanged.
    const int common = std::min(count, int(rows.size()));
    std::vector<TapeLine> taken = replaceStoredRows(m_rows, first, count, std::move(rows), [] {});
    if (common > 0)
        Q_EMIT dataChanged(index(first, 0), index(first + common - 1, ColumnCount - 1));
    return taken;
}
