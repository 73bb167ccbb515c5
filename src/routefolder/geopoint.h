#pragma once

#include <cmath>

// A place on the earth in degrees (WGS 84, as GTFS, GPX and NMEA give it).
struct GeoPoint {
    double lat = 0;
    double lon = 0;
};

// Metres between two places on a sphere of the earth's mean radius. Good to a
// few parts in a thousand, far finer than a stop's circle.
inline double distanceMetres(const GeoPoint& a, const GeoPoint& b)
{
    constexpr double earthRadius = 6371008.8;
    constexpr double radian = 3.14159265358979323846 / 180.0;
    const double dLat = (b.lat - a.lat) * radian;
    const double dLon = (b.lon - a.lon) * radian;
    const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(a.lat * radian) * std::cos(b.lat * radian) * std::sin(dLon / 2) *
                         std::sin(dLon / 2);
    return 2 * earthRadius * std::asin(std::sqrt(std::min(1.0, h)));
}
