// GPS tracks (GPX and NMEA) on any bytes: an accepted track holds at least
// one report, its times never run backwards, every place is on the earth,
// and driving a route by it never fails.
#include "fuzzcheck.h"

#include <run/gpsstepper.h>
#include <run/track.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Track::ReadResult read = Track::read(bytes);
    FUZZ_CHECK(read.track.has_value() == read.error.isEmpty());
    if (!read.track)
        return 0;
    FUZZ_CHECK(!read.track->fixes.empty());
    RunData route;
    route.stops = {{QStringLiteral("a"), GeoPoint{42.31, 140.97}, {}},
                   {QStringLiteral("b"), GeoPoint{42.312, 140.972}, 45.0},
                   {QStringLiteral("c"), GeoPoint{42.31, 140.975}, {}}};
    std::optional<GpsStepper> stepper = GpsStepper::make(route, 0).stepper;
    qint64 last = read.track->fixes.front().time;
    for (const TrackFix& fix : read.track->fixes) {
        FUZZ_CHECK(fix.time >= last);
        last = fix.time;
        if (!fix.hasFix) {
            stepper->lost(fix.time);
            continue;
        }
        FUZZ_CHECK(std::abs(fix.position.lat) <= 90 && std::abs(fix.position.lon) <= 180);
        for (const RunEvent& event : stepper->fix(fix.position, fix.time))
            FUZZ_CHECK(event.stop >= 0 && event.stop < 3);
    }
    return 0;
}
