/*
 * Checks what a stop display shows without drawing it: how fare windows divide into a grid and
 * pages, where LcdGeometry puts the parts of the screen, and which texts the windows, name turns,
 * stops ahead and times carry. Each slot ending in _data fills the table for the slot of the same
 * name. Many tests take a table from route(), pass it to one layout function, flatten the result
 * to a list of texts and compare that with an expected list written as one string for split(). The
 * scene tests go the whole way, from an LcdRow through lcdScene(). The test class has no members,
 * so the tests share no state.
 */
#include <lcd/lcdgeometry.h>
#include <lcd/lcdlayout.h>
#include <lcd/lcdsettings.h>

#include <QTest>

#include <algorithm>

using namespace lcd;

// Lets the data tables hold these types as columns; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(lcd::FareGrid)
Q_DECLARE_METATYPE(lcd::StopNames)

namespace {

// A route of `rows` stops; stop r is named "停留所r", has ticket number r
// and the fare 100 + 10 × c in column c (so every window of a row differs).
FareTable route(int rows)
{
    FareTable table;
    for (int r = 1; r <= rows; ++r) {
        FareRow& row = table.row(r);
        row.Chimei = QStringLiteral("停留所%1").arg(r);
        row.SeiriNum = qint16(r);
        // The fares run from 110 in Col(1) to 1600 in Col(150). None is 0 or -1, so the zero rules
        // leave a route() fare alone unless its window lies before the section.
        for (int c = 1; c <= farelimits::columns; ++c)
            row.setCol(c, qint16(100 + 10 * c));
    }
    return table;
}

// Keeps the window order; a blank window gives an empty text, which matches an empty field of
// split().
QStringList fareTexts(const std::vector<FareWindow>& windows)
{
    QStringList texts;
    for (const FareWindow& w : windows)
        texts << w.fare;
    return texts;
}

QStringList labels(const std::vector<FareWindow>& windows)
{
    QStringList texts;
    for (const FareWindow& w : windows)
        texts << w.label;
    return texts;
}

// Marks the terminal in the text itself, so one comparison covers names, order and the flag.
QStringList aheadText(const std::vector<AheadStop>& ahead)
{
    QStringList texts;
    for (const AheadStop& s : ahead)
        texts << s.name + (s.isTerminal ? QStringLiteral("(終点)") : QString());
    return texts;
}

// Writes a turn as prefix|name|subName. The bars stay when a part is empty: "|市役所前|" is a turn
// with neither prefix nor sub-name.
QStringList turnText(const std::vector<NameTurn>& turns)
{
    QStringList texts;
    for (const NameTurn& t : turns)
        texts << t.prefix + QLatin1Char('|') + t.name + QLatin1Char('|') + t.subName;
    return texts;
}

// Keeps empty fields: "170;;-1" gives three texts, the second one empty. An empty string gives a
// list of one empty text, so a case that expects no entries at all has to use QStringList()
// instead.
QStringList split(const char* text)
{
    return QString::fromUtf8(text).split(QLatin1Char(';'));
}

} // namespace

class LcdLayoutTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A FareGrid is written as columns, rows, pages. The ranges count windows from 0 and leave out
    // the end, so "30-40" is windows 30 to 39.
    void pages_data()
    {
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("maxRows");
        QTest::addColumn<FareGrid>("grid");
        QTest::addColumn<QStringList>("pageRanges");

        QTest::newRow("6 on one row") << 6 << 3 << FareGrid{6, 1, 1} << split("0-6");
        // Sixteen windows are spread evenly as 8 and 8, not as a full row of 10 and a rest of 6.
        QTest::newRow("16 in two rows of 8") << 16 << 3 << FareGrid{8, 2, 1} << split("0-16");
        QTest::newRow("30 just fit") << 30 << 3 << FareGrid{10, 3, 1} << split("0-30");
        // A page holds 10 × 3 = 30 windows, so 40 need a second page, whose end is cut from 60 to
        // the 40 that exist.
        QTest::newRow("40 on two pages") << 40 << 3 << FareGrid{10, 3, 2} << split("0-30;30-40");
        QTest::newRow("150 on five pages")
            << 150 << 3 << FareGrid{10, 3, 5} << split("0-30;30-60;60-90;90-120;120-150");
        QTest::newRow("40 where one row fits")
            << 40 << 1 << FareGrid{10, 1, 4} << split("0-10;10-20;20-30;30-40");
        // No windows still give one page, with an empty range.
        QTest::newRow("none") << 0 << 3 << FareGrid{1, 1, 1} << split("0-0");
    }
    void pages()
    {
        QFETCH(int, windows);
        QFETCH(int, maxRows);
        QFETCH(FareGrid, grid);
        QFETCH(QStringList, pageRanges);
        const FareGrid got = fareGrid(windows, LcdGeometry::roomyColumns, maxRows);
        QCOMPARE(got, grid);
        QStringList ranges;
        for (int p = 0; p < got.pages; ++p)
            ranges << QStringLiteral("%1-%2").arg(got.first(p)).arg(got.last(p, windows));
        QCOMPARE(ranges, pageRanges);
    }

    // Pages count from 0 but are shown from 1, so page 4 of 5 reads "5/5". A single page needs no
    // text.
    void pageText_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("text");
        QTest::newRow("single") << 0 << 1 << QString();
        QTest::newRow("first of 3") << 0 << 3 << QStringLiteral("1/3");
        QTest::newRow("last of 5") << 4 << 5 << QStringLiteral("5/5");
    }
    void pageText()
    {
        QFETCH(int, page);
        QFETCH(int, pages);
        QFETCH(QString, text);
        // Qualified because this slot has the same name and would hide the function.
        QCOMPARE(lcd::pageText(page, pages), text);
    }

    // A route that fits three rows of ten keeps the roomy layout; more
    // windows get the dense one, five rows of twelve at either recording size.
    void rowsThatFit_data()
    {
        // The number of windows decides along with the size. At 1280x720 the roomy layout holds 10
        // × 3 = 30 windows, so 30 keep it and 31 change to 12 by 5. The square screen has room for
        // six rows of ten, so even 60 windows stay roomy there.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("maxRows");
        QTest::newRow("1280x720") << QSize(1280, 720) << 30 << 10 << 3;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 16 << 10 << 3;
        QTest::newRow("wide and low") << QSize(1920, 700) << 10 << 10 << 2;
        QTest::newRow("square") << QSize(1000, 1000) << 60 << 10 << 6;
        QTest::newRow("1280x720, 31") << QSize(1280, 720) << 31 << 12 << 5;
        QTest::newRow("1920x1080, 40") << QSize(1920, 1080) << 40 << 12 << 5;
        QTest::newRow("1920x1080, 150") << QSize(1920, 1080) << 150 << 12 << 5;
    }
    void rowsThatFit()
    {
        QFETCH(QSize, size);
        QFETCH(int, windows);
        QFETCH(int, maxColumns);
        QFETCH(int, maxRows);
        const LcdGeometry g = LcdGeometry::forSize(size, windows);
        QCOMPARE(g.maxColumns, maxColumns);
        QCOMPARE(g.maxRows, maxRows);
        // Every window of a full page lies inside the fare area, below the
        // stops ahead.
        QVERIFY(g.ahead.bottom() < g.fares.top());
        // Asks for a full page rather than the route's own count, so the last row and column are
        // checked even where the route would leave them empty: 16 windows at 1920x1080 are tested
        // as 30.
        for (const LcdGeometry::Window& w :
             g.fareWindows(maxColumns * maxRows, maxColumns, maxRows)) {
            QVERIFY(g.fares.contains(w.label));
            QVERIFY(g.fares.contains(w.fare));
        }
    }

    // Three times as wide as high and more: two screens, the fares alone on
    // the left one, everything else on the right.
    void twoScreens_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("windows");
        QTest::addColumn<int>("maxColumns");
        QTest::addColumn<int>("maxRows");
        // As many a row as make the windows largest, if they all fit.
        QTest::newRow("2560x720, 40") << QSize(2560, 720) << 40 << 8 << 8;
        // Twelve by eight is 96 windows, so 100 do not fit on one page and the columns are at
        // their largest number; 150 get the same grid.
        QTest::newRow("2560x720, 100") << QSize(2560, 720) << 100 << 12 << 8;
        // Sixteen windows take five a row although more would fit, since fewer columns leave wider
        // windows.
        QTest::newRow("3840x1080, 16") << QSize(3840, 1080) << 16 << 5 << 8;
        QTest::newRow("3840x1080, 150") << QSize(3840, 1080) << 150 << 12 << 8;
    }
    void twoScreens()
    {
        QFETCH(QSize, size);
        QFETCH(int, windows);
        QFETCH(int, maxColumns);
        QFETCH(int, maxRows);
        const LcdGeometry g = LcdGeometry::forSize(size, windows);
        QCOMPARE(g.maxColumns, maxColumns);
        QCOMPARE(g.maxRows, maxRows);
        // A divider that is not empty marks the layout with two screens.
        QVERIFY(!g.divider.isEmpty());
        // QRect::right() is the last pixel inside the rectangle, so a strict comparison means that
        // the two share no pixel column.
        QVERIFY(g.fares.right() < g.divider.left());
        // Everything but the fares must lie wholly to the right of the divider and inside the
        // screen.
        for (const QRect& r : {g.header, g.prefix, g.name, g.subName, g.ahead})
            QVERIFY(r.left() > g.divider.right() && g.screen.contains(r));
        for (const LcdGeometry::Window& w :
             g.fareWindows(maxColumns * maxRows, maxColumns, maxRows)) {
            QVERIFY(g.fares.contains(w.label));
            QVERIFY(g.fares.contains(w.fare));
        }
        // A single screen has no divider.
        QVERIFY(LcdGeometry::forSize(QSize(1920, 1080), windows).divider.isEmpty());
    }

    // Pages whose windows are all blank are left out of the turn.
    void farePages_data()
    {
        // The test uses three columns and one row, so a page is three windows; the strings are
        // broken at the page ends.
        QTest::addColumn<QString>("fares"); // one letter a window: x a fare, . blank
        QTest::addColumn<QList<int>>("pages");
        QTest::newRow("all shown") << QStringLiteral("xxx"
                                                     "xxx"
                                                     "x")
                                   << QList<int>{0, 1, 2};
        QTest::newRow("blank tail") << QStringLiteral("xx."
                                                      "..."
                                                      "..")
                                    << QList<int>{0};
        // Pages keep their own numbers when one is left out: the result is 0 and 2, not 0 and 1.
        QTest::newRow("blank middle") << QStringLiteral("x.."
                                                        "..."
                                                        "..x")
                                      << QList<int>{0, 2};
        QTest::newRow("one fare at the end") << QStringLiteral("..."
                                                               "..x")
                                             << QList<int>{1};
        // With every window blank, page 0 stays, so there is still a page to show.
        QTest::newRow("none at all") << QStringLiteral("..."
                                                       "...")
                                     << QList<int>{0};
    }
    void farePages()
    {
        QFETCH(QString, fares);
        QFETCH(QList<int>, pages);
        std::vector<FareWindow> windows;
        // The label and the child fare stay empty: the fare text alone decides whether a window is
        // blank.
        for (QChar c : fares)
            windows.push_back(
                {QString(), c == u'x' ? QStringLiteral("210") : QString(), QString()});
        const FareGrid grid = fareGrid(int(windows.size()), 3, 1);
        const std::vector<int> got = lcd::farePages(grid, windows);
        QCOMPARE(QList<int>(got.begin(), got.end()), pages);
    }

    // There must be a window for the highest ticket number, here equal to the number of stops.
    // Numbered from 0, ticket 16 is on window 17; with なし first and then 1 it is also window 17,
    // but with なし first and then 2 it is window 16. The count ends at 150, the number of fare
    // columns.
    void windowCount_data()
    {
        QTest::addColumn<int>("stops");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("count");
        QTest::newRow("16 numbered from 1") << 16 << 0 << 16;
        QTest::newRow("16 numbered from 0") << 16 << 1 << 17;
        QTest::newRow("なし then 1") << 16 << 2 << 17;
        QTest::newRow("なし then 2") << 16 << 3 << 16;
        QTest::newRow("40") << 40 << 0 << 40;
        QTest::newRow("150") << 150 << 0 << 150;
        QTest::newRow("past 150 stays 150") << 160 << 0 << 150;
    }
    void windowCount()
    {
        QFETCH(int, stops);
        QFETCH(int, style);
        QFETCH(int, count);
        QCOMPARE(fareWindowCount(route(stops), stops, qint16(style)), count);
    }

    void noTicketNumbersShowSixteen()
    {
        // Without ticket numbers there is nothing to count by, and the result is 16 although the
        // route has five stops.
        FareTable table = route(5);
        for (int r = 1; r <= 5; ++r)
            table.row(r).SeiriNum = 0;
        QCOMPARE(fareWindowCount(table, 5, 0), 16);
    }

    // The zero rules in short: 0 blanks a 0 and shows -1, 1 shows both as they are, 2 blanks a 0
    // and shows -1 as 0, and 3 shows both as 0.
    void fares_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<bool>("lateNight");
        QTest::addColumn<int>("zeroMode");
        QTest::addColumn<QList<int>>("columns"); // Col(1) to Col(4) of the row
        QTest::addColumn<QStringList>("shown");

        const QList<int> plain{170, 0, -1, 32000};
        QTest::newRow("day, zero blank") << 1 << false << 0 << plain << split("170;;-1;32000");
        // 170 becomes 340, and 32000 would become 64000, past the qint16 range, so it stops at
        // 32767. The -1 is a mark and not an amount, so it is not doubled.
        QTest::newRow("late night doubles, -1 stays, overflow clamps")
            << 1 << true << 0 << plain << split("340;;-1;32767");
        QTest::newRow("zero rule 1 shows 0") << 1 << false << 1 << plain << split("170;0;-1;32000");
        QTest::newRow("zero rule 2 shows -1 as 0")
            << 1 << false << 2 << plain << split("170;;0;32000");
        QTest::newRow("zero rule 3") << 1 << false << 3 << plain << split("170;0;0;32000");
        // Section 3 sets windows 1 and 2 to 0 whatever their fare, so the 170 disappears; windows
        // 3 and 4 keep theirs. The zero rule comes after this, which is why rule 0 in the next
        // case turns the same two windows blank.
        QTest::newRow("before the section: the route set's 0")
            << 3 << false << 1 << plain << split("0;0;-1;32000");
        QTest::newRow("before the section, blank under rule 0")
            << 3 << true << 0 << plain << split(";;-1;32767");
    }
    void fares()
    {
        QFETCH(int, section);
        QFETCH(bool, lateNight);
        QFETCH(int, zeroMode);
        QFETCH(QList<int>, columns);
        QFETCH(QStringList, shown);
        FareTable table;
        // Fills row 2 alone, the row asked for below; a fare taken from another row would be a
        // default one.
        for (int c = 1; c <= columns.size(); ++c)
            table.row(2).setCol(c, qint16(columns[c - 1]));
        const auto windows = fareWindows(table, 2, int(columns.size()), qint16(section), lateNight,
                                         ZeroRules::all(qint16(zeroMode)), 0, 0);
        QCOMPARE(fareTexts(windows), shown);
    }

    // Each window follows its own panel window's rule; the wide display's
    // windows past the panel's 16 follow window 16.
    void eachWindowsZeroRule_data()
    {
        QTest::addColumn<int>("fare");
        QTest::addColumn<QStringList>("shown"); // windows 1 to 4, 16, 17, 20

        // Windows 1 and 3 have rules 0 and 2, which blank a 0; windows 2 and 4 have rules 1 and 3,
        // which show it.
        QTest::newRow("0") << 0 << split(";0;;0;0;0;0");
        QTest::newRow("-1") << -1 << split("-1;-1;0;0;0;0;0");
        QTest::newRow("a fare") << 210 << split("210;210;210;210;210;210;210");
    }
    void eachWindowsZeroRule()
    {
        QFETCH(int, fare);
        QFETCH(QStringList, shown);
        FareTable table;
        for (int c = 1; c <= 20; ++c)
            table.row(1).setCol(c, qint16(fare));
        ZeroRules rules; // rules 0, 1, 2, 3, 0, 1, ... : window 16 has rule 3
        // The index counts from 0, so window 16 is index 15 and gets 15 % 4 = 3.
        for (std::size_t i = 0; i < rules.modes.size(); ++i)
            rules.modes[i] = qint16(i % 4);
        const QStringList all = fareTexts(fareWindows(table, 1, 20, 1, false, rules, 0, 0));
        // Window 17 is the telling one: if the pattern went on it would have rule 0 and a fare of
        // 0 would be blank, but it must show "0" like window 16.
        QCOMPARE((QStringList{all[0], all[1], all[2], all[3], all[15], all[16], all[19]}), shown);
    }

    // Half the adult fare, a fraction of 5 yen rounded up to 10.
    void childFares_data()
    {
        // Half of 230 is 115, which goes up to 120; half of 220 is 110 and stays. The last two
        // rows show that any remainder goes up, not just 5: 0.5 becomes 10 and 112.5 becomes 120.
        QTest::addColumn<int>("adult");
        QTest::addColumn<int>("child");
        QTest::newRow("230") << 230 << 120;
        QTest::newRow("220") << 220 << 110;
        QTest::newRow("210") << 210 << 110;
        QTest::newRow("170") << 170 << 90;
        QTest::newRow("1000") << 1000 << 500;
        QTest::newRow("a 1-yen fare") << 1 << 10;
        QTest::newRow("an IC fare of 225") << 225 << 120;
    }
    void childFares()
    {
        QFETCH(int, adult);
        QFETCH(int, child);
        QCOMPARE(childFare(adult), child);
    }

    // Each window's child fare is that of the fare it shows, doubled at
    // night; a blank, 0 or -1 has none.
    void childFaresOfTheWindows()
    {
        FareTable table;
        const QList<int> columns{230, 0, -1, 170};
        for (int c = 1; c <= columns.size(); ++c)
            table.row(2).setCol(c, qint16(columns[c - 1]));
        QStringList day, night;
        // Rule 3 makes the windows of 0 and -1 show "0", and their child fare must still be empty.
        for (const FareWindow& w : fareWindows(table, 2, 4, 1, false, ZeroRules::all(3), 0, 0))
            day << w.childFare;
        for (const FareWindow& w : fareWindows(table, 2, 4, 1, true, ZeroRules::all(3), 0, 0))
            night << w.childFare;
        QCOMPARE(day, split("120;;;90"));
        // The fare is doubled first and halved after: 230 becomes 460 and then 230. Doubling the
        // day's child fare of 120 would give 240.
        QCOMPARE(night, split("230;;;170"));
    }

    void labels_data()
    {
        // The column "zero" set to 1 pads the numbers to two digits, as in "01" and "02". The
        // style sets the first label and the offset: style 1 starts at 0, so window 40 reads 39,
        // while style 9 has a word first and then 2, so window 40 reads 40.
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("zero");
        QTest::addColumn<QStringList>("shown"); // windows 1, 2, 16, 17, 40

        // The panel's labels, with ordinary digits.
        QTest::newRow("from 1") << 0 << 0 << split("1;2;16;17;40");
        QTest::newRow("from 0, two digits") << 1 << 1 << split("00;01;15;16;39");
        QTest::newRow("なし, from 1") << 2 << 0 << split("な し;1;15;16;39");
        QTest::newRow("券無し, from 2") << 9 << 1 << split("券無し;02;16;17;40");
        QTest::newRow("empty word") << 10 << 0 << split(";1;15;16;39");
    }
    void labels()
    {
        QFETCH(int, style);
        QFETCH(int, zero);
        QFETCH(QStringList, shown);
        const auto windows =
            fareWindows(route(40), 1, 40, 1, false, ZeroRules(), qint16(style), qint16(zero));
        // The leading :: reaches the helper at the top, which this slot's own name hides.
        const QStringList all = ::labels(windows);
        QCOMPARE((QStringList{all[0], all[1], all[15], all[16], all[39]}), shown);
    }

    // The fares are the row's own, column for column, across all 150.
    void everyColumnIsTheRows()
    {
        // Section 1 and day fares: no window is set to 0 or doubled on the way, so the texts can
        // be compared with the table directly.
        const FareTable table = route(3);
        const auto windows = fareWindows(table, 2, 150, 1, false, ZeroRules(), 0, 0);
        QCOMPARE(int(windows.size()), 150);
        for (int c = 1; c <= 150; ++c)
            QCOMPARE(windows[size_t(c - 1)].fare, QString::number(table.row(2).col(c)));
    }

    // StopNames is filled in the order kana, English, Chinese, Korean. The stop's own name comes
    // first with the kana beneath it; each further turn shows one other name with the stop's own
    // name beneath. A name that is empty gets no turn.
    void turns_data()
    {
        QTest::addColumn<StopNames>("names");
        QTest::addColumn<bool>("prefix");
        QTest::addColumn<QStringList>("turns");

        QTest::newRow("no names") << StopNames{} << true << split("次は|市役所前|");
        // Without the prefix, both turns leave that part empty, the kana turn too.
        QTest::newRow("kana only")
            << StopNames{QStringLiteral("しやくしょまえ"), {}, {}, {}} << false
            << split("|市役所前|しやくしょまえ;|しやくしょまえ|市役所前");
        QTest::newRow("all five")
            << StopNames{QStringLiteral("しやくしょまえ"), QStringLiteral("City Hall"),
                         QStringLiteral("市政府"), QStringLiteral("시청 앞")}
            << true
            << split("次は|市役所前|しやくしょまえ;つぎは|しやくしょまえ|市役所前;"
                     "Next|City Hall|市役所前;下一站|市政府|市役所前;다음|시청 앞|市役所前");
        // Without kana the first turn has no sub-name and the つぎは turn is dropped, but English and
        // Korean keep their order.
        QTest::newRow("English and Korean, no kana")
            << StopNames{{}, QStringLiteral("City Hall"), {}, QStringLiteral("시청 앞")} << true
            << split("次は|市役所前|;Next|City Hall|市役所前;다음|시청 앞|市役所前");
    }
    void turns()
    {
        QFETCH(StopNames, names);
        QFETCH(bool, prefix);
        QFETCH(QStringList, turns);
        QCOMPARE(turnText(nameTurns(QStringLiteral("市役所前"), names, prefix)), turns);
    }

    // The prefix is asked for here, but with no stop name it must not appear alone.
    void emptyNameHasNoTurn() { QVERIFY(nameTurns(QString(), StopNames{}, true).empty()); }

    // The list starts at the stop after n and ends at the terminal, row 8: from row 6, three are
    // asked for and two come back.
    void ahead_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("ahead");
        QTest::newRow("far from the end") << 2 << 3 << split("停留所3;停留所4;停留所5");
        QTest::newRow("two asked") << 2 << 2 << split("停留所3;停留所4");
        QTest::newRow("terminal in the strip") << 6 << 3 << split("停留所7;停留所8(終点)");
        QTest::newRow("terminal next") << 7 << 3 << split("停留所8(終点)");
        // An empty list and not split(""), which would hold one empty text.
        QTest::newRow("at the terminal") << 8 << 3 << QStringList();
    }
    void ahead()
    {
        QFETCH(int, n);
        QFETCH(int, count);
        QFETCH(QStringList, ahead);
        // Rows past the loaded 8 hold names too: they are never shown.
        QCOMPARE(aheadText(stopsAhead(route(10), 8, n, count)), ahead);
    }

    // The time a stop shows: the arrival, else the departure, in HH:MM as
    // the timetable writes it.
    void stopTime_data()
    {
        QTest::addColumn<int>("arrival"); // seconds; -1 for none
        QTest::addColumn<int>("departure");
        QTest::addColumn<QString>("shown");
        const int h = 3600, m = 60;
        QTest::newRow("a dwell shows the arrival") << 7 * h + 5 * m << 7 * h + 7 * m << "07:05";
        QTest::newRow("first stop: departure only") << -1 << 6 * h + 30 * m << "06:30";
        QTest::newRow("terminal: arrival only") << 9 * h << -1 << "09:00";
        QTest::newRow("seconds dropped") << 7 * h + 5 * m + 59 << -1 << "07:05";
        // Hours are not wrapped at 24: 25 × 3600 + 10 × 60 seconds reads 25:10, not 01:10.
        QTest::newRow("past midnight as written") << 25 * h + 10 * m << -1 << "25:10";
        // 0 is a real time, midnight, and so cannot stand for "none".
        QTest::newRow("midnight") << 0 << -1 << "00:00";
        QTest::newRow("no time") << -1 << -1 << "";
    }
    void stopTime()
    {
        QFETCH(int, arrival);
        QFETCH(int, departure);
        QFETCH(QString, shown);
        // The table's columns are plain ints with -1 for none; RunTrip holds optionals, so the -1
        // is turned into an empty one here.
        const auto time = [](int seconds) {
            return seconds < 0 ? std::nullopt : std::optional<int>(seconds);
        };
        // The stop is row 2: row 1 has times of its own that must not show.
        const RunTrip trip{QStringLiteral("t"), {3600, time(arrival)}, {3600, time(departure)}};
        QCOMPARE(lcd::stopTime(trip, 2), shown);
    }

    // The times of a timetable run go with the next stop and each stop
    // ahead; a stop the trip gives no time, a row past the trip's and a run
    // without a trip show none.
    void sceneTimes()
    {
        const FareTable table = route(8);
        // The trip covers rows 1 to 6 of the 8 loaded, at 08:01 to 08:06, with no time for row 4.
        // That gives both a gap inside the trip and rows past its end.
        RunTrip trip{QStringLiteral("t"), {}, {}};
        for (int r = 1; r <= 6; ++r) {
            trip.arrival.push_back(r == 4 ? std::nullopt : std::optional<int>(8 * 3600 + 60 * r));
            trip.departure.push_back(trip.arrival.back());
        }
        LcdRow row{&table, 8, 2, 1, false};
        // The row keeps pointers to the table and the trip, so both have to live until the last
        // lcdScene() call.
        row.trip = &trip;
        LcdScene scene = lcdScene(row);
        QCOMPARE(scene.time, QStringLiteral("08:02"));
        QStringList ahead;
        for (const AheadStop& s : scene.ahead)
            ahead << s.time;
        // The stops ahead of row 2 are rows 3, 4 and 5; the gap at row 4 must stay an empty text
        // in its place and not pull 08:05 forward.
        QCOMPARE(ahead, QStringList({QStringLiteral("08:03"), QString(), QStringLiteral("08:05")}));
        // Row 6 is the last with a time, so the stops ahead, 7 and 8, lie past the trip's vectors
        // and must come out empty.
        row.n = 6;
        scene = lcdScene(row);
        QCOMPARE(scene.time, QStringLiteral("08:06"));
        QVERIFY(std::all_of(scene.ahead.begin(), scene.ahead.end(),
                            [](const AheadStop& s) { return s.time.isEmpty(); }));
        // Back to row 2, which showed 08:02 above, so the missing trip is the sole reason for the
        // blank times.
        row.n = 2;
        row.trip = nullptr;
        scene = lcdScene(row);
        QVERIFY(scene.time.isEmpty());
        QVERIFY(std::all_of(scene.ahead.begin(), scene.ahead.end(),
                            [](const AheadStop& s) { return s.time.isEmpty(); }));
    }

    // Modes 1 and 2 show the prefix from the second row on. Mode 0, the -1 of an empty selection
    // and the unknown 3 count as off; the last two use row 5, so the row number cannot be the
    // cause.
    void prefixRule_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first row never") << 1 << 1 << false;
        QTest::newRow("second row, small は") << 2 << 1 << true;
        QTest::newRow("second row, same size") << 2 << 2 << true;
        QTest::newRow("option off") << 2 << 0 << false;
        QTest::newRow("no selection") << 5 << -1 << false;
        QTest::newRow("out of range") << 5 << 3 << false;
    }
    void prefixRule()
    {
        QFETCH(int, n);
        QFETCH(int, mode);
        QFETCH(bool, shown);
        QCOMPARE(hasPrefix(n, qint16(mode)), shown);
    }

    void scene()
    {
        const FareTable table = route(40);
        // The book holds names for stop 1 alone, so stop 40 further down has just its own name to
        // show.
        const NameBook names{{QStringLiteral("停留所1"),
                              StopNames{QStringLiteral("ていりゅうじょいち"), {}, {}, {}}}};
        LcdRow row{&table, 40, 1, 1, true, ZeroRules(), 0, 0, 1, 3, &names};
        const LcdScene first = lcdScene(row);
        // Row 1 has no prefix although the prefix is switched on; row 40, with the same settings,
        // starts with 次は.
        QCOMPARE(turnText(first.turns),
                 split("|停留所1|ていりゅうじょいち;|ていりゅうじょいち|停留所1"));
        QCOMPARE(first.fares.size(), size_t(40));
        // Late night doubles the 110 of Col(1) to 220; the second scene, by day, shows 110 again.
        QCOMPARE(first.fares[0].fare, QStringLiteral("220"));
        QVERIFY(first.lateNight);
        QVERIFY(!first.isTerminal);

        // The same LcdRow is changed and used again, so the first scene must hold its own results.
        row.n = 40;
        row.lateNight = false;
        const LcdScene last = lcdScene(row);
        QCOMPARE(turnText(last.turns), split("次は|停留所40|"));
        QVERIFY(last.isTerminal);
        QVERIFY(last.ahead.empty());
        QCOMPARE(last.fares[0].fare, QStringLiteral("110"));
    }

    void sceneOutsideTheRowsIsBlank_data()
    {
        QTest::addColumn<int>("n");
        // Rows count from 1, so 0 lies before the first row, and 6 is one past the five loaded.
        QTest::newRow("0") << 0;
        QTest::newRow("past the loaded rows") << 6;
    }
    void sceneOutsideTheRowsIsBlank()
    {
        QFETCH(int, n);
        const FareTable table = route(5);
        QVERIFY(lcdScene(LcdRow{&table, 5, n}).isBlank());
        // A default LcdRow has to give a blank scene as well.
        QVERIFY(lcdScene(LcdRow{}).isBlank());
    }

    void settingsClamped()
    {
        // Both seconds values end within 1 to 60: 0 comes up to 1 and 600 down to 60. The colour
        // keeps its lower 24 bits, so the FF in front is dropped.
        LcdSettings s;
        s.pageSeconds = 0;
        s.turnSeconds = 600;
        s.keyColour = 0xFF123456u;
        const LcdSettings c = s.clamped();
        QCOMPARE(c.pageSeconds, 1);
        QCOMPARE(c.turnSeconds, 60);
        QCOMPARE(c.keyColour, 0x123456u);
    }

    // A stored size larger than the screen's usable area comes down to it; a
    // place whose title bar no screen shows is brought back, centred.
    void placedOnTheScreens_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<QRect>("placed");
        // The primary's usable area over a 40-pixel task bar, and a second
        // screen to its right.
        QTest::newRow("fits") << QRect(100, 100, 1280, 720) << QRect(100, 100, 1280, 720);
        // The title bar takes 24 pixels of the area's height: 1160 - 24 = 1136 are left for the
        // window, and its top moves down to 24 so that the bar stays on the screen.
        QTest::newRow("30000 square") << QRect(0, 0, 30000, 30000) << QRect(0, 24, 1920, 1136);
        // Centred on the first area: (1920 - 1280) / 2 = 320 across, and 24 + (1136 - 720) / 2 =
        // 232 down.
        QTest::newRow("far left") << QRect(-5000, 100, 1280, 720) << QRect(320, 232, 1280, 720);
        QTest::newRow("above") << QRect(100, -500, 1280, 720) << QRect(320, 232, 1280, 720);
        // The right edge lies at 3280, past the area's end at 3200, but the title bar can still be
        // seen, so the place is kept.
        QTest::newRow("on the second")
            << QRect(2000, 100, 1280, 720) << QRect(2000, 100, 1280, 720);
        // The size is cut to 1280 by 1024 - 24 = 1000, the room on the second screen and not that
        // on the first; the position stays as stored.
        QTest::newRow("too large for the second")
            << QRect(2000, 100, 1920, 1080) << QRect(2000, 100, 1280, 1000);
    }
    void placedOnTheScreens()
    {
        QFETCH(QRect, stored);
        QFETCH(QRect, placed);
        // The order matters: the first area is the one on which a window that cannot be seen is
        // centred.
        const QList<QRect> areas{QRect(0, 0, 1920, 1160), QRect(1920, 0, 1280, 1024)};
        QCOMPARE(placedGeometry(stored, areas, 24), placed);
    }
};

// The tests compute with sizes and texts and open no window, so they run without a display.
QTEST_GUILESS_MAIN(LcdLayoutTest)
#include "lcdlayout_test.moc"
