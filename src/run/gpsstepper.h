#pragma once

#include <routefolder/rundata.h>
#include <run/routegeometry.h>
#include <run/runevent.h>

#include <QString>

#include <optional>
#include <vector>

struct GpsSettings {
    double radius = 30;    // metres of a stop's circle where the data gives none
    double offRoute = 300; // metres from the route beyond which nothing steps
};

// Steps a route by the bus's position, as GPS-linked units do: leaving the
// circle of the stop it is at steps to the next stop; entering the next
// stop's circle is an arrival; going by it along the route without entering
// it steps over it. Only the next stop in the route's order is ever looked
// for, and the position is matched to the part of the route around it, so a
// stop served twice on a loop, or a stop across the road from another, is
// never taken for the wrong one. A position far from the route warns and
// steps nothing; a lost fix holds everything.
class GpsStepper final {
public:
    struct Made;
    // Refused when a stop from `startRow` on has no position.
    static Made make(const RunData& data, int startRow, const GpsSettings& settings = {});

    std::vector<RunEvent> fix(const GeoPoint& position, qint64 at);
    std::vector<RunEvent> lost(qint64 at);
    // The passenger's stop request: doors open at the next arrival.
    void requestStop() { m_requested = true; }
    bool isRequested() const { return m_requested; }

    int row() const { return int(m_target); }
    bool isFinished() const { return m_finished; }
    bool isOffRoute() const { return m_offRoute; }
    bool isLost() const { return m_lost; }

private:
    GpsStepper(RouteGeometry geometry, std::vector<double> radii, std::size_t start,
               const GpsSettings& settings);
    void arrive(std::vector<RunEvent>& events, qint64 at);

    RouteGeometry m_geometry;
    std::vector<double> m_radii;
    GpsSettings m_settings;
    std::size_t m_target;
    bool m_atStop = false;
    bool m_started = false;
    bool m_doorsOpen = false;
    bool m_requested = false;
    bool m_offRoute = false;
    bool m_lost = false;
    bool m_finished = false;
    double m_progress = 0;
};

struct GpsStepper::Made {
    std::optional<GpsStepper> stepper;
    QString error;
};
