/*
 * Runs a timetable or GPS stepper against a clock and turns the events it returns into signals. A
 * timetable or track start makes the stepper, calls begin() and then schedule(), which arms a
 * timer for the time nextAt() gives; the timeout enters runDue(), which sends what is due and
 * schedules again. With a pushed clock no timer is armed and advanceTo() enters runDue() instead.
 * A live run has no next event: reports go straight to the stepper, and a watch timer notices
 * silence. The steppers' events pass through send(), which also keeps m_finished and m_requested
 * in step with them.
 */
#include <run/runengine.h>

#include <limits>

RunEngine::RunEngine(QObject* parent) : QObject(parent)
{
    connect(&m_timer, &WakeTimer::timeout, this, [this] { runDue(m_clock.at(wallNow())); });
    m_fastTimer.setSingleShot(true);
    // The largest time makes the next event due whatever the run clock reads; m_fast then ends
    // runDue() after one.
    connect(&m_fastTimer, &QTimer::timeout, this,
            [this] { runDue(std::numeric_limits<qint64>::max()); });
    m_liveWatch.setSingleShot(true);
    m_liveWatch.setInterval(int(lostAfter));
    connect(&m_liveWatch, &QTimer::timeout, this, &RunEngine::liveLost);
}

// Called once the stepper is in place, because slots on clockChanged() may ask for row(). The new
// clock also drops a pause left from the run before.
void RunEngine::begin(Mode mode, qint64 runStart, double speed)
{
    m_mode = mode;
    m_finished = false;
    m_requested = false;
    m_clock = RunClock(runStart, speed, wallNow());
    m_pushedTime = runStart;
    Q_EMIT clockChanged();
}

void RunEngine::stop()
{
    m_timer.stop();
    m_fastTimer.stop();
    m_liveWatch.stop();
    m_mode = Mode::None;
    m_timetable.reset();
    m_gps.reset();
    m_track = {};
    Q_EMIT clockChanged();
}

QString RunEngine::startTimetable(const RunData& data, const RunTrip& trip, int startRow,
                                  std::optional<qint64> startTime, double speed)
{
    // Comes before the checks, so a refused start also leaves no run going.
    stop();
    if (speed <= 0)
        return QStringLiteral("時刻表の速さは正の倍率で選んでください。");
    TimetableStepper::Made made = TimetableStepper::make(data, trip, startRow);
    if (!made.stepper)
        return made.error;
    m_timetable = std::move(made.stepper);
    const qint64 start = startTime.value_or(m_timetable->departureAt(startRow) - 60000);
    begin(Mode::Timetable, start, speed);
    for (const QString& note : made.notes)
        Q_EMIT notice(note);
    // This is the stepper's jump, not the engine's, which would set the clock to the stop's
    // arrival; here the clock must stay at `start`. If the trip is over by then, the jump sends
    // Terminus and schedule() finds nothing to wait for.
    const int at = m_timetable->stopAt(start);
    if (at != startRow)
        send(m_timetable->jumpTo(at));
    schedule();
    return {};
}

QString RunEngine::startTrack(const RunData& data, Track track, int startRow, double speed,
                              const GpsSettings& settings)
{
    stop();
    if (track.fixes.empty())
        return QStringLiteral("記録に位置がありません。");
    GpsStepper::Made made = GpsStepper::make(data, startRow, settings);
    if (!made.stepper)
        return made.error;
    m_gps = std::move(made.stepper);
    m_track = std::move(track);
    m_nextFix = 0;
    // Run time 0 is the first report, so later times have this taken off.
    m_trackStart = m_track.fixes.front().time;
    m_fast = speed <= 0;
    m_trackEndTold = false;
    // The clock gets 1 in place of 0 because RunClock::wallFor() divides by the speed.
    begin(Mode::Track, 0, m_fast ? 1 : speed);
    schedule();
    return {};
}

QString RunEngine::startLive(const RunData& data, int startRow, const GpsSettings& settings)
{
    stop();
    GpsStepper::Made made = GpsStepper::make(data, startRow, settings);
    if (!made.stepper)
        return made.error;
    m_gps = std::move(made.stepper);
    begin(Mode::Live, 0, 1);
    // Started before the first report, so a receiver silent from the outset also counts as lost.
    if (!m_pushed)
        m_liveWatch.start();
    return {};
}

qint64 RunEngine::runTime() const
{
    return m_pushed ? m_pushedTime : m_clock.at(wallNow());
}

int RunEngine::row() const
{
    if (m_timetable)
        return m_timetable->row();
    if (m_gps)
        return m_gps->row();
    return 0;
}

std::optional<qint64> RunEngine::departureAt(int stop) const
{
    if (!m_timetable || stop < 0 || stop >= m_timetable->stopCount())
        return std::nullopt;
    return m_timetable->departureAt(stop);
}

std::optional<RunClock> RunEngine::timetableClock() const
{
    if (m_mode != Mode::Timetable || m_pushed)
        return std::nullopt;
    return m_clock;
}

std::optional<qint64> RunEngine::nextAt() const
{
    if (m_finished)
        return std::nullopt;
    if (m_timetable)
        return m_timetable->nextAt();
    if (m_mode != Mode::Track || !m_gps)
        return std::nullopt;
    // After the last report the end notice is due at once, and m_trackEndTold keeps it from coming
    // twice.
    if (m_nextFix >= m_track.fixes.size())
        return m_trackEndTold ? std::nullopt : std::optional<qint64>(runTime());
    const qint64 next = m_track.fixes[m_nextFix].time - m_trackStart;
    // A long gap puts a loss before the next report: reports at 10000 and 18000 give 15000 first,
    // then 18000 once the stepper is lost. A gap of exactly 5000 is no loss.
    if (m_nextFix > 0 && !m_gps->isLost()) {
        const qint64 silentFrom = m_track.fixes[m_nextFix - 1].time - m_trackStart;
        if (next - silentFrom > lostAfter)
            return silentFrom + lostAfter;
    }
    return next;
}

void RunEngine::runDue(qint64 runTime)
{
    // Asked afresh each time round, since what was just sent can change what comes next.
    while (const std::optional<qint64> at = nextAt()) {
        if (*at > runTime)
            break;
        if (m_timetable) {
            send(m_timetable->advanceTo(*at));
        } else if (m_nextFix >= m_track.fixes.size()) {
            m_trackEndTold = true;
            // nextAt() gives the report's own time or an earlier one for the loss, so equality
            // tells the two apart.
            Q_EMIT notice(QStringLiteral("記録が終点の前で終わりました。"));
        } else if (const TrackFix& fix = m_track.fixes[m_nextFix]; fix.time - m_trackStart == *at) {
            // Moves on before sending: a slot that calls setSpeed() makes schedule() ask nextAt(),
            // which must not name this report again.
            ++m_nextFix;
            send(fix.hasFix ? m_gps->fix(fix.position, *at) : m_gps->lost(*at));
        } else {
            send(m_gps->lost(*at)); // the silence before the next report
        }
        if (m_fast)
            break; // one report at a time, so that the windows paint between them
    }
    schedule();
}

void RunEngine::schedule()
{
    // Both timers are cleared first, so this can be called in any state and leaves at most one
    // armed.
    m_timer.stop();
    m_fastTimer.stop();
    if (m_pushed)
        return;
    const std::optional<qint64> at = nextAt();
    if (!at)
        return;
    if (m_fast) {
        m_fastTimer.start(0);
        return;
    }
    // While paused there is no wall time to wait for, so the timer stays off until resume()
    // schedules again.
    if (const std::optional<qint64> wall = m_clock.wallFor(*at, wallNow()))
        m_timer.start(*wall);
}

void RunEngine::send(const std::vector<RunEvent>& events)
{
    for (const RunEvent& event : events) {
        Q_EMIT happened(event);
        switch (event.kind) {
        case RunEvent::Kind::Step:
            Q_EMIT stepped(event.stop);
            break;
        case RunEvent::Kind::Arrival:
            Q_EMIT arrived(event.stop);
            break;
        case RunEvent::Kind::Passed:
            Q_EMIT passed(event.stop);
            break;
        case RunEvent::Kind::Departure:
            Q_EMIT departed(event.stop);
            break;
        case RunEvent::Kind::DoorOpen:
            Q_EMIT doorOpened(event.stop);
            break;
        case RunEvent::Kind::DoorClose:
            Q_EMIT doorClosed(event.stop);
            break;
        case RunEvent::Kind::RequestCleared:
            // Cleared before the signal, or a new request made from a slot would be ignored by
            // requestStop().
            m_requested = false;
            Q_EMIT stopRequestCleared();
            break;
        case RunEvent::Kind::Terminus:
            // Set before finished() goes out, so isRunning() is already false in its slots.
            m_finished = true;
            m_timer.stop();
            m_fastTimer.stop();
            m_liveWatch.stop();
            Q_EMIT finished();
            break;
        case RunEvent::Kind::OffRoute:
            Q_EMIT offRoute(event.metres);
            break;
        case RunEvent::Kind::BackOnRoute:
            Q_EMIT backOnRoute();
            break;
        case RunEvent::Kind::FixLost:
            Q_EMIT fixLost();
            break;
        case RunEvent::Kind::FixBack:
            Q_EMIT fixBack();
            break;
        }
    }
}

void RunEngine::advanceTo(qint64 runTime)
{
    // Set before the events go out, so slots reading runTime() get the time pushed, which may be
    // later than an event's own.
    m_pushedTime = runTime;
    runDue(runTime);
}

void RunEngine::pause()
{
    if (m_clock.isPaused())
        return;
    m_clock.pause(wallNow());
    m_timer.stop();
    Q_EMIT clockChanged();
}

void RunEngine::resume()
{
    if (!m_clock.isPaused())
        return;
    m_clock.resume(wallNow());
    schedule();
    Q_EMIT clockChanged();
}

void RunEngine::setSpeed(double speed)
{
    // Zero or less would break the division by speed in RunClock::wallFor().
    if (speed <= 0)
        return;
    m_clock.setSpeed(speed, wallNow());
    // The wait changes with the speed: an event 60 s ahead at ×1 is 15 s away at ×4.
    schedule();
    Q_EMIT clockChanged();
}

void RunEngine::jumpTo(int stop)
{
    if (!m_timetable)
        return;
    send(m_timetable->jumpTo(stop));
    // send() sets m_finished but does not clear it, so a jump back from the terminus needs this to
    // let the run go on.
    m_finished = m_timetable->isFinished();
    // Reads row() rather than `stop`, which the stepper may have clamped.
    const qint64 at = m_timetable->arrivalAt(m_timetable->row());
    m_clock.set(at, wallNow());
    m_pushedTime = at;
    schedule();
    Q_EMIT clockChanged();
}

void RunEngine::requestStop()
{
    // One request stands until an arrival clears it; further ones send no signal.
    if (m_requested || m_finished)
        return;
    m_requested = true;
    if (m_timetable)
        m_timetable->requestStop();
    if (m_gps)
        m_gps->requestStop();
    Q_EMIT stopRequested();
}

void RunEngine::livePosition(const GeoPoint& position, qint64 at)
{
    if (m_mode != Mode::Live || m_finished)
        return;
    // Starting a running timer restarts it, so the silence is counted from the latest report. With
    // a pushed clock the owner calls liveLost() itself.
    if (!m_pushed)
        m_liveWatch.start();
    m_pushedTime = at;
    send(m_gps->fix(position, at));
}

void RunEngine::liveLost()
{
    if (m_mode != Mode::Live || m_finished)
        return;
    send(m_gps->lost(runTime()));
}
