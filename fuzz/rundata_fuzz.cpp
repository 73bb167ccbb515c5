// The run data file on any bytes: what it accepts it writes back so that it
// reads the same again, and any trip of it either runs by its timetable or
// is refused with a reason.
#include "fuzzcheck.h"

#include <routefolder/rundata.h>
#include <run/timetablestepper.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const RunData::ReadResult read = RunData::read(bytes);
    FUZZ_CHECK(read.data.has_value() == read.error.isEmpty());
    if (!read.data || read.data->stops.size() > 2000)
        return 0;
    const RunData::ReadResult again = RunData::read(read.data->write());
    FUZZ_CHECK(again.data.has_value());
    FUZZ_CHECK(again.data->stops.size() == read.data->stops.size());
    FUZZ_CHECK(again.data->trips.size() == read.data->trips.size());
    for (std::size_t t = 0; t < read.data->trips.size(); ++t) {
        FUZZ_CHECK(again.data->trips[t].id == read.data->trips[t].id);
        FUZZ_CHECK(again.data->trips[t].departure == read.data->trips[t].departure);
        FUZZ_CHECK(again.data->trips[t].arrival == read.data->trips[t].arrival);
    }
    for (const RunTrip& trip : read.data->trips) {
        TimetableStepper::Made made = TimetableStepper::make(*read.data, trip, 0);
        FUZZ_CHECK(made.stepper.has_value() == made.error.isEmpty());
        if (!made.stepper)
            continue;
        // The whole trip, its events in the order of their times.
        qint64 last = 0;
        int guard = 0;
        while (const std::optional<qint64> at = made.stepper->nextAt()) {
            FUZZ_CHECK(*at >= last);
            last = *at;
            made.stepper->advanceTo(*at);
            FUZZ_CHECK(++guard < 100000);
        }
        FUZZ_CHECK(made.stepper->isFinished());
    }
    return 0;
}
