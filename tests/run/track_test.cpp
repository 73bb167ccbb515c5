/*
 * Checks how Track reads recorded drives from NMEA and GPX bytes. One made-up drive is written out
 * in each format, read back and compared report by report; damaged or foreign input must give an
 * error and no track. A ReadResult holds the track only on success, so each test looks at that
 * before it uses the fixes.
 */
#include "nmealog.h"
#include "routemaker.h"

#include <run/track.h>

#include <QTest>

using namespace nmealog;

namespace {

// 111 reports, one a second: the start, 50 s east, 30 s north without a position, then 30 s east
// again.
const Track drive = routemaker::drive({0, 0}, {{500, 0, 10}, {500, 300, 10, 0, true}, {800, 300}});

void compareTracks(const Track& read, const Track& made)
{
    // A failed QCOMPARE leaves this function, so the indexing below is reached only with equal
    // sizes.
    QCOMPARE(read.fixes.size(), made.fixes.size());
    for (std::size_t i = 0; i < made.fixes.size(); ++i) {
        QCOMPARE(read.fixes[i].time, made.fixes[i].time);
        QCOMPARE(read.fixes[i].hasFix, made.fixes[i].hasFix);
        // The made drive has a place even here, but a report without a fix promises none, so only
        // its time and flag count.
        if (!made.fixes[i].hasFix)
            continue;
        // NMEA keeps a ten-thousandth of a minute: some 0.2 m.
        QVERIFY(distanceMetres(read.fixes[i].position, made.fixes[i].position) < 0.3);
    }
}

} // namespace

class TrackTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nmeaRoundTrip();
    void gpxRoundTrip();
    void southAndWest();
    void refused_data();
    void refused();
};

void TrackTest::nmeaRoundTrip()
{
    // The empty line in front and the satellite sentence at the end must neither be refused nor
    // add a report.
    const Track::ReadResult read = Track::read("\r\n" + log(drive) + sentence("GPGSV,1,1,00"));
    QVERIFY2(read.track, qPrintable(read.error));
    compareTracks(*read.track, drive);
}

void TrackTest::gpxRoundTrip()
{
    Track withFixes = drive;
    // A GPX point has to have a latitude and longitude, so the 30 reports without a fix cannot be
    // written; 81 remain.
    std::erase_if(withFixes.fixes, [](const TrackFix& f) { return !f.hasFix; });
    const Track::ReadResult read = Track::read(gpx(withFixes));
    QVERIFY2(read.track, qPrintable(read.error));
    compareTracks(*read.track, withFixes);
}

void TrackTest::southAndWest()
{
    // Degrees and minutes run together: 3351.1234,S is 33 degrees 51.1234 minutes, negative for
    // south. The date 311226 is day, month, year, and .50 is 500 ms.
    const Track::ReadResult read =
        Track::readNmea(sentence("GPRMC,235959.50,A,3351.1234,S,07040.5000,W,0,0,311226,,,A"));
    QVERIFY2(read.track, qPrintable(read.error));
    const TrackFix& fix = read.track->fixes.front();
    QCOMPARE(fix.position.lat, -(33 + 51.1234 / 60));
    QCOMPARE(fix.position.lon, -(70 + 40.5 / 60));
    QCOMPARE(fix.time, QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 500), QTimeZone::utc())
                           .toMSecsSinceEpoch());
}

void TrackTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    const QByteArray good = report(drive.fixes[0]);
    QByteArray damaged = good + report(drive.fixes[1]);
    damaged[good.size() + 20] = damaged[good.size() + 20] == '1' ? '2' : '1';
    QTest::newRow("bad checksum") << damaged << "3 行目：チェックサムが合いません";
    QByteArray noSum = good;
    // Takes off the star, the two digits and the line end of the report's second line.
    noSum.chop(5);
    QTest::newRow("no checksum") << noSum << "2 行目：チェックサム（*XX）がありません";
    QTest::newRow("NMEA backwards")
        << report(drive.fixes[5]) + report(drive.fixes[4])
        << "3 行目：時刻 2027-01-04 08:00:04.000 が前の位置の 2027-01-04 08:00:05.000 より前";
    Track back;
    back.fixes = {drive.fixes[5], drive.fixes[4]};
    QTest::newRow("GPX backwards") << gpx(back) << "時刻が逆に進んでいます";
    QTest::newRow("neither") << QByteArray("lat,lon\n42,141\n") << "GPX（XML）でも NMEA 0183";
    QTest::newRow("other XML") << QByteArray("<kml><Placemark/></kml>")
                               << "最初の要素が gpx ではありません";
    QTest::newRow("broken XML")
        << QByteArray(
               "<gpx><trk><trkpt lat=\"1\" lon=\"2\"><time>2027-01-04T08:00:00Z</time></trk>")
        << "XML が壊れています";
    QTest::newRow("GPX point without time")
        << QByteArray("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk></gpx>")
        << "時刻（time）がありません";
    // The inner point is complete and the outer one gets its time only afterwards, so neither
    // lacks anything but its proper place.
    QTest::newRow("GPX point inside a point")
        << QByteArray("<gpx><trk><trkseg><trkpt lat=\"1\" lon=\"2\"><trkpt lat=\"1\" lon=\"2\">"
                      "<time>2027-01-04T08:00:00Z</time></trkpt><time>2027-01-04T08:00:01Z</time>"
                      "</trkpt></trkseg></trk></gpx>")
        << "trkpt の中に trkpt があります";
    // Not a number compares false with every limit: it must not pass them.
    for (const char* place : {"lat=\"nan\" lon=\"141\"", "lat=\"42\" lon=\"NaN\""})
        QTest::addRow("GPX %s", place)
            << "<gpx><trk><trkseg><trkpt " + QByteArray(place) +
                   "><time>2027-01-04T08:00:00Z</time></trkpt></trkseg></trk></gpx>"
            << "trkpt の lat, lon が読めません";
    QTest::newRow("no positions") << sentence("GPGSV,1,1,00")
                                  << "位置の文（RMC, GGA）が一つもありません";
    // Only the date is wrong: 320127 would be 32 January 2027.
    QTest::newRow("bad RMC date") << sentence(
                                         "GPRMC,080000,A,4218.9000,N,14058.4400,E,0,0,320127,,,A")
                                  << "RMC の時刻か日付";
}

void TrackTest::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const Track::ReadResult read = Track::read(bytes);
    QVERIFY(!read.track);
    // The rows give just a part of the message, so it is searched and not compared whole.
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
}

QTEST_GUILESS_MAIN(TrackTest)
#include "track_test.moc"
