/*
 * Checks how the runs that share one trip's stops are read from a GTFS feed. The tests hand
 * FeedRuns::read a feed folder and a trip id, then look at the stops, trips, times and notes that
 * come back, or at the error. Two of them vary baseFeed() and write it into a temporary folder
 * first; the last reads a folder named by the build. The data is looked into only after the error
 * is found to be ok.
 */
#include "feedfiles.h"

#include <transit/feedruns.h>

#include <QTemporaryDir>
#include <QTest>

class FeedRunsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pattern();
    void refused_data();
    void refused();
    void muroranPart();
};

void FeedRunsTest::pattern()
{
    FeedFiles feed = baseFeed();
    // S2 is a platform without a place of its own: its station P2 has one.
    feed[QStringLiteral("stops.txt")] =
        "stop_id,stop_name,stop_lat,stop_lon,parent_station,location_type\n"
        "S1,港,42.31,140.97,,0\nS2,本町のりば,,,P2,0\nP2,本町,42.32,140.98,,1\n"
        "S3,市役所前,42.33,,,0\nS4,駅前,42.34,140.99,,0\n";
    // T1 picks the pattern: a trip belongs if it calls at S1, S2, S3 and S4 in that order,
    // whatever its service. So EARLY of service H counts, while BACK and SHORT do not.
    feed[QStringLiteral("trips.txt")] = "route_id,service_id,trip_id,direction_id\n"
                                        "R1,W,T1,0\nR1,W,LATE,0\nR1,W,SHORT,0\nR1,W,BACK,1\n"
                                        "R1,H,EARLY,0\n";
    // LATE runs past midnight; SHORT leaves out S3; EARLY, first in time, gives no time at S3.
    feed[QStringLiteral("stop_times.txt")] =
        "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n"
        "T1,8:00:00,8:00:00,S1,1\nT1,8:05:00,8:06:00,S2,2\nT1,8:10:00,8:10:00,S3,3\n"
        "T1,8:15:00,8:15:00,S4,4\n"
        "LATE,23:55:00,23:55:00,S1,1\nLATE,24:00:00,24:00:00,S2,2\nLATE,24:05:00,24:05:00,S3,3\n"
        "LATE,24:10:00,24:10:00,S4,4\n"
        "SHORT,9:00:00,9:00:00,S1,1\nSHORT,9:05:00,9:05:00,S2,2\nSHORT,9:15:00,9:15:00,S4,3\n"
        "BACK,9:00:00,9:00:00,S4,1\nBACK,9:05:00,9:05:00,S3,2\nBACK,9:10:00,9:10:00,S2,3\n"
        "BACK,9:15:00,9:15:00,S1,4\n"
        "EARLY,7:15:00,7:15:00,S4,4\nEARLY,7:00:00,7:00:00,S1,1\nEARLY,7:05:00,7:05:00,S2,2\n"
        "EARLY,,,S3,3\n";
    QTemporaryDir dir;
    writeFeed(dir.path(), feed);
    const FeedRuns runs = FeedRuns::read(dir.path(), QStringLiteral("T1"));
    QVERIFY2(runs.error.ok(), qPrintable(runs.error.message()));
    const RunData& data = *runs.data;
    QCOMPARE(data.stops.size(), 4u);
    // Both the name and the place of S2 come from its station P2, not from 本町のりば.
    QCOMPARE(data.stops[1].name, QStringLiteral("本町"));
    QCOMPARE(data.stops[1].position->lat, 42.32);
    QVERIFY(!data.stops[2].position); // a latitude without a longitude is no place
    QStringList ids;
    for (const RunTrip& trip : data.trips)
        ids << trip.id;
    // Runs are ordered by their first time (7:00, 8:00, 23:55), not as trips.txt lists them.
    QCOMPARE(ids,
             (QStringList{QStringLiteral("EARLY"), QStringLiteral("T1"), QStringLiteral("LATE")}));
    QCOMPARE(data.trips[1].departure[1], std::optional<int>(8 * 3600 + 6 * 60));
    QCOMPARE(data.trips[1].arrival[1], std::optional<int>(8 * 3600 + 5 * 60));
    // Times are seconds that do not wrap at midnight: 24:10:00 is 87000, past the 86400 of a day,
    // so the times of LATE keep rising along the run.
    QCOMPARE(data.trips[2].arrival[3], std::optional<int>(24 * 3600 + 10 * 60));
    // The empty time at S3 stays empty instead of being filled in from its neighbours. The lines
    // of EARLY are out of order in the file, and stop_sequence is what puts S4 at index 3.
    QCOMPARE(data.trips[0].arrival[2], std::nullopt);
    QCOMPARE(data.trips[0].arrival[3], std::optional<int>(7 * 3600 + 15 * 60));
    // Gaps in the feed do not fail the read. They are told in the notes: the third stop without a
    // place, and one call without a time.
    const QString notes = runs.notes.join(u'\n');
    QVERIFY2(notes.contains(QStringLiteral("3 市役所前")), qPrintable(notes));
    QVERIFY2(notes.contains(QStringLiteral("時刻のない停車が 1")), qPrintable(notes));
    // What the file keeps reads back the same.
    const RunData::ReadResult back = RunData::read(data.write());
    QVERIFY2(back.data, qPrintable(back.error));
    QCOMPARE(back.data->trips[2].arrival, data.trips[2].arrival);
}

void FeedRunsTest::refused_data()
{
    QTest::addColumn<QString>("trip");
    QTest::addColumn<QByteArray>("stopTimes");
    // A part of the message that must be there, not the whole message.
    QTest::addColumn<QString>("error");
    const QByteArray header = "trip_id,arrival_time,departure_time,stop_id,stop_sequence\n";
    QTest::newRow("unknown trip") << "T9" << header + "T1,8:00:00,8:00:00,S1,1\n"
                                  << "T9";
    QTest::newRow("no stop times") << "T1" << header << "stop_times.txt";
    QTest::newRow("bad time") << "T1" << header + "T1,8時,8:00:00,S1,1\n"
                              << "8時";
}

void FeedRunsTest::refused()
{
    QFETCH(QString, trip);
    QFETCH(QByteArray, stopTimes);
    QFETCH(QString, error);
    FeedFiles feed = baseFeed();
    feed[QStringLiteral("stop_times.txt")] = stopTimes;
    QTemporaryDir dir;
    writeFeed(dir.path(), feed);
    const FeedRuns runs = FeedRuns::read(dir.path(), trip);
    // One unreadable time is enough to leave no data at all, not a partial set of runs.
    QVERIFY(!runs.data);
    QVERIFY2(runs.error.message().contains(error), qPrintable(runs.error.message()));
}

void FeedRunsTest::muroranPart()
{
    const FeedRuns runs =
        FeedRuns::read(QStringLiteral(MINATO_MURORAN_PART), QStringLiteral("101500_weekday_1"));
    QVERIFY2(runs.error.ok(), qPrintable(runs.error.message()));
    QCOMPARE(runs.data->stops.size(), 26u);
    QCOMPARE(runs.data->stops.front().name, QStringLiteral("室蘭フェリーターミナル"));
    QCOMPARE(runs.data->stopsWithoutPosition(), QStringList());
    QCOMPARE(runs.data->trips.size(), 2u);
    QCOMPARE(runs.data->trips[0].firstDeparture(), std::optional<int>(10 * 3600));
    // The last stop, 東町ターミナル, at 10:37 by the feed.
    QCOMPARE(formatRunTime(*runs.data->trips[0].arrival.back()), QStringLiteral("10:37:00"));
}

QTEST_GUILESS_MAIN(FeedRunsTest)
#include "feedruns_test.moc"
