#include <fare/dispdataplan.h>
#include <fare/faretable.h>
#include <fare/hy3file.h>

#include "hy3bytes.h"

#include <QTest>

// The route sizes at their edges, through every type of the fare core that
// holds them: each must take the last one and refuse the next.
class FareLimitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rows_data();
    void rows();
    void columns_data();
    void columns();
    void fareWindows_data();
    void fareWindows();
};

void FareLimitsTest::rows_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("held");
    QTest::newRow("first") << 1 << true;
    QTest::newRow("last") << 301 << true;
    QTest::newRow("one past") << 302 << false;
}

void FareLimitsTest::rows()
{
    QFETCH(int, n);
    QFETCH(bool, held);
    QCOMPARE(FareTable::isRow(n), held);
    QCOMPARE(Hy3File::read(hy3bytes::file(n)).ok(), held);
    const std::vector<FareRow> stops(static_cast<std::size_t>(n));
    QCOMPARE(Hy3File::write(stops).ok(), held);

    FareTable table;
    if (held)
        table.row(n).setCol(1, 40);
    const DispDataPlan plan = DispDataPlan::make(table, n, 1, false, {}, QString());
    QCOMPARE(plan.window(1).has_value(), held);
}

void FareLimitsTest::columns_data()
{
    QTest::addColumn<int>("c");
    QTest::addColumn<bool>("held");
    QTest::newRow("first") << 1 << true;
    QTest::newRow("last") << 150 << true;
    QTest::newRow("one past") << 151 << false;
}

void FareLimitsTest::columns()
{
    QFETCH(int, c);
    QFETCH(bool, held);
    FareRow row;
    row.setCol(c, 7);
    QCOMPARE(row.col(c), qint16(held ? 7 : 0));
    QCOMPARE(FareRow::isColumn(c), held);
}

void FareLimitsTest::fareWindows_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<bool>("shown");
    QTest::newRow("first") << 1 << true;
    QTest::newRow("last") << 16 << true;
    QTest::newRow("one past") << 17 << false;
}

void FareLimitsTest::fareWindows()
{
    QFETCH(int, i);
    QFETCH(bool, shown);
    FareTable table;
    for (int c = 1; c <= 20; ++c)
        table.row(1).setCol(c, qint16(10 * c));
    const DispDataPlan plan = DispDataPlan::make(table, 1, 1, false, {}, QString());
    QCOMPARE(plan.window(i).has_value(), shown);
}

QTEST_GUILESS_MAIN(FareLimitsTest)
#include "farelimits_test.moc"
