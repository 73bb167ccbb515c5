/*
 * Checks how a TransitRoute becomes the rows, tape texts, readings and notes of a RouteImport, and
 * how writeImport() puts these into a folder. Most tests take a small route from madeRoute(),
 * whose fare function decides which stops share a ticket number, pass it to RouteImport::make()
 * and compare the result with figures worked out by hand. The writing tests then read the files
 * back, as raw bytes or through Hy3File. The last test takes a real feed instead and works out the
 * expected fares on its own.
 */
#include "feedfiles.h"

#include <transit/routeimport.h>

#include <fare/hy3file.h>
#include <reslib/cp932.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A route of `n` stops, each its own zone, the fare from i to j given by `fare`.
TransitRoute madeRoute(int n, const std::function<std::optional<qint16>(int, int)>& fare)
{
    TransitRoute route;
    // Ids and zones count from 0 but names from 1, so S0 in zone Z0 is 停留所1. No two stops share a
    // zone, so each pair of stops can have a fare of its own.
    for (int i = 0; i < n; ++i)
        route.stops.push_back({QStringLiteral("S%1").arg(i), QStringLiteral("停留所%1").arg(i + 1),
                               QStringLiteral("Z%1").arg(i), i + 2});
    // An n by n table in one vector, the boarding stop choosing the row. With n = 3 the fare from
    // i = 1 to j = 2 is at 1 * 3 + 2 = 5. Entries with j <= i stay empty, as nobody rides
    // backwards.
    route.fares.assign(std::size_t(n * n), std::nullopt);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            route.fares[std::size_t(i * n + j)] = fare(i, j);
    return route;
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A file that ends in a newline gives one empty element more at the end, which callers must count
// in or skip. A file that cannot be opened gives a single empty element.
QList<QByteArray> lines(const QString& path)
{
    return readBytes(path).split('\n');
}

} // namespace

class RouteImportTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void ticketsGroupStops();
    void moreThanSixteenTickets();
    void limits_data();
    void limits();
    void namesTheHy3CannotHold();
    void routeLabel_data();
    void routeLabel();
    void checkCatchesAWrongColumn();
    void writesAndKeepsExistingFiles();
    void unreadableNamesSaysWhy_data();
    void unreadableNamesSaysWhy();
    void muroranPart();
};

void RouteImportTest::ticketsGroupStops()
{
    // Sections: stops 1-2 at 100 to section 2, stops 3-4 at 100 more; stop
    // 4 to 5 has no fare.
    const auto section = [](int i) { return i < 2 ? 0 : i < 4 ? 1 : 2; };
    const TransitRoute route = madeRoute(5, [&](int i, int j) -> std::optional<qint16> {
        if (i == 3 && j == 4)
            return std::nullopt;
        return qint16(150 + 100 * (section(j) - section(i)));
    });
    const RouteImport import = RouteImport::make(route);
    QVERIFY2(import.ok(), qPrintable(import.error));
    QList<int> tickets;
    for (const FareRow& row : import.rows)
        tickets << row.SeiriNum;
    // A stop shares the ticket number of the one before if the fares to all later stops are the
    // same. Stops 1 and 2 both pay 250, 250 and 350 to stops 3, 4 and 5. Stop 3 pays 250 to stop 5
    // but stop 4 has no fare there, so stop 4 needs number 3. Nobody boards at the last stop, so
    // it opens no new number.
    QCOMPARE(tickets, (QList<int>{1, 1, 2, 3, 3}));
    QCOMPARE(import.ticketCount, 3);
    QCOMPARE(import.pairsWithoutFare, 1);
    // Row 5: from ticket 1 (stop 1) 350, ticket 2 (stop 3) 250, ticket 3 (stop 4) none.
    QCOMPARE(import.rows[4].col(1), qint16(350));
    QCOMPARE(import.rows[4].col(2), qint16(250));
    QCOMPARE(import.rows[4].col(3), RouteImport::blankFare);
    // At stop 2 nobody holds ticket 2 yet, as it is first given out at stop 3, so the column must
    // be blank.
    QCOMPARE(import.rows[1].col(2), RouteImport::blankFare);
    QVERIFY(checkImportedFares(import.rows, route).isEmpty());
    // The first stop is never the next one, so 5 stops give 4 texts and tape[1] belongs to stop 3.
    QCOMPARE(import.tape.size(), std::size_t(4));
    QCOMPARE(import.tape.back().TapeText, u"次は、終点、停留所5です。"_qs);
    QCOMPARE(import.tape[1].TapeText, u"次は、停留所3です。"_qs);
    QVERIFY(import.notes.join(u'\n').contains(u"1 組"_qs));
}

void RouteImportTest::moreThanSixteenTickets()
{
    const TransitRoute route =
        madeRoute(30, [](int i, int j) { return qint16(100 + 10 * (j - i)); });
    const RouteImport import = RouteImport::make(route);
    QVERIFY2(import.ok(), qPrintable(import.error));
    // Each stop has its own fares here, so the 29 stops where one can board get 29 numbers. In the
    // row of stop 30, ticket 29 has come one stop, 100 + 10 = 110, and ticket 1 has come 29, 100 +
    // 290 = 390. More than 16 numbers bring a note, not an error.
    QCOMPARE(import.ticketCount, 29);
    QCOMPARE(import.rows[29].col(29), qint16(110));
    QCOMPARE(import.rows[29].col(1), qint16(390));
    QCOMPARE(import.rows[29].col(30), RouteImport::blankFare);
    QVERIFY(import.notes.join(u'\n').contains(u"16 窓"_qs));
}

void RouteImportTest::limits_data()
{
    QTest::addColumn<int>("stops");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("says");
    // With the fare j - i no two boarding stops can share a number, so n stops need n - 1 tickets.
    // 151 stops just reach the limit of 150 and 152 go past it.
    QTest::newRow("151 stops, 150 tickets") << 151 << true << QString();
    QTest::newRow("152 stops, 151 tickets") << 152 << false << u"150 番まで"_qs;
    // Too many tickets as well, but the message has to name the limit on stops.
    QTest::newRow("302 stops") << 302 << false << u"301 停留所まで"_qs;
}

void RouteImportTest::limits()
{
    QFETCH(int, stops);
    QFETCH(bool, accepted);
    QFETCH(QString, says);
    const RouteImport import =
        RouteImport::make(madeRoute(stops, [](int i, int j) { return qint16(j - i); }));
    QCOMPARE(import.ok(), accepted);
    QVERIFY2(import.error.contains(says), qPrintable(import.error));
}

void RouteImportTest::namesTheHy3CannotHold()
{
    TransitRoute route = madeRoute(3, [](int, int) { return qint16(100); });
    route.stops[1].name = u"🚌のりば"_qs;
    // Two bytes for each 駅 in code page 932 make 80000, more than the 65535 the message names. The
    // emoji of stop 2 has no place in that code page. Both stops must be reported in one go, with
    // numbers counted from 1.
    route.stops[2].name = QString(40000, u'駅');
    const RouteImport import = RouteImport::make(route);
    QVERIFY(!import.ok());
    // The editor's own words for both.
    QVERIFY(import.error.contains(Hy3File::nameError(2, route.stops[1].name)));
    QVERIFY(import.error.contains(Hy3File::nameError(3, route.stops[2].name)));
    QVERIFY(import.error.contains(u"65535"_qs));
}

void RouteImportTest::routeLabel_data()
{
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("headsign");
    QTest::addColumn<QString>("label");
    // The long name wins over the headsign. Without it the headsign and the end stops stand in,
    // and without a headsign the end stops alone; a missing short name gives way to the route id,
    // R7.
    QTest::newRow("names") << u"1"_qs << u"港線"_qs << u"駅前行"_qs << u"1「港線」"_qs;
    QTest::newRow("a number only, headsign")
        << u"1"_qs << QString() << u"駅前行"_qs << u"1「駅前行（停留所1 → 停留所3）」"_qs;
    QTest::newRow("no names, no headsign")
        << QString() << QString() << QString() << u"R7「停留所1 → 停留所3」"_qs;
}

void RouteImportTest::routeLabel()
{
    QFETCH(QString, shortName);
    QFETCH(QString, longName);
    QFETCH(QString, headsign);
    QFETCH(QString, label);
    TransitRoute route = madeRoute(3, [](int, int) { return qint16(200); });
    route.pattern.routeId = u"R7"_qs;
    route.pattern.routeShortName = shortName;
    route.pattern.routeLongName = longName;
    route.pattern.headsign = headsign;
    // madeRoute() leaves the pattern empty, so the end stops that the label shows have to be set
    // here.
    route.pattern.firstStop = route.stops.front().name;
    route.pattern.lastStop = route.stops.back().name;
    const RouteImport import = RouteImport::make(route);
    QVERIFY(import.ok());
    QVERIFY2(import.notes.first().startsWith(label), qPrintable(import.notes.first()));
}

void RouteImportTest::checkCatchesAWrongColumn()
{
    const TransitRoute route = madeRoute(4, [](int i, int j) { return qint16(100 * (j - i)); });
    RouteImport import = RouteImport::make(route);
    QVERIFY(checkImportedFares(import.rows, route).isEmpty());
    import.rows[3].setCol(2, 999);
    // Column 2 of the fourth row is the fare from stop 2 to stop 4, which the route gives as 100 *
    // (3 - 1) = 200. One wrong cell must be enough for a complaint.
    QVERIFY(!checkImportedFares(import.rows, route).isEmpty());
}

void RouteImportTest::writesAndKeepsExistingFiles()
{
    QTemporaryDir dir;
    TransitRoute route = madeRoute(3, [](int, int) { return qint16(200); });
    route.translations[u"停留所1"_qs] = {{u"ja-Hrkt"_qs, u"ていりゅうじょいち"_qs},
                                         {u"en"_qs, u"Stop 1"_qs}};
    route.translations[u"停留所2"_qs] = {{u"ja-Hrkt"_qs, u"ていりゅうじょに"_qs},
                                         {u"ko"_qs, u"정류장2"_qs}};
    const RouteImport import = RouteImport::make(route);
    QVERIFY(import.ok());
    const QString readings = dir.filePath(u"readings.csv"_qs);
    const QString names = dir.filePath(u"names.csv"_qs);
    // Both files already hold an entry that disagrees with the route: the reading of stop 2 and
    // the English name of stop 1. The user's entry must win, and the other one is counted as
    // differing. The reading of stop 1 and the Korean name of stop 2 are new and go after the
    // existing lines.
    writeFeed(dir.path(), {{u"readings.csv"_qs, "停留所2,ていりゅうじょふたつ\n"},
                           {u"names.csv"_qs, "name,language,text\n停留所1,en,First stop\n"}});
    const ImportWriteResult written = writeImport(import, dir.path(), u"12"_qs, false);
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(written.readingsAdded, 1);
    QCOMPARE(written.readingsDiffering.size(), 1);
    QCOMPARE(written.namesAdded, 1);
    QCOMPARE(written.namesDiffering, 1);
    QCOMPARE(readBytes(readings),
             QByteArray("停留所2,ていりゅうじょふたつ\n停留所1,ていりゅうじょいち\n"));
    QCOMPARE(readBytes(names),
             QByteArray("name,language,text\n停留所1,en,First stop\n停留所2,ko,정류장2\n"));
    const Hy3File::ReadResult hy3 = Hy3File::readFile(dir.filePath(u"12.hy3"_qs));
    QVERIFY(hy3.ok());
    QCOMPARE(hy3.rows, import.rows);
    // Two tape lines for three stops, and the empty element after the last newline.
    QCOMPARE(lines(dir.filePath(u"12tp.csv"_qs)).size(), 3);

    // Without replace an existing route stays, and so does everything else.
    const QByteArray before = readBytes(dir.filePath(u"12.hy3"_qs));
    // Four stops instead of three, so the row count tells whether the file on disk is the old
    // route or the new one.
    const RouteImport other = RouteImport::make(madeRoute(4, [](int, int) { return qint16(1); }));
    const ImportWriteResult refused = writeImport(other, dir.path(), u"12"_qs, false);
    QVERIFY(refused.wouldReplace);
    QCOMPARE(readBytes(dir.filePath(u"12.hy3"_qs)), before);
    QVERIFY(writeImport(other, dir.path(), u"12"_qs, true).ok());
    QCOMPARE(Hy3File::readFile(dir.filePath(u"12.hy3"_qs)).rows.size(), std::size_t(4));

    // A names.csv that cannot be read stops the import before anything is written.
    QVERIFY(QFile::remove(names));
    // A folder under that name cannot be read as a file whatever the user's rights. The route is
    // 13, since an existing 12 would be refused for that reason first.
    QVERIFY(QDir(dir.path()).mkdir(u"names.csv"_qs));
    const ImportWriteResult blocked = writeImport(import, dir.path(), u"13"_qs, false);
    QVERIFY(!blocked.ok());
    QVERIFY(!QFile::exists(dir.filePath(u"13.hy3"_qs)));
    QVERIFY(!QFile::exists(dir.filePath(u"13tp.csv"_qs)));
}

void RouteImportTest::unreadableNamesSaysWhy_data()
{
    QTest::addColumn<QByteArray>("names"); // empty: a folder of that name
    QTest::addColumn<QString>("says");
    QTest::newRow("a folder") << QByteArray() << u"通常のファイルではありません"_qs;
    QTest::newRow("quote never closed")
        << QByteArray("name,language,text\n港,en,Port\n本町,en,\"Honcho\n") << u"3 行目"_qs;
    // A names.csv in code page 932 is read like every text file of the folder.
    QTest::newRow("too large") << QByteArray(NamesFile::maximumFileBytes + 1, '\n')
                               << u"大きすぎます"_qs;
}

void RouteImportTest::unreadableNamesSaysWhy()
{
    QFETCH(QByteArray, names);
    QFETCH(QString, says);
    QTemporaryDir dir;
    if (names.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(u"names.csv"_qs));
    else
        writeFeed(dir.path(), {{u"names.csv"_qs, names}});
    const RouteImport import =
        RouteImport::make(madeRoute(3, [](int, int) { return qint16(200); }));
    const ImportWriteResult written = writeImport(import, dir.path(), u"13"_qs, false);
    QVERIFY(!written.ok());
    QVERIFY2(written.error.contains(u"names.csv"_qs) && written.error.contains(says),
             qPrintable(written.error));
    // Nothing is written.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
             names.isEmpty() ? QStringList() : QStringList{u"names.csv"_qs});
}

void RouteImportTest::muroranPart()
{
    // Route 101500 of the Donan Bus feed; the fares the rows must carry are
    // read here straight from its fare_rules.txt and fare_attributes.txt.
    const QString feed = QStringLiteral(MINATO_MURORAN_PART);
    const GtfsFeed::PatternsResult patterns = GtfsFeed(feed).patterns();
    QVERIFY2(patterns.error.ok(), qPrintable(patterns.error.message()));
    QCOMPARE(patterns.patterns.size(), std::size_t(1));
    QCOMPARE(patterns.patterns[0].tripId, u"101500_weekday_1"_qs);
    QCOMPARE(patterns.patterns[0].tripCount, 2);

    const GtfsFeed::RouteResult read = GtfsFeed(feed).route(u"101500_weekday_1"_qs);
    QVERIFY2(read.error.ok(), qPrintable(read.error.message()));
    const TransitRoute& route = *read.route;
    QCOMPARE(route.agencyName, u"道南バス株式会社"_qs);
    QCOMPARE(route.stops.size(), std::size_t(26));
    QCOMPARE(route.stops.front().name, u"室蘭フェリーターミナル"_qs);
    QCOMPARE(route.stops.back().name, u"東町ターミナル"_qs);

    // Fare id to price. mid(1) drops the header, and the check for empty lines drops the element
    // after the last newline. Splitting at commas works only while no field is quoted with a comma
    // inside. This table must be complete before the next loop looks prices up.
    QHash<QByteArray, qint16> price;
    for (const QByteArray& line : lines(feed + u"/fare_attributes.txt"_qs).mid(1))
        if (!line.isEmpty())
            price.insert(line.split(',')[0], qint16(line.split(',')[1].toInt()));
    QHash<QByteArray, qint16> pairFare;
    for (const QByteArray& line : lines(feed + u"/fare_rules.txt"_qs).mid(1))
        if (!line.isEmpty())
            pairFare.insert(line.split(',')[2] + '>' + line.split(',')[3],
                            price[line.split(',')[0]]);
    const RouteImport import = RouteImport::make(route);
    QVERIFY2(import.ok(), qPrintable(import.error));
    // Compares each of the 26 * 25 / 2 = 325 pairs of stops. The column is the ticket number given
    // out at stop i, not i itself, since stops may share one. A pair without a rule must be blank
    // in the row.
    for (std::size_t j = 1; j < route.stops.size(); ++j) {
        for (std::size_t i = 0; i < j; ++i) {
            const QByteArray key =
                route.stops[i].zoneId.toUtf8() + '>' + route.stops[j].zoneId.toUtf8();
            QCOMPARE(import.rows[j].col(import.rows[i].SeiriNum),
                     pairFare.value(key, RouteImport::blankFare));
        }
    }
    QCOMPARE(import.readings.size(), std::size_t(26));
    const auto reading = std::find_if(import.readings.begin(), import.readings.end(),
                                      [](const auto& r) { return r.name == u"東町ターミナル"_qs; });
    QVERIFY(reading != import.readings.end());
    QCOMPARE(reading->reading, u"ひがしまちたーみなる"_qs);
}

QTEST_GUILESS_MAIN(RouteImportTest)
#include "routeimport_test.moc"
