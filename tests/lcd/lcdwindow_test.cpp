#include <lcd/lcdwindow.h>

#include <QImage>
#include <QTest>
#include <QTimer>

using namespace lcd;

namespace {

// Stop r has ticket number r; column c of row r holds 100 + 10 × c + r, so
// every window of every row shows a fare of its own.
FareTable route(int rows)
{
    FareTable table;
    for (int r = 1; r <= rows; ++r) {
        FareRow& row = table.row(r);
        row.Chimei = QStringLiteral("停留所%1").arg(r);
        row.SeiriNum = qint16(r);
        for (int c = 1; c <= farelimits::columns; ++c)
            row.setCol(c, qint16(100 + 10 * c + r));
    }
    return table;
}

// The same stops, every fare `fare`.
FareTable flat(int rows, int fare)
{
    FareTable table = route(rows);
    for (int r = 1; r <= rows; ++r)
        table.row(r).Col.fill(qint16(fare));
    return table;
}

QImage picture(LcdWindow& window)
{
    QImage image(window.size(), QImage::Format_RGB32);
    window.render(&image);
    return image;
}

// Whether every pixel of `rect` in `image` is `colour`.
bool isPlain(const QImage& image, const QRect& rect, QRgb colour)
{
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (image.pixel(x, y) != colour)
                return false;
    return true;
}

} // namespace

class LcdWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Window k shows the row's Col(k), doubled at night: its pixels are those
    // of a route whose every fare is that value.
    void faresShownAreTheRows_data()
    {
        QTest::addColumn<bool>("lateNight");
        QTest::addColumn<int>("theme");
        QTest::newRow("day, white") << false << int(LcdTheme::White);
        QTest::newRow("late night, black") << true << int(LcdTheme::Black);
    }
    void faresShownAreTheRows()
    {
        QFETCH(bool, lateNight);
        QFETCH(int, theme);
        LcdSettings settings;
        settings.theme = LcdTheme(theme);
        const int stops = 16;
        const FareTable table = route(stops);
        const int n = 3;
        LcdWindow shown;
        shown.setSettings(settings);
        shown.resize(960, 540);
        shown.showScene(lcdScene(LcdRow{&table, stops, n, 1, lateNight}));
        QCOMPARE(shown.windowsOnPage(), 16);
        const QImage image = picture(shown);
        for (int k = 0; k < 16; ++k) {
            const int fare = table.row(n).col(k + 1) * (lateNight ? 2 : 1);
            const FareTable reference = flat(stops, fare);
            LcdWindow expected;
            expected.setSettings(settings);
            expected.resize(960, 540);
            // The reference's own fares never double: the expected value is.
            expected.showScene(lcdScene(LcdRow{&reference, stops, n, 1, false}));
            const QRect r = shown.fareRect(k);
            QVERIFY(!r.isEmpty());
            QCOMPARE(r, expected.fareRect(k));
            QCOMPARE(image.copy(r), picture(expected).copy(r));
            // A different fare draws differently there.
            const FareTable other = flat(stops, fare + 1);
            expected.showScene(lcdScene(LcdRow{&other, stops, n, 1, false}));
            QVERIFY(image.copy(r) != picture(expected).copy(r));
        }
    }

    // A fare the zero rule blanks leaves its window without ink.
    void blankedFareHasNoInk()
    {
        const FareTable zero = flat(16, 0);
        LcdWindow window;
        window.resize(960, 540);
        window.showScene(lcdScene(LcdRow{&zero, 16, 2, 1, false, ZeroRules::all(0)}));
        const QImage image = picture(window);
        // The window's corner is never inked: its colour is the window's own.
        const QRgb box = image.pixel(window.fareRect(0).topLeft());
        for (int k = 0; k < 16; ++k)
            QVERIFY(isPlain(image, window.fareRect(k), box));
        // Zero rule 1 shows the 0.
        window.showScene(lcdScene(LcdRow{&zero, 16, 2, 1, false, ZeroRules::all(1)}));
        QVERIFY(!isPlain(picture(window), window.fareRect(0), box));
    }

    // Forty windows turn in pages; the second page starts at window 31.
    void pagesTurn()
    {
        const FareTable table = route(40);
        LcdWindow window;
        window.resize(1280, 720);
        window.showScene(lcdScene(LcdRow{&table, 40, 5, 1, false}));
        QCOMPARE(window.pageCount(), 2);
        QCOMPARE(window.windowsOnPage(), 30);
        QVERIFY(window.findChild<QTimer*>(QStringLiteral("pageTimer"))->isActive());
        window.nextPage();
        QCOMPARE(window.page(), 1);
        QCOMPARE(window.windowsOnPage(), 10);
        const QImage second = picture(window);

        const FareTable reference = flat(40, table.row(5).col(31));
        LcdWindow expected;
        expected.resize(1280, 720);
        expected.showScene(lcdScene(LcdRow{&reference, 40, 5, 1, false}));
        expected.nextPage();
        const QRect r = window.fareRect(0);
        QCOMPARE(second.copy(r), picture(expected).copy(r));
        window.nextPage();
        QCOMPARE(window.page(), 0);
    }

    // A row that needs no turning runs no timer but the clock's, which
    // wakes once a minute.
    void quietBetweenChanges()
    {
        const FareTable table = route(16);
        LcdWindow window;
        window.showScene(lcdScene(LcdRow{&table, 16, 2, 1, false}));
        QVERIFY(!window.findChild<QTimer*>(QStringLiteral("pageTimer"))->isActive());
        QVERIFY(!window.findChild<QTimer*>(QStringLiteral("turnTimer"))->isActive());
        const QTimer* clock = window.findChild<QTimer*>(QStringLiteral("clockTimer"));
        QVERIFY(clock->isActive());
        QVERIFY(clock->isSingleShot());
        QVERIFY(clock->remainingTime() <= 60'050);

        const NameBook names{
            {QStringLiteral("停留所2"), StopNames{{}, QStringLiteral("Stop 2"), {}, {}}}};
        window.showScene(
            lcdScene(LcdRow{&table, 16, 2, 1, false, ZeroRules(), 0, 0, 0, 3, &names}));
        QVERIFY(window.findChild<QTimer*>(QStringLiteral("turnTimer"))->isActive());
        window.nextTurn();
        QCOMPARE(window.turn(), 1);
        window.nextTurn();
        QCOMPARE(window.turn(), 0);
    }

    // Cleared, the screen shows nothing but its colour inside the key colour.
    void blankScene()
    {
        LcdSettings settings;
        settings.keyColour = 0x0000FF;
        LcdWindow window;
        window.setSettings(settings);
        window.resize(640, 360);
        const FareTable table = route(16);
        window.showScene(lcdScene(LcdRow{&table, 16, 2, 1, true}));
        window.showScene(LcdScene{});
        const QImage image = picture(window);
        QCOMPARE(image.pixel(0, 0), qRgb(0, 0, 255));
        const QRect screen = LcdGeometry::forSize(window.size()).screen;
        QVERIFY(isPlain(image, screen, image.pixel(screen.center())));
        QVERIFY(image.pixel(screen.center()) != qRgb(0, 0, 255));
    }

    // 次は stands before the name from the second row on, never on the first.
    void prefixFromTheSecondRow()
    {
        const FareTable table = route(16);
        LcdWindow window;
        window.resize(960, 540);
        const QRect prefix = LcdGeometry::forSize(window.size()).prefix;
        const auto prefixShown = [&](int n) {
            window.showScene(lcdScene(LcdRow{&table, 16, n, 1, false, ZeroRules(), 0, 0, 1}));
            const QImage image = picture(window);
            return !isPlain(image, prefix, image.pixel(prefix.topLeft()));
        };
        QVERIFY(!prefixShown(1));
        QVERIFY(prefixShown(2));
    }

    // The late-night sign shows with the doubled fares.
    void lateNightSign()
    {
        const FareTable table = route(16);
        LcdWindow window;
        window.resize(960, 540);
        window.showTime(QTime(12, 0));
        window.showScene(lcdScene(LcdRow{&table, 16, 2, 1, false}));
        const QRect header = LcdGeometry::forSize(window.size()).header;
        const QRect left(header.left(), header.top(), header.height() * 3, header.height());
        const QImage day = picture(window).copy(left);
        window.showScene(lcdScene(LcdRow{&table, 16, 2, 1, true}));
        QVERIFY(picture(window).copy(left) != day);
    }
};

QTEST_MAIN(LcdWindowTest)
#include "lcdwindow_test.moc"
