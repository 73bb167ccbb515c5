#include <lcd/lcdgeometry.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace lcd {

namespace {

int scaled(int length, double fraction)
{
    return int(std::lround(length * fraction));
}

// The band of `within` from `top` to `bottom`, fractions of its height.
QRect band(const QRect& within, double top, double bottom)
{
    // Both edges are rounded from the same origin and the height is their difference, so bands
    // that share a fraction, as name and subName do at 0.37, meet without gap or overlap.
    const int y0 = within.top() + scaled(within.height(), top);
    const int y1 = within.top() + scaled(within.height(), bottom);
    return QRect(within.left(), y0, within.width(), y1 - y0);
}

// A fare window is at most this high for its width.
constexpr double windowHeightPerWidth = 0.8;

// A line of notice, as a fraction of the screen's height: at most, and the
// least a band below the fares must leave for one.
constexpr double noticeLine = 0.062;
// The least height of a fare window, as a fraction of the screen's height,
// so that its fare reads from the seats.
constexpr double leastWindow = 0.096;
constexpr double leastNoticeLine = 0.055;

} // namespace

LcdGeometry LcdGeometry::forSize(QSize size, int windowCount, int noticeLines)
{
    LcdGeometry g;
    const int border = std::max(2, scaled(std::min(size.width(), size.height()), 0.02));
    g.screen = QRect(QPoint(0, 0), size).adjusted(border, border, -border, -border);
    if (g.screen.isEmpty())
        return g;
    const int pad = std::max(2, scaled(g.screen.width(), 0.015));
    const QRect inner = g.screen.adjusted(pad, 0, -pad, 0);
    const int prefixWidth = scaled(inner.width(), 0.17);
    // Top and bottom of the name, the line under it, the stops ahead and the
    // fares, as fractions of the screen's height.
    const auto place = [&](const std::array<double, 7>& bands) {
        const QRect nameBand = band(inner, bands[0], bands[1]);
        g.prefix = QRect(nameBand.left(), nameBand.top(), prefixWidth, nameBand.height());
        g.name = nameBand.adjusted(prefixWidth, 0, 0, 0);
        g.subName = band(inner, bands[1], bands[2]).adjusted(prefixWidth, 0, 0, 0);
        g.ahead = band(inner, bands[3], bands[4]);
        g.fares = band(inner, bands[5], bands[6]);
    };
    if (size.width() >= 3 * size.height()) {
        // Two screens: fares left; header, name and stops ahead right.
        const int gap = 2 * border;
        const int half = (g.screen.width() - gap) / 2;
        const QRect left(g.screen.left(), g.screen.top(), half, g.screen.height());
        const QRect right(left.right() + 1 + gap, g.screen.top(),
                          g.screen.right() - left.right() - gap, g.screen.height());
        g.divider = QRect(left.right() + 1, g.screen.top(), gap, g.screen.height());
        const int sidePad = std::max(2, scaled(right.width(), 0.015));
        const QRect rightInner = right.adjusted(sidePad, 0, -sidePad, 0);
        const int sidePrefix = scaled(rightInner.width(), 0.17);
        g.header = band(right, 0.0, 0.12);
        const QRect nameBand = band(rightInner, 0.16, 0.50);
        g.prefix = QRect(nameBand.left(), nameBand.top(), sidePrefix, nameBand.height());
        g.name = nameBand.adjusted(sidePrefix, 0, 0, 0);
        g.subName = band(rightInner, 0.50, 0.62).adjusted(sidePrefix, 0, 0, 0);
        g.ahead = band(rightInner, 0.70, 0.84);
        g.notices = band(rightInner, 0.86, 0.98);
        g.fares = left.adjusted(sidePad, sidePad, -sidePad, -sidePad);
        // The screen is the fares' alone: as many a row as make the
        // windows largest, if they all fit.
        const int mostRows = 8;
        g.maxRows = mostRows;
        int tallest = 0;
        for (int columns = roomyColumns / 2; columns <= roomyColumns; ++columns) {
            const int rows = (std::max(windowCount, 1) + columns - 1) / columns;
            const int height = std::min(g.fares.height() / rows,
                                        scaled(g.fares.width() / columns, windowHeightPerWidth));
            if (rows <= mostRows && height > tallest) {
                tallest = height;
                g.maxColumns = columns;
            }
        }
        if (tallest == 0) {
            g.maxColumns = denseColumns;
            g.maxRows =
                std::clamp(int(g.fares.height() / (g.screen.height() * leastWindow)), 1, mostRows);
        }
        return g;
    }
    g.header = band(g.screen, 0.0, 0.09);
    place({0.10, 0.37, 0.46, 0.48, 0.58, 0.61, 0.98});
    const double windowWidth = double(g.fares.width()) / roomyColumns;
    g.maxRows = std::clamp(int(g.fares.height() / (windowWidth * 0.6)), 1, 6);
    if (windowCount > g.perPage()) {
        place({0.10, 0.29, 0.36, 0.37, 0.45, 0.47, 0.985});
        g.maxColumns = denseColumns;
        g.maxRows = std::clamp(int(g.fares.height() / (g.screen.height() * leastWindow)), 1, 6);
    }
    if (noticeLines > 0) {
        // The lines and a third of one around them, below a gap.
        const int line = g.noticeLineHeight();
        const int height = line * noticeLines + line / 3;
        const int gap = std::max(1, g.fares.height() / 60);
        const QRect above = g.fares.adjusted(0, 0, 0, -(height + gap));
        const int rowsNeeded = (std::max(windowCount, 1) + g.maxColumns - 1) / g.maxColumns;
        if (rowsNeeded <= g.maxRows &&
            above.height() / rowsNeeded >= scaled(g.screen.height(), leastWindow)) {
            g.notices =
                QRect(g.fares.left(), g.fares.bottom() + 1 - height, g.fares.width(), height);
            g.fares = above;
            g.maxRows = rowsNeeded;
        }
    }
    return g;
}

std::vector<LcdGeometry::Window> LcdGeometry::fareWindows(int count, int columns, int rows) const
{
    std::vector<Window> windows;
    if (columns < 1 || rows < 1)
        return windows;
    // Windows keep the width of a full row of maxColumns when fewer fit a
    // row, so that a short route's fares are not stretched across the screen.
    const int width = fares.width() / std::max(columns, maxColumns / 2);
    const int height = std::min(fares.height() / rows, scaled(width, windowHeightPerWidth));
    const int left = fares.left() + (fares.width() - width * columns) / 2;
    const int gap = std::max(1, width / 30);
    for (int k = 0; k < count; ++k) {
        const QRect cell(left + (k % columns) * width, fares.top() + (k / columns) * height, width,
                         height);
        const QRect inside = cell.adjusted(gap, gap, -gap, -gap);
        const int labelHeight = scaled(inside.height(), 0.33);
        windows.push_back({QRect(inside.left(), inside.top(), inside.width(), labelHeight),
                           inside.adjusted(0, labelHeight, 0, 0)});
    }
    return windows;
}

QRect LcdGeometry::noticeArea(const std::vector<Window>& windows) const
{
    if (!notices.isEmpty())
        return notices;
    int top = fares.top();
    for (const Window& w : windows)
        top = std::max(top, w.fare.bottom() + 1);
    if (!windows.empty())
        top += std::max(1, fares.height() / 60);
    const QRect area(fares.left(), top, fares.width(), fares.bottom() + 1 - top);
    if (area.height() < scaled(screen.height(), leastNoticeLine))
        return QRect();
    return area;
}

int LcdGeometry::noticeLineHeight() const
{
    return scaled(screen.height(), noticeLine);
}

} // namespace lcd
