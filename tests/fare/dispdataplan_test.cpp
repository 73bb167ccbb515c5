/*
 * Checks which number or text each of the 16 fare windows gets for a row of the fare table. The
 * tests build a plan from makeTable(), a section number, the late-night flag and the info
 * settings, then turn it into one line with describe(), so an expected result reads as 16 entries
 * from window 1 to 16. Fares fill the windows from the section number upwards, and info numbers
 * are laid over them. The late-night doubling and the prefix mode are also tested alone, without a
 * plan.
 */
#include <fare/dispdataplan.h>

#include <QTest>

namespace {

// Row 2 of the table: Col(i) = 100 + 10 i, with -1 in window 3 and 16000 in
// window 4; ticket number 7; Col(20) = 55.
FareTable makeTable()
{
    // Rows, columns and windows count from 1. Column 20 lies past the 16 windows, so its 55 can
    // show up only through the column info.
    FareTable table;
    FareRow& row = table.row(2);
    for (int i = 1; i <= 16; ++i)
        row.setCol(i, qint16(100 + 10 * i));
    row.setCol(3, -1);
    row.setCol(4, 16000);
    row.setCol(20, 55);
    row.SeiriNum = 7;
    return table;
}

// An empty window becomes a dash and a text gets quotes, so the route text "7" could not pass for
// the number 7.
QString describe(const std::optional<WindowValue>& v)
{
    if (!v)
        return QStringLiteral("-");
    if (const int* n = std::get_if<int>(&*v))
        return QString::number(*n);
    return u'"' + std::get<QString>(*v) + u'"';
}

QString describe(const DispDataPlan& plan)
{
    QStringList parts;
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        parts.append(describe(plan.window(i)));
    return parts.join(u' ');
}

} // namespace

class DispDataPlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fares_data();
    void fares();
    void lateNightFare_data();
    void lateNightFare();
    void infoNumbers_data();
    void infoNumbers();
    void rowOutsideTableWritesNothing();
    void prefixMode();
};

void DispDataPlanTest::fares_data()
{
    // Section n leaves the windows below n empty. With section 5, windows 1 to 4 are blank and
    // window 5 shows column 5, which is 150; with 17 no window is left.
    QTest::addColumn<int>("sectionNo");
    QTest::addColumn<bool>("lateNight");
    QTest::addColumn<QString>("windows");
    QTest::newRow("section 1")
        << 1 << false
        << QStringLiteral("110 120 -1 16000 150 160 170 180 190 200 210 220 230 240 250 260");
    QTest::newRow("section 5") << 5 << false
                               << QStringLiteral(
                                      "- - - - 150 160 170 180 190 200 210 220 230 240 250 260");
    QTest::newRow("section 16") << 16 << false
                                << QStringLiteral("- - - - - - - - - - - - - - - 260");
    QTest::newRow("section 17") << 17 << false << QStringLiteral("- - - - - - - - - - - - - - - -");
    // Fares double, 110 to 220, while -1 is kept. 16000 gives 32000, still below the 16-bit top of
    // 32767.
    QTest::newRow("late night")
        << 1 << true
        << QStringLiteral("220 240 -1 32000 300 320 340 360 380 400 420 440 460 480 500 520");
}

void DispDataPlanTest::fares()
{
    QFETCH(int, sectionNo);
    QFETCH(bool, lateNight);
    QFETCH(QString, windows);
    const DispDataPlan plan = DispDataPlan::make(makeTable(), 2, qint16(sectionNo), lateNight, {},
                                                 QStringLiteral("00012"));
    QCOMPARE(describe(plan), windows);
}

void DispDataPlanTest::lateNightFare_data()
{
    // Only -1 is exempt from doubling, as -2 gives -4. 16383 doubles to 32766 and fits; 16384
    // would give 32768, so it stops at 32767 and does not wrap to a negative fare. -32768 stays at
    // the lower end.
    QTest::addColumn<int>("fare");
    QTest::addColumn<int>("shown");
    QTest::newRow("210") << 210 << 420;
    QTest::newRow("-1 stays") << -1 << -1;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("-2 doubles") << -2 << -4;
    QTest::newRow("largest that fits") << 16383 << 32766;
    QTest::newRow("clamped high") << 16384 << 32767;
    QTest::newRow("clamped at the top") << 32767 << 32767;
    QTest::newRow("clamped low") << -32768 << -32768;
}

void DispDataPlanTest::lateNightFare()
{
    QFETCH(int, fare);
    QFETCH(int, shown);
    QCOMPARE(DispDataPlan::lateNightFare(qint16(fare)), qint16(shown));
}

void DispDataPlanTest::infoNumbers_data()
{
    QTest::addColumn<InfoNumberSettings>("info");
    QTest::addColumn<QString>("windows");

    // The settings count windows from 0, so index 0 is window 1. That window is blank for section
    // 5, yet the info still writes to it. The row is 2, shown as 2, or as 1 when counting from 0.
    InfoNumberSettings stop;
    stop.stopOn = true;
    stop.stopWindowIndex = 0;
    QTest::newRow("stop order on window 1, below the section")
        << stop << QStringLiteral("2 - - - 150 160 170 180 190 200 210 220 230 240 250 260");
    stop.zeroBase = true;
    QTest::newRow("stop order from 0")
        << stop << QStringLiteral("1 - - - 150 160 170 180 190 200 210 220 230 240 250 260");

    InfoNumberSettings route;
    route.routeOn = true;
    route.routeWindowIndex = 15;
    // The route goes out as text, so its leading zeros survive; as a number it would be 12. Index
    // 15 is window 16, where it replaces 260.
    QTest::newRow("route text as entered")
        << route << QStringLiteral("- - - - 150 160 170 180 190 200 210 220 230 240 250 \"00012\"");

    // Two infos compete for each of two windows. On window 6 the ticket number 7 beats the stop
    // order 2, and on window 7 column 20 (index 19) with its 55 beats the route.
    InfoNumberSettings all;
    all.stopOn = true;
    all.stopWindowIndex = 5;
    all.seiriOn = true;
    all.seiriWindowIndex = 5;
    all.routeOn = true;
    all.routeWindowIndex = 6;
    all.colOn = true;
    all.colWindowIndex = 6;
    all.colIndex = 19;
    QTest::newRow("later info wins")
        << all << QStringLiteral("- - - - 150 7 55 180 190 200 210 220 230 240 250 260");
    // The table row above holds its own copy of the settings, so changing them here affects only
    // the rows that follow.
    all.colOn = false;
    QTest::newRow("ticket over stop, route over fare")
        << all << QStringLiteral("- - - - 150 7 \"00012\" 180 190 200 210 220 230 240 250 260");

    // The window indexes stay set, which shows that the switches alone decide.
    InfoNumberSettings unchecked = all;
    unchecked.stopOn = unchecked.seiriOn = unchecked.routeOn = unchecked.colOn = false;
    QTest::newRow("unchecked info writes nothing")
        << unchecked << QStringLiteral("- - - - 150 160 170 180 190 200 210 220 230 240 250 260");

    // Each info is on but has an index outside its range: window -1, window 16 (one past the last,
    // 15) and column -1. Window 1 stays blank, so the missing column does not write a 0 either.
    InfoNumberSettings outOfRange;
    outOfRange.stopOn = true;
    outOfRange.stopWindowIndex = -1;
    outOfRange.seiriOn = true;
    outOfRange.seiriWindowIndex = 16;
    outOfRange.colOn = true;
    outOfRange.colWindowIndex = 0;
    outOfRange.colIndex = -1;
    QTest::newRow("no window or column selected")
        << outOfRange << QStringLiteral("- - - - 150 160 170 180 190 200 210 220 230 240 250 260");
}

void DispDataPlanTest::infoNumbers()
{
    QFETCH(InfoNumberSettings, info);
    QFETCH(QString, windows);
    const DispDataPlan plan =
        DispDataPlan::make(makeTable(), 2, 5, false, info, QStringLiteral("00012"));
    QCOMPARE(describe(plan), windows);
}

void DispDataPlanTest::rowOutsideTableWritesNothing()
{
    // The info is on to show that a row outside the table blanks the whole plan, not just its
    // fares. 0 and 302 are the nearest numbers outside rows 1 to 301.
    InfoNumberSettings info;
    info.routeOn = true;
    const QString none = QStringLiteral("- - - - - - - - - - - - - - - -");
    QCOMPARE(describe(DispDataPlan::make(makeTable(), 0, 1, false, info, QStringLiteral("1"))),
             none);
    QCOMPARE(describe(DispDataPlan::make(makeTable(), 302, 1, false, info, QStringLiteral("1"))),
             none);
    // Windows outside 1 to 16 may be asked for and give no value.
    QVERIFY(!DispDataPlan().window(0));
    QVERIFY(!DispDataPlan().window(17));
}

void DispDataPlanTest::prefixMode()
{
    // Row 1 gives 0 even where the setting is 2; the later rows tried here return their setting
    // unchanged.
    QCOMPARE(tsugiwaModeForRow(1, 2), 0);
    QCOMPARE(tsugiwaModeForRow(2, 2), 2);
    QCOMPARE(tsugiwaModeForRow(2, 1), 1);
    QCOMPARE(tsugiwaModeForRow(20, 0), 0);
}

QTEST_GUILESS_MAIN(DispDataPlanTest)
#include "dispdataplan_test.moc"
