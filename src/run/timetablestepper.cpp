/*
 * Works out a time for each stop of a trip, then gives the run's events as the caller moves the
 * time on. make() refuses trips it cannot time and fills gaps between known stops. m_due holds
 * what remains of one stop's dwell and the leg to the next; process() refills it at each arrival
 * until the last stop ends the run. The caller reads nextAt() to know when to call advanceTo(),
 * while jumpTo() replaces the queue with that of another stop.
 */
#include <run/timetablestepper.h>

#include <algorithm>

namespace {

// Doors close this long before the departure, or halfway through a shorter dwell.
constexpr qint64 closeLead = 10000;

} // namespace

TimetableStepper::Made TimetableStepper::make(const RunData& data, const RunTrip& trip,
                                              int startRow)
{
    const int count = int(data.stops.size());
    if (startRow < 0 || startRow >= count)
        return {std::nullopt,
                QStringLiteral("始発の停留所 %1 が路線にありません。").arg(startRow + 1),
                {}};
    // A start needs a stop after it, because scheduleAt() reads the next arrival.
    if (startRow + 1 >= count)
        return {std::nullopt, QStringLiteral("始発の停留所 %1 が終点です。").arg(startRow + 1), {}};
    // One time per stop: a stop with only one of the two has it for both.
    const auto size = std::size_t(count);
    std::vector<std::optional<qint64>> arrival(size), departure(size);
    for (std::size_t i = 0; i < std::size_t(count); ++i) {
        // A trip's lists may be shorter than the route; the stops beyond count as having no time.
        const std::optional<int> a = i < trip.arrival.size() ? trip.arrival[i] : std::nullopt;
        const std::optional<int> d = i < trip.departure.size() ? trip.departure[i] : std::nullopt;
        if (a || d) {
            arrival[i] = qint64(a.value_or(*d)) * 1000;
            departure[i] = qint64(d.value_or(*a)) * 1000;
        }
    }
    const auto name = [&](int i) {
        return QStringLiteral("%1 %2").arg(i + 1).arg(data.stops[std::size_t(i)].name);
    };
    if (!departure[std::size_t(startRow)])
        return {std::nullopt,
                QStringLiteral("便 %1 は始発の停留所 %2 に時刻がありません。")
                    .arg(trip.id, name(startRow)),
                {}};
    // With the start's departure and the last arrival known, each gap lies between two known
    // times, so the optionals read further down all hold a value.
    if (!arrival.back())
        return {
            std::nullopt,
            QStringLiteral("便 %1 は終点 %2 に時刻がありません。").arg(trip.id, name(count - 1)),
            {}};
    Made made;
    QStringList spread;
    int known = startRow;
    for (int i = startRow + 1; i < count; ++i) {
        if (!arrival[std::size_t(i)])
            continue;
        const qint64 from = *departure[std::size_t(known)];
        const qint64 span = *arrival[std::size_t(i)] - from;
        for (int k = known + 1; k < i; ++k) {
            // Shares the time out by number of legs, not by distance. If stop 2 departs at 600000
            // and stop 5 arrives at 780000, stops 3 and 4 get 660000 and 720000. Arrival equals
            // departure there, so without a request their doors stay shut.
            const qint64 t = from + span * (k - known) / (i - known);
            arrival[std::size_t(k)] = departure[std::size_t(k)] = t;
            spread << name(k);
        }
        known = i;
    }
    if (!spread.isEmpty())
        made.notes << QStringLiteral("時刻のない停留所は前後の時刻から割り振りました：%1")
                          .arg(spread.join(QStringLiteral("、")));
    std::vector<qint64> a(size), d(size);
    for (std::size_t i = std::size_t(startRow); i < std::size_t(count); ++i) {
        a[i] = *arrival[i];
        d[i] = *departure[i];
    }
    // Stops before the start are never run; they hold the start's time.
    std::fill(a.begin(), a.begin() + startRow, a[std::size_t(startRow)]);
    // Takes the arrival, not the departure: jumpTo() can still land on these stops, and their
    // departure must not fall after the start's arrival.
    std::fill(d.begin(), d.begin() + startRow, a[std::size_t(startRow)]);
    made.stepper = TimetableStepper(std::move(a), std::move(d), startRow);
    return made;
}

TimetableStepper::TimetableStepper(std::vector<qint64> arrival, std::vector<qint64> departure,
                                   int start)
    : m_arrival(std::move(arrival)), m_departure(std::move(departure)), m_stop(start)
{
    scheduleAt(start, false);
}

// `stop` must not be the last one, as the next arrival is read. Events sharing a time go out in
// the order they are queued here.
void TimetableStepper::scheduleAt(int stop, bool doorsOpen)
{
    m_due.clear();
    const std::size_t i = std::size_t(stop);
    // The later of the two times wins: a 60 s dwell closes the doors at 50 s, a 12 s dwell at 6 s
    // rather than 2 s. With no dwell they close at the arrival time.
    if (doorsOpen)
        m_due.push_back({RunEvent::Kind::DoorClose, stop,
                         std::max(m_arrival[i] + (m_departure[i] - m_arrival[i]) / 2,
                                  m_departure[i] - closeLead)});
    m_due.push_back({RunEvent::Kind::Departure, stop, m_departure[i]});
    m_due.push_back({RunEvent::Kind::Step, stop + 1, m_departure[i]});
    m_due.push_back({RunEvent::Kind::Arrival, stop + 1, m_arrival[i + 1]});
}

std::optional<qint64> TimetableStepper::nextAt() const
{
    if (m_due.empty())
        return std::nullopt;
    return m_due.front().at;
}

void TimetableStepper::process(const RunEvent& event, std::vector<RunEvent>& out)
{
    out.push_back(event);
    switch (event.kind) {
    case RunEvent::Kind::Step:
        // From the departure on, m_stop is the stop ahead, not the one just left.
        m_stop = event.stop;
        break;
    case RunEvent::Kind::Arrival: {
        const std::size_t i = std::size_t(event.stop);
        const bool last = i + 1 == m_arrival.size();
        // Kept in a copy, since the flag is cleared before the doors are decided.
        const bool requested = m_requested;
        if (requested) {
            m_requested = false;
            out.push_back({RunEvent::Kind::RequestCleared, event.stop, event.at});
        }
        const bool open = requested || last || m_departure[i] > m_arrival[i];
        if (open)
            out.push_back({RunEvent::Kind::DoorOpen, event.stop, event.at});
        if (last) {
            m_finished = true;
            m_due.clear();
            out.push_back({RunEvent::Kind::Terminus, event.stop, event.at});
        } else {
            scheduleAt(event.stop, open);
        }
        break;
    }
    default:
        break;
    }
}

std::vector<RunEvent> TimetableStepper::advanceTo(qint64 time)
{
    std::vector<RunEvent> out;
    // An arrival queues the next stop's events, which may be due as well, so one call can run
    // through several stops.
    while (!m_due.empty() && m_due.front().at <= time) {
        // Copied and taken out first, because process() clears the queue on an arrival.
        const RunEvent event = m_due.front();
        m_due.pop_front();
        process(event, out);
    }
    return out;
}

int TimetableStepper::stopAt(qint64 time) const
{
    int stop = m_stop;
    // A bus is still at its stop at the exact departure time: with a departure at 600000, 600000
    // stays and 600001 moves on. The search starts at m_stop and does not go back.
    while (stop + 1 < stopCount() && m_departure[std::size_t(stop)] < time)
        ++stop;
    return stop;
}

std::vector<RunEvent> TimetableStepper::jumpTo(int stop)
{
    // Out-of-range stops go to the nearest end. A pending stop request is kept and applies to the
    // next arrival.
    stop = std::clamp(stop, 0, stopCount() - 1);
    m_stop = stop;
    m_finished = false;
    std::vector<RunEvent> out{{RunEvent::Kind::Step, stop, m_arrival[std::size_t(stop)]}};
    // The last stop has no leg to schedule, so the run ends here without an arrival or door event.
    if (stop + 1 == stopCount()) {
        m_finished = true;
        m_due.clear();
        out.push_back({RunEvent::Kind::Terminus, stop, m_arrival[std::size_t(stop)]});
    } else {
        scheduleAt(stop, false);
    }
    return out;
}
