#include <fare/routesetsequence.h>

#include <utility>

RouteSetSequence::RouteSetSequence(std::function<void(int milliseconds)> wait)
    : m_wait(std::move(wait))
{
}

void RouteSetSequence::run(Steps& steps) const
{
    steps.playRouteSetSound();
    steps.takeEntry();
    steps.loadAnnouncements();
    if (!steps.loadFares())
        return;
    steps.startLampTest();
    m_wait(lampTestMilliseconds);
    if (steps.isEnding())
        return;
    // A display clear pressed during the lamp test stays in force: the fares
    // and the stop name are not drawn over it.
    const bool cleared = steps.isCleared();
    if (!cleared)
        steps.showZeroFares();
    // While cleared, stepping waits for the release of "表示消去".
    steps.enableStepping(!cleared);
    steps.fixTicketDate();
    steps.endBanner();
    if (!cleared)
        steps.showCurrentStop();
}
