/*
 * Runs the fill tools on small fare tables and compares whole tables, not single cells. Rows are
 * built from a list of ticket numbers, one tool changes them in place, and the fares are turned
 * into text, so that a window left at its starting value stands out from one that was filled.
 * Slots ending in _data supply the cases for the slot of the same name. The tests share no state,
 * so they can run in any order. Ticket numbering and the parsing of a typed fare list are checked
 * here too.
 */
#include <editor/filltools.h>

#include <QTest>

#include <vector>

// QTest carries test columns as meta types, and the fare lists below travel in a column of this
// type.
Q_DECLARE_METATYPE(QList<qint16>)

namespace {

// Rows with the given ticket numbers and every fare window at -7, so that a
// cell the tool must not touch shows.
std::vector<FareRow> rowsWithTickets(const QList<int>& tickets)
{
    std::vector<FareRow> rows;
    for (int t : tickets) {
        FareRow row;
        row.SeiriNum = qint16(t);
        for (int c = 1; c <= 16; ++c)
            row.setCol(c, -7);
        // Column 17 lies just past the sixteen windows the tools may fill. Its different value, 3,
        // shows a tool that runs one column too far.
        row.setCol(17, 3);
        rows.push_back(row);
    }
    return rows;
}

// The fare windows of every row, one text per row: "a b c ...".
QStringList fares(const std::vector<FareRow>& rows, int windows)
{
    QStringList lines;
    for (const FareRow& row : rows) {
        QStringList cells;
        for (int c = 1; c <= windows; ++c)
            cells << QString::number(row.col(c));
        lines << cells.join(u' ');
    }
    return lines;
}

} // namespace

class FillToolsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The result is the running maximum of the tickets: for 1, 3, 2, 4 the third stop gets 3,
    // because 3 was issued before it, and the fourth raises it to 4. Leading zeros stay 0 until
    // the first ticket is issued.
    void issued_data()
    {
        QTest::addColumn<QList<int>>("tickets");
        QTest::addColumn<QList<int>>("issued");
        QTest::newRow("one per stop") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
        QTest::newRow("last stop issues none") << QList<int>{1, 2, 2} << QList<int>{1, 2, 2};
        QTest::newRow("a drop keeps the highest")
            << QList<int>{1, 3, 2, 4} << QList<int>{1, 3, 3, 4};
        QTest::newRow("no ticket yet") << QList<int>{0, 0, 1} << QList<int>{0, 0, 1};
    }
    void issued()
    {
        QFETCH(QList<int>, tickets);
        QFETCH(QList<int>, issued);
        const std::vector<int> got = filltools::issuedTickets(rowsWithTickets(tickets));
        QCOMPARE(QList<int>(got.begin(), got.end()), issued);
    }

    // A row is filled from window 1 up to the highest ticket issued so far. The third row repeats
    // ticket 2, so its windows 1 and 2 get 220 and window 3 keeps -7.
    void uniform()
    {
        std::vector<FareRow> rows = rowsWithTickets({1, 2, 2, 3});
        filltools::uniformFare(rows, 220);
        QCOMPARE(fares(rows, 4),
                 (QStringList{QStringLiteral("220 -7 -7 -7"), QStringLiteral("220 220 -7 -7"),
                              QStringLiteral("220 220 -7 -7"), QStringLiteral("220 220 220 -7")}));
        QCOMPARE(rows[0].col(17), qint16(3));
    }

    // The place in the fare list is the distance in rows from the stop that issued the window's
    // ticket. With tickets 1, 2, 3 the third row takes the third fare, 200, for window 1, the
    // second for window 2 and the first for window 3.
    void sections_data()
    {
        QTest::addColumn<QList<int>>("tickets");
        QTest::addColumn<QList<qint16>>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("triangle") << QList<int>{1, 2, 3} << QList<qint16>{100, 150, 200}
                                  << QStringList{QStringLiteral("100 -7 -7"),
                                                 QStringLiteral("150 100 -7"),
                                                 QStringLiteral("200 150 100")};
        // Distances past the end of the list take its last fare: in the fourth row, window 1 is
        // three stops away but gets 150.
        QTest::newRow("last fare for longer rides")
            << QList<int>{1, 2, 3, 4} << QList<qint16>{100, 150}
            << QStringList{QStringLiteral("100 -7 -7 -7"), QStringLiteral("150 100 -7 -7"),
                           QStringLiteral("150 150 100 -7"), QStringLiteral("150 150 150 100")};
        QTest::newRow("a stop issuing no ticket still counts")
            << QList<int>{1, 1, 2} << QList<qint16>{100, 150, 200}
            << QStringList{QStringLiteral("100 -7"), QStringLiteral("150 -7"),
                           QStringLiteral("200 100")};
        // Tickets 1 and 2 both come from the first stop, so windows 1 and 2 carry the same fare in
        // both rows.
        QTest::newRow("two tickets at once")
            << QList<int>{2, 3} << QList<qint16>{100, 150}
            << QStringList{QStringLiteral("100 100 -7"), QStringLiteral("150 150 100")};
        QTest::newRow("empty list changes nothing")
            << QList<int>{1, 2} << QList<qint16>{}
            << QStringList{QStringLiteral("-7 -7"), QStringLiteral("-7 -7")};
    }
    void sections()
    {
        QFETCH(QList<int>, tickets);
        QFETCH(QList<qint16>, list);
        QFETCH(QStringList, expected);
        std::vector<FareRow> rows = rowsWithTickets(tickets);
        filltools::sectionFares(rows, list);
        // The number of windows compared comes from the first expected text: "100 -7 -7" has two
        // blanks, so three windows. A case therefore needs at least one row, with the same number
        // of windows in all its rows.
        QCOMPARE(fares(rows, int(expected.first().count(u' ')) + 1), expected);
    }

    // Ticket 20 is issued in the last row, yet filling stops at window 16. Window 1 is 19 stops
    // away and gets 100 + 19; window 16 is 4 stops away and gets 100 + 4.
    void sectionsBeyondSixteenStops()
    {
        QList<int> tickets;
        for (int t = 1; t <= 20; ++t)
            tickets << t;
        std::vector<FareRow> rows = rowsWithTickets(tickets);
        QList<qint16> list;
        for (int k = 0; k < 25; ++k)
            list << qint16(100 + k);
        filltools::sectionFares(rows, list);
        QCOMPARE(rows[19].col(1), qint16(119));
        QCOMPARE(rows[19].col(16), qint16(104));
        QCOMPARE(rows[19].col(17), qint16(3));
    }

    void numbering_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("from 1") << 1 << QList<int>{1, 2, 3};
        QTest::newRow("from 5") << 5 << QList<int>{5, 6, 7};
        // 32767 is the largest qint16. The third row would need 32768 and repeats the limit
        // instead of wrapping to a negative number.
        QTest::newRow("held at the top") << 32766 << QList<int>{32766, 32767, 32767};
    }
    void numbering()
    {
        QFETCH(int, start);
        QFETCH(QList<int>, expected);
        std::vector<FareRow> rows = rowsWithTickets({0, 0, 0});
        filltools::numberTickets(rows, start);
        QList<int> got;
        for (const FareRow& row : rows)
            got << row.SeiriNum;
        QCOMPARE(got, expected);
    }

    // Blanks, the ASCII comma, 、 and ， all part the numbers. One bad item refuses the whole list:
    // -1 is the lowest fare taken, and 40000 does not fit a qint16.
    void fareList_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QList<qint16>>("fares");
        QTest::newRow("blanks") << QStringLiteral(" 170 190  210 ") << true
                                << QList<qint16>{170, 190, 210};
        QTest::newRow("commas and 、")
            << QStringLiteral("170,190、210，230") << true << QList<qint16>{170, 190, 210, 230};
        QTest::newRow("negative") << QStringLiteral("-1 0") << true << QList<qint16>{-1, 0};
        QTest::newRow("below no fare") << QStringLiteral("170 -5") << false << QList<qint16>{};
        QTest::newRow("too large") << QStringLiteral("170 40000") << false << QList<qint16>{};
        QTest::newRow("words") << QStringLiteral("170 円") << false << QList<qint16>{};
        // Blanks alone give no result at all, not an empty list.
        QTest::newRow("empty") << QStringLiteral("  ") << false << QList<qint16>{};
    }
    void fareList()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QList<qint16>, fares);
        const auto got = filltools::parseFareList(text);
        QCOMPARE(got.has_value(), ok);
        // The optional may be read only when it holds a list. A mismatch with ok has already left
        // the test at the comparison above.
        if (ok)
            QCOMPARE(*got, fares);
    }
};

// No window is opened, so the test runs without a GUI application. The moc output is included
// below because the class is declared in a source file.
QTEST_GUILESS_MAIN(FillToolsTest)
#include "filltools_test.moc"
