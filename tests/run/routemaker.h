#pragma once

#include <routefolder/rundata.h>
#include <run/runevent.h>
#include <run/track.h>

#include <cmath>
#include <vector>

// Routes and drives laid out in metres east (x) and north (y) of a point in
// a town, for tests that need the earth's coordinates.
namespace routemaker {

constexpr double lat0 = 42.3150;
constexpr double lon0 = 140.9740;
constexpr double metresPerDegree = 6371008.8 * 3.14159265358979323846 / 180.0;

inline GeoPoint at(double x, double y)
{
    return {lat0 + y / metresPerDegree,
            lon0 + x / (metresPerDegree * std::cos(lat0 * 3.14159265358979323846 / 180.0))};
}

struct Place {
    double x = 0;
    double y = 0;
};

inline RunData route(const std::vector<Place>& stops)
{
    RunData data;
    for (std::size_t i = 0; i < stops.size(); ++i)
        data.stops.push_back(
            {QStringLiteral("停留所%1").arg(i + 1), at(stops[i].x, stops[i].y), {}});
    return data;
}

// One stretch of a drive: to (x, y) at `speed` m/s, a report each second,
// then `dwell` seconds standing there; `noFix` drives it without a position.
struct Leg {
    double x = 0;
    double y = 0;
    double speed = 10;
    int dwell = 0;
    bool noFix = false;
};

// A drive from `start`, one report a second from 2027-01-04 08:00 UTC.
inline Track drive(Place start, const std::vector<Leg>& legs, int reportEvery = 1)
{
    Track track;
    qint64 time = 1799049600000;
    int second = 0;
    const auto report = [&](double x, double y, bool fix) {
        if (second++ % reportEvery == 0)
            track.fixes.push_back({time, at(x, y), fix});
        time += 1000;
    };
    double x = start.x, y = start.y;
    report(x, y, true);
    for (const Leg& leg : legs) {
        const double length = std::hypot(leg.x - x, leg.y - y);
        const int steps = std::max(1, int(std::ceil(length / leg.speed)));
        for (int i = 1; i <= steps; ++i)
            report(x + (leg.x - x) * i / steps, y + (leg.y - y) * i / steps, !leg.noFix);
        x = leg.x;
        y = leg.y;
        for (int i = 0; i < leg.dwell; ++i)
            report(x, y, !leg.noFix);
    }
    // The drive's end is always reported.
    if ((second - 1) % reportEvery != 0)
        track.fixes.push_back({time - 1000, at(x, y), true});
    return track;
}

// An event as a test writes it: "dep0", "step1", "arr1"…
inline QString token(const RunEvent& e)
{
    static const char* const names[] = {"step",  "arr", "pass", "dep", "open", "close",
                                        "clear", "end", "off",  "on",  "lost", "fix"};
    return QLatin1String(names[int(e.kind)]) + QString::number(e.stop);
}

} // namespace routemaker
