#include <widgets/chimeilayout.h>

#include <QTest>

class ChimeiLayoutTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layout_data();
    void layout();
    void cells_data();
    void cells();
};

void ChimeiLayoutTest::layout_data()
{
    // Names and types here have to match the QFETCH lines in layout(), and rows stream their
    // values in this order; a mismatch shows up at run time, not when compiling.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<int>("k");
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("x0");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("scrolls");

    // bytes, prefix | k, n, x0, pitch, strip width, scrolls
    QTest::newRow("empty") << 0 << false << 0 << 0 << 0 << 0 << 432 << false;
    QTest::newRow("one half-width") << 1 << false << 0 << 1 << 0 << 0 << 432 << false;
    QTest::newRow("1") << 2 << false << 1 << 2 << 188 << 0 << 432 << false;
    QTest::newRow("1 and a half") << 3 << false << 1 << 3 << 188 << 0 << 432 << false;
    // The row is centred: the second character starts at 81 + 216 = 297, and 297 + 54 = 351 leaves
    // 81 on the right as well.
    QTest::newRow("2") << 4 << false << 2 << 4 << 81 << 216 << 432 << false;
    QTest::newRow("3") << 6 << false << 3 << 6 << 54 << 135 << 432 << false;
    QTest::newRow("4") << 8 << false << 4 << 8 << 27 << 108 << 432 << false;
    QTest::newRow("5") << 10 << false << 5 << 10 << 27 << 81 << 432 << false;
    QTest::newRow("6") << 12 << false << 6 << 12 << 0 << 75 << 432 << false;
    QTest::newRow("7") << 14 << false << 7 << 14 << 0 << 62 << 432 << false;
    QTest::newRow("8") << 16 << false << 8 << 16 << 0 << 54 << 432 << false;
    QTest::newRow("8 and a half") << 17 << false << 8 << 17 << 0 << 54 << 432 << false;
    // Eight pairs fill 432 exactly and stand still; 9 × 54 = 486 exceeds it, so the strip grows
    // and scrolls.
    QTest::newRow("9") << 18 << false << 9 << 18 << 0 << 54 << 486 << true;
    QTest::newRow("30") << 60 << false << 30 << 60 << 0 << 54 << 1620 << true;

    QTest::newRow("prefix empty") << 0 << true << 0 << 0 << 0 << 0 << 432 << false;
    QTest::newRow("prefix one half-width") << 1 << true << 0 << 1 << 0 << 0 << 432 << false;
    QTest::newRow("prefix 1") << 2 << true << 1 << 6 << 242 << 0 << 432 << false;
    QTest::newRow("prefix 2") << 4 << true << 2 << 8 << 162 << 162 << 432 << false;
    QTest::newRow("prefix 3") << 6 << true << 3 << 10 << 135 << 108 << 432 << false;
    QTest::newRow("prefix 4") << 8 << true << 4 << 12 << 135 << 71 << 432 << false;
    QTest::newRow("prefix 5") << 10 << true << 5 << 14 << 108 << 67 << 432 << false;
    QTest::newRow("prefix 6") << 12 << true << 6 << 16 << 108 << 54 << 432 << false;
    // The prefix takes 108, so 108 + 7 × 54 = 486 already scrolls at seven pairs. The odd byte in
    // the next row raises n but not the width.
    QTest::newRow("prefix 7") << 14 << true << 7 << 18 << 108 << 54 << 486 << true;
    QTest::newRow("prefix 7 and a half") << 15 << true << 7 << 19 << 108 << 54 << 486 << true;
    QTest::newRow("prefix 8") << 16 << true << 8 << 20 << 108 << 54 << 540 << true;
    QTest::newRow("prefix 30") << 60 << true << 30 << 64 << 108 << 54 << 1728 << true;
}

void ChimeiLayoutTest::layout()
{
    QFETCH(int, bytes);
    QFETCH(bool, prefix);
    QFETCH(int, k);
    QFETCH(int, n);
    QFETCH(int, x0);
    QFETCH(int, pitch);
    QFETCH(int, width);
    QFETCH(bool, scrolls);
    const ChimeiLayout l = chimeiLayout(bytes, prefix);
    QCOMPARE(l.k, k);
    QCOMPARE(l.n, n);
    QCOMPARE(l.x0, x0);
    QCOMPARE(l.pitch, pitch);
    QCOMPARE(l.stripWidth, width);
    QCOMPARE(l.scrolls(), scrolls);
}

void ChimeiLayoutTest::cells_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("lengths");
    // 駅 is 89 77 in code page 932, ｱ the single byte B1.
    QTest::newRow("empty") << QByteArray() << QList<int>{};
    QTest::newRow("full-width") << QByteArray("\x89\x77\x89\x77") << QList<int>{2, 2};
    QTest::newRow("odd half-width before full-width")
        << QByteArray("a\x89\x77") << QList<int>{1, 2};
    QTest::newRow("pair, then odd") << QByteArray("abc\x89\x77") << QList<int>{2, 1, 2};
    QTest::newRow("half-width kana pair") << QByteArray("\xB1\xB1") << QList<int>{2};
    QTest::newRow("lead byte cut off") << QByteArray("a\x89") << QList<int>{1, 1};
}

void ChimeiLayoutTest::cells()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, lengths);
    QList<ChimeiCell> expected;
    qint32 start = 0;
    for (int length : lengths) {
        expected.append({start, length});
        start += length;
    }
    QCOMPARE(chimeiCells(bytes), expected);
}

QTEST_GUILESS_MAIN(ChimeiLayoutTest)
#include "chimeilayout_test.moc"
