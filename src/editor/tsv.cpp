/*
 * Converts between clipboard text and a grid of cells. parse walks the characters once, switching
 * between quoted and plain state; format quotes the cells that needsQuotes picks, so parse gives
 * them back unchanged.
 */
#include <editor/tsv.h>

namespace tsv {
namespace {

constexpr QChar quote = u'"';
constexpr QChar tab = u'\t';

bool needsQuotes(const QString& cell)
{
    return cell.contains(tab) || cell.contains(u'\n') || cell.contains(u'\r') ||
           cell.contains(quote);
}

} // namespace

QList<QStringList> parse(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool inQuotes = false;
    // Tells a quote that opens a cell from one inside it: 5" keeps its quote as text.
    bool atCellStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c != quote) {
                cell += c;
            } else if (i + 1 < text.size() && text.at(i + 1) == quote) {
                cell += quote;
                ++i;
            } else {
                // The cell is not finished yet: text up to the next tab or line end is still
                // added, so "a"b reads as ab.
                inQuotes = false;
            }
            continue;
        }
        if (c == quote && atCellStart) {
            inQuotes = true;
            atCellStart = false;
        } else if (c == tab) {
            row.append(cell);
            cell.clear();
            atCellStart = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row.append(cell);
            rows.append(row);
            row.clear();
            cell.clear();
            atCellStart = true;
        } else {
            cell += c;
            atCellStart = false;
        }
    }
    // Flushes a last row without a line end. After "a\r\n" nothing is pending, while "a\t" still
    // gives a second, empty cell.
    if (!atCellStart || !row.isEmpty() || inQuotes)
        rows.append(row << cell);
    return rows;
}

QString format(const QList<QStringList>& cells)
{
    QString text;
    for (const QStringList& row : cells) {
        for (qsizetype c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += tab;
            const QString& cell = row.at(c);
            if (needsQuotes(cell)) {
                QString escaped = cell;
                escaped.replace(quote, QStringLiteral("\"\""));
                text += quote + escaped + quote;
            } else {
                text += cell;
            }
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

} // namespace tsv
