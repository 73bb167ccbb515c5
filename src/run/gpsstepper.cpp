#include <run/gpsstepper.h>

#include <algorithm>
#include <limits>

namespace {

// How much nearer one stretch of the route must be to win over one that
// carries on from where the bus was: GPS wanders by about this much.
constexpr double wander = 25;

} // namespace

GpsStepper::Made GpsStepper::make(const RunData& data, int startRow, const GpsSettings& settings)
{
    if (startRow < 0 || std::size_t(startRow) >= data.stops.size())
        return {std::nullopt,
                QStringLiteral("始発の停留所 %1 が路線にありません。").arg(startRow + 1)};
    const QStringList missing = data.stopsWithoutPosition(startRow);
    if (!missing.isEmpty())
        return {std::nullopt,
                QStringLiteral("GPS で走るには停留所の位置が要ります。位置のない停留所：%1")
                    .arg(missing.join(QStringLiteral("、")))};
    std::vector<GeoPoint> points;
    std::vector<double> radii;
    for (const RunStop& stop : data.stops) {
        points.push_back(stop.position.value_or(GeoPoint{}));
        radii.push_back(stop.radius.value_or(settings.radius));
    }
    // Stops before the start have no say; their places only extend the route.
    for (int i = 0; i < startRow; ++i)
        if (!data.stops[std::size_t(i)].position)
            points[std::size_t(i)] = *data.stops[std::size_t(startRow)].position;
    return {GpsStepper(RouteGeometry(points), std::move(radii), std::size_t(startRow), settings),
            QString()};
}

GpsStepper::GpsStepper(RouteGeometry geometry, std::vector<double> radii, std::size_t start,
                       const GpsSettings& settings)
    : m_geometry(std::move(geometry)), m_radii(std::move(radii)), m_settings(settings),
      m_target(start), m_progress(m_geometry.along(start) - m_radii[start])
{
}

std::vector<RunEvent> GpsStepper::lost(qint64 at)
{
    if (m_lost || m_finished)
        return {};
    m_lost = true;
    return {{RunEvent::Kind::FixLost, int(m_target), at}};
}

void GpsStepper::arrive(std::vector<RunEvent>& events, qint64 at)
{
    const int stop = int(m_target);
    m_atStop = true;
    events.push_back({RunEvent::Kind::Arrival, stop, at});
    const bool last = m_target + 1 == m_geometry.stopCount();
    const bool requested = m_requested;
    if (requested) {
        m_requested = false;
        events.push_back({RunEvent::Kind::RequestCleared, stop, at});
    }
    if ((requested || last) && !m_doorsOpen) {
        m_doorsOpen = true;
        events.push_back({RunEvent::Kind::DoorOpen, stop, at});
    }
    if (last) {
        m_finished = true;
        events.push_back({RunEvent::Kind::Terminus, stop, at});
    }
}

std::vector<RunEvent> GpsStepper::fix(const GeoPoint& position, qint64 at)
{
    std::vector<RunEvent> events;
    if (m_finished)
        return events;
    if (m_lost) {
        m_lost = false;
        events.push_back({RunEvent::Kind::FixBack, int(m_target), at});
    }
    const RouteGeometry::Point p = m_geometry.project(position);
    const std::size_t segments = m_geometry.stopCount() - 1;

    // The stretches around the next stop: the one leading to it and the two after it.
    std::optional<RouteGeometry::Foot> chosen;
    if (segments > 0) {
        const std::size_t from = m_target > 0 ? m_target - 1 : 0;
        const std::size_t to = std::min(segments - 1, m_target + 2);
        double best = std::numeric_limits<double>::infinity();
        std::vector<RouteGeometry::Foot> feet;
        for (std::size_t s = std::min(from, segments - 1); s <= to; ++s) {
            feet.push_back(m_geometry.foot(p, s));
            best = std::min(best, feet.back().distance);
        }
        if (best <= m_settings.offRoute) {
            // The earliest stretch not behind the bus that is about as near as
            // the nearest: a stretch ahead that passes close by never wins
            // over the one the bus is on.
            for (const RouteGeometry::Foot& f : feet) {
                if (f.distance <= best + wander && f.along >= m_progress - wander) {
                    chosen = f;
                    break;
                }
            }
            if (!chosen)
                chosen = *std::min_element(feet.begin(), feet.end(), [](auto& a, auto& b) {
                    return a.distance < b.distance;
                });
        } else {
            if (!m_offRoute) {
                m_offRoute = true;
                events.push_back({RunEvent::Kind::OffRoute, int(m_target), at, best});
            }
            // Back on the route further on, after a detour past some stops:
            // the first stretch that comes near again.
            const double rejoin = std::max(2 * m_settings.radius, 50.0);
            for (std::size_t s = to + 1; s < segments; ++s) {
                const RouteGeometry::Foot f = m_geometry.foot(p, s);
                if (f.distance <= rejoin) {
                    chosen = f;
                    break;
                }
            }
            if (!chosen)
                return events;
        }
    } else {
        chosen = RouteGeometry::Foot{RouteGeometry::distance(p, m_geometry.stop(0)), 0};
        if (chosen->distance > m_settings.offRoute) {
            if (!m_offRoute) {
                m_offRoute = true;
                events.push_back({RunEvent::Kind::OffRoute, 0, at, chosen->distance});
            }
            return events;
        }
    }
    if (m_offRoute) {
        m_offRoute = false;
        events.push_back({RunEvent::Kind::BackOnRoute, int(m_target), at});
    }
    m_progress = std::max(m_progress, chosen->along);

    const bool first = !m_started;
    m_started = true;
    for (;;) {
        const double radius = m_radii[m_target];
        const bool inside = RouteGeometry::distance(p, m_geometry.stop(m_target)) <= radius;
        if (m_atStop) {
            if (inside)
                break;
            if (m_doorsOpen) {
                m_doorsOpen = false;
                events.push_back({RunEvent::Kind::DoorClose, int(m_target), at});
            }
            events.push_back({RunEvent::Kind::Departure, int(m_target), at});
            ++m_target;
            m_atStop = false;
            events.push_back({RunEvent::Kind::Step, int(m_target), at});
            continue;
        }
        if (inside) {
            // A run that starts with the bus at its first stop has not arrived there.
            if (first && m_target + 1 < m_geometry.stopCount()) {
                m_atStop = true;
                break;
            }
            arrive(events, at);
            break;
        }
        if (m_progress <= m_geometry.along(m_target) + radius)
            break;
        events.push_back({RunEvent::Kind::Passed, int(m_target), at});
        if (m_target + 1 == m_geometry.stopCount()) {
            m_finished = true;
            events.push_back({RunEvent::Kind::Terminus, int(m_target), at});
            break;
        }
        ++m_target;
        events.push_back({RunEvent::Kind::Step, int(m_target), at});
    }
    return events;
}
