/*
 * Reads a GTFS feed in two ways: GtfsFeed::patterns lists the distinct stop sequences of the
 * trips, and GtfsFeed::route loads one trip with its stops, fares and translations. Both open the
 * archive, check the required files and then call one read function per file, in an order where
 * each gives the keys the next needs; the first failure fills `error` and ends the call. A
 * ProgressTracker shared by these functions adds up progress and collects warnings.
 * PatternCollector groups stop_times.txt by pattern, in one pass when each trip's lines stand
 * together and in several when they do not.
 */
#include <transit/gtfsfeed.h>

#include <transit/feedarchive.h>
#include <transit/feedtable.h>

#include <fare/farelimits.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QSet>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

namespace {

using Kind = FeedError::Kind;

const QString agencyFile = QStringLiteral("agency.txt");
const QString stopsFile = QStringLiteral("stops.txt");
const QString routesFile = QStringLiteral("routes.txt");
const QString tripsFile = QStringLiteral("trips.txt");
const QString stopTimesFile = QStringLiteral("stop_times.txt");
const QString fareAttributesFile = QStringLiteral("fare_attributes.txt");
const QString fareRulesFile = QStringLiteral("fare_rules.txt");
const QString translationsFile = QStringLiteral("translations.txt");

// Progress over several files, each counted by its size, and the warnings
// of the files read.
class ProgressTracker {
public:
    // The sizes are summed up front so that each report carries the same total. A missing file has
    // size -1 and counts as 0. `files` must name each file that file() is later called for, or the
    // bytes done could pass the total.
    ProgressTracker(const FeedArchive& archive, const QStringList& files,
                    const GtfsFeed::Progress& progress)
        : m_progress(progress)
    {
        for (const QString& file : files)
            m_total += std::max<qint64>(archive.size(file), 0);
    }
    // Called once per file, just before it is read: the whole size of the file before is added to
    // the bytes done, even if its reading stopped early. With files of 100 and 300 bytes, 50 bytes
    // into the second reports 150 of 400.
    FeedTable::Progress file(const FeedArchive& archive, const QString& name)
    {
        m_done += m_current;
        m_current = std::max<qint64>(archive.size(name), 0);
        if (!m_progress)
            return {};
        // The offset is copied, so it stays as it was at this call. The returned function also
        // holds `this`, so the tracker must outlive the table that gets it.
        const qint64 base = m_done;
        return [this, base](qint64 read) { return m_progress(base + read, m_total); };
    }
    std::vector<FeedError> warnings;

private:
    const GtfsFeed::Progress& m_progress;
    qint64 m_total = 0;
    qint64 m_done = 0;
    qint64 m_current = 0;
};

// A field as text; false with `error` set when it is not UTF-8.
bool readText(const FeedTable& table, int column, QString& out, FeedError& error)
{
    std::optional<QString> text = table.text(column, error);
    if (!text)
        return false;
    out = std::move(*text);
    return true;
}

// `order` is the number of routes stored before this one. patterns() sorts by it, since a QHash
// does not keep the order of the file.
struct RouteNames {
    qsizetype order = 0;
    QString shortName;
    QString longName;
};

// routes.txt: route_id → names and place in the file.
bool readRoutes(const FeedArchive& archive, ProgressTracker& tracker,
                QHash<QByteArray, RouteNames>& routes, FeedError& error,
                const QByteArray& only = {})
{
    FeedTable table(archive, routesFile, {QStringLiteral("route_id")}, error,
                    tracker.file(archive, routesFile), &tracker.warnings);
    if (!error.ok())
        return false;
    const int id = table.column(QStringLiteral("route_id"));
    const int shortName = table.column(QStringLiteral("route_short_name"));
    const int longName = table.column(QStringLiteral("route_long_name"));
    while (table.next(error)) {
        const QByteArray key = table.bytes(id).toByteArray();
        // An empty `only` means every route. route() passes the one key it needs, so a bad name in
        // another route does not stop it.
        if (!only.isEmpty() && key != only)
            continue;
        RouteNames names;
        names.order = routes.size();
        // The id is decoded just to check that it is UTF-8, because patterns() later turns it into
        // text without a check; the map's key stays in bytes.
        if (!table.text(id, error) || !readText(table, shortName, names.shortName, error) ||
            !readText(table, longName, names.longName, error))
            return false;
        if (!routes.contains(key))
            routes.insert(key, names);
    }
    return error.ok();
}

// `parent` is a raw stop_id that need not be in the map. `line` lets an empty name be reported at
// its place in stops.txt.
struct StopRecord {
    QString name;
    QString zone;
    QByteArray parent;
    qint64 line = 0;
};

// stops.txt: the records of `wanted` (every stop when it is null).
bool readStops(const FeedArchive& archive, ProgressTracker* tracker,
               QHash<QByteArray, StopRecord>& stops, const QSet<QByteArray>* wanted,
               FeedError& error)
{
    // Without a tracker the file is read with no progress and no warnings, as suits a second
    // reading of a file that has already reported both.
    FeedTable table(archive, stopsFile, {QStringLiteral("stop_id")}, error,
                    tracker ? tracker->file(archive, stopsFile) : FeedTable::Progress(),
                    tracker ? &tracker->warnings : nullptr);
    if (!error.ok())
        return false;
    const int id = table.column(QStringLiteral("stop_id"));
    const int name = table.column(QStringLiteral("stop_name"));
    const int zone = table.column(QStringLiteral("zone_id"));
    const int parent = table.column(QStringLiteral("parent_station"));
    while (table.next(error)) {
        const QByteArray key = table.bytes(id).toByteArray();
        if (wanted && !wanted->contains(key))
            continue;
        StopRecord record;
        if (!table.text(id, error) || !readText(table, name, record.name, error) ||
            !readText(table, zone, record.zone, error))
            return false;
        record.parent = table.bytes(parent).toByteArray();
        record.line = table.line();
        // The first record of a stop_id counts, across calls too: a second reading into the same
        // map adds stops but replaces none.
        if (!stops.contains(key))
            stops.insert(key, std::move(record));
    }
    return error.ok();
}

// The shown name of a stop: its parent station's, when it has one.
const StopRecord& shownStop(const QHash<QByteArray, StopRecord>& stops, const StopRecord& stop,
                            QByteArray& id)
{
    // This goes up one level only. `id` changes only when the parent is used, so it names the
    // record that is returned; a parent that is not in `stops` or has no name leaves the stop
    // itself. The result refers into `stops` or to `stop`, so neither may change while it is in
    // use.
    if (!stop.parent.isEmpty()) {
        const auto parent = stops.constFind(stop.parent);
        if (parent != stops.cend() && !parent->name.isEmpty()) {
            id = stop.parent;
            return *parent;
        }
    }
    return stop;
}

struct TripRecord {
    qsizetype order = 0;
    QByteArray routeId;
    QString directionId;
    QString direction;
    QString headsign;
    QString tripId;
};

struct Visit {
    qint64 sequence = 0;
    int stop = 0;
};

// Price text such as "160" or "160.0" as whole yen from 0 to 32767.
std::optional<qint16> yen(QByteArrayView price)
{
    QByteArray text = price.toByteArray();
    // Decimals are accepted only when all of them are zero: "160.0" and "160." give 160, while
    // "160.5" gives nullopt.
    if (const qsizetype dot = text.indexOf('.'); dot >= 0) {
        const QByteArray fraction = text.mid(dot + 1);
        if (!std::all_of(fraction.begin(), fraction.end(), [](char c) { return c == '0'; }))
            return std::nullopt;
        text.truncate(dot);
    }
    // The digit test turns away signs, spaces and the empty text left over from ".0". After it
    // toInt can fail only by overflow, and the range test stops 32768, which would not fit the
    // qint16 below.
    if (text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value > 32767)
        return std::nullopt;
    return qint16(value);
}

// Whether the feed opened and holds the files that every pattern and route needs; if not,
// `error` says which.
bool hasRequiredFiles(const FeedArchive& archive, FeedError& error)
{
    if (!archive.isOpen()) {
        error = archive.error();
        return false;
    }
    // The first of these files that fails the check is the one reported. For a regular file
    // check() returns None, so `error` is ok whenever this function returns true.
    for (const QString& file : {agencyFile, stopsFile, routesFile, tripsFile, stopTimesFile}) {
        error = archive.check(file);
        if (!error.ok())
            return false;
    }
    return true;
}

// trip_id → place in trips.txt, looked up by the bytes of a field. (QHash of
// Qt 6.4 has no lookup by view, and compares keys on every probe.)
struct ViewHash {
    using is_transparent = void;
    // The standard gives a string_view and a std::string of the same characters the same hash.
    // With `is_transparent` here and in std::equal_to<>, find() takes a view, so no std::string is
    // built for each line of stop_times.txt.
    std::size_t operator()(std::string_view text) const
    {
        return std::hash<std::string_view>()(text);
    }
};
using TripIndex = std::unordered_map<std::string, qsizetype, ViewHash, std::equal_to<>>;

// 往 or 復 for a direction_id. GTFS-JP calls 1 the outward way and 0 the way
// back; plain GTFS gives 0 to the first direction, most often outward.
QString directionWord(const QString& id, bool japanese)
{
    const QString outward = japanese ? QStringLiteral("1") : QStringLiteral("0");
    const QString back = japanese ? QStringLiteral("0") : QStringLiteral("1");
    return id == outward ? QStringLiteral("往") : id == back ? QStringLiteral("復") : QString();
}

// Whether the feed follows GTFS-JP: it has the files or the trips.txt
// columns that GTFS-JP adds.
bool isJapaneseFeed(const FeedArchive& archive, const FeedTable& trips)
{
    for (const char* file : {"agency_jp.txt", "routes_jp.txt", "office_jp.txt"})
        if (archive.has(QString::fromLatin1(file)))
            return true;
    for (const char* column :
         {"jp_trip_desc", "jp_trip_desc_symbol", "jp_office_id", "jp_pattern_id"})
        if (trips.column(QString::fromLatin1(column)) >= 0)
            return true;
    return false;
}

// trips.txt: every trip in file order, each trip_id once, each of a route routes.txt has.
bool readTrips(const FeedArchive& archive, ProgressTracker& tracker,
               const QHash<QByteArray, RouteNames>& routes, std::vector<TripRecord>& trips,
               TripIndex& tripIndex, FeedError& error)
{
    FeedTable table(archive, tripsFile, {QStringLiteral("route_id"), QStringLiteral("trip_id")},
                    error, tracker.file(archive, tripsFile), &tracker.warnings);
    if (!error.ok())
        return false;
    const int route = table.column(QStringLiteral("route_id"));
    const int trip = table.column(QStringLiteral("trip_id"));
    const int direction = table.column(QStringLiteral("direction_id"));
    const int headsign = table.column(QStringLiteral("trip_headsign"));
    const bool japanese = isJapaneseFeed(archive, table);
    // Shared, as most trips repeat their route's few directions and headsigns.
    QSet<QString> texts;
    // Copies of a QString share one buffer, so handing out the string held in the set lets many
    // trips refer to a single copy of the text.
    const auto shared = [&texts](const QString& text) {
        const auto found = texts.constFind(text);
        return found != texts.cend() ? *found : *texts.insert(text);
    };
    while (table.next(error)) {
        TripRecord record;
        record.order = qsizetype(trips.size());
        record.routeId = table.bytes(route).toByteArray();
        // This is checked on each line, so the trips that are kept have their route in `routes`,
        // and patterns() can look it up without a test.
        if (!routes.contains(record.routeId)) {
            error = table.errorAt(Kind::UnknownRoute, route, QString::fromUtf8(record.routeId));
            return false;
        }
        if (!readText(table, trip, record.tripId, error) ||
            !readText(table, direction, record.directionId, error) ||
            !readText(table, headsign, record.headsign, error))
            return false;
        record.directionId = shared(record.directionId);
        record.direction = directionWord(record.directionId, japanese);
        record.headsign = shared(record.headsign);
        const QByteArrayView key = table.bytes(trip);
        // record.order is the index the trip gets if it is new. A repeated trip_id is neither
        // inserted nor pushed, so the indices have no gaps: lines A, B, A, C give A 0, B 1 and C
        // 2.
        if (!tripIndex.try_emplace(std::string(key.data(), std::size_t(key.size())), record.order)
                 .second)
            continue;
        trips.push_back(std::move(record));
    }
    return error.ok();
}

// A stop sequence of one route and direction, and the trips that serve it.
struct FoundPattern {
    std::vector<int> stops; // indices into the names of the stops met; empty past keptStops
    int firstStop = 0;
    int lastStop = 0;
    qint64 stopCount = 0;
    qsizetype firstTrip = 0;
    int trips = 0;
};

// stop_times.txt: the stop pattern of every trip of `trips`, the trips that
// serve the same stops in the same route and direction counted as one.
// Memory grows with the trips and the patterns, never with the lines: a
// pattern is known by a digest of its stops, and a trip of more stops than
// a route can hold keeps only its count and its first and last stop.
class PatternCollector {
public:
    PatternCollector(const FeedArchive& archive, ProgressTracker& tracker,
                     const std::vector<TripRecord>& trips, const TripIndex& tripIndex,
                     const QHash<QByteArray, StopRecord>& stops)
        : m_archive(archive), m_tracker(tracker), m_trips(trips), m_tripIndex(tripIndex),
          m_stops(stops)
    {
    }

    // The cheap way comes first: one pass that closes a trip as soon as another begins. When
    // scan() returns false with `error` still ok, a trip came back after it was closed; its
    // pattern was then built from part of its lines, so all results are dropped and the file is
    // read again.
    bool read(FeedError& error)
    {
        reset();
        if (scan(Mode::Grouped, error))
            return true;
        if (!error.ok())
            return false;
        // A trip's lines are apart. One pass counts each trip's lines and
        // sums a digest of its (sequence, stop) pairs; trips alike in both
        // share the first of them, and only those are read again, as many
        // at a time as the budget of lines held allows.
        reset();
        m_fingerprints.assign(m_trips.size(), {});
        if (!scan(Mode::Fingerprint, error))
            return false;
        // Route and direction are in the key because trips that differ in them never share a
        // pattern. The views point into m_trips, which does not change while the map lives.
        std::map<std::tuple<QByteArrayView, QStringView, Fingerprint>, qsizetype> firstAlike;
        m_weight.assign(m_trips.size(), 0);
        for (qsizetype t = 0; t < qsizetype(m_trips.size()); ++t) {
            const Fingerprint& fingerprint = m_fingerprints[std::size_t(t)];
            // A trip without lines in stop_times.txt has no pattern; its weight stays 0 and it is
            // not read again.
            if (fingerprint.lines == 0)
                continue;
            const TripRecord& trip = m_trips[std::size_t(t)];
            // Trips are taken in file order, so the entry holds the lowest index of its group, and
            // that trip carries the weight of all. If trips 0, 2 and 5 are alike, their weights
            // become 3, 0 and 0, and only trip 0 is read again.
            const auto [at, added] =
                firstAlike.try_emplace({trip.routeId, trip.directionId, fingerprint}, t);
            m_weight[std::size_t(at->second)] += 1;
        }
        std::vector<bool>(m_trips.size(), false).swap(m_inBatch);
        qsizetype from = 0;
        while (from < qsizetype(m_trips.size())) {
            qint64 held = 0;
            qsizetype to = from;
            // While nothing is held the batch keeps growing, so each round moves on by at least
            // one trip and a long trip still gets its turn. A trip counts as at most keptStops + 1
            // lines, because addVisit frees the visits of a longer one.
            for (; to < qsizetype(m_trips.size()) && (held == 0 || held < batchLines); ++to) {
                m_inBatch[std::size_t(to)] = m_weight[std::size_t(to)] > 0;
                if (m_inBatch[std::size_t(to)])
                    held += std::min<qint64>(m_fingerprints[std::size_t(to)].lines, keptStops + 1);
            }
            if (held > 0 && !scan(Mode::Batch, error))
                return false;
            for (qsizetype t = from; t < to; ++t) {
                if (m_inBatch[std::size_t(t)])
                    closeTrip(t, m_weight[std::size_t(t)]);
                m_inBatch[std::size_t(t)] = false;
            }
            from = to;
        }
        return true;
    }

    std::vector<FoundPattern>& found() { return m_found; }
    const QStringList& stopNames() const { return m_stopNames; }

private:
    enum class Mode {
        Grouped,     // each trip closed when the next begins; false when one comes back
        Fingerprint, // only m_fingerprints
        Batch,       // the stops of the trips of m_inBatch
    };
    // A trip over a route's stops keeps only its count and ends.
    static constexpr qint64 keptStops = farelimits::rows;
    // Lines held at once when reading trips apart: about 32 MB.
    static constexpr qint64 batchLines = qint64(1) << 21;

    // Both sums wrap at 64 bits and do not depend on the order of adding, so a trip's lines may be
    // scattered and in any order. Trips count as alike when all three numbers are equal.
    struct Fingerprint {
        qint64 lines = 0;
        quint64 sum = 0;
        quint64 mixed = 0;
        friend auto operator<=>(const Fingerprint&, const Fingerprint&) = default;
    };
    // `first` and `last` are the visits of lowest and highest sequence. They are kept up to date
    // line by line, since a trip over the limit has no visits left to take them from.
    struct OpenTrip {
        std::vector<Visit> visits; // cleared once over keptStops
        qint64 count = 0;
        Visit first;
        Visit last;
    };

    // The stop index and the stop names are kept on purpose: a stop has the same number in each
    // pass, and only what depends on the trips starts anew.
    void reset()
    {
        m_found.clear();
        m_patternOf.clear();
        m_open.assign(m_trips.size(), {});
        m_closed.assign(m_trips.size(), false);
    }

    // The stop's index, or -1 when stops.txt lacks it.
    int internStop(QByteArrayView id)
    {
        // fromRawData copies nothing, so the lookup done for each line needs no allocation, but
        // the key is valid only as long as the bytes of `id`. The insert below therefore stores
        // record.key(), which owns its bytes.
        const QByteArray key = QByteArray::fromRawData(id.data(), id.size());
        auto found = m_stopIndex.constFind(key);
        if (found != m_stopIndex.cend())
            return *found;
        const auto record = m_stops.constFind(key);
        if (record == m_stops.cend())
            return -1;
        QByteArray shownId = record.key();
        // Each stop_id gets a number of its own, even when two platforms show the name of the same
        // station, so their patterns stay apart.
        m_stopNames.append(shownStop(m_stops, *record, shownId).name);
        return *m_stopIndex.insert(record.key(), int(m_stopNames.size() - 1));
    }

    // Each step can be undone (a shift with xor, or a product with an odd number modulo 2^64), so
    // two different inputs never give the same output. Nearby inputs are spread widely, which
    // matters because the results are summed: plain numbers would collide easily, as 1 + 4 = 2 +
    // 3.
    static quint64 mix(quint64 x)
    {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        return x ^ (x >> 31);
    }

    void addVisit(OpenTrip& trip, const Visit& visit)
    {
        // On equal sequences the earlier line stays first and the later line becomes last, the
        // same choice the stable sort in closeTrip makes for short trips.
        if (trip.count == 0 || visit.sequence < trip.first.sequence)
            trip.first = visit;
        if (trip.count == 0 || visit.sequence >= trip.last.sequence)
            trip.last = visit;
        // Visit number keptStops is the last one stored, and the next one frees the whole list.
        // The swap with an empty vector gives the memory back, where clear() would keep it. Later
        // visits only update count, first and last.
        if (++trip.count <= keptStops)
            trip.visits.push_back(visit);
        else if (!trip.visits.empty())
            std::vector<Visit>().swap(trip.visits);
    }

    // Ends a trip: sorts its visits, finds its pattern by digest and adds `weight` trips to it.
    // The trip must have at least one visit, as front() and back() are taken; scan() and read()
    // close only trips that have lines.
    void closeTrip(qsizetype trip, int weight)
    {
        OpenTrip& open = m_open[std::size_t(trip)];
        std::stable_sort(open.visits.begin(), open.visits.end(),
                         [](const Visit& a, const Visit& b) { return a.sequence < b.sequence; });
        const TripRecord& record = m_trips[std::size_t(trip)];
        QCryptographicHash digest(QCryptographicHash::Sha256);
        // The zero bytes mark where route and direction end; without them route "A1" with no
        // direction would run together with route "A" and direction "1".
        digest.addData(record.routeId + '\0' + record.directionId.toUtf8() + '\0');
        const auto addNumber = [&digest](qint64 number) {
            digest.addData(QByteArrayView(reinterpret_cast<const char*>(&number), sizeof number));
        };
        FoundPattern pattern;
        pattern.stopCount = open.count;
        // The stops of a trip over the limit are gone, so it is known by its count and its two
        // ends. The leading -1 is no stop index, so a long trip never feeds the digest the same
        // numbers as a short one.
        if (open.count > keptStops) {
            pattern.firstStop = open.first.stop;
            pattern.lastStop = open.last.stop;
            for (const qint64 number :
                 {qint64(-1), open.count, qint64(pattern.firstStop), qint64(pattern.lastStop)})
                addNumber(number);
        } else {
            pattern.firstStop = open.visits.front().stop;
            pattern.lastStop = open.visits.back().stop;
            for (const Visit& visit : open.visits)
                addNumber(visit.stop);
        }
        m_closed[std::size_t(trip)] = true;
        pattern.firstTrip = trip;
        const QByteArray key = digest.result();
        auto at = m_patternOf.constFind(key);
        if (at == m_patternOf.cend()) {
            // The size is taken before the push, so it is the index the new pattern gets.
            at = m_patternOf.insert(key, m_found.size());
            for (const Visit& visit : open.visits)
                pattern.stops.push_back(visit.stop);
            m_found.push_back(std::move(pattern));
        }
        FoundPattern& same = m_found[*at];
        same.trips += weight;
        // Trips close in the order of stop_times.txt, which may differ from that of trips.txt, so
        // the lowest index has to be kept here. patterns() takes route, direction and headsign
        // from that trip.
        same.firstTrip = std::min(same.firstTrip, trip);
        // The visits are needed no more and their memory is given back. A count of 0 keeps the
        // loop at the end of scan() from closing the trip again.
        OpenTrip().visits.swap(open.visits);
        open.count = 0;
    }

    // Makes one pass over stop_times.txt, with `mode` deciding what each line feeds. False with
    // `error` set is a failure; false with `error` ok comes only from Grouped, when a trip's lines
    // turn out to be apart.
    bool scan(Mode mode, FeedError& error)
    {
        // Later passes read the same file again, so they report neither progress nor warnings;
        // otherwise its bytes and its marks would count twice.
        const bool first = mode == Mode::Grouped;
        FeedTable table(
            m_archive, stopTimesFile,
            {QStringLiteral("trip_id"), QStringLiteral("stop_id"), QStringLiteral("stop_sequence")},
            error, first ? m_tracker.file(m_archive, stopTimesFile) : FeedTable::Progress(),
            first ? &m_tracker.warnings : nullptr);
        if (!error.ok())
            return false;
        const int trip = table.column(QStringLiteral("trip_id"));
        const int stop = table.column(QStringLiteral("stop_id"));
        const int sequence = table.column(QStringLiteral("stop_sequence"));
        qsizetype current = -1;
        while (table.next(error)) {
            const QByteArrayView tripId = table.bytes(trip);
            const auto tripAt =
                m_tripIndex.find(std::string_view(tripId.data(), std::size_t(tripId.size())));
            if (tripAt == m_tripIndex.cend()) {
                error = table.errorAt(Kind::UnknownTrip, trip, QString::fromUtf8(tripId));
                return false;
            }
            const std::size_t t = std::size_t(tripAt->second);
            // The pass before checked every line.
            if (mode == Mode::Batch && !m_inBatch[t])
                continue;
            const int stopIndex = internStop(table.bytes(stop));
            if (stopIndex < 0) {
                error =
                    table.errorAt(Kind::UnknownStop, stop, QString::fromUtf8(table.bytes(stop)));
                return false;
            }
            const std::optional<qint64> number = table.number(sequence, error);
            if (!number)
                return false;
            switch (mode) {
            case Mode::Grouped:
                // A change of trip closes the one before. With lines of trips A, A, B, A, the
                // first B closes A; the last A closes B, finds itself already closed, and the pass
                // gives up.
                if (qsizetype(t) != current) {
                    if (current >= 0)
                        closeTrip(current, 1);
                    current = qsizetype(t);
                    if (m_closed[t])
                        return false;
                }
                addVisit(m_open[t], {*number, stopIndex});
                break;
            case Mode::Fingerprint: {
                Fingerprint& fingerprint = m_fingerprints[t];
                // A plain sum or xor of the two would make sequence 1 at stop 2 look like sequence
                // 2 at stop 1, so the stop is mixed first and then the pair. `mixed` adds up a
                // second value per pair, so a chance match would have to happen in both sums.
                const quint64 pair = mix(quint64(*number) ^ mix(quint64(stopIndex)));
                fingerprint.lines += 1;
                fingerprint.sum += pair;
                fingerprint.mixed += mix(pair);
                break;
            }
            case Mode::Batch:
                addVisit(m_open[t], {*number, stopIndex});
                break;
            }
        }
        if (!error.ok())
            return false;
        // A trip is closed when the next begins, so the last one in the file is still open here.
        if (mode == Mode::Grouped)
            for (qsizetype t = 0; t < qsizetype(m_trips.size()); ++t)
                if (m_open[std::size_t(t)].count > 0)
                    closeTrip(t, 1);
        return true;
    }

    const FeedArchive& m_archive;
    ProgressTracker& m_tracker;
    const std::vector<TripRecord>& m_trips;
    const TripIndex& m_tripIndex;
    const QHash<QByteArray, StopRecord>& m_stops;
    QHash<QByteArray, int> m_stopIndex;
    QStringList m_stopNames;
    std::vector<FoundPattern> m_found;
    QHash<QByteArray, std::size_t> m_patternOf; // digest of route, direction and stops → m_found
    std::vector<OpenTrip> m_open;
    std::vector<bool> m_closed;
    // Reading trips apart:
    std::vector<Fingerprint> m_fingerprints;
    std::vector<int> m_weight; // trips alike for the first of them, else 0
    std::vector<bool> m_inBatch;
};

} // namespace

// Headsign "Station" on a trip from A to C gives "Station（A → C）"; without a headsign the two ends
// stand alone.
QString patternTowards(const StopPattern& pattern)
{
    const QString ends = pattern.firstStop + QStringLiteral(" → ") + pattern.lastStop;
    return pattern.headsign.isEmpty() ? ends
                                      : QStringLiteral("%1（%2）").arg(pattern.headsign, ends);
}

GtfsFeed::PatternsResult GtfsFeed::patterns(const Progress& progress) const
{
    PatternsResult result;
    FeedError& error = result.error;
    const FeedArchive archive(m_path);
    if (!hasRequiredFiles(archive, error))
        return result;
    ProgressTracker tracker(archive, {routesFile, tripsFile, stopsFile, stopTimesFile}, progress);

    // The order of the readers matters: trips are checked against the routes, and the collector
    // needs the trips and the stops. All stops are read, as it is not known yet which ones the
    // trips use.
    QHash<QByteArray, RouteNames> routes;
    if (!readRoutes(archive, tracker, routes, error))
        return result;
    TripIndex tripIndex;
    std::vector<TripRecord> trips;
    if (!readTrips(archive, tracker, routes, trips, tripIndex, error))
        return result;
    QHash<QByteArray, StopRecord> stopRecords;
    if (!readStops(archive, &tracker, stopRecords, nullptr, error))
        return result;
    PatternCollector collector(archive, tracker, trips, tripIndex, stopRecords);
    if (!collector.read(error))
        return result;
    result.warnings = std::move(tracker.warnings);

    std::vector<FoundPattern>& found = collector.found();
    // Patterns follow the order of routes.txt, then direction_id compared as text, then the first
    // trip in trips.txt. No two patterns share a firstTrip, so no ties are left and a sort that is
    // not stable gives a fixed order.
    std::sort(found.begin(), found.end(), [&](const FoundPattern& a, const FoundPattern& b) {
        const TripRecord& ta = trips[std::size_t(a.firstTrip)];
        const TripRecord& tb = trips[std::size_t(b.firstTrip)];
        const qsizetype ra = routes.value(ta.routeId).order;
        const qsizetype rb = routes.value(tb.routeId).order;
        if (ra != rb)
            return ra < rb;
        if (ta.directionId != tb.directionId)
            return ta.directionId < tb.directionId;
        return a.firstTrip < b.firstTrip;
    });
    const QStringList& stopNames = collector.stopNames();
    for (const FoundPattern& pattern : found) {
        const TripRecord& trip = trips[std::size_t(pattern.firstTrip)];
        const RouteNames names = routes.value(trip.routeId);
        StopPattern out;
        out.tripId = trip.tripId;
        out.routeId = QString::fromUtf8(trip.routeId);
        out.routeShortName = names.shortName;
        out.routeLongName = names.longName;
        out.directionId = trip.directionId;
        out.direction = trip.direction;
        out.headsign = trip.headsign;
        out.firstStop = stopNames.value(pattern.firstStop);
        out.lastStop = stopNames.value(pattern.lastStop);
        // A pattern over the limit kept no stops, so the list shows just its two ends, while
        // stopCount still gives the full number.
        if (pattern.stops.empty())
            out.stops = QStringList{out.firstStop, out.lastStop};
        for (const int stop : pattern.stops)
            out.stops.append(stopNames.value(stop));
        out.stopCount = int(std::min<qint64>(pattern.stopCount, std::numeric_limits<int>::max()));
        out.tripCount = pattern.trips;
        result.patterns.push_back(std::move(out));
    }
    return result;
}

namespace {

// agency.txt: the name of the first agency.
bool readAgencyName(const FeedArchive& archive, ProgressTracker& tracker, QString& name,
                    FeedError& error)
{
    // No column is required here: without agency_name, or without any record, the name stays empty
    // and that is not an error.
    FeedTable table(archive, agencyFile, {}, error, tracker.file(archive, agencyFile),
                    &tracker.warnings);
    if (!error.ok())
        return false;
    if (table.next(error) &&
        !readText(table, table.column(QStringLiteral("agency_name")), name, error))
        return false;
    return error.ok();
}

// trips.txt: the route and direction of trip `tripId`, into `pattern`.
bool readTrip(const FeedArchive& archive, ProgressTracker& tracker, const QString& tripId,
              StopPattern& pattern, QByteArray& routeKey, FeedError& error)
{
    FeedTable table(archive, tripsFile, {QStringLiteral("route_id"), QStringLiteral("trip_id")},
                    error, tracker.file(archive, tripsFile), &tracker.warnings);
    if (!error.ok())
        return false;
    const QByteArray tripKey = tripId.toUtf8();
    const int trip = table.column(QStringLiteral("trip_id"));
    bool found = false;
    // `found` is tested first, so no further record is read once the trip is met, and the rest of
    // trips.txt is not checked.
    while (!found && table.next(error)) {
        if (table.bytes(trip) != tripKey)
            continue;
        found = true;
        routeKey = table.bytes(table.column(QStringLiteral("route_id"))).toByteArray();
        pattern.tripId = tripId;
        pattern.routeId = QString::fromUtf8(routeKey);
        if (!readText(table, table.column(QStringLiteral("direction_id")), pattern.directionId,
                      error) ||
            !readText(table, table.column(QStringLiteral("trip_headsign")), pattern.headsign,
                      error))
            return false;
        pattern.direction = directionWord(pattern.directionId, isJapaneseFeed(archive, table));
    }
    if (!error.ok())
        return false;
    if (!found) {
        error = {Kind::UnknownTrip, tripsFile, 0, {}, tripId};
        return false;
    }
    return true;
}

// One stop_times.txt line of the trip asked for.
struct Call {
    qint64 sequence;
    QByteArray stopId;
    qint64 line;
};

// stop_times.txt: the calls of trip `tripKey`, in stop_sequence order.
bool readCalls(const FeedArchive& archive, ProgressTracker& tracker, const QByteArray& tripKey,
               std::vector<Call>& calls, FeedError& error)
{
    FeedTable table(
        archive, stopTimesFile,
        {QStringLiteral("trip_id"), QStringLiteral("stop_id"), QStringLiteral("stop_sequence")},
        error, tracker.file(archive, stopTimesFile), &tracker.warnings);
    if (!error.ok())
        return false;
    const int trip = table.column(QStringLiteral("trip_id"));
    const int stop = table.column(QStringLiteral("stop_id"));
    const int sequence = table.column(QStringLiteral("stop_sequence"));
    while (table.next(error)) {
        if (table.bytes(trip) != tripKey)
            continue;
        const std::optional<qint64> number = table.number(sequence, error);
        if (!number)
            return false;
        // Refused at the first call past the limit, before the rest is read.
        if (calls.size() == std::size_t(farelimits::rows)) {
            error = table.errorAt(Kind::TooManyStops, trip, QString::fromUtf8(tripKey));
            return false;
        }
        calls.push_back({*number, table.bytes(stop).toByteArray(), table.line()});
    }
    if (!error.ok())
        return false;
    if (calls.empty()) {
        error = {Kind::NoStops, stopTimesFile, 0, {}, QString::fromUtf8(tripKey)};
        return false;
    }
    std::stable_sort(calls.begin(), calls.end(),
                     [](const Call& a, const Call& b) { return a.sequence < b.sequence; });
    // Equal sequences are neighbours after the sort, so comparing each call with the one before
    // finds them. Sequences 1, 2, 2, 3 report the line of the second 2, the later one in the file;
    // the break leaves it at one warning.
    for (std::size_t k = 1; k < calls.size(); ++k) {
        if (calls[k].sequence == calls[k - 1].sequence) {
            tracker.warnings.push_back({Kind::DuplicateSequence, stopTimesFile, calls[k].line,
                                        QStringLiteral("stop_sequence"),
                                        QString::number(calls[k].sequence)});
            break;
        }
    }
    return true;
}

// stops.txt: the shown stop of each call, its parent station's name where it has one.
bool readCallStops(const FeedArchive& archive, ProgressTracker& tracker,
                   const std::vector<Call>& calls, std::vector<TransitStop>& out, FeedError& error)
{
    QHash<QByteArray, StopRecord> stops;
    QSet<QByteArray> wanted;
    for (const Call& call : calls)
        wanted.insert(call.stopId);
    if (!readStops(archive, &tracker, stops, &wanted, error))
        return false;
    QSet<QByteArray> parents;
    for (const Call& call : calls) {
        const auto stop = stops.constFind(call.stopId);
        if (stop == stops.cend()) {
            error = {Kind::UnknownStop, stopTimesFile, call.line, QStringLiteral("stop_id"),
                     QString::fromUtf8(call.stopId)};
            return false;
        }
        // A parent may stand anywhere in stops.txt and is known only now, so those not yet read
        // are collected for a second reading. One that is also a stop of this trip is already
        // there.
        if (!stop->parent.isEmpty() && !stops.contains(stop->parent))
            parents.insert(stop->parent);
    }
    if (!parents.isEmpty() && !readStops(archive, nullptr, stops, &parents, error))
        return false;
    for (const Call& call : calls) {
        // The loop above found each stop_id in the map, so operator[] adds nothing here that could
        // move the records `own` and `shown` refer to.
        const StopRecord& own = stops[call.stopId];
        QByteArray shownId = call.stopId;
        const StopRecord& shown = shownStop(stops, own, shownId);
        if (shown.name.trimmed().isEmpty()) {
            error = {Kind::EmptyName, stopsFile, shown.line, QStringLiteral("stop_name"),
                     QString::fromUtf8(shownId)};
            return false;
        }
        // The zone comes from the stop itself, and from its parent only where it is empty; for the
        // name it is the other way round. readFareRules matches rules by this zone.
        QString zone = own.zone;
        if (zone.isEmpty() && !own.parent.isEmpty())
            zone = stops.value(own.parent).zone;
        // There is one entry for each call, so a trip that passes a stop twice lists it twice.
        // Fares therefore go by position in this list, not by stop_id.
        out.push_back({QString::fromUtf8(shownId), shown.name, zone, call.line});
    }
    return true;
}

struct FareAttribute {
    // The price stays as bytes until priceFares needs it, so a price that is not whole yen is no
    // error as long as the route does not use that fare.
    QByteArray price;
    qint64 line = 0;
    int priceColumn = -1;
};

// fare_attributes.txt: fare_id → price, the first line of each.
bool readFareAttributes(const FeedArchive& archive, ProgressTracker& tracker,
                        QHash<QByteArray, FareAttribute>& attributes, FeedError& error)
{
    // Without the file the map stays empty, and a fare rule that applies to the route then fails
    // with UnknownFare.
    if (!archive.has(fareAttributesFile))
        return true;
    FeedTable table(archive, fareAttributesFile,
                    {QStringLiteral("fare_id"), QStringLiteral("price")}, error,
                    tracker.file(archive, fareAttributesFile), &tracker.warnings);
    if (!error.ok())
        return false;
    const int id = table.column(QStringLiteral("fare_id"));
    const int price = table.column(QStringLiteral("price"));
    while (table.next(error)) {
        const QByteArray key = table.bytes(id).toByteArray();
        if (!attributes.contains(key))
            attributes.insert(key, {table.bytes(price).toByteArray(), table.line(), price});
    }
    return error.ok();
}

struct ChosenFare {
    // -1 means no rule yet. It is below the 0 of a rule that names neither route nor zone, so even
    // such a rule can fill the pair.
    int rank = -1;
    QByteArray fareId;
};

// fare_rules.txt: the best rule for each pair i < j of the route's stops,
// into `chosen` (n × n). A rule naming the route comes before one without,
// then one naming both zones before one naming one, before one naming
// none; among equals the first in the file.
bool readFareRules(const FeedArchive& archive, ProgressTracker& tracker, TransitRoute& route,
                   const QByteArray& routeKey, const QHash<QByteArray, FareAttribute>& attributes,
                   std::vector<ChosenFare>& chosen, FeedError& error)
{
    const std::size_t n = route.stops.size();
    // This maps a zone to positions in route.stops, in rising order. Three stops in zones A, B and
    // B give A → {0} and B → {1, 2}.
    QHash<QString, std::vector<std::size_t>> stopsInZone;
    for (std::size_t i = 0; i < n; ++i)
        stopsInZone[route.stops[i].zoneId].push_back(i);
    if (!archive.has(fareRulesFile)) {
        // A feed with one fare and no rules charges it for every ride.
        if (attributes.size() == 1)
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = i + 1; j < n; ++j)
                    chosen[i * n + j] = {0, attributes.begin().key()};
        // With several fares and no rules nothing says which one applies, so the pairs stay
        // without a fare.
        return true;
    }
    FeedTable table(archive, fareRulesFile, {QStringLiteral("fare_id")}, error,
                    tracker.file(archive, fareRulesFile), &tracker.warnings);
    if (!error.ok())
        return false;
    const int id = table.column(QStringLiteral("fare_id"));
    const int routeColumn = table.column(QStringLiteral("route_id"));
    const int origin = table.column(QStringLiteral("origin_id"));
    const int destination = table.column(QStringLiteral("destination_id"));
    const int contains = table.column(QStringLiteral("contains_id"));
    static const std::vector<std::size_t> none;
    std::vector<std::size_t> every(n);
    for (std::size_t i = 0; i < n; ++i)
        every[i] = i;
    // Null is returned only for text that is not UTF-8. An empty field or a missing column sets no
    // limit and gives every stop, while a zone that none of the route's stops lies in gives an
    // empty list. The pointers stay valid because none of these vectors changes during the loop.
    const auto stopsOf = [&](int column, FeedError& failure) -> const std::vector<std::size_t>* {
        const QByteArrayView zone = table.bytes(column);
        if (zone.isEmpty())
            return &every;
        const std::optional<QString> text = table.text(column, failure);
        if (!text)
            return nullptr;
        const auto found = stopsInZone.constFind(*text);
        return found == stopsInZone.cend() ? &none : &*found;
    };
    while (table.next(error)) {
        const QByteArrayView ruleRoute = table.bytes(routeColumn);
        if (!ruleRoute.isEmpty() && ruleRoute != routeKey)
            continue;
        // A rule with contains_id is counted and then left out of the choice, so it never sets a
        // price here.
        if (!table.bytes(contains).isEmpty()) {
            ++route.rulesWithContains;
            continue;
        }
        const std::vector<std::size_t>* from = stopsOf(origin, error);
        const std::vector<std::size_t>* to = from ? stopsOf(destination, error) : nullptr;
        if (!from || !to)
            return false;
        if (from->empty() || to->empty())
            continue;
        const QByteArray fareId = table.bytes(id).toByteArray();
        // The fare is looked up after the route and zone tests, so an unknown fare_id is no error
        // in a rule whose zones are not on this route.
        if (!attributes.contains(fareId)) {
            error = table.errorAt(Kind::UnknownFare, id, QString::fromUtf8(fareId));
            return false;
        }
        // The route weighs 4, more than both zones together. A rule with the route and no zones
        // ranks 4 and beats one with both zones and no route, which ranks 2; route and both zones
        // make 6.
        const int rank = (ruleRoute.isEmpty() ? 0 : 4) + (table.bytes(origin).isEmpty() ? 0 : 1) +
                         (table.bytes(destination).isEmpty() ? 0 : 1);
        // Only pairs with i < j are filled, that is, rides in the direction of the trip, and the
        // strict comparison keeps the earlier of two equal rules. With n = 3, a rule from stops
        // {0} to stops {1, 2} sets cells 0 * 3 + 1 = 1 and 0 * 3 + 2 = 2.
        for (std::size_t i : *from)
            for (std::size_t j : *to)
                if (i < j && chosen[i * n + j].rank < rank)
                    chosen[i * n + j] = {rank, fareId};
    }
    return error.ok();
}

// The price of each chosen fare into `fares`; false when a price is not whole yen.
bool priceFares(const std::vector<ChosenFare>& chosen,
                const QHash<QByteArray, FareAttribute>& attributes,
                std::vector<std::optional<qint16>>& fares, FeedError& error)
{
    fares.assign(chosen.size(), std::nullopt);
    QHash<QByteArray, qint16> prices;
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        // A pair without a rule stays nullopt, which is not the same as a fare of 0 yen. So do the
        // cells with i >= j.
        if (chosen[k].rank < 0)
            continue;
        auto price = prices.constFind(chosen[k].fareId);
        if (price == prices.cend()) {
            // operator[] of a const QHash returns a value, and the const reference keeps it alive
            // to the end of the block. readFareRules chose only ids that `attributes` holds, so
            // this is not a default entry.
            const FareAttribute& attribute = attributes[chosen[k].fareId];
            const std::optional<qint16> value = yen(attribute.price);
            if (!value) {
                error = {Kind::BadPrice, fareAttributesFile, attribute.line,
                         QStringLiteral("price"),
                         CsvReader::utf8(attribute.price).value_or(QStringLiteral("?"))};
                return false;
            }
            price = prices.insert(chosen[k].fareId, *value);
        }
        fares[k] = *price;
    }
    return true;
}

// translations.txt: the other names of the route's stops, first of each language.
bool readTranslations(const FeedArchive& archive, ProgressTracker& tracker, TransitRoute& route,
                      FeedError& error)
{
    if (!archive.has(translationsFile))
        return true;
    QSet<QString> names;
    QSet<QString> ids;
    QHash<QString, QString> nameOfId;
    for (const TransitStop& stop : route.stops) {
        names.insert(stop.name);
        ids.insert(stop.stopId);
        nameOfId.insert(stop.stopId, stop.name);
    }
    // No column is required on opening, because the needed ones depend on the layout, and that
    // shows only in the header.
    FeedTable table(archive, translationsFile, {}, error, tracker.file(archive, translationsFile),
                    &tracker.warnings);
    if (!error.ok())
        return false;
    // The first edition's layout, trans_id,lang,translation, keys by the
    // Japanese text; GTFS's by table, field and record or value.
    const bool firstEdition = table.column(QStringLiteral("trans_id")) >= 0;
    const QStringList needed =
        firstEdition ? QStringList{QStringLiteral("trans_id"), QStringLiteral("lang"),
                                   QStringLiteral("translation")}
                     : QStringList{QStringLiteral("table_name"), QStringLiteral("field_name"),
                                   QStringLiteral("language"), QStringLiteral("translation")};
    for (const QString& column : needed) {
        if (table.column(column) < 0) {
            error = {Kind::MissingColumn, translationsFile, 0, column, {}};
            return false;
        }
    }
    const int language =
        table.column(firstEdition ? QStringLiteral("lang") : QStringLiteral("language"));
    const int translation = table.column(QStringLiteral("translation"));
    const int transId = table.column(QStringLiteral("trans_id"));
    const int tableName = table.column(QStringLiteral("table_name"));
    const int fieldName = table.column(QStringLiteral("field_name"));
    const int recordId = table.column(QStringLiteral("record_id"));
    const int fieldValue = table.column(QStringLiteral("field_value"));
    while (table.next(error)) {
        QString name;
        if (firstEdition) {
            if (!readText(table, transId, name, error))
                return false;
            if (!names.contains(name))
                continue;
        } else {
            if (table.bytes(tableName) != "stops" || table.bytes(fieldName) != "stop_name")
                continue;
            QString key;
            // A row with a record_id is matched by stop id, and its field_value is not looked at.
            // When both are empty the name is empty as well, which matches no stop, as
            // readCallStops refuses blank names.
            if (!table.bytes(recordId).isEmpty()) {
                if (!readText(table, recordId, key, error))
                    return false;
                if (!ids.contains(key))
                    continue;
                name = nameOfId.value(key);
            } else {
                if (!readText(table, fieldValue, name, error))
                    return false;
                if (!names.contains(name))
                    continue;
            }
        }
        QString lang;
        QString text;
        if (!readText(table, language, lang, error) || !readText(table, translation, text, error))
            return false;
        // A row without a text is passed over, so a later row for the same language can still
        // supply the translation.
        if (lang.isEmpty() || text.isEmpty())
            continue;
        QHash<QString, QString>& ofName = route.translations[name];
        if (!ofName.contains(lang))
            ofName.insert(lang, text);
    }
    return error.ok();
}

} // namespace

// The files are read in the order their keys become known: trips.txt gives the route,
// stop_times.txt the stop_ids, and stops.txt the zones that fare rules are matched by and the
// names that translations are matched by. Each step works only on what the ones before it found
// for this one trip.
GtfsFeed::RouteResult GtfsFeed::route(const QString& tripId, const Progress& progress) const
{
    RouteResult result;
    FeedError& error = result.error;
    const FeedArchive archive(m_path);
    if (!hasRequiredFiles(archive, error))
        return result;
    ProgressTracker tracker(archive,
                            {agencyFile, tripsFile, routesFile, stopTimesFile, stopsFile,
                             fareAttributesFile, fareRulesFile, translationsFile},
                            progress);
    TransitRoute route;
    QByteArray routeKey;
    if (!readAgencyName(archive, tracker, route.agencyName, error) ||
        !readTrip(archive, tracker, tripId, route.pattern, routeKey, error))
        return result;

    QHash<QByteArray, RouteNames> routes;
    if (!readRoutes(archive, tracker, routes, error, routeKey))
        return result;
    // readRoutes reports nothing when no line matches the key, so a route_id that routes.txt lacks
    // is caught here.
    if (!routes.contains(routeKey)) {
        error = {Kind::UnknownRoute, tripsFile, 0, QStringLiteral("route_id"),
                 route.pattern.routeId};
        return result;
    }
    route.pattern.routeShortName = routes.value(routeKey).shortName;
    route.pattern.routeLongName = routes.value(routeKey).longName;

    std::vector<Call> calls;
    if (!readCalls(archive, tracker, tripId.toUtf8(), calls, error) ||
        !readCallStops(archive, tracker, calls, route.stops, error))
        return result;
    const std::size_t n = route.stops.size();
    route.pattern.stopCount = int(n);
    route.pattern.tripCount = 1;
    // front() and back() exist because readCalls refuses a trip without calls and readCallStops
    // adds one stop for each call.
    route.pattern.firstStop = route.stops.front().name;
    route.pattern.lastStop = route.stops.back().name;
    for (const TransitStop& stop : route.stops)
        route.pattern.stops.append(stop.name);

    QHash<QByteArray, FareAttribute> attributes;
    // Cell i * n + j stands for the ride from stop i to stop j, and route.fares gets the same
    // layout. readCalls keeps n within farelimits::rows, which also bounds this square.
    std::vector<ChosenFare> chosen(n * n);
    if (!readFareAttributes(archive, tracker, attributes, error) ||
        !readFareRules(archive, tracker, route, routeKey, attributes, chosen, error) ||
        !priceFares(chosen, attributes, route.fares, error) ||
        !readTranslations(archive, tracker, route, error))
        return result;
    route.warnings = std::move(tracker.warnings);
    // The route is handed over only once it is complete; the error returns above leave
    // result.route as it was.
    result.route = std::move(route);
    return result;
}
