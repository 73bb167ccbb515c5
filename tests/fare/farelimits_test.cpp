/*
 * Puts the same number to each place that enforces a size and expects one answer from them all. A
 * data row names a limit, a number and whether it is held, and edges() branches on the limit: rows
 * go through the table, the Hy3 reader and writer and the display plan, columns through FareRow,
 * and windows through the plan. If a limit changes, the numbers in edges_data() must change with
 * it.
 */
#include <fare/dispdataplan.h>
#include <fare/faretable.h>
#include <fare/hy3file.h>

#include "hy3bytes.h"

#include <QTest>

namespace {

enum class Limit { Rows, Columns, FareWindows };

} // namespace

// Lets the enum travel through addColumn and QFETCH. The macro has to stand outside the unnamed
// namespace.
Q_DECLARE_METATYPE(Limit)

// The route sizes at their edges: each is taken up to its last and refused
// one past it, alike by every type that holds it.
class FareLimitsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void edges_data();
    void edges();
};

void FareLimitsTest::edges_data()
{
    QTest::addColumn<Limit>("limit");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("held");
    QTest::newRow("row 1") << Limit::Rows << 1 << true;
    QTest::newRow("row 301") << Limit::Rows << 301 << true;
    QTest::newRow("row 302") << Limit::Rows << 302 << false;
    QTest::newRow("column 1") << Limit::Columns << 1 << true;
    QTest::newRow("column 150") << Limit::Columns << 150 << true;
    QTest::newRow("column 151") << Limit::Columns << 151 << false;
    QTest::newRow("fare window 1") << Limit::FareWindows << 1 << true;
    QTest::newRow("fare window 16") << Limit::FareWindows << 16 << true;
    QTest::newRow("fare window 17") << Limit::FareWindows << 17 << false;
}

void FareLimitsTest::edges()
{
    QFETCH(Limit, limit);
    QFETCH(int, n);
    QFETCH(bool, held);
    switch (limit) {
    case Limit::Rows: {
        QCOMPARE(FareTable::isRow(n), held);
        QCOMPARE(Hy3File::read(hy3bytes::file(n)).ok(), held);
        const std::vector<FareRow> stops(static_cast<std::size_t>(n));
        QCOMPARE(Hy3File::write(stops).ok(), held);
        // The fare is set only for a row that exists; the plan below is asked for row 302 all the
        // same and must leave window 1 empty.
        FareTable table;
        if (held)
            table.row(n).setCol(1, 40);
        QCOMPARE(DispDataPlan::make(table, n, 1, false, {}, QString()).window(1).has_value(), held);
        break;
    }
    case Limit::Columns: {
        QCOMPARE(FareRow::isColumn(n), held);
        FareRow row;
        // Setting column 151 must do nothing, and reading it gives 0 instead of the 7.
        row.setCol(n, 7);
        QCOMPARE(row.col(n), qint16(held ? 7 : 0));
        break;
    }
    case Limit::FareWindows: {
        FareTable table;
        // Filling 20 columns gives column 17 a fare of 170, so an empty window 17 is due to the
        // window limit and not to a missing fare.
        for (int c = 1; c <= 20; ++c)
            table.row(1).setCol(c, qint16(10 * c));
        QCOMPARE(DispDataPlan::make(table, 1, 1, false, {}, QString()).window(n).has_value(), held);
        break;
    }
    }
}

QTEST_GUILESS_MAIN(FareLimitsTest)
#include "farelimits_test.moc"
