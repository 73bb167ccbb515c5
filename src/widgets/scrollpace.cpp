/*
 * Turns the panel scale and refresh rate into a frame interval, a step and a period.
 */
#include <widgets/scrollpace.h>

#include <cmath>

namespace scrollpace {

Pace pace(double devicePerPanel, double refreshHz)
{
    const double rate = refreshHz > 0 ? refreshHz : 60.0;
    const double target = speedOnePanelPixelsPerSecond * devicePerPanel;
    Pace p;
    // At scale 1, 240 Hz gives 240 / 150 = 1.6, so 2 frames, then a unit of 100 × 2 / 240 = 0.83,
    // rounded to 1. The small subtraction keeps rounding error from lifting a whole ratio to the
    // next count.
    p.frames = qMax(1, int(std::ceil(rate / (fastestSpeedOne * devicePerPanel) - 1e-9)));
    p.unitPixels = qMax(1, int(std::lround(target * p.frames / rate)));
    p.periodNs =
        qBound(qint64(4'000'000), qint64(std::llround(1e9 * p.frames / rate)), qint64(40'000'000));
    return p;
}

} // namespace scrollpace
