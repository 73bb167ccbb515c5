/*
 * Turns stops into metres around the middle of their extent, so that lengths and nearest points
 * come from plain plane geometry. The constructor sets origin and scales before projecting, since
 * project() reads them. It then sums leg lengths into m_along, to which foot() adds the part of
 * its leg.
 */
#include <run/routegeometry.h>

#include <algorithm>
#include <cmath>

RouteGeometry::RouteGeometry(const std::vector<GeoPoint>& stops)
{
    constexpr double earthRadius = 6371008.8;
    constexpr double radian = 3.14159265358979323846 / 180.0;
    if (!stops.empty()) {
        const auto [south, north] = std::minmax_element(
            stops.begin(), stops.end(), [](auto& a, auto& b) { return a.lat < b.lat; });
        const auto [west, east] = std::minmax_element(
            stops.begin(), stops.end(), [](auto& a, auto& b) { return a.lon < b.lon; });
        m_lat0 = (south->lat + north->lat) / 2;
        m_lon0 = (west->lon + east->lon) / 2;
    }
    m_yScale = earthRadius * radian;
    // A degree of longitude shortens with the cosine of the latitude: at 60° it spans half the
    // metres of a degree of latitude.
    m_xScale = m_yScale * std::cos(m_lat0 * radian);
    m_stops.reserve(stops.size());
    m_along.reserve(stops.size());
    for (const GeoPoint& stop : stops) {
        m_stops.push_back(project(stop));
        m_along.push_back(m_along.empty() ? 0.0
                                          : m_along.back() + distance(m_stops[m_stops.size() - 2],
                                                                      m_stops.back()));
    }
}

RouteGeometry::Point RouteGeometry::project(const GeoPoint& p) const
{
    return {(p.lon - m_lon0) * m_xScale, (p.lat - m_lat0) * m_yScale};
}

double RouteGeometry::distance(const Point& a, const Point& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

RouteGeometry::Foot RouteGeometry::foot(const Point& p, std::size_t segment) const
{
    const Point& a = m_stops[segment];
    const Point& b = m_stops[segment + 1];
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    // Two stops at one place give a leg of no length; 0 avoids the division.
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    // Past either end the nearest point is the stop itself: t = 1.3 becomes 1.
    t = std::clamp(t, 0.0, 1.0);
    const Point f{a.x + t * dx, a.y + t * dy};
    return {distance(p, f), m_along[segment] + t * std::sqrt(length2)};
}
