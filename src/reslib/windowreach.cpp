/*
 * Tests whether enough of a window's title bar lies on a single screen, and shifts a frame back
 * into an area.
 */
#include <reslib/windowreach.h>

#include <algorithm>

namespace windowreach {

bool isReachable(const QRect& frame, int titleBar, const QList<QRect>& areas)
{
    if (frame.isEmpty() || titleBar < 1)
        return false;
    const int height = std::min(titleBar, frame.height());
    const QRect bar(frame.topLeft(), QSize(frame.width(), height));
    // For 24 rows the overlap must be 48 wide.
    const int width = std::min(2 * height, frame.width());
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& area) {
        const QRect overlap = bar.intersected(area);
        return overlap.height() >= height && overlap.width() >= width;
    });
}

QPoint keptInside(const QRect& frame, const QRect& area)
{
    QPoint place = frame.topLeft();
    // right() is left + width - 1, hence the + 1: area 0 to 99, width 30, gives 70.
    if (frame.right() > area.right())
        place.setX(std::max(area.left(), area.right() + 1 - frame.width()));
    if (frame.bottom() > area.bottom())
        place.setY(std::max(area.top(), area.bottom() + 1 - frame.height()));
    return place;
}

} // namespace windowreach
