/*
 * Checks the arithmetic that turns pixels into twips and back, and the rules that decide whether a
 * window can still be reached and where it is moved to fit an area. Nearly all cases are rows of a
 * table: Qt Test runs a test once for each row its _data() partner adds, and QFETCH picks the
 * values by column name, so names and types must agree in both. Many rows come in pairs on either
 * side of a limit, so a change of one pixel shows.
 */
#include <reslib/twips.h>
#include <reslib/windowreach.h>

#include <QTest>

#include <limits>

class WindowReachTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void twipsSaturate_data()
    {
        QTest::addColumn<int>("pixels");
        QTest::addColumn<int>("units");
        constexpr int most = std::numeric_limits<int>::max();
        constexpr int least = std::numeric_limits<int>::min();
        QTest::newRow("zero") << 0 << 0;
        QTest::newRow("on screen") << 300 << 4500;
        QTest::newRow("left of the screen") << -20 << -300;
        // A pixel is 15 units. 2147483647 / 15 is cut to 143165576, and that times 15 is
        // 2147483640, which still fits. One pixel more would be 2147483655, so the next row
        // expects the largest int in place of an overflow.
        QTest::newRow("largest exact") << most / 15 << most / 15 * 15;
        QTest::newRow("past the top") << most / 15 + 1 << most;
        QTest::newRow("int max") << most << most;
        // -143165577 times 15 is -2147483655, 7 below the smallest int, so the result stops at
        // that int.
        QTest::newRow("past the bottom") << least / 15 - 1 << least;
        QTest::newRow("int min") << least << least;
    }
    void twipsSaturate()
    {
        QFETCH(int, pixels);
        QFETCH(int, units);
        QCOMPARE(twips::fromPixels(pixels), units);
    }

    void twipsToPixelsAtTheLimits()
    {
        // The exact quotient is about -143165576.53, so cutting towards zero would give the wrong
        // last digit. The row for -23 shows the same at small size: -1.53 becomes -2.
        QCOMPARE(twips::toPixels(std::numeric_limits<int>::min()), -143165577);
        QCOMPARE(twips::toPixels(std::numeric_limits<int>::max()), 143165576);
        QCOMPARE(twips::toPixels(22), 1);
        QCOMPARE(twips::toPixels(-23), -2);
        // The pixels of the lowest position are past it again: saturated.
        QCOMPARE(twips::fromPixels(twips::toPixels(std::numeric_limits<int>::min())),
                 std::numeric_limits<int>::min());
    }

    void reachable_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<int>("titleBar");
        QTest::addColumn<bool>("reachable");
        // One screen of 1280 × 800 with a 30-pixel panel at its bottom.
        QTest::newRow("on screen") << QRect(100, 100, 353, 200) << 22 << true;
        QTest::newRow("bottom-right corner") << QRect(927, 570, 353, 200) << 22 << true;
        // 748 + 22 = 770, the bottom of the usable area. The rest of the frame hangs below it,
        // which does not matter: the title bar decides.
        QTest::newRow("title bar just inside at the bottom")
            << QRect(100, 748, 353, 200) << 22 << true;
        QTest::newRow("title bar one row into the panel")
            << QRect(100, 749, 353, 200) << 22 << false;
        QTest::newRow("above the top") << QRect(100, -1, 353, 200) << 22 << false;
        // 1280 - 1236 leaves 44 columns on the first screen. At y = 650 the second screen, which
        // ends at 600, cannot add to them.
        QTest::newRow("44 pixels left at the right") << QRect(1236, 650, 353, 100) << 22 << true;
        QTest::newRow("43 pixels left at the right") << QRect(1237, 650, 353, 100) << 22 << false;
        QTest::newRow("half on each screen") << QRect(1100, 100, 353, 200) << 22 << true;
        QTest::newRow("44 pixels left at the left") << QRect(-309, 100, 353, 200) << 22 << true;
        // This is the place toPixels() gives for the smallest int, so the sums must also hold for
        // such far positions.
        QTest::newRow("far off") << QRect(-143165577, -143165577, 353, 200) << 22 << false;
        QTest::newRow("on the second screen") << QRect(1500, 50, 353, 200) << 22 << true;
        QTest::newRow("in the gap beside the second screen")
            << QRect(1400, 700, 353, 200) << 22 << false;
        // Less than 44 pixels wide, yet reachable because the whole width is inside.
        QTest::newRow("narrow window wholly inside") << QRect(0, 0, 10, 10) << 22 << true;
        QTest::newRow("no title bar") << QRect(0, 0, 100, 100) << 0 << false;
        QTest::newRow("empty frame") << QRect() << 22 << false;
    }
    void reachable()
    {
        QFETCH(QRect, frame);
        QFETCH(int, titleBar);
        QFETCH(bool, reachable);
        const QList<QRect> areas{QRect(0, 0, 1280, 770), QRect(1280, 0, 1024, 600)};
        QCOMPARE(windowreach::isReachable(frame, titleBar, areas), reachable);
        // With no screens at all the answer is no, whatever the frame.
        QVERIFY(!windowreach::isReachable(frame, titleBar, {}));
    }

    void keptInside_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QPoint>("place");
        // An area of 1600 × 960 below a 40-pixel bar at the top.
        QTest::newRow("inside stays") << QRect(100, 100, 600, 300) << QPoint(100, 100);
        // 1000 + 600 = 1600 and 700 + 300 = 1000 are exactly the right and bottom edges, so
        // touching them is no reason to move.
        QTest::newRow("touching the corner stays")
            << QRect(1000, 700, 600, 300) << QPoint(1000, 700);
        QTest::newRow("one past the right") << QRect(1001, 100, 600, 300) << QPoint(1000, 100);
        QTest::newRow("past the bottom") << QRect(100, 900, 600, 300) << QPoint(100, 700);
        QTest::newRow("past both") << QRect(1500, 900, 600, 300) << QPoint(1000, 700);
        // Never right or down: a frame above or left of the area stays.
        QTest::newRow("left and above stay") << QRect(-50, 10, 600, 300) << QPoint(-50, 10);
        // Lining up the right edges would put x at 1600 - 2556 = -956; the move stops at the
        // area's left edge, 0.
        QTest::newRow("wider than the area") << QRect(300, 100, 2556, 300) << QPoint(0, 100);
        // Here y would be 1000 - 988 = 12, which is under the bar, so it stops at 40.
        QTest::newRow("taller than the area") << QRect(300, 500, 600, 988) << QPoint(300, 40);
    }
    void keptInside()
    {
        QFETCH(QRect, frame);
        QFETCH(QPoint, place);
        QCOMPARE(windowreach::keptInside(frame, QRect(0, 40, 1600, 960)), place);
    }
};

QTEST_GUILESS_MAIN(WindowReachTest)
#include "windowreach_test.moc"
