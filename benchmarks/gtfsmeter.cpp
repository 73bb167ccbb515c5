// Time and peak memory of the data tool's feed commands, each run as its own
// process: gtfs-patterns and from-gtfs on a feed given on the command line
// (the Muroran feed of the shared data, for one), then on a feed made here in
// a temporary folder whose fare_rules.txt is about 200 MB, then on three
// hostile feeds: one trip of 30,000 stops, a zip whose stop_times.txt
// inflates to 1 GiB of valid lines of one trip, and 10 million stop_times
// lines of 100,000 trips not grouped by trip. Every command on every feed
// should stay under 100 MB and end, refused or done, in seconds. The tool's
// --help is the floor: the same program doing no work.
//
//   gtfs_meter [FEED TRIP_ID] [--rules-mb N] [--runs N] [--no-hostile]
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <zip.h>

#include "childmeter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using Measure = ChildMeasure;

// Runs the tool once with `arguments`, its output and messages thrown away.
Measure runOnce(const QStringList& arguments)
{
    return measureChild(MINATO_DATA_TOOL, MINATO_DATA_TOOL, arguments, [] {
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
    });
}

// The median time and the largest peak of `runs` runs.
Measure measure(const QStringList& arguments, int runs)
{
    std::vector<Measure> all;
    for (int i = 0; i < runs; ++i)
        all.push_back(runOnce(arguments));
    return medianRun(std::move(all));
}

void report(const char* what, const Measure& m)
{
    std::printf("%-56s %9.3f s %9.1f MB   exit %d\n", what, m.seconds, m.peakMb, m.status);
}

// A short write counts as a failure too, since the number of bytes taken must equal the number
// given.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A feed of 300 platform stops, each a zone of its own, with route R0's trip
// T0 over 60 of them, 2,000 other trips of 100 routes, and fare rules for
// every pair of every route until fare_rules.txt holds `rulesBytes`.
bool makeLargeFeed(const QString& folder, qint64 rulesBytes)
{
    constexpr int stops = 300;
    constexpr int routes = 100;
    QByteArray text = "stop_id,stop_name,zone_id,parent_station,location_type\n";
    for (int s = 0; s < stops; ++s)
        text += "P" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + ",Z" +
                QByteArray::number(s) + ",,0\n";
    if (!writeFile(folder + QStringLiteral("/stops.txt"), text))
        return false;
    text = "route_id,route_short_name,route_long_name\n";
    for (int r = 0; r < routes; ++r)
        text += "R" + QByteArray::number(r) + "," + QByteArray::number(r) + ",線" +
                QByteArray::number(r) + "\n";
    if (!writeFile(folder + QStringLiteral("/routes.txt"), text) ||
        !writeFile(folder + QStringLiteral("/agency.txt"), "agency_id,agency_name\n1,大きなバス\n"))
        return false;
    QByteArray trips = "route_id,trip_id,direction_id\n";
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    for (int t = 0; t < 2000; ++t) {
        // Trips are dealt out to the routes in turn, 20 to each: R0 gets T0, T100, T200 and so on.
        const int route = t % routes;
        trips += "R" + QByteArray::number(route) + ",T" + QByteArray::number(t) + ",0\n";
        // A route starts at stop 7 × route and moves on by 1, 2 or 3 stops: R1 calls at P7, P9,
        // P11. The farthest reach is 59 × 3 = 177, below 300, so no trip meets a stop twice.
        for (int k = 0; k < 60; ++k)
            times += "T" + QByteArray::number(t) + ",P" +
                     QByteArray::number((route * 7 + k * (1 + route % 3)) % stops) + "," +
                     QByteArray::number(k + 1) + "\n";
    }
    if (!writeFile(folder + QStringLiteral("/trips.txt"), trips) ||
        !writeFile(folder + QStringLiteral("/stop_times.txt"), times))
        return false;
    QByteArray attributes = "fare_id,price\n";
    // F0 costs 160 and F49 costs 650; the rules below refer to these 50 fares only.
    for (int f = 0; f < 50; ++f)
        attributes += "F" + QByteArray::number(f) + "," + QByteArray::number(160 + 10 * f) + "\n";
    if (!writeFile(folder + QStringLiteral("/fare_attributes.txt"), attributes))
        return false;
    // This file is written a block at a time, unlike the others, so that its full size is never
    // held in memory.
    QFile rules(folder + QStringLiteral("/fare_rules.txt"));
    if (!rules.open(QIODevice::WriteOnly))
        return false;
    rules.write("fare_id,route_id,origin_id,destination_id,contains_id\n");
    QByteArray block;
    // The size is checked before each block of 300 lines, so the file passes the target by less
    // than one block. All 100 routes come to roughly 160 MB; a larger target, such as the default,
    // starts again at R0 and repeats rules.
    for (int route = 0; rules.size() < rulesBytes; route = (route + 1) % routes) {
        for (int i = 0; i < stops && rules.size() < rulesBytes; ++i) {
            block.clear();
            // The fare follows the distance between the zones, wrapped to the 50 fares: from Z3 to
            // Z60 is 57, so F7.
            for (int j = 0; j < stops; ++j)
                block += "F" + QByteArray::number(std::abs(j - i) % 50) + ",R" +
                         QByteArray::number(route) + ",Z" + QByteArray::number(i) + ",Z" +
                         QByteArray::number(j) + ",\n";
            if (rules.write(block) != block.size())
                return false;
        }
    }
    return true;
}

// The files every hostile feed shares: the 300 stops, one route, one agency.
bool makeSmallFeed(const QString& folder, const QByteArray& trips)
{
    QByteArray stops = "stop_id,stop_name\n";
    for (int s = 0; s < 300; ++s)
        stops += "P" + QByteArray::number(s) + ",停留所" + QByteArray::number(s) + "\n";
    return QDir().mkpath(folder) && writeFile(folder + QStringLiteral("/stops.txt"), stops) &&
           writeFile(folder + QStringLiteral("/routes.txt"),
                     "route_id,route_short_name,route_long_name\nR0,0,線\n") &&
           writeFile(folder + QStringLiteral("/agency.txt"), "agency_id,agency_name\n1,バス\n") &&
           writeFile(folder + QStringLiteral("/trips.txt"), trips);
}

// Trip T0 calling at `stops` stops.
bool makeLongTrip(const QString& folder, int stops)
{
    QByteArray times = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    for (int k = 0; k < stops; ++k)
        times += "T0,08:00:00,08:00:00,P" + QByteArray::number(k % 300) + "," +
                 QByteArray::number(k + 1) + "\n";
    return makeSmallFeed(folder, "route_id,trip_id\nR0,T0\n") &&
           writeFile(folder + QStringLiteral("/stop_times.txt"), times);
}

// Lines of trip T0 made as libzip asks for them, up to `size` bytes.
struct InflatingTimes {
    qint64 size = 0;
    qint64 made = 0;
    qint64 line = 0;
    QByteArray pending;
};

zip_int64_t makeTimes(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* times = static_cast<InflatingTimes*>(state);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        times->made = 0;
        times->line = 0;
        times->pending = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
        return 0;
    case ZIP_SOURCE_READ: {
        while (times->pending.size() < qsizetype(length) && times->made < times->size) {
            const QByteArray line = "T0,08:00:00,08:00:00,P" +
                                    QByteArray::number(times->line % 300) + "," +
                                    QByteArray::number(times->line + 1) + "\n";
            ++times->line;
            times->made += line.size();
            times->pending += line;
        }
        const qsizetype n = std::min<qsizetype>(qsizetype(length), times->pending.size());
        std::memcpy(data, times->pending.constData(), std::size_t(n));
        times->pending.remove(0, n);
        return n;
    }
    case ZIP_SOURCE_STAT:
        zip_stat_init(static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
    case ZIP_SOURCE_ERROR:
        std::memset(data, 0, 2 * sizeof(int));
        return 2 * sizeof(int);
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                              ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                                              -1);
    default:
        return -1;
    }
}

// A zip of the small feed whose stop_times.txt inflates to `size` bytes.
bool makeInflatingZip(const QString& folder, const QString& zipPath, qint64 size)
{
    if (!makeSmallFeed(folder, "route_id,trip_id\nR0,T0\n"))
        return false;
    int code = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive)
        return false;
    for (const char* name : {"stops.txt", "routes.txt", "agency.txt", "trips.txt"}) {
        const QByteArray path = QFile::encodeName(folder + u'/' + QLatin1String(name));
        zip_source_t* source = zip_source_file(archive, path.constData(), 0, -1);
        if (!source || zip_file_add(archive, name, source, 0) < 0) {
            zip_discard(archive);
            return false;
        }
    }
    InflatingTimes times;
    times.size = size;
    zip_source_t* source = zip_source_function(archive, makeTimes, &times);
    const zip_int64_t index = source ? zip_file_add(archive, "stop_times.txt", source, 0) : -1;
    if (index < 0 ||
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

// `trips` trips of `stops` stops each, their lines taken in turn (the first
// stop of every trip, then the second of every trip...), over 50 patterns.
bool makeInterleaved(const QString& folder, int trips, int stops)
{
    QByteArray tripLines = "route_id,trip_id\n";
    for (int t = 0; t < trips; ++t)
        tripLines += "R0,T" + QByteArray::number(t) + "\n";
    if (!makeSmallFeed(folder, tripLines))
        return false;
    QFile file(folder + QStringLiteral("/stop_times.txt"));
    if (!file.open(QIODevice::WriteOnly) || file.write("trip_id,stop_id,stop_sequence\n") < 0)
        return false;
    QByteArray block;
    for (int k = 0; k < stops; ++k) {
        block.clear();
        for (int t = 0; t < trips; ++t)
            block += "T" + QByteArray::number(t) + ",P" +
                     QByteArray::number((t % 50 * 3 + k) % 300) + "," + QByteArray::number(k + 1) +
                     "\n";
        if (file.write(block) != block.size())
            return false;
    }
    return true;
}

// Both commands on a hostile feed, each asked for trip T0.
void measureHostile(const char* name, const QString& feed, const QString& out, int runs)
{
    const QByteArray patterns = QByteArray("gtfs-patterns (") + name + ")";
    const QByteArray route = QByteArray("from-gtfs (") + name + ")";
    report(patterns.constData(), measure({QStringLiteral("gtfs-patterns"), feed}, runs));
    report(route.constData(), measure({QStringLiteral("from-gtfs"), feed, QStringLiteral("T0"),
                                       QStringLiteral("3"), out, QStringLiteral("--replace")},
                                      runs));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    int runs = 5;
    qint64 rulesMb = 200;
    const bool hostile = !arguments.removeAll(QStringLiteral("--no-hostile"));
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--runs")) {
            runs = std::max(1, arguments[i + 1].toInt());
            arguments.remove(i, 2);
            --i;
        } else if (arguments[i] == QStringLiteral("--rules-mb")) {
            rulesMb = std::max<qint64>(1, arguments[i + 1].toLongLong());
            arguments.remove(i, 2);
            --i;
        }
    }
    QTemporaryDir work;
    if (!work.isValid())
        return 1;
    std::printf("%-56s %11s %12s\n", "", "median", "peak RSS");
    report("floor: minatoboard-data --help", measure({QStringLiteral("--help")}, runs));
    if (arguments.size() >= 2) {
        report("gtfs-patterns (given feed)",
               measure({QStringLiteral("gtfs-patterns"), arguments[0]}, runs));
        report("from-gtfs (given feed)",
               measure({QStringLiteral("from-gtfs"), arguments[0], arguments[1],
                        QStringLiteral("1"), work.path(), QStringLiteral("--replace")},
                       runs));
    }
    const QString large = work.filePath(QStringLiteral("large"));
    QDir().mkpath(large);
    QElapsedTimer made;
    made.start();
    if (!makeLargeFeed(large, rulesMb * 1000 * 1000)) {
        std::fprintf(stderr, "cannot make the large feed\n");
        return 1;
    }
    std::printf("(large feed made in %.1f s: fare_rules.txt %.0f MB)\n", made.elapsed() / 1000.0,
                double(QFileInfo(large + QStringLiteral("/fare_rules.txt")).size()) / 1e6);
    const int largeRuns = std::min(runs, 3);
    report("gtfs-patterns (large feed)",
           measure({QStringLiteral("gtfs-patterns"), large}, largeRuns));
    report("from-gtfs (large feed)",
           measure({QStringLiteral("from-gtfs"), large, QStringLiteral("T0"), QStringLiteral("2"),
                    work.path(), QStringLiteral("--replace")},
                   largeRuns));
    if (!hostile)
        return 0;

    QElapsedTimer timer;
    timer.start();
    const QString longTrip = work.filePath(QStringLiteral("long-trip"));
    if (!makeLongTrip(longTrip, 30000))
        return 1;
    measureHostile("one trip of 30,000 stops", longTrip, work.path(), largeRuns);
    const QString inflating = work.filePath(QStringLiteral("inflating.zip"));
    if (!makeInflatingZip(work.filePath(QStringLiteral("inflating")), inflating, qint64(1) << 30))
        return 1;
    std::printf("(zip made in %.1f s: %.1f MB, stop_times.txt 1 GiB inflated)\n",
                timer.restart() / 1000.0, double(QFileInfo(inflating).size()) / 1e6);
    measureHostile("1 GiB stop_times.txt in a zip", inflating, work.path(), 1);
    const QString interleaved = work.filePath(QStringLiteral("interleaved"));
    if (!makeInterleaved(interleaved, 100000, 100))
        return 1;
    std::printf("(interleaved feed made in %.1f s: stop_times.txt %.0f MB)\n",
                timer.restart() / 1000.0,
                double(QFileInfo(interleaved + QStringLiteral("/stop_times.txt")).size()) / 1e6);
    measureHostile("10 million lines not grouped by trip", interleaved, work.path(), largeRuns);
    return 0;
}
