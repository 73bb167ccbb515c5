#pragma once

#include <routefolder/geopoint.h>

#include <vector>

// The route as straight lines from stop to stop, in metres on a plane laid
// on the earth at the route's middle (a town's extent keeps it exact to well
// under a metre), with each stop's distance along the route.
class RouteGeometry final {
public:
    explicit RouteGeometry(const std::vector<GeoPoint>& stops);

    struct Point {
        double x = 0;
        double y = 0;
    };
    Point project(const GeoPoint& p) const;
    std::size_t stopCount() const { return m_stops.size(); }
    const Point& stop(std::size_t i) const { return m_stops[i]; }
    double along(std::size_t stop) const { return m_along[stop]; }

    struct Foot {
        double distance = 0; // from the point to the segment
        double along = 0;    // of the foot, from the first stop
    };
    // The nearest point of segment `segment` (stop `segment` to the next).
    Foot foot(const Point& p, std::size_t segment) const;

    static double distance(const Point& a, const Point& b);

private:
    double m_lat0 = 0;
    double m_lon0 = 0;
    double m_xScale = 0;
    double m_yScale = 0;
    std::vector<Point> m_stops;
    std::vector<double> m_along;
};
