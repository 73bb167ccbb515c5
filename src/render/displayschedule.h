#pragma once

#include <QtGlobal>

#include <vector>

namespace render {

// What happens to the displays at one moment of a rendered ride, in
// milliseconds of the video from its first frame. The operator's own actions:
// whoever plays the schedule does what the control panel's button does.
struct DisplayEvent {
    enum class Kind {
        RouteSet, // リセット: the route set with its sound and lamp test
        Forward,  // データ送り
    };
    qint64 atMs = 0;
    Kind kind = Kind::Forward;

    friend bool operator==(const DisplayEvent&, const DisplayEvent&) = default;
};

struct DisplaySchedule {
    std::vector<DisplayEvent> events; // in time order
    qint64 lengthMs = 0;              // the video ends here
};

// A ride stepped by hand at a steady pace: the route set at 0, which shows
// the first stop once its lamp test of `lampTestMs` is over, then a step to
// each of the `stops` - 1 following stops every `holdMs`; the video ends
// `holdMs` after the last step. `stops` below 1 counts as 1; `holdMs` below
// 1 ms as 1 ms.
DisplaySchedule manualStepping(int stops, int holdMs, int lampTestMs);

// The schedule cut at `lengthMs` (events at or after it dropped); a length of
// 0 or less leaves it whole.
DisplaySchedule cutAt(DisplaySchedule schedule, qint64 lengthMs);

} // namespace render
