/*
 * Checks a strip of dot characters by reading its pixels back. Text goes in through SetChimei(),
 * which lays out a name with an optional 次は prefix and may start a scroll, or through DrawDot54(),
 * which draws at a given place. The helpers reduce a 54-pixel cell to its 18 × 18 dots, and many
 * expectations are cells from a second, fresh control instead of stored pictures. The scroll is
 * followed through stripLeft() and is moved by the event loop, advanceFrame() or advanceClock().
 * The resource library installed by initTestCase() serves the whole run.
 */
#include "fakelibrary.h"

#include <reslib/desktopresourcelibrary.h>
#include <reslib/wincolorqt.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/chimeilayout.h>

#include <QTest>

#include <memory>

namespace {

// Differs from the default background 0x808080, which it must, as cellAt() takes a pixel of the
// background colour for an unlit dot.
const WinColor fore = 0x80C0FF;
// Equal to the control's default for the prefix and different from fore, so that prefix dots and
// name dots can be told apart.
const WinColor tsugiwa = 0x79B9FF;

// The dots of one 54-pixel cell of the strip: which of its 18 × 18 dot
// places are lit, and in which colour.
struct Cell {
    // Row by row, so the dot in row j and column i is at j * 18 + i; 0 stands for an unlit one.
    QList<QRgb> dots;
    int count = 0;
    // count follows from dots and need not be compared.
    bool operator==(const Cell& o) const { return dots == o.dots; }
};

// Reads the top left pixel of each 3 × 3 dot place, so it fits only a strip at display scale 1.
// Dot places beyond the strip's edge count as unlit.
Cell cellAt(const ChimeiCtl_C2& c, int x, int y = 0)
{
    Cell cell;
    const QImage& strip = c.strip();
    const QRgb back = toQColor(c.BackColor()).rgb();
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            const int px = x + 3 * i, py = y + 3 * j;
            // Alpha is forced to 255 because QColor::rgb() has it so, and only the colour should
            // decide.
            const QRgb rgb = (px < strip.width() && py < strip.height())
                                 ? strip.pixel(px, py) | 0xFF000000
                                 : back;
            cell.dots.append(rgb == back ? 0 : rgb);
            if (rgb != back)
                ++cell.count;
        }
    }
    return cell;
}

// Looks at the columns from `from` up to but not including `to`, over the strip's full height and
// no further than its right edge. An empty range counts as blank.
bool columnsBlank(const ChimeiCtl_C2& c, int from, int to)
{
    const QRgb back = toQColor(c.BackColor()).rgb();
    for (int x = from; x < to && x < c.strip().width(); ++x)
        for (int y = 0; y < c.strip().height(); ++y)
            if ((c.strip().pixel(x, y) | 0xFF000000) != back)
                return false;
    return true;
}

// One character drawn alone by a display with the given settings.
Cell glyph(const QString& text, qint16 fontMode = 0, bool bold = false)
{
    // A fresh control each time, so no face or weight is left over from earlier drawing. The text
    // may also be two half-width characters that share the cell.
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setFontMode(fontMode);
    c.setFontBold(bold);
    c.DrawDot54(0, 0, text);
    return cellAt(c, 0);
}

QString repeated(const QString& ch, int times)
{
    QString s;
    for (int i = 0; i < times; ++i)
        s += ch;
    return s;
}

} // namespace

// QTest calls a slot once for each row its _data partner adds, or once when it has none. The
// controls are local to each slot, so no settings carry over.
class ChimeiCtlTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { reslib::install(std::make_unique<DesktopResourceLibrary>()); }
    void defaults();
    void dotsAreTwoByTwoOnThreePitch();
    void placement_data();
    void placement();
    void prefixCells();
    void smallWa();
    void verticalForms();
    void fontModes();
    void tsugiwaFontModes();
    void boldNameNonBoldPrefix();
    void halfWidthCells_data();
    void halfWidthCells();
    void unrepresentableCharacters_data();
    void unrepresentableCharacters();
    void outsideTheBmpKeepsTheCellsAfterIt();
    void paintShowsStrip();
    void scrollMovesAndStops();
    void pauseBeforeEachPass();
    void emptyNameKeepsScrolling();
    void speedZeroBecomesOne();
    void pressIsSwallowed();
    void framesMoveTheSameWholeDistance();
    void higherSpeedsAreFaster();
    void pushedClockPacesTheScroll_data();
    void pushedClockPacesTheScroll();
    void dotSquaresAtLargerSizes_data();
    void dotSquaresAtLargerSizes();
    void scaleChangeKeepsTheName();
    void samePrintReusesItsPattern();
};

void ChimeiCtlTest::defaults()
{
    ChimeiCtl_C2 c;
    QCOMPARE(c.BackColor(), WinColor(0x808080));
    QCOMPARE(c.ForeColor(), WinColor(0x00BEFF));
    QCOMPARE(c.Speed(), qint16(5));
    QCOMPARE(c.ScrollStartWait(), 1500);
    QCOMPARE(c.TsugiwaColor(), WinColor(0x79B9FF));
    QCOMPARE(c.Appearance(), qint16(1));
    // A mode out of range becomes 0. The -1 below shows that it does not leave the earlier value,
    // 2, in place.
    c.setTsugiwaMode(3);
    QCOMPARE(c.TsugiwaMode(), qint16(0));
    c.setTsugiwaMode(2);
    c.setTsugiwaMode(-1);
    QCOMPARE(c.TsugiwaMode(), qint16(0));
    // The font mode, in contrast, is kept as given.
    c.setTsugiwaFontMode(9);
    QCOMPARE(c.TsugiwaFontMode(), qint16(9));
    // Eight cells of 54 pixels make the 432; the height is two rows more than a cell.
    QCOMPARE(c.strip().size(), QSize(432, 56));
    QVERIFY(!c.isScrolling());
}

void ChimeiCtlTest::dotsAreTwoByTwoOnThreePitch()
{
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.DrawDot54(0, 0, QStringLiteral("駅"));
    const QImage& s = c.strip();
    const QRgb dot = toQColor(fore).rgb(), back = toQColor(c.BackColor()).rgb();
    int dots = 0;
    for (int y = 0; y < 56; ++y) {
        // Six columns past the cell are read as well, to see that nothing spills over to its
        // right.
        for (int x = 0; x < 60; ++x) {
            const QRgb p = s.pixel(x, y);
            QVERIFY(p == dot || p == back);
            // The third row and column of each pitch stay dark.
            if (x % 3 == 2 || y % 3 == 2 || x >= 54)
                QCOMPARE(p, back);
            else if (x % 3 == 0 && y % 3 == 0 && p == dot) {
                // Each dot is counted once, at its top left pixel, and the other three pixels of
                // its square must be lit with it.
                ++dots;
                QCOMPARE(s.pixel(x + 1, y), dot);
                QCOMPARE(s.pixel(x, y + 1), dot);
                QCOMPARE(s.pixel(x + 1, y + 1), dot);
            }
        }
    }
    // A full, clean glyph: 駅 has about a hundred black pixels at 19 pixels.
    QVERIFY2(dots > 80 && dots < 140, qPrintable(QString::number(dots)));
}

void ChimeiCtlTest::placement_data()
{
    QTest::addColumn<int>("characters");
    QTest::addColumn<int>("tsugiwaMode");
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<bool>("scrolls");
    // A single cell stands at 188, one pixel left of the exact middle (432 - 54) / 2 = 189. A
    // prefix takes the first 108 pixels and the name is centred in the 324 after it: 108 + 135 =
    // 243, again less one.
    QTest::newRow("1") << 1 << 0 << QList<int>{188} << 432 << false;
    QTest::newRow("1 with prefix") << 1 << 2 << QList<int>{242} << 432 << false;
    // Each of two characters is centred in half the strip: (216 - 54) / 2 = 81, and 81 + 216 =
    // 297.
    QTest::newRow("2") << 2 << 0 << QList<int>{81, 297} << 432 << false;
    // Eight cells fill the 432 pixels exactly and stand still; a ninth makes 486 and starts the
    // scroll.
    QTest::newRow("8") << 8 << 0 << QList<int>{0, 54, 108, 162, 216, 270, 324, 378} << 432 << false;
    QTest::newRow("9") << 9 << 0 << QList<int>{0, 54, 108, 162, 216, 270, 324, 378, 432} << 486
                       << true;
    // The prefix counts as two cells: 108 + 6 * 54 = 432 still fits, and a seventh character gives
    // 486.
    QTest::newRow("6 with prefix")
        << 6 << 1 << QList<int>{108, 162, 216, 270, 324, 378} << 432 << false;
    QTest::newRow("7 with prefix")
        << 7 << 1 << QList<int>{108, 162, 216, 270, 324, 378, 432} << 486 << true;
}

void ChimeiCtlTest::placement()
{
    QFETCH(int, characters);
    QFETCH(int, tsugiwaMode);
    QFETCH(QList<int>, cells);
    QFETCH(int, stripWidth);
    QFETCH(bool, scrolls);
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    // A pause of a minute holds even a scrolling strip at home while it is examined.
    c.setScrollStartWait(60000);
    c.setTsugiwaMode(qint16(tsugiwaMode));
    c.SetChimei(repeated(QStringLiteral("駅"), characters));
    QCOMPARE(c.stripWidth(), stripWidth);
    QCOMPARE(c.strip().width(), stripWidth);
    QCOMPARE(c.isScrolling(), scrolls);
    QCOMPARE(c.stripLeft(), 0);
    const Cell station = glyph(QStringLiteral("駅"));
    QVERIFY(station.count > 0);
    // The first column not yet accounted for. Each round checks the gap up to the next cell and
    // then steps past that cell. With a prefix the count starts after its two lit cells.
    int covered = tsugiwaMode != 0 ? 108 : 0;
    for (int x : cells) {
        QCOMPARE(cellAt(c, x), station);
        QVERIFY(columnsBlank(c, covered, x));
        covered = x + 54;
    }
    QVERIFY(columnsBlank(c, covered, stripWidth));
}

void ChimeiCtlTest::prefixCells()
{
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setTsugiwaColor(tsugiwa);
    c.setTsugiwaMode(2);
    c.SetChimei(QStringLiteral("駅"));
    const Cell tsugi = cellAt(c, 0), wa = cellAt(c, 54);
    QVERIFY(tsugi.count > 0 && wa.count > 0);
    for (QRgb dot : tsugi.dots + wa.dots)
        QVERIFY(dot == 0 || dot == toQColor(tsugiwa).rgb());
    for (QRgb dot : cellAt(c, 242).dots)
        QVERIFY(dot == 0 || dot == toQColor(fore).rgb());

    // With the same faces, the prefix characters are those glyphs recoloured.
    Cell plainTsugi = glyph(QStringLiteral("次")), plainWa = glyph(QStringLiteral("は"));
    // glyph() draws in fore, and cells compare colours as well as places, so the lit dots take the
    // prefix colour first.
    for (QRgb& d : plainTsugi.dots)
        d = d ? toQColor(tsugiwa).rgb() : 0;
    for (QRgb& d : plainWa.dots)
        d = d ? toQColor(tsugiwa).rgb() : 0;
    QCOMPARE(tsugi, plainTsugi);
    QCOMPARE(wa, plainWa);

    // Mode 0 leaves the two cells dark.
    c.setTsugiwaMode(0);
    c.SetChimei(QStringLiteral("駅"));
    // Without the prefix the single character moves from 242 to 188, so everything before that
    // column must be dark.
    QVERIFY(columnsBlank(c, 0, 188));
}

void ChimeiCtlTest::smallWa()
{
    // Gives the topmost lit row and the number of rows from there to the lowest lit one; k / 18 is
    // the row of dot k. An unlit cell gives 18 and -18.
    const auto topAndHeight = [](const Cell& cell) {
        int top = 18, bottom = -1;
        for (int k = 0; k < cell.dots.size(); ++k) {
            if (cell.dots[k]) {
                top = qMin(top, k / 18);
                bottom = qMax(bottom, k / 18);
            }
        }
        return std::pair(top, bottom - top + 1);
    };
    ChimeiCtl_C2 small, large;
    small.setTsugiwaMode(1);
    large.setTsugiwaMode(2);
    small.SetChimei(QStringLiteral("駅"));
    large.SetChimei(QStringLiteral("駅"));
    // Only は differs between modes 1 and 2; 次 is the same in both.
    QCOMPARE(cellAt(small, 0), cellAt(large, 0));
    const auto [smallTop, smallHeight] = topAndHeight(cellAt(small, 54));
    const auto [largeTop, largeHeight] = topAndHeight(cellAt(large, 54));
    // The は of mode 1 covers fewer rows and begins further down than that of mode 2.
    QVERIFY(smallHeight < largeHeight);
    QVERIFY(smallTop > largeTop);
    // The name after it is drawn at full size again.
    QCOMPARE(cellAt(small, 242), cellAt(large, 242));
}

void ChimeiCtlTest::verticalForms()
{
    // Upright strokes and arrows are drawn as their horizontal counterparts: 丨 as ー, ｜ as －, ↓ as
    // → and ↑ as ←.
    QCOMPARE(glyph(QStringLiteral("丨")), glyph(QStringLiteral("ー")));
    // Without this, two dark cells would count as equal glyphs.
    QVERIFY(glyph(QStringLiteral("丨")).count > 0);
    QCOMPARE(glyph(QStringLiteral("↓")), glyph(QStringLiteral("→")));
    QCOMPARE(glyph(QStringLiteral("↑")), glyph(QStringLiteral("←")));
    QCOMPARE(glyph(QStringLiteral("｜")), glyph(QStringLiteral("－")));

    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.SetChimei(QStringLiteral("丨"));
    // The same exchange has to happen for a name laid out by SetChimei(), not just in DrawDot54().
    QCOMPARE(cellAt(c, 188), glyph(QStringLiteral("ー")));
}

void ChimeiCtlTest::fontModes()
{
    const QString station = QStringLiteral("駅"), ba = QStringLiteral("ば"),
                  letter = QStringLiteral("Ａ");
    const Cell gothicStation = glyph(station, 0), minchoStation = glyph(station, 1);
    const Cell gothicBa = glyph(ba, 0), minchoBa = glyph(ba, 1);
    const Cell gothicLetter = glyph(letter, 0), minchoLetter = glyph(letter, 1);
    // The two faces must differ for each of the characters, or the comparisons below could not
    // tell which one was used.
    QVERIFY(gothicStation != minchoStation);
    QVERIFY(gothicBa != minchoBa);
    QVERIFY(gothicLetter != minchoLetter);

    // From mode 2 on the face depends on the kind of character. Mode 2 draws 駅 as mode 0 does and
    // ば as mode 1 does, and mode 3 the other way round. Mode 4 takes Ａ from mode 0 and 駅 from mode
    // 1, and mode 7 draws 駅 as mode 0 does.
    QCOMPARE(glyph(station, 2), gothicStation);
    QCOMPARE(glyph(ba, 2), minchoBa);
    QCOMPARE(glyph(station, 3), minchoStation);
    QCOMPARE(glyph(ba, 3), gothicBa);
    QCOMPARE(glyph(letter, 4), gothicLetter);
    QCOMPARE(glyph(station, 4), minchoStation);
    QCOMPARE(glyph(station, 7), gothicStation);
}

void ChimeiCtlTest::tsugiwaFontModes()
{
    const auto prefix = [](qint16 fontMode) {
        ChimeiCtl_C2 c;
        c.setForeColor(fore);
        // The same colour as the name's, so that the cells compare directly with those of glyph().
        c.setTsugiwaColor(fore);
        c.setTsugiwaMode(2);
        c.setTsugiwaFontMode(fontMode);
        c.SetChimei(QStringLiteral("駅"));
        return std::pair(cellAt(c, 0), cellAt(c, 54));
    };
    const Cell gTsugi = glyph(QStringLiteral("次"), 0), mTsugi = glyph(QStringLiteral("次"), 1);
    const Cell gWa = glyph(QStringLiteral("は"), 0), mWa = glyph(QStringLiteral("は"), 1);
    // Each prefix character has its own face: 次 takes the second one in modes 2 and 3, は in modes
    // 1 and 2.
    QCOMPARE(prefix(0), std::pair(gTsugi, gWa));
    QCOMPARE(prefix(1), std::pair(gTsugi, mWa));
    QCOMPARE(prefix(2), std::pair(mTsugi, mWa));
    QCOMPARE(prefix(3), std::pair(mTsugi, gWa));

    // An unknown mode keeps the face of the character drawn last.
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setTsugiwaColor(fore);
    c.setFontMode(1);
    // Drawn without a prefix, this name leaves the face of font mode 1 behind. Mode 8 then selects
    // none, so 次 comes out in that face in the next call.
    c.SetChimei(QStringLiteral("駅"));
    c.setTsugiwaMode(2);
    c.setTsugiwaFontMode(8);
    c.SetChimei(QStringLiteral("駅"));
    QCOMPARE(cellAt(c, 0), mTsugi);
}

void ChimeiCtlTest::boldNameNonBoldPrefix()
{
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setTsugiwaColor(fore);
    c.setFontBold(true);
    c.setTsugiwaBold(false);
    c.setTsugiwaMode(2);
    // The name is 次 as well, so one character stands on the strip in both weights: as prefix at 0
    // and as name at 242.
    c.SetChimei(QStringLiteral("次"));
    const Cell plain = glyph(QStringLiteral("次"), 0, false);
    const Cell bold = glyph(QStringLiteral("次"), 0, true);
    // Bold lights more dots, so the two expected cells cannot be the same.
    QVERIFY(bold.count > plain.count);
    QCOMPARE(cellAt(c, 0), plain);
    QCOMPARE(cellAt(c, 242), bold);

    c.setTsugiwaBold(true);
    c.SetChimei(QStringLiteral("次"));
    QCOMPARE(cellAt(c, 0), bold);
}

void ChimeiCtlTest::halfWidthCells_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tsugiwaMode");
    QTest::addColumn<QStringList>("cells");
    // The cells are written one after the other, parted by "|".
    const auto both = [](const char* label, const QString& name, const QString& cells) {
        // One call adds two rows, the name alone and the name after 次は; both expect the same
        // cells.
        const QStringList list = cells.split(u'|');
        QTest::newRow(label) << name << 0 << list;
        QTest::newRow(qPrintable(QStringLiteral("%1, 次は").arg(QLatin1String(label))))
            << name << 2 << list;
    };
    // Two half-width characters share a cell, an odd one has its own, and
    // the full-width characters after them stay whole.
    both("one at the start", QStringLiteral("3丁目"), QStringLiteral("3|丁|目"));
    both("one in the middle", QStringLiteral("陽東3丁目"), QStringLiteral("陽|東|3|丁|目"));
    both("one at the end", QStringLiteral("本町1"), QStringLiteral("本|町|1"));
    both("two at the start", QStringLiteral("12番地"), QStringLiteral("12|番|地"));
    both("two in the middle", QStringLiteral("北12条"), QStringLiteral("北|12|条"));
    both("two at the end", QStringLiteral("駅前12"), QStringLiteral("駅|前|12"));
    // Pairs are formed from the left: 1 and 2 share a cell, 3 is left with one of its own.
    both("three at the start", QStringLiteral("123号線"), QStringLiteral("12|3|号|線"));
    both("three in the middle", QStringLiteral("国道123号"), QStringLiteral("国|道|12|3|号"));
    both("three at the end", QStringLiteral("東口ABC"), QStringLiteral("東|口|AB|C"));
    both("one alone", QStringLiteral("A"), QStringLiteral("A"));
    // The half-width voicing mark is a character in itself, so ﾊ and ﾞ fill one cell and ｽ stands
    // alone in the next.
    both("half-width kana", QStringLiteral("ﾊﾞｽ停"), QStringLiteral("ﾊﾞ|ｽ|停"));
    // Eight cells: fits alone, scrolls after 次は.
    both("long", QStringLiteral("柏台北（6丁目）"), QStringLiteral("柏|台|北|（|6|丁|目|）"));
}

void ChimeiCtlTest::halfWidthCells()
{
    QFETCH(QString, name);
    QFETCH(int, tsugiwaMode);
    QFETCH(QStringList, cells);
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setScrollStartWait(60000);
    c.setTsugiwaMode(qint16(tsugiwaMode));
    c.SetChimei(name);

    // Laid out, sized and scrolled as a name of as many full-width characters.
    ChimeiCtl_C2 same;
    same.setScrollStartWait(60000);
    same.setTsugiwaMode(qint16(tsugiwaMode));
    same.SetChimei(repeated(QStringLiteral("駅"), int(cells.size())));
    QCOMPARE(c.stripWidth(), same.stripWidth());
    QCOMPARE(c.isScrolling(), same.isScrolling());

    // The length is passed in half-width units, two to a cell. placement() pins the layout's
    // actual numbers; here the layout only tells where to look for the cells.
    const ChimeiLayout layout = chimeiLayout(2 * int(cells.size()), tsugiwaMode != 0);
    int covered = tsugiwaMode != 0 ? 108 : 0;
    for (int i = 0; i < cells.size(); ++i) {
        const int x = layout.x0 + i * layout.pitch;
        // glyph() gets the whole text of the cell, one character or two, so this also checks how a
        // pair shares its cell.
        QCOMPARE(cellAt(c, x), glyph(cells[i]));
        QVERIFY(columnsBlank(c, covered, x));
        covered = x + 54;
    }
    QVERIFY(columnsBlank(c, covered, c.stripWidth()));
}

void ChimeiCtlTest::unrepresentableCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("drawnAs");
    // Two UTF-16 units, two question marks: one cell, and 田 and 町 whole.
    QTest::newRow("outside the BMP") << QStringLiteral("𠮷田町") << QStringLiteral("??田町");
    // One unit, one question mark in a cell of its own.
    QTest::newRow("inside the BMP") << QStringLiteral("鷗外") << QStringLiteral("?外");
}

void ChimeiCtlTest::unrepresentableCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, drawnAs);
    ChimeiCtl_C2 shown, expected;
    for (ChimeiCtl_C2* c : {&shown, &expected})
        c->setForeColor(fore);
    shown.SetChimei(name);
    expected.SetChimei(drawnAs);
    QCOMPARE(shown.stripWidth(), expected.stripWidth());
    // Whole pictures are compared, so the places of the characters have to agree as well as their
    // dots.
    QCOMPARE(shown.strip(), expected.strip());
}

void ChimeiCtlTest::outsideTheBmpKeepsTheCellsAfterIt()
{
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.SetChimei(QStringLiteral("𠮷田町"));
    // Three cells at 54 and 135.
    QVERIFY(cellAt(c, 54).count > 0);
    // The cells start at 54, 189 and 324, which leaves 54 pixels free at the right end as at the
    // left.
    QCOMPARE(cellAt(c, 54 + 135), glyph(QStringLiteral("田")));
    QCOMPARE(cellAt(c, 54 + 2 * 135), glyph(QStringLiteral("町")));
}

void ChimeiCtlTest::paintShowsStrip()
{
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.resize(432, 56);
    c.SetChimei(QStringLiteral("駅"));
    // grab() paints the control into a pixmap, so it need not be shown first.
    const QImage shot = c.grab().toImage();
    QCOMPARE(shot.size(), QSize(432, 56));
    // The strip sits one pixel above the window's top.
    int matches = 0;
    for (int y = 1; y < 56; ++y)
        for (int x = 0; x < 432; ++x) {
            // Row 0 of the strip is cut off, and strip row y appears in window row y - 1.
            QCOMPARE(shot.pixel(x, y - 1) | 0xFF000000, c.strip().pixel(x, y) | 0xFF000000);
            matches += (shot.pixel(x, y - 1) | 0xFF000000) == toQColor(fore).rgb();
        }
    // Two pictures without a lit pixel would also match each other, so some dots must have been
    // seen.
    QVERIFY(matches > 0);
}

void ChimeiCtlTest::scrollMovesAndStops()
{
    ChimeiCtl_C2 c;
    c.setScrollStartWait(0);
    c.setSpeed(200);
    c.show();
    c.SetChimei(repeated(QStringLiteral("駅"), 9));
    // SetChimei returned with the scroll running.
    QVERIFY(c.isScrolling());
    // stripLeft() falls below 0 as the strip moves left. QTRY_VERIFY keeps the event loop running
    // until that has happened.
    QTRY_VERIFY(c.stripLeft() < -3);
    // A name that fits ends the scroll and puts the strip home.
    c.SetChimei(QStringLiteral("駅"));
    QVERIFY(!c.isScrolling());
    QCOMPARE(c.stripLeft(), 0);
    // Gives a timer that was still running the time to move the strip.
    QTest::qWait(100);
    QCOMPARE(c.stripLeft(), 0);

    // A new long name restarts from home.
    c.SetChimei(repeated(QStringLiteral("駅"), 9));
    QTRY_VERIFY(c.stripLeft() < -3);
    // Set before the new name, so that its pause is the long one and the strip can be found at
    // home. Twelve cells make the 648 pixels.
    c.setScrollStartWait(60000);
    c.SetChimei(repeated(QStringLiteral("東"), 12));
    QCOMPARE(c.stripLeft(), 0);
    QCOMPARE(c.stripWidth(), 648);
    QVERIFY(c.isScrolling());
    QTest::qWait(100);
    QCOMPARE(c.stripLeft(), 0);
}

void ChimeiCtlTest::pauseBeforeEachPass()
{
    ChimeiCtl_C2 c;
    c.setScrollStartWait(0);
    c.setSpeed(400); // 2 pixels a step: a pass takes about a tenth of a second
    c.show();
    c.SetChimei(repeated(QStringLiteral("駅"), 9));
    QTRY_VERIFY(c.stripLeft() < 0);
    // The pause is read anew before each pass.
    c.setScrollStartWait(60000);
    // The pause was changed in the middle of a pass, so the strip first moves on to the end of
    // that pass. Once home it stays there for the new pause, and isScrolling() remains true
    // throughout.
    QTRY_COMPARE(c.stripLeft(), 0);
    QTest::qWait(150);
    QCOMPARE(c.stripLeft(), 0);
    QVERIFY(c.isScrolling());
}

void ChimeiCtlTest::emptyNameKeepsScrolling()
{
    ChimeiCtl_C2 c;
    c.setScrollStartWait(0);
    c.setSpeed(100);
    c.show();
    c.SetChimei(repeated(QStringLiteral("駅"), 10));
    QTRY_VERIFY(c.stripLeft() < -2);
    // Unlike a short name, an empty one does not end the scroll: the strip keeps the 540 pixels of
    // the ten cells before it, goes dark and moves on.
    c.SetChimei(QString());
    QVERIFY(c.isScrolling());
    QCOMPARE(c.stripWidth(), 540);
    QVERIFY(columnsBlank(c, 0, 540));
    const int left = c.stripLeft();
    QTRY_VERIFY(c.stripLeft() < left - 2);
}

void ChimeiCtlTest::speedZeroBecomesOne()
{
    ChimeiCtl_C2 c;
    c.setScrollStartWait(0);
    c.setSpeed(0);
    c.SetChimei(repeated(QStringLiteral("駅"), 9));
    // The 0 is stored as given and can still be read after SetChimei(); it turns into 1 later,
    // while the event loop runs.
    QCOMPARE(c.Speed(), qint16(0));
    QTRY_COMPARE(c.Speed(), qint16(1));
}

void ChimeiCtlTest::pressIsSwallowed()
{
    // Qt passes a mouse press that a widget ignores on to its parent, so a count of 0 here means
    // that the control accepted it.
    struct Recorder final : QWidget {
        int presses = 0;
        void mousePressEvent(QMouseEvent*) override { ++presses; }
    } parent;
    // The parent owns the control and deletes it.
    auto* c = new ChimeiCtl_C2(&parent);
    QTest::mousePress(c, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(parent.presses, 0);
}

// Every frame moves the strip by the same whole number of pixels, and speed 1
// moves it at about two characters a second at 60 frames a second.
void ChimeiCtlTest::framesMoveTheSameWholeDistance()
{
    ChimeiCtl_C2 c;
    c.setScrollStartWait(60000);
    c.setSpeed(1);
    c.SetChimei(repeated(QStringLiteral("駅"), 12));
    // Pausing: a frame moves nothing.
    c.advanceFrame();
    QCOMPARE(c.stripLeft(), 0);
    c.setScrollStartWait(0);
    c.SetChimei(repeated(QStringLiteral("駅"), 12));
    // The short pause has to run out first, since a frame moves nothing before that.
    QTRY_VERIFY(c.stripLeft() < 0);
    c.setScrollStartWait(60000);
    int left = c.stripLeft();
    QList<int> moves;
    // The event loop does not run in here, so advanceFrame() alone moves the strip. Fifty frames
    // of 2 pixels make 100, well within a strip of 648. At 60 frames a second that is 120 pixels,
    // a little over two cells.
    for (int i = 0; i < 50; ++i) {
        c.advanceFrame();
        moves.append(left - c.stripLeft());
        left = c.stripLeft();
    }
    QCOMPARE(moves, QList<int>(50, 2));
}

void ChimeiCtlTest::higherSpeedsAreFaster()
{
    QList<int> distances;
    for (qint16 speed : {1, 2, 3, 5, 10}) {
        ChimeiCtl_C2 c;
        c.setScrollStartWait(0);
        c.setSpeed(speed);
        // Thirty cells make 1620 pixels, a long pass compared with the 20 pixels of the largest
        // single move below.
        c.SetChimei(repeated(QStringLiteral("駅"), 30));
        QTRY_VERIFY(c.stripLeft() < 0);
        c.setScrollStartWait(60000);
        const int left = c.stripLeft();
        c.advanceFrame();
        distances.append(left - c.stripLeft());
    }
    // Two pixels a frame for each unit of speed.
    QCOMPARE(distances, QList<int>({2, 4, 6, 10, 20}));
}

void ChimeiCtlTest::pushedClockPacesTheScroll_data()
{
    QTest::addColumn<int>("fps");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("speed");
    QTest::addColumn<double>("perFrame"); // panel pixels
    QTest::newRow("30 fps, 100 %") << 30 << 1.0 << 1 << 3.0;
    QTest::newRow("60 fps, 100 %") << 60 << 1.0 << 1 << 2.0;
    // At 200 % half a panel pixel is a whole screen pixel: 3.5 are 7 of them, and 4.5 are 9, which
    // is 3 for each unit of speed.
    QTest::newRow("30 fps, 200 %") << 30 << 2.0 << 1 << 3.5;
    QTest::newRow("60 fps, 200 %, speed 3") << 60 << 2.0 << 3 << 4.5;
}

// Pushed, the scroll keeps the pause and then moves once a video frame, as on
// a screen of that rate, whatever the real time and however the time is cut.
void ChimeiCtlTest::pushedClockPacesTheScroll()
{
    QFETCH(int, fps);
    QFETCH(qreal, scale);
    QFETCH(int, speed);
    QFETCH(double, perFrame);
    // Frame k starts at k ÷ fps seconds, in whole nanoseconds.
    const auto at = [fps](qint64 k) { return k * 1'000'000'000 / fps; };
    ChimeiCtl_C2 coarse, fine;
    for (ChimeiCtl_C2* c : {&coarse, &fine}) {
        c->setDisplayScale(scale);
        c->setScrollStartWait(500);
        c->setSpeed(qint16(speed));
        c->setPushedClock(fps);
        c->show();
        c->SetChimei(repeated(QStringLiteral("駅"), 12));
    }
    coarse.advanceClock(499'000'000);
    // More real time than the whole pause goes by without effect; with a pushed clock only
    // advanceClock() counts.
    QTest::qWait(600);
    QCOMPARE(coarse.stripLeft(), 0);
    // The pause ends; the first move comes a frame later.
    coarse.advanceClock(1'000'000);
    QCOMPARE(coarse.stripLeft(), 0);
    for (int k = 1; k <= 60; ++k) {
        // Steps are differences between frame starts, so that rounding does not add up: at 60 fps
        // the first is 16,666,666 ns and the second 16,666,667.
        coarse.advanceClock(at(k) - at(k - 1));
        // Half pixels round towards the left: at 3.5 a frame the strip stands at -4, -7 and -11
        // after three frames.
        QCOMPARE(coarse.stripLeft(), int(std::floor(-k * perFrame)));
    }
    // The same total time, the pause and 60 frames, cut into milliseconds; qMin keeps the last
    // step from going past the total.
    for (qint64 t = 0; t < 500'000'000 + at(60); t += 1'000'000)
        fine.advanceClock(qMin<qint64>(1'000'000, 500'000'000 + at(60) - t));
    QCOMPARE(fine.stripLeft(), coarse.stripLeft());
}

void ChimeiCtlTest::dotSquaresAtLargerSizes_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("200 %") << 2.0;
    QTest::newRow("300 %") << 3.0;
}

// At a larger size a dot is a square of the scaled size, every pixel either
// dot or background: nothing stretched, nothing in between.
void ChimeiCtlTest::dotSquaresAtLargerSizes()
{
    QFETCH(qreal, scale);
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setDisplayScale(scale);
    c.resize(int(432 * scale), int(56 * scale));
    c.SetChimei(QStringLiteral("駅"));
    const QImage& strip = c.strip();
    QCOMPARE(strip.size(), QSize(int(432 * scale), int(56 * scale)));
    // The dots at scale 1 serve as the map of what must be lit. cellAt() cannot read the larger
    // strip itself, as its dots lie further apart.
    const Cell plain = [] {
        ChimeiCtl_C2 one;
        one.setForeColor(fore);
        one.SetChimei(QStringLiteral("駅"));
        return cellAt(one, 188);
    }();
    const QRgb dot = toQColor(fore).rgb(), back = toQColor(c.BackColor()).rgb();
    // At 200 % a dot is 4 pixels wide in a pitch of 6, and at 300 % 6 in a pitch of 9. The cell
    // then starts at 376 or 564 instead of 188.
    const int side = int(2 * scale), pitch = int(3 * scale);
    int dots = 0;
    for (int j = 0; j < 18; ++j) {
        for (int i = 0; i < 18; ++i) {
            const bool lit = plain.dots[j * 18 + i] != 0;
            dots += lit;
            const int x0 = int(188 * scale) + pitch * i, y0 = pitch * j;
            for (int y = y0; y < y0 + pitch; ++y)
                for (int x = x0; x < x0 + pitch; ++x) {
                    const bool inSquare = x < x0 + side && y < y0 + side;
                    QCOMPARE(strip.pixel(x, y) | 0xFF000000, lit && inSquare ? dot : back);
                }
        }
    }
    QVERIFY(dots > 50);
    // The painted window is checked too, since smoothing on the way from strip to window would
    // show as colours in between.
    const QImage shot = c.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb rgb = shot.pixel(x, y) | 0xFF000000;
            QVERIFY(rgb == dot || rgb == back);
        }
}

void ChimeiCtlTest::scaleChangeKeepsTheName()
{
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setTsugiwaMode(1);
    c.SetChimei(QStringLiteral("東駅"));
    // A deep copy, independent of what the control draws on its strip afterwards.
    const QImage plain = c.strip().copy();
    c.setDisplayScale(3);
    // SetChimei() is not called again, so the control has to redraw name and prefix from what it
    // kept.
    c.setDisplayScale(1);
    QCOMPARE(c.strip(), plain);
    c.setDisplayScale(2);
    // scaled() picks the nearest pixel by default. When each plain pixel has become a block of 2 ×
    // 2 equal ones, shrinking gives the plain strip back exactly.
    QCOMPARE(c.strip().scaled(plain.size()), plain);
}

void ChimeiCtlTest::samePrintReusesItsPattern()
{
    // A character drawn again after other faces and sizes gives the same dots.
    const Cell first = glyph(QStringLiteral("駅"), 0, true);
    ChimeiCtl_C2 c;
    c.setForeColor(fore);
    c.setFontBold(true);
    c.DrawDot54(0, 0, QStringLiteral("駅"));
    c.setFontMode(1);
    // Drawing leaves the other cells alone, so the three results stand side by side and can be
    // compared at the end.
    c.DrawDot54(54, 0, QStringLiteral("駅"));
    c.setFontMode(0);
    c.DrawDot54(108, 0, QStringLiteral("駅"));
    QCOMPARE(cellAt(c, 108), first);
    QCOMPARE(cellAt(c, 0), first);
    // Proves that another face was really used between the two equal drawings.
    QVERIFY(!(cellAt(c, 54) == first));
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(ChimeiCtlTest)
#include "chimeictl_c2_test.moc"
