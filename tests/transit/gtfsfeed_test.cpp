/*
 * Checks the GTFS reader on small feeds, both its listing of stop patterns and its reading of one
 * trip's route with names, fares and translations. Most tests take baseFeed(), replace or add the
 * one file they are about, write the feed under a fresh temporary folder and read it with
 * patterns() or route(). Errors and warnings are compared by kind, file and line, since the user
 * has to find the faulty place from them. A result's route is looked into only after its error is
 * found to be ok.
 */
#include "feedfiles.h"

#include <transit/gtfsfeed.h>

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <zip.h>

using Kind = FeedError::Kind;
using Fares = QList<int>; // fare(i, j) for i < j row by row; -1 for none

namespace {

// Four stops give six values, in the order 1-2, 1-3, 1-4, 2-3, 2-4, 3-4. The expected lists of the
// fare tests are written in this order.
Fares faresOf(const TransitRoute& route)
{
    Fares fares;
    for (std::size_t i = 0; i < route.stops.size(); ++i)
        for (std::size_t j = i + 1; j < route.stops.size(); ++j)
            fares << route.fare(i, j).value_or(-1);
    return fares;
}

// Bytes of a literal, NUL bytes included.
template <std::size_t N> QByteArray bytesOf(const char (&text)[N])
{
    // The length is passed because QByteArray would otherwise end at the first NUL. N counts the
    // literal's own closing NUL, which is left off.
    return QByteArray(text, qsizetype(N - 1));
}

// A trip T1 of `count` calls at the four stops in turn.
QByteArray longTrip(int count)
{
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    // Call i is at stop i % 4 + 1 and on line i + 2 of the file, after the header. With 5000 calls
    // the last is i = 4999, at S4.
    for (int i = 0; i < count; ++i)
        times += "T1,S" + QByteArray::number(i % 4 + 1) + "," + QByteArray::number(i) + "\n";
    return times;
}

QStringList namesOf(const TransitRoute& route)
{
    QStringList names;
    for (const TransitStop& stop : route.stops)
        names << stop.name;
    return names;
}

} // namespace

// Holds one temporary folder, which init() replaces before each test function and each data row,
// so no row sees files left by another.
class GtfsFeedTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void fares_data();
    void fares();
    void parentStations();
    void quotingByteOrderMarkAndColumnOrder();
    void translations_data();
    void translations();
    void patterns();
    void tripOverTheLimitIsListed();
    void zipArchive();
    void badInput_data();
    void badInput();
    void specialFiles_data();
    void specialFiles();
    void zipWithAFileTwice();
    void warnings_data();
    void warnings();
    void cancels();

private:
    // A folder inside the temporary one, so that archives and link targets can lie beside the feed
    // without being part of it.
    QString feedPath() const { return m_dir->filePath(QStringLiteral("feed")); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void GtfsFeedTest::fares_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<QByteArray>("rules");
    QTest::addColumn<Fares>("fares");
    // F200 is written as 200.0, which must read as 200. FX is over the highest price allowed, but
    // the read still succeeds because no rule that applies to R1 uses it.
    const QByteArray attributes = "fare_id,price,currency_type,payment_method,transfers\n"
                                  "F100,100,JPY,0,0\nF150,150,JPY,0,0\nF200,200.0,JPY,0,0\n"
                                  "FR,180,JPY,0,0\nFX,40000,JPY,0,0\n";
    // Pairs: 1-2 1-3 1-4 2-3 2-4 3-4 with zones Z1 Z1 Z2 Z3.
    QTest::newRow("zones; the route's rule before one for any route")
        << attributes
        << QByteArray("fare_id,route_id,origin_id,destination_id,contains_id\n"
                      "F100,,Z1,Z1,\nF150,,Z1,Z2,\nF200,,Z1,Z3,\nF100,,Z2,Z3,\nFR,R1,Z1,Z3,\n"
                      "FX,R2,Z1,Z2,\n")
        << Fares{100, 150, 180, 150, 180, 100};
    // Pair 1-2 matches three rules and takes F100, which names both zones. Pair 1-3 matches the
    // open rule and the one with origin Z1, and takes the latter, 150. For 3-4 two rules name both
    // zones, and the earlier line, F150, wins.
    QTest::newRow("a rule with zones before one leaving them open; first of equals")
        << attributes
        << QByteArray("fare_id,origin_id,destination_id\nF200,,\nF150,Z1,\nF100,Z1,Z1\n"
                      "F150,Z2,Z3\nF100,Z2,Z3\n")
        << Fares{100, 150, 150, 150, 150, 150};
    QTest::newRow("flat fare of the route")
        << attributes << QByteArray("fare_id,route_id\nF200,R1\n")
        << Fares{200, 200, 200, 200, 200, 200};
    // A single fare without rules holds for every pair. The file has just two columns, so the
    // currency and the others may be missing.
    QTest::newRow("one fare and no rules") << QByteArray("fare_id,price\nF,210\n") << QByteArray()
                                           << Fares{210, 210, 210, 210, 210, 210};
    // Only pairs from zone Z1 to Z3, which are 1-4 and 2-4, have a fare. Z9 is a zone of no stop,
    // so its rule matches nothing and is not an error.
    QTest::newRow("pairs no rule matches")
        << attributes << QByteArray("fare_id,origin_id,destination_id\nF100,Z1,Z3\nF150,Z9,Z3\n")
        << Fares{-1, -1, 100, -1, 100, -1};
    QTest::newRow("no fare files") << QByteArray() << QByteArray() << Fares{-1, -1, -1, -1, -1, -1};
}

void GtfsFeedTest::fares()
{
    QFETCH(QByteArray, attributes);
    QFETCH(QByteArray, rules);
    QFETCH(Fares, fares);
    FeedFiles files = baseFeed();
    // An empty array stands for a file that is left out, not for a file of no bytes.
    if (!attributes.isEmpty())
        files.insert(QStringLiteral("fare_attributes.txt"), attributes);
    if (!rules.isEmpty())
        files.insert(QStringLiteral("fare_rules.txt"), rules);
    writeFeed(feedPath(), files);
    const GtfsFeed::RouteResult result = GtfsFeed(feedPath()).route(QStringLiteral("T1"));
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    QCOMPARE(faresOf(*result.route), fares);
}

void GtfsFeedTest::parentStations()
{
    // Covers a platform with a parent (S1), one without (S2) and one whose parent is missing (S4).
    FeedFiles files = baseFeed();
    // The parent comes after its platforms; a platform without a zone takes its parent's.
    files[QStringLiteral("stops.txt")] =
        "stop_id,stop_name,zone_id,parent_station,location_type\n"
        "S1,川崎駅西口51番のりば,,P1,0\nS2,本町,Z1,,0\nS3,市役所前,Z2,,0\nS4,駅前,Z3,P9,0\n"
        "P1,川崎駅西口,ZP,,1\n";
    files[QStringLiteral("fare_attributes.txt")] = "fare_id,price\nA,120\n";
    files[QStringLiteral("fare_rules.txt")] = "fare_id,origin_id\nA,ZP\n";
    writeFeed(feedPath(), files);
    const GtfsFeed::RouteResult result = GtfsFeed(feedPath()).route(QStringLiteral("T1"));
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    // A parent that stops.txt lacks leaves the platform's own name.
    QCOMPARE(namesOf(*result.route),
             (QStringList{u"川崎駅西口"_qs, u"本町"_qs, u"市役所前"_qs, u"駅前"_qs}));
    // The stop goes by its parent's id as well as by its name.
    QCOMPARE(result.route->stops[0].stopId, u"P1"_qs);
    // The rule has origin ZP, a zone that S1 gets only from P1. The three pairs that start at S1
    // therefore cost 120 and the other three have no fare.
    QCOMPARE(faresOf(*result.route), (Fares{120, 120, 120, -1, -1, -1}));
}

void GtfsFeedTest::quotingByteOrderMarkAndColumnOrder()
{
    FeedFiles files = baseFeed();
    // The mark at the start must not become part of the first column's name. The rows hold a
    // comma, doubled quotes and a line break inside quotes, and the last line has no line end.
    files[QStringLiteral("stops.txt")] = "\xEF\xBB\xBF"
                                         "location_type,stop_desc,stop_name,stop_id,zone_id\r\n"
                                         "0,\"a, b\",\"港 \"\"東\"\"口, 2番\",S1,Z1\r\n"
                                         "0,,本町,S2,Z1\r\n"
                                         "0,\"two\r\nlines\",市役所前,S3,Z2\r\n"
                                         "0,,\"駅前\",\"S4\",Z3";
    writeFeed(feedPath(), files);
    const GtfsFeed::RouteResult result = GtfsFeed(feedPath()).route(QStringLiteral("T1"));
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    QCOMPARE(namesOf(*result.route),
             (QStringList{u"港 \"東\"口, 2番"_qs, u"本町"_qs, u"市役所前"_qs, u"駅前"_qs}));
    // The last field of the file counts even though no line end follows it.
    QCOMPARE(result.route->stops[3].zoneId, u"Z3"_qs);
}

void GtfsFeedTest::translations_data()
{
    QTest::addColumn<QByteArray>("translations");
    // This edition is keyed by the text itself. 港 has two English lines, and the first one, Port,
    // is kept.
    QTest::newRow("first edition") << QByteArray(
        "trans_id,lang,translation\n港,ja,港\n港,ja-Hrkt,みなと\n港,en,Port\n"
        "本町,ja-Hrkt,ほんちょう\n本町,zh-Hans,本町\n山,en,Mountain\n港,en,Harbour\n");
    // Here a line points at a stop by record_id or at a text by field_value. Both must end up
    // under the stop's name, so S1 becomes 港. Lines for another field, another table or a stop the
    // feed lacks must not count.
    QTest::newRow("GTFS, by record and by value")
        << QByteArray("table_name,field_name,language,translation,record_id,record_sub_id,"
                      "field_value\n"
                      "stops,stop_name,ja-Hrkt,みなと,S1,,\n"
                      "stops,stop_name,en,Port,S1,,\n"
                      "stops,stop_name,ja-Hrkt,ほんちょう,,,本町\n"
                      "stops,stop_name,zh-Hans,本町,,,本町\n"
                      "stops,stop_desc,en,Harbour,S1,,\n"
                      "routes,route_long_name,en,Port line,R1,,\n"
                      "stops,stop_name,en,Mountain,S9,,\n");
}

void GtfsFeedTest::translations()
{
    QFETCH(QByteArray, translations);
    FeedFiles files = baseFeed();
    files.insert(QStringLiteral("translations.txt"), translations);
    writeFeed(feedPath(), files);
    const GtfsFeed::RouteResult result = GtfsFeed(feedPath()).route(QStringLiteral("T1"));
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    const auto& found = result.route->translations;
    QCOMPARE(found.value(u"港"_qs).value(u"ja-Hrkt"_qs), u"みなと"_qs);
    QCOMPARE(found.value(u"港"_qs).value(u"en"_qs), u"Port"_qs);
    QCOMPARE(found.value(u"本町"_qs).value(u"ja-Hrkt"_qs), u"ほんちょう"_qs);
    QCOMPARE(found.value(u"本町"_qs).value(u"zh-Hans"_qs), u"本町"_qs);
    // Texts that are no stop name of this route are dropped.
    QVERIFY(!found.contains(u"山"_qs));
    // A stop without a translation gets no entry at all, not an empty one.
    QVERIFY(!found.contains(u"市役所前"_qs));
}

void GtfsFeedTest::patterns()
{
    FeedFiles files = baseFeed();
    // R2's trip first in trips.txt, T1 and T2 the same stops (T2's lines
    // between T1's), T3 the other way.
    files[QStringLiteral("trips.txt")] = "trip_id,route_id,direction_id,trip_headsign\n"
                                         "T4,R2,0,\nT1,R1,0,駅前行\nT2,R1,0,\nT3,R1,1,港行\n";
    // The lines of a trip may be apart and out of order, and the sequence numbers may have gaps:
    // T2 uses 1, 5, 7 and 9, yet has the same stops as T1.
    files[QStringLiteral("stop_times.txt")] = "trip_id,stop_sequence,stop_id\n"
                                              "T4,2,S3\nT4,1,S1\n"
                                              "T1,1,S1\nT1,2,S2\nT2,1,S1\nT2,5,S2\n"
                                              "T3,10,S4\nT3,20,S3\nT3,30,S2\nT3,40,S1\n"
                                              "T1,3,S3\nT1,4,S4\nT2,7,S3\nT2,9,S4\n";
    writeFeed(feedPath(), files);
    const GtfsFeed::PatternsResult result = GtfsFeed(feedPath()).patterns();
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    QStringList got;
    // Each pattern becomes one line of text, so that a single comparison covers its fields and the
    // order of the patterns.
    for (const StopPattern& p : result.patterns)
        got << QStringList{p.tripId,
                           p.routeShortName,
                           p.routeLongName,
                           p.directionId,
                           p.direction,
                           p.headsign,
                           p.firstStop + u'>' + p.lastStop,
                           p.stops.join(u'>'),
                           QString::number(p.stopCount),
                           QString::number(p.tripCount)}
                   .join(u'|');
    // T1 and T2 merge into one pattern that carries T1's id and a trip count of 2. T3 has the same
    // stops in reverse and stays apart, with 復 for direction 1. T4 comes last although trips.txt
    // has it first.
    QCOMPARE(got, (QStringList{u"T1|1|港線|0|往|駅前行|港>駅前|港>本町>市役所前>駅前|4|2"_qs,
                               u"T3|1|港線|1|復|港行|駅前>港|駅前>市役所前>本町>港|4|1"_qs,
                               u"T4|2|山線|0|往||港>市役所前|港>市役所前|2|1"_qs}));
}

void GtfsFeedTest::tripOverTheLimitIsListed()
{
    // Listed with its count, so that the user sees why it cannot be read.
    FeedFiles files = baseFeed();
    files[u"stop_times.txt"_qs] = longTrip(5000);
    writeFeed(feedPath(), files);
    const GtfsFeed::PatternsResult result = GtfsFeed(feedPath()).patterns();
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    QCOMPARE(result.patterns.size(), std::size_t(1));
    QCOMPARE(result.patterns[0].stopCount, 5000);
    QCOMPARE(result.patterns[0].firstStop, u"港"_qs);
    QCOMPARE(result.patterns[0].lastStop, u"駅前"_qs);
    // The same trip is refused here, and the message gives the limit of 301 stops.
    const GtfsFeed::RouteResult route = GtfsFeed(feedPath()).route(u"T1"_qs);
    QCOMPARE(route.error.kind, Kind::TooManyStops);
    QVERIFY(route.error.message().contains(u"301"_qs));
}

void GtfsFeedTest::zipArchive()
{
    // The files in a folder inside the archive, as many publishers pack them.
    const QString zipPath = m_dir->filePath(QStringLiteral("feed.zip"));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &code);
    QVERIFY(archive);
    const FeedFiles files = baseFeed();
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        // libzip does not copy the bytes, and the 0 leaves them owned by the caller. They are read
        // when the archive is closed, so `files` must stay alive and unchanged until then.
        zip_source_t* source =
            zip_source_buffer(archive, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        QVERIFY(zip_file_add(archive, (u"gtfs/"_qs + it.key()).toUtf8().constData(), source,
                             ZIP_FL_ENC_UTF_8) >= 0);
    }
    // The archive is written to disk only here; reading it earlier would find no file.
    QCOMPARE(zip_close(archive), 0);
    const GtfsFeed::RouteResult result = GtfsFeed(zipPath).route(QStringLiteral("T1"));
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    QCOMPARE(namesOf(*result.route),
             (QStringList{u"港"_qs, u"本町"_qs, u"市役所前"_qs, u"駅前"_qs}));
    QCOMPARE(GtfsFeed(zipPath).patterns().patterns.size(), std::size_t(1));
}

void GtfsFeedTest::badInput_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes"); // empty: the file is left out
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("listing"); // the error comes from patterns(), else from route()
    QTest::newRow("missing file") << u"stops.txt"_qs << QByteArray() << int(Kind::MissingFile)
                                  << qint64(0) << QString() << false;
    QTest::newRow("missing column")
        << u"stop_times.txt"_qs << QByteArray("trip_id,stop_id\nT1,S1\n")
        << int(Kind::MissingColumn) << qint64(0) << u"stop_sequence"_qs << false;
    // T1 itself is intact, so route() succeeds. Only patterns(), which goes through all trips,
    // meets T7.
    QTest::newRow("trip trips.txt lacks")
        << u"stop_times.txt"_qs << QByteArray("trip_id,stop_id,stop_sequence\nT1,S1,1\nT7,S2,2\n")
        << int(Kind::UnknownTrip) << qint64(3) << u"trip_id"_qs << true;
    QTest::newRow("stop stops.txt lacks")
        << u"stop_times.txt"_qs << QByteArray("trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S9,2\n")
        << int(Kind::UnknownStop) << qint64(3) << u"stop_id"_qs << false;
    QTest::newRow("sequence not a number")
        << u"stop_times.txt"_qs << QByteArray("trip_id,stop_id,stop_sequence\nT1,S1,x\n")
        << int(Kind::BadNumber) << qint64(2) << u"stop_sequence"_qs << false;
    // The byte 8D cannot begin a character in UTF-8, so the name is refused rather than shown
    // garbled.
    QTest::newRow("code page 932")
        << u"stops.txt"_qs << QByteArray("stop_id,stop_name\nS1,\x8d\x60\nS2,a\nS3,b\nS4,c\n")
        << int(Kind::Encoding) << qint64(2) << u"stop_name"_qs << false;
    QTest::newRow("quote never closed")
        << u"stops.txt"_qs << QByteArray("stop_id,stop_name\nS1,a\nS2,\"b\nS3,c\n")
        << int(Kind::Quoting) << qint64(3) << QString() << false;
    // Only a fraction that is not zero is refused; 200.0 in the fare tests is read.
    QTest::newRow("price with sen")
        << u"fare_attributes.txt"_qs << QByteArray("fare_id,price\nA,100\nB,160.5\n")
        << int(Kind::BadPrice) << qint64(3) << u"price"_qs << false;
    QTest::newRow("price over 32767")
        << u"fare_attributes.txt"_qs << QByteArray("fare_id,price\nA,100\nB,40000\n")
        << int(Kind::BadPrice) << qint64(3) << u"price"_qs << false;
    QTest::newRow("fare rule of an unknown fare")
        << u"fare_rules.txt"_qs << QByteArray("fare_id,origin_id\nA,\nC,Z1\n")
        << int(Kind::UnknownFare) << qint64(3) << u"fare_id"_qs << false;
    QTest::newRow("column named twice")
        << u"stops.txt"_qs
        << QByteArray("stop_id,stop_name,stop_name,zone_id\nS1,,港,Z1\nS2,,本町,Z1\n")
        << int(Kind::DuplicateColumn) << qint64(1) << u"stop_name"_qs << false;
    // The NUL has to survive into the file, hence bytesOf() instead of a plain QByteArray.
    QTest::newRow("NUL in a stop name")
        << u"stops.txt"_qs << bytesOf("stop_id,stop_name\nS1,港\0東\nS2,a\nS3,b\nS4,c\n")
        << int(Kind::NulByte) << qint64(2) << u"stop_name"_qs << false;
    QTest::newRow("NUL in a number")
        << u"stop_times.txt"_qs << bytesOf("trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\0\n")
        << int(Kind::NulByte) << qint64(3) << u"stop_sequence"_qs << false;
    // A name of one space counts as empty.
    QTest::newRow("empty stop name")
        << u"stops.txt"_qs << QByteArray("stop_id,stop_name\nS1,港\nS2, \nS3,b\nS4,c\n")
        << int(Kind::EmptyName) << qint64(3) << u"stop_name"_qs << false;
    QTest::newRow("more stops than a route holds")
        << u"stop_times.txt"_qs << longTrip(400) << int(Kind::TooManyStops) << qint64(303)
        << u"trip_id"_qs << false;
    // The error is reported against trips.txt, where the route_id stands, and not against the file
    // given here.
    QTest::newRow("trip's route not in routes.txt")
        << u"routes.txt"_qs << QByteArray("route_id,route_long_name\nR9,x\n")
        << int(Kind::UnknownRoute) << qint64(0) << u"route_id"_qs << false;
}

void GtfsFeedTest::badInput()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(qint64, line);
    QFETCH(QString, field);
    QFETCH(bool, listing);
    FeedFiles files = baseFeed();
    files.insert(QStringLiteral("fare_attributes.txt"), "fare_id,price\nA,100\n");
    files.insert(QStringLiteral("fare_rules.txt"), "fare_id,route_id\nA,R1\n");
    // A price is refused only when a rule that applies uses its fare. The rules above name A
    // alone, so B, the fare with the bad price, needs a rule of its own here.
    if (file == u"fare_attributes.txt"_qs)
        files[QStringLiteral("fare_rules.txt")] = "fare_id,origin_id\nA,Z1\nB,Z2\n";
    if (bytes.isEmpty())
        files.remove(file);
    else
        files[file] = bytes;
    writeFeed(feedPath(), files);
    GtfsFeed::RouteResult result = GtfsFeed(feedPath()).route(QStringLiteral("T1"));
    // The route must still be readable in these rows; its error is then replaced by that of the
    // listing, so that the checks below serve both cases.
    if (listing) {
        QVERIFY(result.route);
        result.error = GtfsFeed(feedPath()).patterns().error;
    } else {
        QVERIFY(!result.route);
    }
    QCOMPARE(int(result.error.kind), kind);
    QCOMPARE(result.error.file, file == u"routes.txt"_qs ? u"trips.txt"_qs : file);
    QCOMPARE(result.error.line, line);
    QCOMPARE(result.error.field, field);
    const QString message = result.error.message();
    QVERIFY(message.contains(result.error.file));
    if (line > 0)
        QVERIFY(message.contains(QStringLiteral("%1 行目").arg(line)));
    // An empty field is contained in any text, so rows without a field pass here.
    QVERIFY(message.contains(field));
}

void GtfsFeedTest::specialFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("what"); // fifo, device, folder, dangling
    // One file that a feed must have and two it may lack, each in four forms, which makes twelve
    // rows.
    for (const QString& file :
         {u"stop_times.txt"_qs, u"fare_rules.txt"_qs, u"translations.txt"_qs}) {
        for (const QString& what : {u"fifo"_qs, u"device"_qs, u"folder"_qs, u"dangling"_qs})
            QTest::newRow(qPrintable(file + u' ' + what)) << file << what;
    }
}

void GtfsFeedTest::specialFiles()
{
    QFETCH(QString, file);
    QFETCH(QString, what);
    FeedFiles files = baseFeed();
    // Frees the name for the special file made below.
    files.remove(file);
    writeFeed(feedPath(), files);
    const QString path = QDir(feedPath()).filePath(file);
    const QByteArray encoded = QFile::encodeName(path);
    // Opening a FIFO to read can wait for ever for a writer, and /dev/zero never ends. A dangling
    // link looks absent to a plain existence test, which for an optional file would silently drop
    // the fares or translations.
    if (what == u"fifo"_qs)
        QCOMPARE(::mkfifo(encoded.constData(), 0600), 0);
    else if (what == u"device"_qs)
        QVERIFY(QFile::link(u"/dev/zero"_qs, path));
    else if (what == u"folder"_qs)
        QVERIFY(QDir().mkdir(path));
    else
        QVERIFY(QFile::link(m_dir->filePath(u"gone"_qs), path));
    // Neither hangs on the FIFO nor takes the file for absent.
    const GtfsFeed::RouteResult result = GtfsFeed(feedPath()).route(QStringLiteral("T1"));
    QVERIFY(!result.route);
    QCOMPARE(result.error.kind, Kind::NotRegularFile);
    QCOMPARE(result.error.file, file);
    QVERIFY(result.error.message().contains(file));
    // These words belong to the message for a missing file, which would mislead here because the
    // name is there in the folder.
    QVERIFY(!result.error.message().contains(u"がありません"_qs));
    if (file == u"stop_times.txt"_qs)
        QCOMPARE(GtfsFeed(feedPath()).patterns().error.kind, Kind::NotRegularFile);
}

void GtfsFeedTest::zipWithAFileTwice()
{
    // libzip will not add a name twice: the second entry is added as
    // stops.tx_ and renamed in the archive's bytes (a name of the same length).
    const QString zipPath = m_dir->filePath(QStringLiteral("feed.zip"));
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(zipPath).constData(), ZIP_CREATE, &code);
    QVERIFY(archive);
    FeedFiles files = baseFeed();
    files.insert(u"stops.tx_"_qs, "stop_id,stop_name\nS1,別の港\n");
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        zip_source_t* source =
            zip_source_buffer(archive, it.value().constData(), zip_uint64_t(it.value().size()), 0);
        QVERIFY(zip_file_add(archive, it.key().toUtf8().constData(), source, 0) >= 0);
    }
    QCOMPARE(zip_close(archive), 0);
    QFile zipFile(zipPath);
    QVERIFY(zipFile.open(QIODevice::ReadWrite));
    // The name stands both before the entry's data and in the directory at the end, and both are
    // replaced. The equal length keeps the offsets right, and the checksums cover only the
    // contents, so the archive still opens.
    const QByteArray bytes = zipFile.readAll().replace("stops.tx_", "stops.txt");
    // readAll() leaves the position at the end; without the seek the bytes would be appended
    // instead of overwriting.
    QVERIFY(zipFile.seek(0) && zipFile.write(bytes) == bytes.size());
    zipFile.close();
    // Neither way of reading may quietly pick one of the two entries.
    for (const FeedError& error :
         {GtfsFeed(zipPath).patterns().error, GtfsFeed(zipPath).route(u"T1"_qs).error}) {
        QCOMPARE(error.kind, Kind::DuplicateEntry);
        QCOMPARE(error.file, u"stops.txt"_qs);
        QVERIFY(error.message().contains(u"stops.txt"_qs));
    }
}

void GtfsFeedTest::warnings_data()
{
    QTest::addColumn<QByteArray>("stopTimes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("line");
    // Both calls numbered 2 are kept in the order of their lines, S2 before S3, and the warning
    // names the second of them.
    QTest::newRow("stop_sequence twice")
        << QByteArray("trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\nT1,S3,2\nT1,S4,4\n")
        << int(Kind::DuplicateSequence) << qint64(4);
    QTest::newRow("byte order mark mid-file")
        << QByteArray("trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S2,2\n"
                      "\xEF\xBB\xBFT1,S3,3\nT1,S4,4\n")
        << int(Kind::StrayByteOrderMark) << qint64(4);
}

void GtfsFeedTest::warnings()
{
    QFETCH(QByteArray, stopTimes);
    QFETCH(int, kind);
    QFETCH(qint64, line);
    FeedFiles files = baseFeed();
    files[u"stop_times.txt"_qs] = stopTimes;
    writeFeed(feedPath(), files);
    const GtfsFeed::RouteResult result = GtfsFeed(feedPath()).route(QStringLiteral("T1"));
    QVERIFY2(result.error.ok(), qPrintable(result.error.message()));
    QCOMPARE(namesOf(*result.route),
             (QStringList{u"港"_qs, u"本町"_qs, u"市役所前"_qs, u"駅前"_qs}));
    // Exactly one: the same fault must not be reported twice.
    QCOMPARE(result.route->warnings.size(), std::size_t(1));
    const FeedError& warning = result.route->warnings.front();
    QCOMPARE(int(warning.kind), kind);
    QCOMPARE(warning.file, u"stop_times.txt"_qs);
    QCOMPARE(warning.line, line);
    QVERIFY(warning.message().contains(QStringLiteral("%1 行目").arg(line)));
}

void GtfsFeedTest::cancels()
{
    FeedFiles files = baseFeed();
    QByteArray times = "trip_id,stop_id,stop_sequence\n";
    // Enough lines for progress to be reported before the file is read to its end.
    for (int i = 0; i < 100000; ++i)
        times += "T1,S" + QByteArray::number(i % 4 + 1) + "," + QByteArray::number(i) + "\n";
    files[QStringLiteral("stop_times.txt")] = times;
    writeFeed(feedPath(), files);
    qint64 last = 0;
    qint64 total = 0;
    // The callback goes on while it returns true. This one returns false from the first report at
    // or past half.
    const GtfsFeed::PatternsResult result =
        GtfsFeed(feedPath()).patterns([&](qint64 done, qint64 all) {
            last = done;
            total = all;
            return done < all / 2;
        });
    QCOMPARE(result.error.kind, Kind::Cancelled);
    // A cancelled listing gives nothing, not the patterns found so far.
    QVERIFY(result.patterns.empty());
    // The last report is the one that was refused: it lies at half or later, and below the total
    // because reading stopped there.
    QVERIFY(last >= total / 2 && last < total);
    // A feed that is neither a folder nor an archive.
    const QString notZip = m_dir->filePath(QStringLiteral("feed.zip"));
    // The file has an archive's name and begins with PK, so neither is enough for it to be taken
    // as a feed.
    writeFeed(m_dir->path(), {{QStringLiteral("feed.zip"), "PK not really"}});
    QCOMPARE(GtfsFeed(notZip).patterns().error.kind, Kind::NotAFeed);
    QCOMPARE(GtfsFeed(notZip).route(u"T1"_qs).error.kind, Kind::NotAFeed);
}

// The tests need no windows, so they run without a display.
QTEST_GUILESS_MAIN(GtfsFeedTest)
#include "gtfsfeed_test.moc"
