/*
 * Arms a timerfd with an absolute time and lets the Qt event loop watch it, emitting `timeout`
 * once the expiry has been read.
 */
#include <run/waketimer.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <ctime>

WakeTimer::WakeTimer(QObject* parent) : QObject(parent)
{
    m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0)
        qFatal("timerfd_create failed");
    m_notifier.emplace(m_fd, QSocketNotifier::Read);
    // Reading clears the expiry; left unread, the descriptor would stay readable and the notifier
    // would keep firing.
    connect(&*m_notifier, &QSocketNotifier::activated, this, [this] {
        std::uint64_t expirations = 0;
        if (::read(m_fd, &expirations, sizeof expirations) == sizeof expirations)
            Q_EMIT timeout();
    });
}

WakeTimer::~WakeTimer()
{
    // The notifier goes while the descriptor it watches is still open.
    m_notifier.reset();
    ::close(m_fd);
}

qint64 WakeTimer::now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

void WakeTimer::start(qint64 at)
{
    // A zero time would disarm the timer: the earliest moment stands for "now".
    at = std::max<qint64>(at, 1);
    itimerspec wake{};
    // 1,500,000 µs splits into 1 s and 500,000,000 ns.
    wake.it_value.tv_sec = time_t(at / 1000000);
    wake.it_value.tv_nsec = long(at % 1000000) * 1000;
    timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &wake, nullptr);
}

void WakeTimer::stop()
{
    // An all-zero time disarms the timer.
    itimerspec wake{};
    timerfd_settime(m_fd, TFD_TIMER_ABSTIME, &wake, nullptr);
    // A wake-up already due but not yet read must not fire.
    std::uint64_t expirations = 0;
    [[maybe_unused]] const ssize_t n = ::read(m_fd, &expirations, sizeof expirations);
}
