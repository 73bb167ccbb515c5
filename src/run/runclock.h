#pragma once

#include <QTime>
#include <QtGlobal>

#include <cmath>
#include <optional>

// A run's own clock: a time of the run, in milliseconds, that follows a
// monotonic wall clock, in microseconds, at `speed` times its pace, from any
// start, and can pause and jump. Pure: whoever owns it says what the wall
// clock reads.
class RunClock final {
public:
    RunClock() = default;
    RunClock(qint64 runTime, double speed, qint64 wallNow)
        : m_runAtMark(runTime), m_wallMark(wallNow), m_speed(speed)
    {
    }

    qint64 at(qint64 wallNow) const
    {
        if (m_paused)
            return m_runAtMark;
        return m_runAtMark + qint64(double(wallNow - m_wallMark) * m_speed / 1000);
    }
    // When the wall clock will show `runTime`: now for a time passed,
    // nullopt while paused.
    std::optional<qint64> wallFor(qint64 runTime, qint64 wallNow) const
    {
        if (m_paused)
            return std::nullopt;
        const qint64 ahead = runTime - at(wallNow);
        if (ahead <= 0)
            return wallNow;
        // Rounded up, so that the time has come when the wall clock gets there.
        return wallNow + qint64(std::ceil(double(ahead) * 1000 / m_speed));
    }

    void set(qint64 runTime, qint64 wallNow)
    {
        m_runAtMark = runTime;
        m_wallMark = wallNow;
    }
    void setSpeed(double speed, qint64 wallNow)
    {
        set(at(wallNow), wallNow);
        m_speed = speed;
    }
    void pause(qint64 wallNow)
    {
        set(at(wallNow), wallNow);
        m_paused = true;
    }
    void resume(qint64 wallNow)
    {
        m_wallMark = wallNow;
        m_paused = false;
    }
    bool isPaused() const { return m_paused; }
    double speed() const { return m_speed; }

    // When the minute of the run's time next turns, by the wall clock:
    // every second at ×60; nullopt while paused.
    std::optional<qint64> wallForNextMinute(qint64 wallNow) const
    {
        const qint64 t = at(wallNow);
        const qint64 minute = 60'000;
        // Down to the minute for a time before the day's start as well.
        const qint64 floored = t >= 0 ? t / minute : -((-t + minute - 1) / minute);
        return wallFor((floored + 1) * minute, wallNow);
    }

private:
    qint64 m_runAtMark = 0;
    qint64 m_wallMark = 0;
    double m_speed = 1;
    bool m_paused = false;
};

// The time of day a run's time stands for: the hours past 24 that
// timetables write for the small hours are the next day's.
inline QTime timeOfDay(qint64 runTime)
{
    constexpr qint64 day = 24 * 3600 * 1000;
    return QTime::fromMSecsSinceStartOfDay(int((runTime % day + day) % day));
}
