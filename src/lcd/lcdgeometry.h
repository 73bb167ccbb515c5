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
//
// A route whose windows do not all fit the roomy layout gets the dense one:
// the name bands give room to a larger fare area of more, smaller windows,
// each still about a tenth of the screen's height, so that its fare reads
// from the seats (digits 36 pixels high at 1920 × 1080, in proportion at
// other sizes). Pages turn only beyond that.
//
// A window three times as wide as it is high or wider is two screens side by
// side, as on the wide two-panel displays: the fares fill the left one, and
// the header, the next stop, the stops ahead and the notices the right one. `divider`
// between them shows the key colour.
struct LcdGeometry {
    static constexpr int roomyColumns = 10;
    static constexpr int denseColumns = 12;

    QRect screen;
    QRect divider; // empty on a single screen
    QRect header;
    QRect prefix;
    QRect name;
    QRect subName;
    QRect ahead;
    QRect fares;
    QRect notices; // kept for the notices; see noticeArea()
    // Fare windows a row, and rows of them that fit the fare area, 1 to 6 (8
    // on two screens): a window at least about 0.6 of its width high (roomy)
    // or a tenth of the screen's height (dense).
    int maxColumns = roomyColumns;
    int maxRows = 1;

    int perPage() const { return maxColumns * maxRows; }

    // The layout for `windowCount` fare windows: the roomy one when they fit
    // it, else the dense one. With `noticeLines` lines of notice on one
    // screen, the foot of the fare area is kept for them when the windows
    // still all fit above it, each at least a tenth of the screen high.
    static LcdGeometry forSize(QSize size, int windowCount = 0, int noticeLines = 0);

    // The rectangles of `count` fare windows laid out `columns` a row from the
    // fare area's top-left, each split into its label (above) and fare.
    struct Window {
        QRect label;
        QRect fare;
    };
    std::vector<Window> fareWindows(int count, int columns, int rows) const;

    // Where the notices go with `windows` laid out: on two screens the
    // right one's foot; on one, the band kept for them, else the fare area
    // below the windows when they leave a band for a line at least. Empty
    // where there is no room.
    QRect noticeArea(const std::vector<Window>& windows) const;
    // The height of a line of notice, at most.
    int noticeLineHeight() const;
};

} // namespace lcd
