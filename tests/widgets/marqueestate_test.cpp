#include <widgets/marqueestate.h>

#include <QTest>

class MarqueeStateTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pausesUntilReleased();
    void passEnds_data();
    void passEnds();
    void fractionalStepsAccumulate();
    void wholeFramesEndWhereStepsEnd();
};

void MarqueeStateTest::pausesUntilReleased()
{
    MarqueeState m(486, 432);
    QVERIFY(m.isPausing());
    QVERIFY(!m.step(200));
    QCOMPARE(m.position(), 0.0);
    m.endPause();
    QVERIFY(!m.step(200));
    QCOMPARE(m.position(), -1.0);
}

void MarqueeStateTest::passEnds_data()
{
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<int>("steps");
    // The pass ends on the step that takes the left edge to −(strip + window).
    QTest::newRow("1 px a step, 486 strip") << 200 << 486 << 918;
    QTest::newRow("10 px a step, 486 strip") << 2000 << 486 << 92;
    QTest::newRow("3 px a step, 1620 strip") << 600 << 1620 << 684;
}

void MarqueeStateTest::passEnds()
{
    QFETCH(int, speed);
    QFETCH(int, stripWidth);
    QFETCH(int, steps);
    MarqueeState m(stripWidth, 432);
    for (int pass = 0; pass < 2; ++pass) {
        m.endPause();
        for (int i = 1; i < steps; ++i)
            QVERIFY2(!m.step(qint16(speed)), qPrintable(QString::number(i)));
        QVERIFY(m.step(qint16(speed)));
        QCOMPARE(m.position(), 0.0);
        QVERIFY(m.isPausing());
    }
}

void MarqueeStateTest::fractionalStepsAccumulate()
{
    MarqueeState m(486, 432);
    m.endPause();
    for (int i = 0; i < 400; ++i)
        m.step(5);
    QCOMPARE(m.position(), -10.0);
    // A changed speed applies from the next step.
    m.step(400);
    QCOMPARE(m.position(), -12.0);
}

void MarqueeStateTest::wholeFramesEndWhereStepsEnd()
{
    // A frame of 3 pixels at a time ends the pass at the same place as steps
    // of a hundredth of that: once the strip and a window of blank are gone.
    MarqueeState frames(486, 432), steps(486, 432);
    frames.endPause();
    steps.endPause();
    int frameCount = 0;
    while (!frames.advance(3))
        ++frameCount;
    QCOMPARE(frameCount, 305); // 306 × 3 = 918 = 486 + 432
    QCOMPARE(frames.position(), 0.0);
    QVERIFY(frames.isPausing());
    int stepCount = 0;
    while (!steps.step(6))
        ++stepCount;
    QCOMPARE(stepCount, 30599);
    QVERIFY(!frames.advance(3));
    QCOMPARE(frames.position(), 0.0);
}

QTEST_GUILESS_MAIN(MarqueeStateTest)
#include "marqueestate_test.moc"
