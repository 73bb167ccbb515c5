#pragma once

#include <QRect>
#include <QSize>

#include <vector>

namespace lcd {

// Where the parts of the wide display lie in a window of `size`: a border of
// the key colour, then the screen with its header (the late-night sign, the
// page, the time), the next stop with its prefix and the line under it, the
// strip of stops ahead and the fare area. Whole pixels, so that a window
// draws every part at the same place each time.
struct LcdGeometry {
    static constexpr int maxColumns = 10;

    QRect screen;
    QRect header;
    QRect prefix;
    QRect name;
    QRect subName;
    QRect ahead;
    QRect fares;
    // Rows of fare windows that fit the fare area at maxColumns a row, 1 to 6:
    // a window at least about 0.6 of its width high.
    int maxRows = 1;

    static LcdGeometry forSize(QSize size);

    // The rectangles of `count` fare windows laid out `columns` a row from the
    // fare area's top-left, each split into its label (above) and fare.
    struct Window {
        QRect label;
        QRect fare;
    };
    std::vector<Window> fareWindows(int count, int columns, int rows) const;
};

} // namespace lcd
