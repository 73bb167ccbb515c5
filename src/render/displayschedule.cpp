/*
 * Builds the timed list of display events for a ride stepped at a steady pace, and fits such a
 * list to a given length.
 */
#include <render/displayschedule.h>

#include <algorithm>

namespace render {

DisplaySchedule manualStepping(int stops, int holdMs, int lampTestMs)
{
    const int count = std::max(stops, 1);
    const qint64 hold = std::max(holdMs, 1);
    DisplaySchedule schedule;
    schedule.events.push_back({0, DisplayEvent::Kind::RouteSet});
    const qint64 firstStop = std::max(lampTestMs, 0);
    for (int k = 1; k < count; ++k)
        schedule.events.push_back({firstStop + k * hold, DisplayEvent::Kind::Forward});
    // For 3 stops, a hold of 5000 and a lamp test of 2000, the steps fall at 7000 and 12000 and
    // the end at 17000.
    schedule.lengthMs = firstStop + count * hold;
    return schedule;
}

DisplaySchedule cutAt(DisplaySchedule schedule, qint64 lengthMs)
{
    if (lengthMs <= 0)
        return schedule;
    std::erase_if(schedule.events,
                  [lengthMs](const DisplayEvent& e) { return e.atMs >= lengthMs; });
    // A length past the old end keeps the events and moves the end out.
    schedule.lengthMs = lengthMs;
    return schedule;
}

} // namespace render
