/*
 * Checks the way of cells between the clipboard and the fare table. Text is parsed into a grid of
 * cells, the grid is laid over the rows from a starting cell, and a block of rows can be copied
 * back into a grid. A paste hands back the changed rows together with the counts of cells it
 * refused or had no room for, and the test puts those rows into its own table. Columns are the
 * model's: 0 is the name, 1 the ticket, and fare window c is column c + 1.
 */
#include <editor/farecolumns.h>
#include <editor/farepaste.h>
#include <editor/tsv.h>

#include <QTest>

using Grid = QList<QStringList>;

namespace {

std::vector<FareRow> table(int rows)
{
    std::vector<FareRow> made(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
        made[std::size_t(r)].Chimei = QStringLiteral("停%1").arg(r + 1);
        made[std::size_t(r)].SeiriNum = qint16(r + 1);
        // A value tells where it came from: 1003 is window 3 of the row with index 1. This fits a
        // qint16 up to row index 32; the test with more rows looks at counts only.
        for (int c = 1; c <= 150; ++c)
            made[std::size_t(r)].setCol(c, qint16(r * 1000 + c));
    }
    return made;
}

} // namespace

class PasteTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Grid>("cells");
        // Empty text has no rows, not one row with an empty cell.
        QTest::newRow("empty") << QString() << Grid{};
        QTest::newRow("one cell") << QStringLiteral("170") << Grid{{QStringLiteral("170")}};
        // The final line end closes the last row and does not begin another one.
        QTest::newRow("CR LF, final line end") << QStringLiteral("1\t2\r\n3\t4\r\n")
                                               << Grid{{QStringLiteral("1"), QStringLiteral("2")},
                                                       {QStringLiteral("3"), QStringLiteral("4")}};
        // Rows are not padded: the second keeps its single cell.
        QTest::newRow("LF, no final line end")
            << QStringLiteral("1\t2\n3")
            << Grid{{QStringLiteral("1"), QStringLiteral("2")}, {QStringLiteral("3")}};
        QTest::newRow("empty cells kept")
            << QStringLiteral("\t5\t\n") << Grid{{QString(), QStringLiteral("5"), QString()}};
        // Inside quotes, tabs and line ends belong to the cell, and a doubled quote stands for
        // one.
        QTest::newRow("quoted tab, line end and quote")
            << QStringLiteral("\"a\tb\"\t\"c\nd\"\t\"say \"\"hi\"\"\"\n")
            << Grid{{QStringLiteral("a\tb"), QStringLiteral("c\nd"), QStringLiteral("say \"hi\"")}};
        // A quote opens a quoted cell only at the cell's start; after the 5 it is an ordinary
        // character.
        QTest::newRow("quote inside a cell is text")
            << QStringLiteral("5\"6\t7") << Grid{{QStringLiteral("5\"6"), QStringLiteral("7")}};
        // The blank line keeps its place as a row with one empty cell, so the 2 does not move up a
        // row.
        QTest::newRow("blank line is an empty row")
            << QStringLiteral("1\n\n2\n")
            << Grid{{QStringLiteral("1")}, {QString()}, {QStringLiteral("2")}};
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(Grid, cells);
        QCOMPARE(tsv::parse(text), cells);
    }

    // Cells holding a tab, a quote or a line end must come out quoted, or parsing would split
    // them. Plain cells carry no quotes, and rows end in CR LF.
    void formatReadsBack()
    {
        const Grid cells{{QStringLiteral("次は、\"駅\""), QStringLiteral("a\tb")},
                         {QStringLiteral("1"), QStringLiteral("改\n行")}};
        const QString text = tsv::format(cells);
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        QCOMPARE(tsv::parse(text), cells);
        QCOMPARE(tsv::format({{QStringLiteral("1"), QStringLiteral("2")}}),
                 QStringLiteral("1\t2\r\n"));
    }

    void paste_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rejected");
        QTest::addColumn<int>("dropped");
        // Cells as "row,column=value" after the paste; the model's columns.
        QTest::addColumn<QStringList>("expected");
        // The last two expected cells lie to the right of the pasted block and above it, and keep
        // their values.
        QTest::newRow("numbers into fares")
            << 1 << farecolumns::ofCol(1) << QStringLiteral("170\t180\n190\t200\n") << 0 << 0
            << QStringList{QStringLiteral("1,2=170"),  QStringLiteral("1,3=180"),
                           QStringLiteral("2,2=190"),  QStringLiteral("2,3=200"),
                           QStringLiteral("1,4=1003"), QStringLiteral("0,2=1")};
        QTest::newRow("names and tickets")
            << 0 << farecolumns::name << QStringLiteral("みなと駅\t7\n本町\t8") << 0 << 0
            << QStringList{QStringLiteral("0,0=みなと駅"), QStringLiteral("0,1=7"),
                           QStringLiteral("1,0=本町"), QStringLiteral("1,1=8")};
        // abc and 40000 are the two rejected cells. The empty third cell leaves the 3 in place
        // without being counted, and -1 is taken as a fare.
        QTest::newRow("words and out of range stay, empty stays")
            << 0 << farecolumns::ofCol(1) << QStringLiteral("abc\t40000\t\t-1\n") << 2 << 0
            << QStringList{QStringLiteral("0,2=1"), QStringLiteral("0,3=2"),
                           QStringLiteral("0,4=3"), QStringLiteral("0,5=-1")};
        // The ticket column takes -5, but the first three windows refuse -5, -32768 and -2, which
        // makes three rejected cells. The fourth window takes -1.
        QTest::newRow("fares below -1 stay, tickets take them")
            << 0 << farecolumns::ticket << QStringLiteral("-5\t-5\t-32768\t-2\t-1\n") << 3 << 0
            << QStringList{QStringLiteral("0,1=-5"), QStringLiteral("0,2=1"),
                           QStringLiteral("0,3=2"), QStringLiteral("0,4=3"),
                           QStringLiteral("0,5=-1")};
        // Window 150 is the last column. The 5 lands there, and the 6 and 7 are counted as
        // dropped, not as rejected.
        QTest::newRow("past the last column dropped")
            << 0 << farecolumns::ofCol(150) << QStringLiteral("5\t6\t7") << 0 << 2
            << QStringList{QStringLiteral("0,151=5")};
        // The table has rows 0 to 2, so the second line makes a new row 3, whose fares start at 0.
        QTest::newRow("rows added past the end")
            << 2 << farecolumns::name << QStringLiteral("新\t3\n末\t4") << 0 << 0
            << QStringList{QStringLiteral("2,0=新"), QStringLiteral("3,0=末"),
                           QStringLiteral("3,1=4"), QStringLiteral("3,2=0")};
    }
    void paste()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(int, rejected);
        QFETCH(int, dropped);
        QFETCH(QStringList, expected);
        std::vector<FareRow> rows = table(3);
        const farepaste::Result result = farepaste::paste(rows, row, column, tsv::parse(text));
        QCOMPARE(result.rejectedCells, rejected);
        QCOMPARE(result.droppedCells, dropped);
        QCOMPARE(result.firstRow, row);
        // The result's first row belongs at the paste's starting row. Rows past the end make the
        // table grow before they are stored.
        for (std::size_t i = 0; i < result.rows.size(); ++i) {
            const std::size_t at = std::size_t(row) + i;
            if (at >= rows.size())
                rows.resize(at + 1);
            rows[at] = result.rows[i];
        }
        // The whole table is read back as text, so the grid's indexes match the model's rows and
        // columns.
        const Grid cells =
            farepaste::copy(rows, 0, 0, int(rows.size()) - 1, farecolumns::count - 1);
        for (const QString& cell : expected) {
            const auto place = cell.section(u'=', 0, 0).split(u',');
            // The value is everything after the first "=", so a value could hold that sign itself.
            QCOMPARE(cells.at(place.at(0).toInt()).at(place.at(1).toInt()), cell.section(u'=', 1));
        }
    }

    // A table ends at 301 rows. From index 295 there is room for six of the ten lines; the other
    // four, with two cells each, give eight dropped cells.
    void pasteStopsAtThreeHundredOneRows()
    {
        QString text;
        for (int i = 0; i < 10; ++i)
            text += QStringLiteral("名\t1\n");
        const farepaste::Result result = farepaste::paste(table(295), 295, 0, tsv::parse(text));
        QCOMPARE(result.rows.size(), std::size_t(6));
        QCOMPARE(result.droppedCells, 8);
    }

    // Both corners belong to the block: rows 1 to 2 and columns 0 to 2 give two rows of three
    // cells.
    void copyBlock()
    {
        const Grid cells =
            farepaste::copy(table(3), 1, farecolumns::name, 2, farecolumns::ofCol(1));
        QCOMPARE(cells,
                 (Grid{{QStringLiteral("停2"), QStringLiteral("2"), QStringLiteral("1001")},
                       {QStringLiteral("停3"), QStringLiteral("3"), QStringLiteral("2001")}}));
    }
};

QTEST_GUILESS_MAIN(PasteTest)
#include "paste_test.moc"
