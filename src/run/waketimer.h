#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <optional>

// A single-shot wake-up at a moment of the monotonic clock, to the
// microsecond: QTimer counts whole milliseconds, which at ×60 is 60 ms of a
// run's clock. A timerfd watched by the event loop, so nothing runs until then.
class WakeTimer final : public QObject {
    Q_OBJECT

public:
    explicit WakeTimer(QObject* parent = nullptr);
    ~WakeTimer() override;
    Q_DISABLE_COPY_MOVE(WakeTimer)

    // Microseconds of CLOCK_MONOTONIC.
    static qint64 now();
    // Wakes at `at`, at once for a moment passed; replaces any earlier wake-up.
    void start(qint64 at);
    void stop();

Q_SIGNALS:
    void timeout();

private:
    int m_fd = -1;
    std::optional<QSocketNotifier> m_notifier;
};
