/*
 * Turns a rectangle of text cells into fare rows and back. Pasting works on copies of the rows it
 * covers, so the table passed in stays as it was and the caller applies the result itself. Both
 * directions use the editor's column numbers, which farecolumns maps to a row's fields.
 */
#include <editor/farepaste.h>

#include <editor/farecolumns.h>
#include <fare/hy3file.h>

#include <algorithm>

namespace farepaste {
namespace {

QString cellText(const FareRow& row, int column)
{
    if (column == farecolumns::name)
        return row.Chimei;
    if (column == farecolumns::ticket)
        return QString::number(row.SeiriNum);
    return QString::number(row.col(farecolumns::colOf(column)));
}

} // namespace

Result paste(std::span<const FareRow> table, int row, int column, const QList<QStringList>& cells)
{
    Result result;
    result.firstRow = row;
    // Lines past the row limit are cut off here: with 301 rows, five lines pasted at row 299 give
    // a last row of 300, so two are kept and three only add to droppedCells.
    const int lastRow = std::min<int>(row + int(cells.size()), farelimits::rows) - 1;
    for (int r = row; r <= lastRow; ++r)
        result.rows.push_back(std::size_t(r) < table.size() ? table[std::size_t(r)] : FareRow());
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QStringList& line = cells.at(i);
        if (row + i > lastRow) {
            result.droppedCells += int(line.size());
            continue;
        }
        FareRow& target = result.rows[std::size_t(i)];
        for (qsizetype j = 0; j < line.size(); ++j) {
            const int c = column + int(j);
            if (c >= farecolumns::count) {
                ++result.droppedCells;
                continue;
            }
            if (c == farecolumns::name) {
                target.Chimei = line.at(j);
                continue;
            }
            const QString text = line.at(j).trimmed();
            if (text.isEmpty())
                continue;
            bool ok = false;
            const qint16 value = text.toShort(&ok, 10);
            // Fare windows have a range check on top of the 16-bit one; the other number columns
            // take whatever toShort accepts.
            if (!ok || (farecolumns::isFareWindow(c) && !farecolumns::isFareInRange(value))) {
                ++result.rejectedCells;
                continue;
            }
            if (c == farecolumns::ticket)
                target.SeiriNum = value;
            else
                target.setCol(farecolumns::colOf(c), value);
        }
    }
    return result;
}

QList<QStringList> copy(std::span<const FareRow> table, int top, int left, int bottom, int right)
{
    QList<QStringList> cells;
    // The bounds are clamped, so a block reaching outside the table yields just the cells that
    // exist.
    for (int r = std::max(top, 0); r <= bottom && std::size_t(r) < table.size(); ++r) {
        QStringList line;
        for (int c = std::max(left, 0); c <= right && c < farecolumns::count; ++c)
            line.append(cellText(table[std::size_t(r)], c));
        cells.append(line);
    }
    return cells;
}

} // namespace farepaste
