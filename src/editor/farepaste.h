#pragma once

#include <fare/farerow.h>

#include <QList>
#include <QStringList>

#include <span>
#include <vector>

// Pasting a block of cells into the fare table.
namespace farepaste {

struct Result {
    // The rows from `firstRow` on as they are after the paste; rows past the
    // end of the table are added (up to 301 rows in all).
    int firstRow = 0;
    std::vector<FareRow> rows;
    // Cells left unchanged: not a signed 16-bit integer in a number column.
    int rejectedCells = 0;
    // Cells that fell outside the table (past column 152 or row 301).
    int droppedCells = 0;
};

// `cells` put with its top-left cell at (`row`, `column`) of the editor's
// columns. Names are taken as they are; an empty number cell leaves its cell
// as it was.
Result paste(std::span<const FareRow> table, int row, int column, const QList<QStringList>& cells);

// The cells of the block rows [top, bottom] × columns [left, right] as text.
QList<QStringList> copy(std::span<const FareRow> table, int top, int left, int bottom, int right);

} // namespace farepaste
