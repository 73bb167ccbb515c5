/*
 * Checks, as plain arithmetic, how far and how often scrolling text moves for a display scale and
 * refresh rate. Each row of pace_data() holds one scale and rate with the expected result; pace()
 * compares all three fields and then works out the speed from the row. A step moves unit device
 * pixels once in the given number of refreshes, and periodNs is the time between steps.
 */
#include <widgets/scrollpace.h>

#include <QTest>

class ScrollPaceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pace_data()
    {
        QTest::addColumn<double>("devicePerPanel");
        QTest::addColumn<double>("refreshHz");
        QTest::addColumn<int>("frames");
        QTest::addColumn<int>("unit");
        QTest::addColumn<qint64>("periodNs");
        // 60 Hz: 2 pixels a frame, 120 pixels a second at speed 1.
        QTest::newRow("100 % at 60 Hz") << 1.0 << 60.0 << 1 << 2 << qint64(16'666'667);
        QTest::newRow("unknown rate counts as 60 Hz") << 1.0 << 0.0 << 1 << 2 << qint64(16'666'667);
        QTest::newRow("100 % at 50 Hz") << 1.0 << 50.0 << 1 << 2 << qint64(20'000'000);
        QTest::newRow("100 % at 144 Hz") << 1.0 << 144.0 << 1 << 1 << qint64(6'944'444);
        // One pixel at each refresh would be 240 pixels a second; waiting two refreshes halves
        // that to 120 and makes the period 2 / 240 s = 8 333 333 ns.
        QTest::newRow("100 % at 240 Hz: every second frame")
            << 1.0 << 240.0 << 2 << 1 << qint64(8'333'333);
        QTest::newRow("100 % at 360 Hz: every third frame")
            << 1.0 << 360.0 << 3 << 1 << qint64(8'333'333);
        QTest::newRow("150 % at 60 Hz") << 1.5 << 60.0 << 1 << 3 << qint64(16'666'667);
        QTest::newRow("200 % at 60 Hz") << 2.0 << 60.0 << 1 << 3 << qint64(16'666'667);
        QTest::newRow("200 % at 240 Hz") << 2.0 << 240.0 << 1 << 1 << qint64(4'166'667);
        QTest::newRow("300 % at 60 Hz") << 3.0 << 60.0 << 1 << 5 << qint64(16'666'667);
        QTest::newRow("400 % at 60 Hz") << 4.0 << 60.0 << 1 << 7 << qint64(16'666'667);
        QTest::newRow("200 % at 30 Hz") << 2.0 << 30.0 << 1 << 7 << qint64(33'333'333);
        // One refresh lasts 100 ms here, so the upper limit sets the period.
        QTest::newRow("a 10 Hz screen is paced at 40 ms")
            << 1.0 << 10.0 << 1 << 10 << qint64(40'000'000);
        // Two refreshes last only 2 ms here, so the lower limit sets the period.
        QTest::newRow("a 1000 Hz screen is paced at 4 ms or more")
            << 4.0 << 1000.0 << 2 << 1 << qint64(4'000'000);
    }

    void pace()
    {
        QFETCH(double, devicePerPanel);
        QFETCH(double, refreshHz);
        QFETCH(int, frames);
        QFETCH(int, unit);
        QFETCH(qint64, periodNs);
        const scrollpace::Pace p = scrollpace::pace(devicePerPanel, refreshHz);
        QCOMPARE(p.frames, frames);
        QCOMPARE(p.unitPixels, unit);
        QCOMPARE(p.periodNs, periodNs);
        // Speed 1 stays near two characters a second on the panel.
        const double rate = refreshHz > 0 ? refreshHz : 60;
        // Dividing by the scale turns device pixels into panel pixels: at 150 % and 60 Hz, 3 × 60
        // / 1 / 1.5 = 120.
        const double panelPerSecond = unit * rate / frames / devicePerPanel;
        QVERIFY2(panelPerSecond >= 60 && panelPerSecond <= 150,
                 qPrintable(QString::number(panelPerSecond)));
    }
};

QTEST_GUILESS_MAIN(ScrollPaceTest)
#include "scrollpace_test.moc"
