#include <reslib/windowreach.h>

#include <algorithm>

namespace windowreach {

bool isReachable(const QRect& frame, int titleBar, const QList<QRect>& areas)
{
    if (frame.isEmpty() || titleBar < 1)
        return false;
    const int height = std::min(titleBar, frame.height());
    const QRect bar(frame.topLeft(), QSize(frame.width(), height));
    const int width = std::min(2 * height, frame.width());
    return std::any_of(areas.begin(), areas.end(), [&](const QRect& area) {
        const QRect overlap = bar.intersected(area);
        return overlap.height() >= height && overlap.width() >= width;
    });
}

} // namespace windowreach
