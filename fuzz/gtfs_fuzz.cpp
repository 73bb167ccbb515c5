// The feed reader on any bytes: the first byte picks which file of a small
// feed the rest replaces, the feed is read for its patterns and for trip
// T1's route, and a route that comes back is turned into fare rows, which
// must pass the import's own check. The CSV reader also reads the bytes
// alone, its record lines never going back.
#include "fuzzcheck.h"

#include <reslib/csvreader.h>
#include <transit/gtfsfeed.h>
#include <transit/routeimport.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

struct FeedFile {
    const char* name;
    const char* text;
};

constexpr FeedFile feed[] = {
    {"agency.txt", "agency_id,agency_name\n1,港バス\n"},
    {"routes.txt", "route_id,route_short_name,route_long_name\nR1,1,港線\n"},
    {"stops.txt", "stop_id,stop_name,zone_id,parent_station\nS1,港,Z1,\nS2,本町,Z2,P\n"
                  "S3,駅前,Z3,\nP,本町駅,,\n"},
    {"trips.txt", "route_id,trip_id,direction_id\nR1,T1,0\n"},
    {"stop_times.txt", "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\nT1,S3,3\n"},
    {"fare_attributes.txt", "fare_id,price\nA,180\nB,220\n"},
    {"fare_rules.txt", "fare_id,route_id,origin_id,destination_id\nA,R1,Z1,\nB,,Z2,Z3\n"},
    {"translations.txt", "trans_id,lang,translation\n港,ja-Hrkt,みなと\n港,en,Port\n"},
};
constexpr std::size_t feedFiles = sizeof(feed) / sizeof(feed[0]);

void checkCsv(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, 4096);
    qint64 previous = 0;
    const qint64 lines = bytes.count('\n') + 1;
    while (reader.next()) {
        FUZZ_CHECK(reader.line() >= previous && reader.line() >= 1 && reader.line() <= lines);
        previous = reader.line();
        FUZZ_CHECK(reader.fieldCount() >= 1);
    }
    if (reader.error() != CsvReader::Error::None)
        FUZZ_CHECK(reader.errorLine() >= 1 && reader.errorLine() <= lines);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    checkCsv(bytes);

    static QTemporaryDir dir;
    const std::size_t replaced = data[0] % feedFiles;
    for (std::size_t i = 0; i < feedFiles; ++i) {
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(feed[i].name)));
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(i == replaced ? bytes : QByteArray(feed[i].text));
    }
    const GtfsFeed reader(dir.path());
    const GtfsFeed::PatternsResult patterns = reader.patterns();
    if (!patterns.error.ok()) {
        FUZZ_CHECK(patterns.patterns.empty());
        FUZZ_CHECK(!patterns.error.message().isEmpty());
    }
    for (const StopPattern& pattern : patterns.patterns)
        FUZZ_CHECK(pattern.stopCount >= 1 && pattern.tripCount >= 1);

    const GtfsFeed::RouteResult route = reader.route(QStringLiteral("T1"));
    FUZZ_CHECK(route.route.has_value() == route.error.ok());
    if (!route.route)
        return 0;
    const std::size_t n = route.route->stops.size();
    FUZZ_CHECK(n >= 1 && route.route->fares.size() == n * n);
    const RouteImport import = RouteImport::make(*route.route);
    if (import.ok()) {
        FUZZ_CHECK(import.rows.size() == n);
        FUZZ_CHECK(checkImportedFares(import.rows, *route.route).isEmpty());
    }
    return 0;
}
