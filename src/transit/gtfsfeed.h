#pragma once

#include <transit/feederror.h>

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

// One stop sequence that trips of a route serve in one direction.
struct StopPattern {
    QString tripId; // the first of its trips in trips.txt order
    QString routeId;
    QString routeShortName;
    QString routeLongName;
    QString directionId; // as the feed writes it; empty when it gives none
    QString direction;   // 往 or 復 as the feed means its direction_id; empty when neither
    QString headsign;    // of the trip named; may be empty
    QString firstStop;
    QString lastStop;
    QStringList stops; // every stop's name in order; only the first and last past 301 stops
    int stopCount = 0;
    int tripCount = 0;
};

// Where the pattern goes, as a list shows it: "first → last", after the
// headsign when the trip has one, since many patterns share one headsign.
QString patternTowards(const StopPattern& pattern);

// A stop of a route as the display shows it.
struct TransitStop {
    QString stopId;  // the stop the name is taken from: the parent station, if any
    QString name;    // the parent station's name for a platform that has one
    QString zoneId;  // of the platform, else of its parent
    qint64 line = 0; // the stop_times.txt line of the stop
};

// The route of one trip's stop pattern, with the fares between its stops
// and the names of its stops in other languages and scripts.
struct TransitRoute {
    StopPattern pattern;
    QString agencyName;
    std::vector<TransitStop> stops;
    // Fare from stop i to stop j > i, in yen; nullopt where no fare rule matches.
    std::optional<qint16> fare(std::size_t i, std::size_t j) const
    {
        return fares[i * stops.size() + j];
    }
    std::vector<std::optional<qint16>> fares; // stops.size() squared
    // name → language tag → text; "ja-Hrkt" is the reading.
    QHash<QString, QHash<QString, QString>> translations;
    int rulesWithContains = 0;       // fare rules with contains_id, which are not applied
    std::vector<FeedError> warnings; // what the feed got wrong that the route could do without
};

// A GTFS or GTFS-JP feed (any edition), in a folder or a zip archive. Every
// file is streamed: memory grows with what is asked for (the patterns, or
// the one route), never with the size of stop_times.txt or fare_rules.txt.
class GtfsFeed final {
public:
    // `done` and `total` in bytes of the files read; false stops the reading.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    explicit GtfsFeed(QString path) : m_path(std::move(path)) {}

    struct PatternsResult {
        std::vector<StopPattern> patterns; // in route (routes.txt) then direction order
        FeedError error;
        std::vector<FeedError> warnings;
    };
    PatternsResult patterns(const Progress& progress = {}) const;

    struct RouteResult {
        std::optional<TransitRoute> route;
        FeedError error;
    };
    // The route of the pattern that trip `tripId` serves.
    RouteResult route(const QString& tripId, const Progress& progress = {}) const;

private:
    QString m_path;
};
