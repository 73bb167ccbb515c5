#pragma once

#include <routefolder/rundata.h>
#include <run/runevent.h>

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

// Steps a route by one trip's timetable: at each stop's departure time the
// bus leaves and the display steps to the next stop; at the next stop's
// arrival time it arrives. Doors open at an arrival where the stop is
// requested or the timetable dwells (departure after arrival), and close
// before the departure. Times are those of a run clock in milliseconds from
// the start of the service day; the stepper never reads a clock itself, it
// is told how far the clock has come.
class TimetableStepper final {
public:
    struct Made;
    // Refused when the trip gives no time at its start or at its last stop.
    // Times missing in between are spread evenly over the stops without them,
    // and named in the notes.
    static Made make(const RunData& data, const RunTrip& trip, int startRow);

    // The time of the next event; nullopt once the terminus is reached.
    std::optional<qint64> nextAt() const;
    // Every event due by `time`, in order.
    std::vector<RunEvent> advanceTo(qint64 time);
    // The bus put at stop `stop`, arrived and waiting for its departure; the
    // run clock goes to `arrivalAt(stop)`.
    std::vector<RunEvent> jumpTo(int stop);
    // Where a run clock starting at `time` finds the bus: the stop it is at,
    // or the one it is heading for once it has left the one before.
    int stopAt(qint64 time) const;
    qint64 arrivalAt(int stop) const { return m_arrival[std::size_t(stop)]; }
    qint64 departureAt(int stop) const { return m_departure[std::size_t(stop)]; }
    int stopCount() const { return int(m_arrival.size()); }

    void requestStop() { m_requested = true; }
    bool isRequested() const { return m_requested; }
    int row() const { return m_stop; }
    bool isFinished() const { return m_finished; }

private:
    TimetableStepper(std::vector<qint64> arrival, std::vector<qint64> departure, int start);
    void scheduleAt(int stop, bool doorsOpen);
    void process(const RunEvent& event, std::vector<RunEvent>& out);

    std::vector<qint64> m_arrival;
    std::vector<qint64> m_departure;
    std::deque<RunEvent> m_due;
    int m_stop;
    bool m_requested = false;
    bool m_finished = false;
};

struct TimetableStepper::Made {
    std::optional<TimetableStepper> stepper;
    QString error;
    QStringList notes;
};
