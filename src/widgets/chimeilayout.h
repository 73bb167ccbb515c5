#pragma once

#include <QtGlobal>

// Where the cells of a stop name go on the dot strip. A cell is 54 pixels
// wide; the window shows 8 of them.
struct ChimeiLayout {
    qint32 k = 0;            // full-width characters: bytes ÷ 2, toward zero
    qint32 n = 0;            // cells to draw: the byte count, plus 4 with the prefix
    qint32 x0 = 0;           // left edge of the first name cell on the strip
    qint32 pitch = 0;        // distance between name cells
    qint32 stripWidth = 432; // width of the strip in pixels

    // A name scrolls when its cells (plus the prefix) exceed the window.
    bool scrolls() const { return n / 2 >= 9; }

    bool operator==(const ChimeiLayout&) const = default;
};

inline constexpr qint32 chimeiWindowWidth = 432;
inline constexpr qint32 chimeiCellWidth = 54;

// Layout of a name of `byteLength` code page 932 bytes, with or without the
// "次は" prefix in the two leftmost cells. A length of 0 or less gives no
// cells to place (x0 and pitch 0).
ChimeiLayout chimeiLayout(qint32 byteLength, bool hasPrefix);
