#pragma once

#include <routefolder/geopoint.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

// The run data of one route: where each of its stops is and when its trips
// serve them, kept in N + "run.csv" beside N.hy3, one row per stop in the
// order of the fare rows (routefilenames::runName).
//
// UTF-8 comma-separated text with a header line. Columns, in any order:
//   stop       the row's number, from 1 (the fare row it belongs to)
//   name       the stop's name, for messages only
//   lat, lon   degrees (WGS 84); both or neither
//   radius     metres of the stop's circle; empty for the run's default
//   arrival:T, departure:T
//              the times of trip T at the stop, H:MM:SS or HH:MM:SS from
//              the start of the service day, past 24:00:00 as a feed writes
//              a trip that runs past midnight
// Any field but stop may be empty: the modes that need a value say which
// stops lack it. Unknown columns are kept out of the way (ignored).
struct RunStop {
    QString name;
    std::optional<GeoPoint> position;
    std::optional<double> radius; // metres
};

struct RunTrip {
    QString id;
    // Seconds from the start of the service day, one per stop; nullopt where
    // the data gives none.
    std::vector<std::optional<int>> arrival;
    std::vector<std::optional<int>> departure;
    // The first departure given, the trip's name in lists; nullopt for none.
    std::optional<int> firstDeparture() const;
};

struct RunData {
    std::vector<RunStop> stops;
    std::vector<RunTrip> trips;

    struct ReadResult;
    static ReadResult read(const QByteArray& bytes);
    static ReadResult readFile(const QString& path);
    QByteArray write() const;

    // The trip whose id is `id`, else the trips whose first departure is
    // `id` as H:MM or H:MM:SS, in the file's order.
    std::vector<const RunTrip*> tripsFor(const QString& id) const;
    // The one trip tripsFor() gives; nullptr for none, and for several
    // leaving at one time, which only their ids tell apart.
    const RunTrip* trip(const QString& id) const;
    // Stops added before row `at` (at most the count), with no place or
    // times, or removed from it: every other stop keeps its own.
    void insertStops(std::size_t at, std::size_t count);
    void removeStops(std::size_t at, std::size_t count);
    // The stops [first, first + count) moved one place up (-1) or down (+1).
    void moveStops(std::size_t first, std::size_t count, int direction);
    // True when any stop has a place or a radius, or there is a trip.
    bool hasContent() const;
    // Names of the stops from `from` on that have no position.
    QStringList stopsWithoutPosition(int from = 0) const;
};

struct RunData::ReadResult {
    std::optional<RunData> data;
    QString error; // in Japanese, with the line; empty on success
};

// "H:MM:SS" (hours may pass 24) to seconds; nullopt for anything else.
std::optional<int> parseRunTime(QStringView text);
// A time as the operator types it, "H:MM" or "H:MM:SS" (hours may pass
// 24), to seconds; nullopt for anything else.
std::optional<int> parseTypedRunTime(QStringView text);
// Seconds to "HH:MM:SS", hours past 24 as they are.
QString formatRunTime(int seconds);
