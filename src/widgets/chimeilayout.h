#pragma once

#include <QByteArray>
#include <QList>
#include <QtGlobal>

// Where the cells of a stop name go on the dot strip. A cell is 54 pixels
// wide; the window shows 8 of them.
struct ChimeiLayout {
    qint32 k = 0;            // cells of the name
    qint32 n = 0;            // twice the cells, plus 4 with the prefix
    qint32 x0 = 0;           // left edge of the first name cell on the strip
    qint32 pitch = 0;        // distance between name cells
    qint32 stripWidth = 432; // width of the strip in pixels

    // A name scrolls when its cells (plus the prefix) exceed the window.
    bool scrolls() const { return n / 2 >= 9; }

    bool operator==(const ChimeiLayout&) const = default;
};

inline constexpr qint32 chimeiWindowWidth = 432;
inline constexpr qint32 chimeiCellWidth = 54;

// One cell of a name: `length` code page 932 bytes from byte `start` (from 0).
struct ChimeiCell {
    qint32 start = 0;
    qint32 length = 0;
    bool operator==(const ChimeiCell&) const = default;
};

// The cells of a name in code page 932 bytes: a full-width character has a
// cell of its own, two half-width characters side by side share one, and a
// half-width character with no half-width neighbour to pair with has one to
// itself, so the full-width characters after it stay whole. A lead byte cut
// off at the end stands alone.
QList<ChimeiCell> chimeiCells(const QByteArray& bytes);

// Layout of a name of `byteLength` code page 932 bytes, with or without the
// "次は" prefix in the two leftmost cells: two bytes a cell, as a name of
// full-width characters (give twice the cell count of chimeiCells). A length
// of 0 or less gives no cells to place (x0 and pitch 0).
ChimeiLayout chimeiLayout(qint32 byteLength, bool hasPrefix);
