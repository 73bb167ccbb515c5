#include <control/scrollbarpair.h>

#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

class ScrollBarPairTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAtTheSmallestValues();
    void boxesShowTheValuesBeforeTheyAreTold_data();
    void boxesShowTheValuesBeforeTheyAreTold();
};

void ScrollBarPairTest::startsAtTheSmallestValues()
{
    QWidget frame;
    ScrollBarPair pair(&frame);
    QCOMPARE(pair.speed(), 1);
    QCOMPARE(pair.startWait(), 0);
    QCOMPARE(pair.valueBox(0)->text(), QStringLiteral("1"));
    QCOMPARE(pair.valueBox(1)->text(), QStringLiteral("0"));
    QCOMPARE(pair.bar(0)->minimum(), 1);
    QCOMPARE(pair.bar(0)->maximum(), 2000);
    QCOMPARE(pair.bar(1)->minimum(), 0);
    QCOMPARE(pair.bar(1)->maximum(), 3000);
    // Each bar is named after its caption for screen readers.
    QCOMPARE(pair.bar(0)->accessibleName(), QStringLiteral("ｽｸﾛｰﾙ速度"));
    QCOMPARE(pair.bar(1)->accessibleName(), QStringLiteral("ｽｸﾛｰﾙ間隔"));
    QCOMPARE(pair.caption(1)->text(), QStringLiteral("ｽｸﾛｰﾙ間隔"));
    // The parts keep their places in the holding frame.
    QCOMPARE(pair.pos(), QPoint(0, 0));
    QCOMPARE(pair.bar(1)->geometry(), QRect(9, 60, 94, 12));
}

void ScrollBarPairTest::boxesShowTheValuesBeforeTheyAreTold_data()
{
    QTest::addColumn<int>("bar");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("startWait");
    QTest::newRow("speed") << 0 << 500 << 500 << 0;
    QTest::newRow("speed above the range") << 0 << 2500 << 2000 << 0;
    QTest::newRow("pause") << 1 << 1500 << 1 << 1500;
    QTest::newRow("pause at the largest") << 1 << 3000 << 1 << 3000;
}

void ScrollBarPairTest::boxesShowTheValuesBeforeTheyAreTold()
{
    QFETCH(int, bar);
    QFETCH(int, value);
    QFETCH(int, speed);
    QFETCH(int, startWait);
    ScrollBarPair pair(nullptr);
    QStringList boxesWhenTold;
    QList<QPair<int, int>> told;
    connect(&pair, &ScrollBarPair::valuesChanged, this, [&](int s, int w) {
        told.append({s, w});
        boxesWhenTold = {pair.valueBox(0)->text(), pair.valueBox(1)->text()};
    });
    pair.bar(bar)->setValue(value);
    QCOMPARE(told, (QList<QPair<int, int>>{{speed, startWait}}));
    QCOMPARE(boxesWhenTold, (QStringList{QString::number(speed), QString::number(startWait)}));
}

QTEST_MAIN(ScrollBarPairTest)
#include "scrollbarpair_test.moc"
