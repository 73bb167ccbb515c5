/*
 * Splits code page 932 bytes into display cells, and separately turns a byte length into cell
 * positions by table lookup, widening the strip for long names.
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
constexpr Placement withPrefix[] = {
    {0, 0}, {242, 0}, {162, 162}, {135, 108}, {135, 71}, {108, 67}, {108, 54}, {108, 54}, {108, 54},
};

bool isLeadByte(char byte)
{
    const auto b = quint8(byte);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

} // namespace

QList<ChimeiCell> chimeiCells(const QByteArray& bytes)
{
    QList<ChimeiCell> cells;
    const qint32 size = qint32(bytes.size());
    qint32 i = 0;
    while (i < size) {
        if (isLeadByte(bytes.at(i))) {
            // A lead byte at the very end gets length 1, so no cell reaches past the bytes.
            const qint32 length = qMin<qint32>(2, size - i);
            cells.append({i, length});
            i += length;
        } else if (i + 1 < size && !isLeadByte(bytes.at(i + 1))) {
            cells.append({i, 2});
            i += 2;
        } else {
            // Pairing here would split the next character: bytes 41 88 9F give {0, 1} and {1, 2}.
            cells.append({i, 1});
            ++i;
        }
    }
    return cells;
}

ChimeiLayout chimeiLayout(qint32 byteLength, bool hasPrefix)
{
    ChimeiLayout layout;
    layout.k = byteLength / 2;
    layout.n = byteLength;
    // The clamp keeps negative and long lengths inside both nine-entry tables.
    const qint32 row = qBound<qint32>(0, layout.k, 8);
    const Placement place = hasPrefix ? withPrefix[row] : withoutPrefix[row];
    layout.x0 = place.x0;
    layout.pitch = place.pitch;
    if (hasPrefix && layout.k >= 1) {
        // The prefix adds two cells: k 7 gives n 18 and a 486-pixel strip, while k 6 still fits
        // 432.
        layout.n = byteLength + 4;
        if (layout.k >= 7)
            layout.stripWidth = chimeiCellWidth * (layout.n / 2);
    } else if (!hasPrefix && layout.k >= 8) {
        layout.stripWidth = chimeiCellWidth * layout.k;
    }
    return layout;
}
