/*
 * Tests the library's plug-in calls from outside: reading the record, filling the notes and
 * company widgets, and drawing a ticket. Fixture bytes go to a file in a temporary folder, its
 * path is encoded in code page 932 as the library takes it, and the drawing lands in a QImage. The
 * layout is parsed separately from the same plug-in, so its boxes tell where ink may and may not
 * appear. Glyph shapes are not compared with stored pictures; tests look for ink, or for
 * differences between two drawings. initTestCase has to install the library first, as the calls go
 * through reslib::library().
 */
#include "ticketpluginfixture.h"

#include <reslib/cp932.h>
#include <reslib/desktopresourcelibrary.h>
#include <reslib/resourcelibrary.h>
#include <reslib/ticketpluginfile.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Ink is whatever is not exactly this white, so grey from smoothed glyph edges counts too.
const QRgb paper = qRgb(255, 255, 255);
// Fills the device before drawing. As it is not paper, a pixel the library fails to whiten shows
// up as ink, and a refused drawing can be told from a blank sheet.
const QRgb untouched = qRgb(0x40, 0x80, 0xC0);

// QRect's right() and bottom() are the last column and row inside, hence <=. The area must lie
// within the image; an empty one holds no ink, as the loops don't run.
bool anyInk(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != paper)
                return true;
    return false;
}

// The first pixel that is not paper outside every box, or (-1, -1).
QPoint inkOutside(const QImage& image, const QList<QRect>& boxes)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const bool inBox = std::any_of(boxes.cbegin(), boxes.cend(),
                                           [&](const QRect& b) { return b.contains(x, y); });
            if (!inBox && image.pixel(x, y) != paper)
                return {x, y};
        }
    // No pixel has these coordinates, so a comparison with (-1, -1) passes when nothing strays and
    // otherwise reports where the ink is.
    return {-1, -1};
}

QImage blanked(QImage image, const QList<QRect>& areas)
{
    for (const QRect& area : areas)
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                image.setPixel(x, y, paper);
    return image;
}

QList<QRect> boxesOf(const TicketLayout& l)
{
    QList<QRect> boxes{l.title.box, l.number.box};
    // These five are optional and share one type. Pointers let the loop skip the absent ones
    // without copying; title and number are not optional.
    for (const auto* t : {&l.company, &l.date, &l.time, &l.route, &l.stop})
        if (*t)
            boxes << (*t)->box;
    if (l.barcode)
        boxes << *l.barcode;
    return boxes;
}

// The defaults suit the full fixture: route 12 is within 1 to 999, number 7 within the stops 1 to
// 99 and company 0 is the first, so the bar codes and the company are printed unless a test
// changes a field.
struct Ticket {
    QByteArray stopName = cp932::encodeLossy(QStringLiteral("市役所前"));
    QByteArray date = QByteArrayLiteral("04-01-2026");
    QByteArray time = QByteArrayLiteral("08:15:30");
    qint32 route = 12;
    qint16 seiriNum = 7;
    qint16 row = 4;
    qint16 corpIndex = 0;
};

} // namespace

class PluginHostTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    int m_files = 0;

    // The path, as the library receives it, of a new file holding `bytes`.
    QByteArray pluginFile(const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("整理券%1.4SP").arg(++m_files));
        QFile file(path);
        // QVERIFY can't be used here: it returns without a value, and this function must return a
        // path.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the plug-in fixture");
        return cp932::encodeLossy(path);
    }

    QByteArray fullPlugin() { return pluginFile(TicketPluginFixture::full().bytes()); }

    // The parse result is used unchecked, so pass a fixture that reads without error. The layout
    // is returned by value because the parsed plug-in is gone after the statement.
    static TicketLayout layoutOf(const TicketPluginFixture& f)
    {
        return TicketPluginFile::read(f.bytes()).plugin->layout;
    }

    // The default size is the full plug-in's own 200 by 100, so layout boxes apply to the image's
    // pixels unscaled. Callers that ask for no result judge by the image alone.
    static QImage draw(const QByteArray& plugin, const Ticket& t, QSize size = QSize(200, 100),
                       qint32* result = nullptr)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(untouched);
        const qint32 r = reslib::library().RB4_DrawSeiriken(
            plugin, &image, t.stopName, t.date, t.time, t.route, t.seiriNum, t.row, t.corpIndex);
        if (result)
            *result = r;
        return image;
    }

    // A path the library takes for no plug-in, each for its own reason.
    void invalidPlugins()
    {
        QTest::addColumn<QByteArray>("plugin");
        QTest::newRow("empty path") << QByteArray();
        QTest::newRow("missing file")
            << cp932::encodeLossy(m_dir.filePath(QStringLiteral("無.4SP")));
        QTest::newRow("folder") << cp932::encodeLossy(m_dir.path());
        QTest::newRow("malformed")
            << pluginFile(TicketPluginFixture::full()
                              .replace(QStringLiteral("CanDate"), QStringLiteral("CanDate=2"))
                              .bytes());
        // 0x81 opens a two-byte character in code page 932 and nothing follows it. The path before
        // it names a good file, so dropping the stray byte would wrongly find a plug-in.
        QTest::newRow("not code page 932") << fullPlugin() + QByteArray("\x81");
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        reslib::install(std::make_unique<DesktopResourceLibrary>());
    }

    void fillsTheRecord()
    {
        PlgInfo info{};
        QCOMPARE(reslib::library().RB4_GetPlgInfo(fullPlugin(), info), 1);
        QCOMPARE(info.PlgReserved, 1);
        QCOMPARE(info.PrevWidth, 200);
        QCOMPARE(info.PrevHeight, 100);
        QCOMPARE(info.CanDate, 1);
        QCOMPARE(info.CanTime, 1);
        QCOMPARE(info.CanRoute, 1);
        QCOMPARE(info.CanStopName, 1);
        QCOMPARE(info.CanBarcode, 1);
        QCOMPARE(info.BarcodeCount, 2);
        QCOMPARE(info.MaxRoute, 999);
        QCOMPARE(info.BarcodeScheme, 2);
        QCOMPARE(info.StopRangeLow, 1);
        QCOMPARE(info.StopRangeHigh, 99);
        QCOMPARE(info.CorpSwitch, 1);
    }

    // invalidPlugins is not a slot, so Qt Test does not run it as a test; this wrapper offers its
    // rows to the test below.
    void refusesInvalidPlugins_data() { invalidPlugins(); }

    // A refused plug-in must yield 0 from all four calls and leave their targets as they were:
    // zeroed record, old notes, empty list, unpainted image.
    void refusesInvalidPlugins()
    {
        QFETCH(QByteArray, plugin);
        ResourceLibrary& library = reslib::library();

        PlgInfo info{};
        QCOMPARE(library.RB4_GetPlgInfo(plugin, info), 0);
        QCOMPARE(info.PrevWidth, 0);
        QCOMPARE(info.CanBarcode, 0);

        QPlainTextEdit notes;
        notes.setPlainText(QStringLiteral("前の注意"));
        QCOMPARE(library.RB4_SetPlgComment(plugin, &notes), 0);
        QCOMPARE(notes.toPlainText(), QStringLiteral("前の注意"));

        QComboBox companies;
        QCOMPARE(library.RB4_SetCorpAddList(plugin, &companies), 0);
        QCOMPARE(companies.count(), 0);

        qint32 result = -1;
        const QImage image = draw(plugin, Ticket(), QSize(200, 100), &result);
        QCOMPARE(result, 0);
        // Compares with the fill colour, not with paper: the library may not whiten the device
        // before it has accepted the plug-in.
        QImage blank(image.size(), image.format());
        blank.fill(untouched);
        QCOMPARE(image, blank);
    }

    void notesAndCompaniesReachTheWidgets()
    {
        const QByteArray plugin = fullPlugin();
        ResourceLibrary& library = reslib::library();
        QPlainTextEdit notes;
        notes.setReadOnly(true);
        notes.setPlainText(QStringLiteral("前の注意"));
        QCOMPARE(library.RB4_SetPlgComment(plugin, &notes), 1);
        // The line beginning with a bracketed word is text, not a new section, and the empty line
        // stays: three line ends make four blocks.
        QCOMPARE(notes.toPlainText(),
                 QStringLiteral("一行目の注意\n[注意] も本文のうち\n\n三行目"));
        QCOMPARE(notes.document()->blockCount(), 4);

        QComboBox companies;
        // QComboBox by itself selects the first item added to an empty list, so the library has to
        // keep or restore -1.
        QCOMPARE(library.RB4_SetCorpAddList(plugin, &companies), 1);
        QCOMPARE(companies.count(), 3);
        QCOMPARE(companies.itemText(0), QStringLiteral("みなと交通"));
        QCOMPARE(companies.itemText(1), QStringLiteral("みなと市営バス"));
        QCOMPARE(companies.itemText(2), QStringLiteral("岬観光バス"));
        // Added, not chosen: the operator picks a company.
        QCOMPARE(companies.currentIndex(), -1);
        // Items are added, as the list is emptied by its owner; a choice stays.
        companies.setCurrentIndex(1);
        QCOMPARE(library.RB4_SetCorpAddList(plugin, &companies), 1);
        QCOMPARE(companies.count(), 6);
        QCOMPARE(companies.currentIndex(), 1);

        QCOMPARE(library.RB4_SetPlgComment(plugin, nullptr), 0);
        QCOMPARE(library.RB4_SetCorpAddList(plugin, nullptr), 0);
    }

    void drawsTheNumberOnWhitePaper()
    {
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        const QByteArray plugin = fullPlugin();
        Ticket seven;
        qint32 result = 0;
        const QImage a = draw(plugin, seven, QSize(200, 100), &result);
        QCOMPARE(result, 1);
        QVERIFY(anyInk(a, layout.number.box));
        // Pixels still holding the fill colour would count as ink, so this also proves that the
        // paper between the boxes was whitened.
        QCOMPARE(inkOutside(a, boxesOf(layout)), QPoint(-1, -1));
        // Most of the paper stays white: print is sparse.
        int inked = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                inked += a.pixel(x, y) != paper;
        QVERIFY(inked > 0 && inked < a.width() * a.height() / 2);

        Ticket eight = seven;
        eight.seiriNum = 8;
        const QImage b = draw(plugin, eight);
        QVERIFY(anyInk(b, layout.number.box));
        QVERIFY(a.copy(layout.number.box) != b.copy(layout.number.box));
        // Only the number changed, and the bar code that carries it.
        const QList<QRect> changing{layout.number.box, *layout.barcode};
        // With both changing areas painted white in the two images, the rest must match pixel for
        // pixel.
        QCOMPARE(blanked(a, changing), blanked(b, changing));
    }

    void printsEachTextInItsBox_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("company") << QStringLiteral("company");
        QTest::newRow("title") << QStringLiteral("title");
        QTest::newRow("date") << QStringLiteral("date");
        QTest::newRow("time") << QStringLiteral("time");
        QTest::newRow("route") << QStringLiteral("route");
        QTest::newRow("stop") << QStringLiteral("stop");
        QTest::newRow("barcode") << QStringLiteral("barcode");
    }

    void printsEachTextInItsBox()
    {
        QFETCH(QString, key);
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        // The optional parts are dereferenced without a check, as the full fixture has them all. A
        // key missing here would give an empty box, in which anyInk finds nothing, so its row
        // would fail.
        const QMap<QString, QRect> boxes{
            {QStringLiteral("company"), layout.company->box},
            {QStringLiteral("title"), layout.title.box},
            {QStringLiteral("date"), layout.date->box},
            {QStringLiteral("time"), layout.time->box},
            {QStringLiteral("route"), layout.route->box},
            {QStringLiteral("stop"), layout.stop->box},
            {QStringLiteral("barcode"), *layout.barcode},
        };
        QVERIFY(anyInk(draw(fullPlugin(), Ticket()), boxes.value(key)));
    }

    void printsOnlyWhatThePluginCan()
    {
        const TicketPluginFixture minimal = TicketPluginFixture::minimal();
        const TicketLayout layout = layoutOf(minimal);
        const QImage image = draw(pluginFile(minimal.bytes()), Ticket(), QSize(120, 60));
        QVERIFY(anyInk(image, layout.title.box));
        QVERIFY(anyInk(image, layout.number.box));
        // The ticket still carries a company, date, time, route and stop; none may be printed when
        // the layout has no place for it.
        QCOMPARE(inkOutside(image, {layout.title.box, layout.number.box}), QPoint(-1, -1));
    }

    // The full plug-in lists three companies, so 0 to 2 print a name. -1 means none, and other
    // values outside the list act the same instead of refusing the ticket.
    void drawsTheChosenCompany_data()
    {
        QTest::addColumn<int>("corpIndex");
        QTest::addColumn<bool>("printed");
        QTest::newRow("none") << -1 << false;
        QTest::newRow("first") << 0 << true;
        QTest::newRow("last") << 2 << true;
        QTest::newRow("past the list") << 3 << false;
        QTest::newRow("below -1") << -2 << false;
    }

    void drawsTheChosenCompany()
    {
        QFETCH(int, corpIndex);
        QFETCH(bool, printed);
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        Ticket t;
        t.corpIndex = qint16(corpIndex);
        const QImage image = draw(fullPlugin(), t);
        QCOMPARE(anyInk(image, layout.company->box), printed);
        QVERIFY(anyInk(image, layout.number.box));
    }

    void companiesDifferInPrint()
    {
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        const QByteArray plugin = fullPlugin();
        Ticket first;
        Ticket second;
        second.corpIndex = 1;
        QVERIFY(draw(plugin, first).copy(layout.company->box) !=
                draw(plugin, second).copy(layout.company->box));
    }

    void readsTheStopNameAsCodePage932()
    {
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        const QByteArray plugin = fullPlugin();
        Ticket named;
        Ticket other;
        // ① belongs to code page 932's additions to plain Shift JIS, so a stricter decoder could
        // lose it.
        other.stopName = cp932::encodeLossy(QStringLiteral("①番乗り場～港"));
        Ticket empty;
        empty.stopName.clear();
        const QRect box = layout.stop->box;
        QVERIFY(anyInk(draw(plugin, named), box));
        QVERIFY(draw(plugin, named).copy(box) != draw(plugin, other).copy(box));
        QVERIFY(!anyInk(draw(plugin, empty), box));
    }

    void squeezesALongStopNameIntoItsBox()
    {
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        Ticket t;
        t.stopName =
            cp932::encodeLossy(QStringLiteral("市立みなと総合病院前港北ニュータウン中央駅前広場"));
        const QImage image = draw(fullPlugin(), t);
        const QRect box = layout.stop->box;
        // Condensed rather than cut: print reaches both ends of the box.
        QVERIFY(anyInk(image, QRect(box.left(), box.top(), 8, box.height())));
        QVERIFY(anyInk(image, QRect(box.right() - 7, box.top(), 8, box.height())));
        QCOMPARE(inkOutside(image, boxesOf(layout)), QPoint(-1, -1));
    }

    // Route and stop must both be codable: route 1000 with stop 7 leaves the whole box blank, not
    // just the route's half. The rows take the upper limits 999 and 99 and the first values
    // outside either range.
    void drawsBarCodesOnlyForWhatTheyCanCode_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("seiriNum");
        QTest::addColumn<bool>("printed");
        QTest::newRow("in range") << 12 << 7 << true;
        QTest::newRow("highest") << 999 << 99 << true;
        QTest::newRow("route over the highest") << 1000 << 7 << false;
        QTest::newRow("route 0") << 0 << 7 << false;
        QTest::newRow("stop below the range") << 12 << 0 << false;
        QTest::newRow("stop above the range") << 12 << 100 << false;
    }

    void drawsBarCodesOnlyForWhatTheyCanCode()
    {
        QFETCH(int, route);
        QFETCH(int, seiriNum);
        QFETCH(bool, printed);
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        Ticket t;
        t.route = route;
        t.seiriNum = qint16(seiriNum);
        const QImage image = draw(fullPlugin(), t);
        QCOMPARE(anyInk(image, *layout.barcode), printed);
        // The ticket itself is printed either way.
        QVERIFY(anyInk(image, layout.number.box));
    }

    void barCodesFollowRouteAndStop()
    {
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        const QByteArray plugin = fullPlugin();
        Ticket a;
        Ticket otherRoute = a;
        otherRoute.route = 13;
        Ticket otherStop = a;
        otherStop.seiriNum = 8;
        const QRect bars = *layout.barcode;
        // The route's code lies in the left half, the stop's in the right. About 8 columns in the
        // middle are left out: with a width of 160, say, the parts are 76 wide and start at 0 and
        // 84, counted from the box's left.
        const QRect left(bars.left(), bars.top(), bars.width() / 2 - 4, bars.height());
        const QRect right(bars.left() + bars.width() / 2 + 4, bars.top(), bars.width() / 2 - 4,
                          bars.height());
        const QImage base = draw(plugin, a);
        const QImage route = draw(plugin, otherRoute);
        const QImage stop = draw(plugin, otherStop);
        QVERIFY(base.copy(left) != route.copy(left));
        QCOMPARE(base.copy(right), route.copy(right));
        QCOMPARE(base.copy(left), stop.copy(left));
        QVERIFY(base.copy(right) != stop.copy(right));
        // Bars run the box's full height.
        for (int x = bars.left(); x <= bars.right(); ++x)
            QCOMPARE(base.pixel(x, bars.top()), base.pixel(x, bars.bottom()));
    }

    void scalesToAnotherDevice()
    {
        const TicketLayout layout = layoutOf(TicketPluginFixture::full());
        const QImage image = draw(fullPlugin(), Ticket(), QSize(400, 260));
        // The scale is the same both ways and the smaller one wins: 400 / 200 = 2 and 260 / 100 =
        // 2.6, so 2. The ticket takes rows 0 to 199, and the blank area checked below runs from
        // 201 to 259.
        const QRect number(layout.number.box.topLeft() * 2, layout.number.box.size() * 2);
        QVERIFY(anyInk(image, number));
        // Below the scaled ticket the device is blank paper.
        QVERIFY(!anyInk(image, QRect(0, 201, 400, 59)));
    }

    // These calls bypass draw, which supplies a filled image. A null pointer and an image without
    // pixels both give 0 even with a valid plug-in.
    void refusesAnEmptyOrMissingDevice()
    {
        const QByteArray plugin = fullPlugin();
        const Ticket t;
        QCOMPARE(reslib::library().RB4_DrawSeiriken(plugin, nullptr, t.stopName, t.date, t.time,
                                                    t.route, t.seiriNum, t.row, t.corpIndex),
                 0);
        QImage empty;
        QCOMPARE(reslib::library().RB4_DrawSeiriken(plugin, &empty, t.stopName, t.date, t.time,
                                                    t.route, t.seiriNum, t.row, t.corpIndex),
                 0);
    }

    void drawsTheSamplePlugin()
    {
        const QByteArray plugin = cp932::encodeLossy(QStringLiteral(MINATO_SAMPLE_PLUGIN));
        PlgInfo info{};
        QCOMPARE(reslib::library().RB4_GetPlgInfo(plugin, info), 1);
        QComboBox companies;
        QCOMPARE(reslib::library().RB4_SetCorpAddList(plugin, &companies), 1);
        QCOMPARE(companies.count(), 3);
        qint32 result = 0;
        const QImage image =
            draw(plugin, Ticket(), QSize(info.PrevWidth, info.PrevHeight), &result);
        QCOMPARE(result, 1);
        const TicketLayout layout =
            TicketPluginFile::readFile(QStringLiteral(MINATO_SAMPLE_PLUGIN)).plugin->layout;
        QVERIFY(anyInk(image, layout.number.box));
        QVERIFY(anyInk(image, *layout.barcode));
        // Inside the grey frame, between the boxes, the paper is white.
        QList<QRect> boxes = boxesOf(layout);
        // The frame is one pixel wide: first and last row, first and last column. Counting them as
        // boxes allows its ink, and the corner check then proves that it is drawn there.
        boxes << QRect(0, 0, info.PrevWidth, 1) << QRect(0, info.PrevHeight - 1, info.PrevWidth, 1)
              << QRect(0, 0, 1, info.PrevHeight)
              << QRect(info.PrevWidth - 1, 0, 1, info.PrevHeight);
        QCOMPARE(inkOutside(image, boxes), QPoint(-1, -1));
        QVERIFY(image.pixel(0, 0) != paper);
    }
};

QTEST_MAIN(PluginHostTest)
#include "pluginhost_test.moc"
