/*
 * Looks up a stop name's first cell position and cell spacing by its length, then works out the
 * strip width for the longest names.
 */
#include <widgets/chimeilayout.h>

namespace {

struct Placement {
    qint32 x0;
    qint32 pitch;
};

// Indexed by k from 0 to 8; 8 stands for every longer name as well.
constexpr Placement withoutPrefix[] = {
    {0, 0}, {188, 0}, {81, 216}, {54, 135}, {27, 108}, {27, 81}, {0, 75}, {0, 62}, {0, 54},
};
// From k = 1 on, x0 is at least 108, clear of the two prefix cells.
constexpr Placement withPrefix[] = {
    {0, 0}, {242, 0}, {162, 162}, {135, 108}, {135, 71}, {108, 67}, {108, 54}, {108, 54}, {108, 54},
};

} // namespace

ChimeiLayout chimeiLayout(qint32 byteLength, bool hasPrefix)
{
    ChimeiLayout layout;
    layout.k = byteLength / 2;
    layout.n = byteLength;
    const qint32 row = qBound<qint32>(0, layout.k, 8);
    const Placement place = hasPrefix ? withPrefix[row] : withoutPrefix[row];
    layout.x0 = place.x0;
    layout.pitch = place.pitch;
    // With the prefix, 14 bytes give k = 7 and n = 18: a strip of 54 × 9 = 486 pixels, which
    // scrolls.
    if (hasPrefix && layout.k >= 1) {
        layout.n = byteLength + 4;
        if (layout.k >= 7)
            layout.stripWidth = chimeiCellWidth * (layout.n / 2);
    } else if (!hasPrefix && layout.k >= 8) {
        layout.stripWidth = chimeiCellWidth * layout.k;
    }
    return layout;
}
