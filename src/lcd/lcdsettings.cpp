/*
 * Brings the wide display's stored settings into range and finds its window a place on the screens
 * there are now.
 */
#include <lcd/lcdsettings.h>

#include <reslib/windowreach.h>

#include <algorithm>

namespace lcd {

LcdSettings LcdSettings::clamped() const
{
    LcdSettings s = *this;
    s.pageSeconds = std::clamp(pageSeconds, minimumSeconds, maximumSeconds);
    s.turnSeconds = std::clamp(turnSeconds, minimumSeconds, maximumSeconds);
    s.keyColour = keyColour & 0xFFFFFFu;
    return s;
}

QRect placedGeometry(const QRect& stored, const QList<QRect>& areas, int titleBar)
{
    if (areas.isEmpty() || stored.isEmpty())
        return stored;
    QRect area = areas.front();
    qint64 most = 0;
    for (const QRect& a : areas) {
        const QRect common = a.intersected(stored);
        const qint64 overlap = qint64(common.width()) * common.height();
        if (!common.isEmpty() && overlap > most) {
            most = overlap;
            area = a;
        }
    }
    QRect placed(stored.topLeft(), stored.size().boundedTo(area.size() - QSize(0, titleBar)));
    // The title bar lies above the window's inside, so it is added for the reach test. Half its
    // height then moves the centre down, which centres the two together.
    if (!windowreach::isReachable(placed.adjusted(0, -titleBar, 0, 0), titleBar, areas))
        placed.moveCenter(area.center() + QPoint(0, titleBar / 2));
    return placed;
}

} // namespace lcd
