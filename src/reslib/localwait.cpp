/*
 * Holds the caller in a local event loop until a timer or a polled condition ends it.
 */
#include <reslib/localwait.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>

void waitExcludingInput(int milliseconds)
{
    if (!QCoreApplication::instance())
        return;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(std::max(milliseconds, 0));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void waitExcludingInputWhile(const std::function<bool()>& busy, int pollMilliseconds)
{
    if (!QCoreApplication::instance() || !busy())
        return;
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    // Capturing by reference works because exec() returns before the loop and `busy` go out of
    // scope.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!busy())
            loop.quit();
    });
    // At least 1 ms: a timer of 0 would fire on every pass and keep the processor busy.
    poll.start(std::max(pollMilliseconds, 1));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}
