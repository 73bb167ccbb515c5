/*
 * Gathers the times and stop positions of all trips that run the same stops as one chosen trip.
 * FeedRuns::read takes the files in a fixed order, since each gives the keys to the next:
 * trips.txt the trips of the same route and direction, stop_times.txt their calls, stops.txt the
 * places of the chosen trip's stops, with a second reading for parent stations where needed. Every
 * table reports into the one `error` of the result; the first error ends the reading and `data`
 * stays empty. Missing positions and times are not errors but become notes.
 */
#include <transit/feedruns.h>

#include <transit/feedarchive.h>
#include <transit/feedtable.h>

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

using Kind = FeedError::Kind;

struct TimedCall {
    qint64 sequence = 0;
    QByteArray stop;
    std::optional<int> arrival;
    std::optional<int> departure;
};

struct StopPlace {
    QString name;
    QByteArray parent;
    std::optional<GeoPoint> position;
};

// A time field: empty is allowed (a stop that is not a time point).
bool readCallTime(const FeedTable& table, int column, std::optional<int>& out, FeedError& error)
{
    const QByteArrayView bytes = table.bytes(column);
    // The column itself may also be missing: its index is then -1, bytes() gives an empty field,
    // and the time stays unset without an error.
    if (bytes.trimmed().isEmpty())
        return true;
    out = parseRunTime(QString::fromLatin1(bytes));
    if (!out)
        error = table.errorAt(Kind::BadNumber, column, QString::fromUtf8(bytes));
    return out.has_value();
}

std::optional<double> coordinate(QByteArrayView bytes, double limit)
{
    bool ok = false;
    const double value = bytes.toByteArray().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > limit)
        return std::nullopt;
    return value;
}

} // namespace

FeedRuns FeedRuns::read(const QString& feedPath, const QString& tripId)
{
    FeedRuns result;
    FeedError& error = result.error;
    const FeedArchive archive(feedPath);
    if (!archive.isOpen()) {
        error = archive.error();
        return result;
    }
    const QByteArray tripKey = tripId.toUtf8();

    // The trips of the chosen trip's route and direction.
    std::vector<QByteArray> candidates;
    {
        FeedTable table(archive, QStringLiteral("trips.txt"),
                        {QStringLiteral("route_id"), QStringLiteral("trip_id")}, error);
        if (!error.ok())
            return result;
        const int route = table.column(QStringLiteral("route_id"));
        const int trip = table.column(QStringLiteral("trip_id"));
        const int direction = table.column(QStringLiteral("direction_id"));
        // The chosen trip may stand on the last line, so its route and direction are not known
        // while reading; each trip is kept with its key and filtered afterwards.
        std::vector<std::pair<QByteArray, QByteArray>> all; // (route + direction, trip)
        std::optional<QByteArray> chosen;
        while (table.next(error)) {
            // The separator keeps the two parts apart: without it route "1" with direction "10"
            // and route "11" with direction "0" would share a key. In a feed without direction_id
            // the second part is empty, so all trips of the route match.
            const QByteArray key =
                table.bytes(route).toByteArray() + '\x1f' + table.bytes(direction).toByteArray();
            all.emplace_back(key, table.bytes(trip).toByteArray());
            if (all.back().second == tripKey)
                chosen = key;
        }
        if (!error.ok())
            return result;
        if (!chosen) {
            error = {Kind::UnknownTrip, QStringLiteral("trips.txt"), 0, QStringLiteral("trip_id"),
                     tripId};
            return result;
        }
        // Each trip_id becomes a candidate once, so a repeated line in trips.txt does not make a
        // trip appear twice in the result.
        QSet<QByteArray> seen;
        for (const auto& [key, trip] : all)
            if (key == *chosen && !seen.contains(trip)) {
                seen.insert(trip);
                candidates.push_back(trip);
            }
    }

    QHash<QByteArray, std::size_t> candidateIndex;
    for (std::size_t i = 0; i < candidates.size(); ++i)
        candidateIndex.insert(candidates[i], i);
    // calls[i] belongs to candidates[i] from here on, and candidateIndex leads from a trip_id to
    // that i, so neither vector may be reordered on its own.
    std::vector<std::vector<TimedCall>> calls(candidates.size());
    {
        FeedTable table(
            archive, QStringLiteral("stop_times.txt"),
            {QStringLiteral("trip_id"), QStringLiteral("stop_id"), QStringLiteral("stop_sequence")},
            error);
        if (!error.ok())
            return result;
        const int trip = table.column(QStringLiteral("trip_id"));
        const int stop = table.column(QStringLiteral("stop_id"));
        const int sequence = table.column(QStringLiteral("stop_sequence"));
        const int arrival = table.column(QStringLiteral("arrival_time"));
        const int departure = table.column(QStringLiteral("departure_time"));
        while (table.next(error)) {
            const auto at = candidateIndex.constFind(table.bytes(trip).toByteArray());
            // Lines of other trips are passed over before their numbers and times are parsed, so a
            // bad value there does not stop this reading.
            if (at == candidateIndex.cend())
                continue;
            TimedCall call;
            const std::optional<qint64> number = table.number(sequence, error);
            if (!number || !readCallTime(table, arrival, call.arrival, error) ||
                !readCallTime(table, departure, call.departure, error))
                return result;
            call.sequence = *number;
            call.stop = table.bytes(stop).toByteArray();
            calls[*at].push_back(std::move(call));
        }
        if (!error.ok())
            return result;
    }
    for (std::vector<TimedCall>& trip : calls)
        std::stable_sort(trip.begin(), trip.end(), [](const TimedCall& a, const TimedCall& b) {
            return a.sequence < b.sequence;
        });
    // The chosen trip is itself a candidate, so the lookup does not fall back to index 0.
    // `pattern` refers into `calls`, which must not grow or be reordered while it is in use.
    const std::vector<TimedCall>& pattern = calls[candidateIndex.value(tripKey)];
    if (pattern.empty()) {
        error = {Kind::NoStops, QStringLiteral("stop_times.txt"), 0, QStringLiteral("trip_id"),
                 tripId};
        return result;
    }
    const auto sameStops = [&](const std::vector<TimedCall>& trip) {
        // With both ends given, std::equal compares the lengths too, so a trip that stops short is
        // another pattern. Raw stop_ids are compared: another platform of the same station also
        // makes another pattern.
        return std::equal(trip.begin(), trip.end(), pattern.begin(), pattern.end(),
                          [](const TimedCall& a, const TimedCall& b) { return a.stop == b.stop; });
    };

    QSet<QByteArray> wanted;
    for (const TimedCall& call : pattern)
        wanted.insert(call.stop);
    QHash<QByteArray, StopPlace> places;
    const auto readPlaces = [&](const QSet<QByteArray>& ids) {
        FeedTable table(archive, QStringLiteral("stops.txt"), {QStringLiteral("stop_id")}, error);
        if (!error.ok())
            return false;
        const int id = table.column(QStringLiteral("stop_id"));
        const int name = table.column(QStringLiteral("stop_name"));
        const int lat = table.column(QStringLiteral("stop_lat"));
        const int lon = table.column(QStringLiteral("stop_lon"));
        const int parent = table.column(QStringLiteral("parent_station"));
        while (table.next(error)) {
            const QByteArray key = table.bytes(id).toByteArray();
            if (!ids.contains(key) || places.contains(key))
                continue;
            StopPlace place;
            const std::optional<QString> text = table.text(name, error);
            if (!text)
                return false;
            place.name = *text;
            place.parent = table.bytes(parent).toByteArray();
            const std::optional<double> la = coordinate(table.bytes(lat), 90);
            const std::optional<double> lo = coordinate(table.bytes(lon), 180);
            if (la && lo)
                place.position = GeoPoint{*la, *lo};
            places.insert(key, std::move(place));
        }
        return error.ok();
    };
    if (!readPlaces(wanted))
        return result;
    QSet<QByteArray> parents;
    // Parents are looked up just for stops without a position of their own. stops.txt may list a
    // parent before or after its platforms, so they take a second reading.
    for (const StopPlace& place : std::as_const(places))
        if (!place.position && !place.parent.isEmpty())
            parents.insert(place.parent);
    if (!parents.isEmpty() && !readPlaces(parents))
        return result;

    RunData data;
    QStringList placeless;
    for (const TimedCall& call : pattern) {
        const StopPlace place = places.value(call.stop);
        RunStop stop;
        stop.name = place.name;
        stop.position = place.position;
        if (!stop.position && !place.parent.isEmpty()) {
            const StopPlace parent = places.value(place.parent);
            stop.position = parent.position;
            if (!parent.name.isEmpty())
                stop.name = parent.name;
        }
        if (!stop.position)
            placeless << QStringLiteral("%1 %2").arg(data.stops.size() + 1).arg(stop.name);
        data.stops.push_back(std::move(stop));
    }
    int timeless = 0;
    for (std::size_t t = 0; t < candidates.size(); ++t) {
        if (!sameStops(calls[t]))
            continue;
        // A trip that gets here has as many calls as the pattern, so entry k of its arrivals and
        // departures belongs to data.stops[k].
        RunTrip trip;
        trip.id = QString::fromUtf8(candidates[t]);
        for (const TimedCall& call : calls[t]) {
            trip.arrival.push_back(call.arrival);
            trip.departure.push_back(call.departure);
            if (!call.arrival && !call.departure)
                ++timeless;
        }
        data.trips.push_back(std::move(trip));
    }
    std::stable_sort(data.trips.begin(), data.trips.end(), [](const RunTrip& a, const RunTrip& b) {
        // A trip without a first departure counts as 0 and sorts to the front; equal ones keep the
        // order of trips.txt.
        return a.firstDeparture().value_or(0) < b.firstDeparture().value_or(0);
    });
    if (!placeless.isEmpty())
        result.notes << QStringLiteral("位置のない停留所があります（GPS では走れません）：%1")
                            .arg(placeless.join(QStringLiteral("、")));
    if (timeless > 0)
        result.notes << QStringLiteral(
                            "時刻のない停車が %1 あります（時刻表では前後から割り振ります）。")
                            .arg(timeless);
    result.notes
        << QStringLiteral("便 %1 本の時刻と停留所の位置を保存します。").arg(data.trips.size());
    result.data = std::move(data);
    return result;
}
