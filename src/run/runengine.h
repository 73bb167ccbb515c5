#pragma once

#include <routefolder/rundata.h>
#include <run/gpsstepper.h>
#include <run/runclock.h>
#include <run/runevent.h>
#include <run/timetablestepper.h>
#include <run/track.h>
#include <run/waketimer.h>

#include <QObject>
#include <QTimer>

#include <optional>

// A run of a route by itself, by a trip's timetable or by the bus's
// positions, told to the windows as signals named after what happened.
//
// The time of the run comes from one of two clocks. With the engine's own
// (the default), a run clock follows the monotonic wall clock at the chosen
// speed and one single-shot timer wakes the engine at the next event, so
// nothing runs between events. With a pushed clock (setPushedClock before
// the start), nothing is timed: the owner, a video renderer for instance,
// calls advanceTo with its own time and every event due by then is sent at
// once, in order. Run times are milliseconds: from the start of the service
// day by a timetable, from the track's first report by a track.
class RunEngine final : public QObject {
    Q_OBJECT

public:
    enum class Mode { None, Timetable, Track, Live };
    // How long a track or a receiver may stay silent before the fix counts as lost.
    static constexpr qint64 lostAfter = 5000;

    explicit RunEngine(QObject* parent = nullptr);

    void setPushedClock(bool pushed) { m_pushed = pushed; }

    // Each start returns an error in Japanese, empty on success; notes about
    // the data come as notice(). A run already going is stopped first.
    //
    // `startTime` nullopt starts the run clock a minute before the trip's
    // departure from `startRow`; a later time puts the bus where the trip is
    // by then.
    QString startTimetable(const RunData& data, const RunTrip& trip, int startRow,
                           std::optional<qint64> startTime, double speed);
    // `speed` 0 plays the track as fast as the events can be sent.
    QString startTrack(const RunData& data, Track track, int startRow, double speed,
                       const GpsSettings& settings = {});
    // Positions come through livePosition() and liveLost().
    QString startLive(const RunData& data, int startRow, const GpsSettings& settings = {});
    void stop();

    Mode mode() const { return m_mode; }
    bool isRunning() const { return m_mode != Mode::None && !m_finished; }
    bool isPaused() const { return m_clock.isPaused(); }
    double speed() const { return m_clock.speed(); }
    qint64 runTime() const;
    int row() const;
    // Of a timetable run; nullopt otherwise.
    std::optional<qint64> departureAt(int stop) const;
    // The own clock of a timetable run, started, paused or at its terminus,
    // as the displays show it; nullopt in any other run or none, and with a
    // pushed clock, whose owner tells the time itself. clockChanged() tells
    // when it changes otherwise than by going on.
    std::optional<RunClock> timetableClock() const;

public Q_SLOTS:
    // A pushed clock's time: sends every event due by `runTime`.
    void advanceTo(qint64 runTime);
    void pause();
    void resume();
    void setSpeed(double speed);
    // A timetable run: the bus at stop `stop`, waiting for its departure.
    void jumpTo(int stop);
    void requestStop();
    // A receiver's report; `at` in milliseconds since 1970 (UTC).
    void livePosition(const GeoPoint& position, qint64 at);
    void liveLost();

Q_SIGNALS:
    void stepped(int row);
    void arrived(int stop);
    void passed(int stop);
    void departed(int stop);
    void doorOpened(int stop);
    void doorClosed(int stop);
    void stopRequested();
    void stopRequestCleared();
    void offRoute(double metres);
    void backOnRoute();
    void fixLost();
    void fixBack();
    void finished();
    // timetableClock() was set, paused, resumed, sped up or ended.
    void clockChanged();
    // Every event above, as one record, for whoever logs or records the run.
    void happened(const RunEvent& event);
    // Something the operator should read: notes on the data, a track that
    // ended before the terminus.
    void notice(const QString& text);

private:
    static qint64 wallNow() { return WakeTimer::now(); }
    std::optional<qint64> nextAt() const;
    void runDue(qint64 runTime);
    void send(const std::vector<RunEvent>& events);
    void schedule();
    void begin(Mode mode, qint64 runStart, double speed);

    Mode m_mode = Mode::None;
    bool m_pushed = false;
    bool m_finished = false;
    bool m_requested = false;
    RunClock m_clock;
    WakeTimer m_timer;
    QTimer m_fastTimer; // as fast as possible: one report per turn of the event loop
    QTimer m_liveWatch;
    std::optional<TimetableStepper> m_timetable;
    std::optional<GpsStepper> m_gps;
    Track m_track;
    std::size_t m_nextFix = 0;
    qint64 m_trackStart = 0;
    bool m_fast = false;
    bool m_trackEndTold = false;
    qint64 m_pushedTime = 0;
};
