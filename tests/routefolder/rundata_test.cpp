/*
 * Checks the table of a run: its stops, with position and radius, and its trips, with an arrival
 * and a departure time at a stop. Times are seconds from the start of the day and may pass 24
 * hours; a missing time, position or radius is an empty optional. read turns CSV bytes into this
 * data or into one error text, and write does the reverse. Once read, a trip is looked up by its
 * id or by the time of its first departure.
 */
#include <routefolder/rundata.h>

#include <QTest>

class RunDataTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void times_data();
    void times();
    void roundTrip();
    void readsColumnsInAnyOrder();
    void refused_data();
    void refused();
    void tripByFirstDeparture();
};

void RunDataTest::times_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds"); // -1: refused
    // 7:05:30 is 25200 + 300 + 30 = 25530 seconds.
    QTest::newRow("morning") << "7:05:30" << 7 * 3600 + 5 * 60 + 30;
    QTest::newRow("two-digit hour") << "08:00:00" << 8 * 3600;
    // The hour isn't held to 23: 25:10:00 is 90600 seconds, ten past one the next day, so times
    // keep rising through a trip that passes midnight.
    QTest::newRow("past midnight as a feed writes it") << "25:10:00" << 25 * 3600 + 600;
    QTest::newRow("no seconds") << "8:00" << -1;
    QTest::newRow("minutes past 59") << "8:60:00" << -1;
    QTest::newRow("sign") << "-1:00:00" << -1;
    // Only the hour may have a single digit; minutes need two.
    QTest::newRow("one-digit minutes") << "8:5:00" << -1;
    QTest::newRow("empty") << "" << -1;
}

void RunDataTest::times()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    const std::optional<int> parsed = parseRunTime(text);
    // -1 can stand for a refusal because a time with a sign is itself refused.
    QCOMPARE(parsed.value_or(-1), seconds);
    // Formatting writes the hour with two digits, so only texts of eight characters can come back
    // as they were; 7:05:30 has seven.
    if (parsed && text.size() == 8)
        QCOMPARE(formatRunTime(*parsed), text);
}

void RunDataTest::roundTrip()
{
    RunData data;
    // The names try the quoting, with a comma in one and blanks at both ends of another. The
    // second stop has neither position nor radius, and the third has negative coordinates.
    data.stops = {{QStringLiteral("駅前, 北口"), GeoPoint{42.3151234, 140.9741234}, 40.0},
                  {QStringLiteral("本町"), std::nullopt, std::nullopt},
                  {QStringLiteral(" 港 "), GeoPoint{-33.5, -70.25}, 0.04}};
    // Each trip has one time slot per stop: 29100 is 8:05:00, and 86400 + 600 is 24:10:00, past
    // midnight. The first stop has no arrival and the last no departure.
    data.trips = {{QStringLiteral("平日_0800"),
                   {std::nullopt, 29100, 86400 + 600},
                   {28800, 29160, std::nullopt}},
                  {QStringLiteral("b"), {}, {}}};
    // A trip without a single time still needs a slot for each of the three stops, as reading
    // gives it back in that form.
    data.trips[1].arrival.resize(3);
    data.trips[1].departure.resize(3);
    const RunData::ReadResult read = RunData::read(data.write());
    QVERIFY2(read.data, qPrintable(read.error));
    QCOMPARE(read.data->stops.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(read.data->stops[i].name, data.stops[i].name);
        QCOMPARE(read.data->stops[i].position.has_value(), data.stops[i].position.has_value());
        // Reading through an empty optional is undefined, so the coordinates are compared only
        // where a position was given; the line above has already matched the two sides.
        if (data.stops[i].position) {
            QCOMPARE(read.data->stops[i].position->lat, data.stops[i].position->lat);
            QCOMPARE(read.data->stops[i].position->lon, data.stops[i].position->lon);
        }
        QCOMPARE(read.data->stops[i].radius, data.stops[i].radius);
    }
    QCOMPARE(read.data->trips.size(), 2u);
    QCOMPARE(read.data->trips[0].id, data.trips[0].id);
    QCOMPARE(read.data->trips[0].arrival, data.trips[0].arrival);
    QCOMPARE(read.data->trips[0].departure, data.trips[0].departure);
    QCOMPARE(read.data->trips[1].departure, data.trips[1].departure);
    // The stop is named by its number, counted from 1, and its name: index 1 is stop 2.
    QCOMPARE(data.stopsWithoutPosition(), QStringList{QStringLiteral("2 本町")});
}

void RunDataTest::readsColumnsInAnyOrder()
{
    // The header alone places the columns. departure:A and arrival:A stand far apart yet make up
    // one trip, memo is unknown and passed over, and the name column may be left out.
    const QByteArray bytes = "\xEF\xBB\xBF"
                             "departure:A,memo,lon,stop,lat,arrival:A\r\n"
                             "8:00:00,x,140.97,1,42.31,\r\n"
                             "24:30:00,,140.98,2,42.32,24:29:00\r\n";
    const RunData::ReadResult read = RunData::read(bytes);
    QVERIFY2(read.data, qPrintable(read.error));
    QCOMPARE(read.data->stops.size(), 2u);
    QCOMPARE(read.data->stops[1].position->lat, 42.32);
    // 24:29:00 is 88140 seconds, a minute before the departure at that stop.
    QCOMPARE(read.data->trips[0].arrival[1], std::optional<int>(24 * 3600 + 29 * 60));
    QCOMPARE(read.data->trips[0].departure[0], std::optional<int>(8 * 3600));
    QCOMPARE(read.data->trips[0].firstDeparture(), std::optional<int>(8 * 3600));
}

void RunDataTest::refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    QTest::newRow("empty") << QByteArray() << "見出しの行がありません";
    QTest::newRow("no stop column")
        << QByteArray("name,lat,lon\nA,1,2\n") << "列 stop がありません";
    QTest::newRow("lat without lon") << QByteArray("stop,lat\n1,42\n") << "lat と lon";
    QTest::newRow("half a position")
        << QByteArray("stop,lat,lon\n1,42,\n") << "2 行目：緯度と経度の片方";
    QTest::newRow("latitude out of range")
        << QByteArray("stop,lat,lon\n1,95,140\n") << "2 行目：緯度・経度";
    QTest::newRow("bad time") << QByteArray("stop,departure:A\n1,8時\n") << "便 A の時刻";
    // Within one stop the arrival comes first: 8:01:00 may not be followed by a departure at
    // 8:00:00.
    QTest::newRow("departure before arrival")
        << QByteArray("stop,arrival:A,departure:A\n1,8:01:00,8:00:00\n") << "発車が到着より前";
    // Times are compared from stop to stop as well; a trip meant to pass midnight has to go on
    // with 24:00:00 and later.
    QTest::newRow("times running backwards")
        << QByteArray("stop,departure:A\n1,8:10:00\n2,8:05:00\n")
        << "停留所 2 の時刻が前の停留所より早く";
    // Stop numbers have to run from 1 without a gap, since the number gives the stop its place in
    // the list.
    QTest::newRow("a stop missing") << QByteArray("stop\n1\n3\n") << "停留所 2 の行がありません";
    QTest::newRow("a stop twice") << QByteArray("stop\n1\n1\n") << "3 行目：停留所 1 が二度";
    QTest::newRow("not a number") << QByteArray("stop\nx\n") << "2 行目：stop「x」";
    QTest::newRow("negative radius") << QByteArray("stop,radius\n1,-5\n") << "半径";
    QTest::newRow("not UTF-8") << QByteArray("stop,name\n1,\x93\x77\n") << "2 行目：UTF-8";
    QTest::newRow("quote never closed") << QByteArray("stop,name\n1,\"abc\n") << "引用符";
    QTest::newRow("column twice") << QByteArray("stop,lat,lat,lon\n") << "列 lat が二つ";
}

void RunDataTest::refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    const RunData::ReadResult read = RunData::read(bytes);
    QVERIFY(!read.data);
    QVERIFY2(read.error.contains(error), qPrintable(read.error));
}

void RunDataTest::tripByFirstDeparture()
{
    const RunData::ReadResult read = RunData::read(
        "stop,arrival:T1,departure:T1,arrival:T2,departure:T2\n1,,,,\n2,8:00:00,8:00:30,9:15:00,9:15:00\n");
    QVERIFY2(read.data, qPrintable(read.error));
    QCOMPARE(read.data->trip(QStringLiteral("T2")), &read.data->trips[1]);
    // A time without seconds is accepted here, although parseRunTime refuses it.
    QCOMPARE(read.data->trip(QStringLiteral("9:15")), &read.data->trips[1]);
    // T1 has no times at stop 1, so its first departure is the one at stop 2, 8:00:30. The leading
    // zero doesn't matter.
    QCOMPARE(read.data->trip(QStringLiteral("08:00:30")), &read.data->trips[0]);
    QCOMPARE(read.data->trip(QStringLiteral("8:01")), nullptr);
    // Two trips leaving at one time: only their ids choose.
    const RunData::ReadResult twice = RunData::read(
        "stop,arrival:A,departure:A,arrival:B,departure:B\n1,,7:50:00,,7:50:00\n2,8:00:00,,8:05:00,\n");
    QVERIFY2(twice.data, qPrintable(twice.error));
    // Null here means that the time fits more than one trip, not that it fits none; tripsFor
    // returns both, so a caller can tell the two cases apart.
    QCOMPARE(twice.data->trip(QStringLiteral("7:50")), nullptr);
    QCOMPARE(twice.data->tripsFor(QStringLiteral("7:50")).size(), 2u);
    QCOMPARE(twice.data->trip(QStringLiteral("B")), &twice.data->trips[1]);
}

QTEST_GUILESS_MAIN(RunDataTest)
#include "rundata_test.moc"
