#include <widgets/scrollpace.h>

#include <cmath>

namespace scrollpace {

namespace {

double usableRate(double refreshHz)
{
    return refreshHz > 0 ? refreshHz : 60.0;
}

} // namespace

int unitPixels(double devicePerPanel, double refreshHz)
{
    const double perFrame =
        speedOnePanelPixelsPerSecond * devicePerPanel / usableRate(refreshHz);
    return qMax(1, int(std::lround(perFrame)));
}

qint64 framePeriodNs(double refreshHz)
{
    return qBound(qint64(4'000'000), qint64(std::llround(1e9 / usableRate(refreshHz))),
                  qint64(40'000'000));
}

} // namespace scrollpace
