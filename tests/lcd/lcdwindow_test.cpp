#include <lcd/lcdwindow.h>
#include <run/waketimer.h>

#include <algorithm>
#include <cmath>

#include <QHash>
#include <QImage>
#include <QRegularExpression>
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

// A timetable run's trip over `rows` stops: stop r at 07:00 + r minutes.
RunTrip timedTrip(int rows)
{
    RunTrip trip{QStringLiteral("t"), {}, {}};
    for (int r = 1; r <= rows; ++r) {
        trip.arrival.push_back(7 * 3600 + 60 * r);
        trip.departure.push_back(7 * 3600 + 60 * r);
    }
    return trip;
}

// The time the header shows, hh:mm; empty when it shows none.
QString headerTime(const LcdWindow& window)
{
    static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
    for (const LcdWindow::DrawnText& text : window.drawnTexts())
        if (time.match(text.text).hasMatch())
            return text.text;
    return {};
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

// The height of the rows of `rect` holding a pixel other than `background`.
int inkHeight(const QImage& image, const QRect& rect, QRgb background)
{
    int top = -1, bottom = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        if (!isPlain(image, QRect(rect.left(), y, rect.width(), 1), background)) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    return top < 0 ? 0 : bottom - top + 1;
}

// The colour most pixels of `rect` have.
QRgb mostCommon(const QImage& image, const QRect& rect)
{
    QHash<QRgb, int> counts;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            best = it.key();
            most = it.value();
        }
    }
    return best;
}

// Contrast of two colours as the Web's accessibility guidelines reckon it.
double contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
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

    // A hundred windows turn in pages; the second page starts at window 61.
    void pagesTurn()
    {
        const FareTable table = route(100);
        LcdWindow window;
        window.resize(1280, 720);
        window.show();
        window.showScene(lcdScene(LcdRow{&table, 100, 5, 1, false}));
        QCOMPARE(window.pageCount(), 2);
        QCOMPARE(window.windowsOnPage(), 60);
        QVERIFY(window.findChild<QTimer*>(QStringLiteral("pageTimer"))->isActive());
        window.nextPage();
        QCOMPARE(window.page(), 1);
        QCOMPARE(window.windowsOnPage(), 40);
        const QImage second = picture(window);

        const FareTable reference = flat(100, table.row(5).col(61));
        LcdWindow expected;
        expected.resize(1280, 720);
        expected.showScene(lcdScene(LcdRow{&reference, 100, 5, 1, false}));
        expected.nextPage();
        const QRect r = window.fareRect(0);
        QCOMPARE(second.copy(r), picture(expected).copy(r));
        window.nextPage();
        QCOMPARE(window.page(), 0);
    }

    // Ticket number t has a fare only from row t on, as a real route's
    // tickets are issued: a page of numbers not yet issued is left out.
    void pagesWithoutAFareAreSkipped_data()
    {
        QTest::addColumn<int>("numbers");
        QTest::addColumn<int>("n");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("windowsOnFirstPage");
        for (const QSize size : {QSize(1280, 720), QSize(1920, 1080)}) {
            const QString at = QStringLiteral(" at %1").arg(size.width());
            QTest::newRow(qPrintable(QStringLiteral("40, row 2") + at))
                << 40 << 2 << size << 1 << 40;
            QTest::newRow(qPrintable(QStringLiteral("40, row 30") + at))
                << 40 << 30 << size << 1 << 40;
            QTest::newRow(qPrintable(QStringLiteral("100, row 2") + at))
                << 100 << 2 << size << 1 << 60;
            QTest::newRow(qPrintable(QStringLiteral("100, row 61") + at))
                << 100 << 61 << size << 2 << 60;
        }
    }
    void pagesWithoutAFareAreSkipped()
    {
        QFETCH(int, numbers);
        QFETCH(int, n);
        QFETCH(QSize, size);
        QFETCH(int, pages);
        QFETCH(int, windowsOnFirstPage);
        FareTable table = route(numbers);
        for (int r = 1; r <= numbers; ++r)
            for (int c = r + 1; c <= numbers; ++c)
                table.row(r).setCol(c, 0);
        LcdWindow window;
        window.resize(size);
        window.show();
        window.showScene(lcdScene(LcdRow{&table, numbers, n, 1, false}));
        QCOMPARE(window.pageCount(), pages);
        QCOMPARE(window.windowsOnPage(), windowsOnFirstPage);
        QCOMPARE(window.findChild<QTimer*>(QStringLiteral("pageTimer"))->isActive(), pages > 1);
        for (int p = 0; p < pages; ++p) {
            // Every page shown has a fare on it.
            bool inked = false;
            const QImage image = picture(window);
            const QRgb box = image.pixel(window.fareRect(0).topLeft());
            for (int k = 0; k < window.windowsOnPage() && !inked; ++k)
                inked = !isPlain(image, window.fareRect(k), box);
            QVERIFY2(inked, qPrintable(QString::number(p)));
            window.nextPage();
        }
        QCOMPARE(window.page(), 0);
    }

    // Sixty windows on one page at both recording sizes, their digits 36
    // pixels high at 1920 × 1080 and in proportion at 1280 × 720.
    void windowsAPageHolds_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("digitHeight");
        QTest::newRow("1280x720") << QSize(1280, 720) << 24;
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 36;
    }
    void windowsAPageHolds()
    {
        QFETCH(QSize, size);
        QFETCH(int, digitHeight);
        const FareTable table = route(60);
        LcdWindow window;
        window.resize(size);
        window.showScene(lcdScene(LcdRow{&table, 60, 2, 1, false}));
        QCOMPARE(window.windowsPerPage(), 60);
        QCOMPARE(window.pageCount(), 1);
        QCOMPARE(window.windowsOnPage(), 60);
        const QImage image = picture(window);
        for (int k = 0; k < 60; ++k) {
            const QRect r = window.fareRect(k);
            QVERIFY(QRect(QPoint(0, 0), size).contains(r));
            if (k > 0)
                QVERIFY(!r.intersects(window.fareRect(k - 1)));
            // The rows of the window with ink in them: the digits' height.
            const int height = inkHeight(image, r, image.pixel(r.topLeft()));
            QVERIFY2(height >= digitHeight,
                     qPrintable(QStringLiteral("%1: %2").arg(k).arg(height)));
        }
        // Beyond sixty, pages.
        const FareTable more = route(61);
        window.showScene(lcdScene(LcdRow{&more, 61, 2, 1, false}));
        QCOMPARE(window.pageCount(), 2);
    }

    // On two screens the fares take the left one whole: forty on one page,
    // and the divider between the screens shows the key colour.
    void twoScreens()
    {
        const FareTable table = route(40);
        LcdWindow window;
        window.resize(2560, 720);
        window.showScene(lcdScene(LcdRow{&table, 40, 2, 1, false}));
        QCOMPARE(window.pageCount(), 1);
        QCOMPARE(window.windowsOnPage(), 40);
        for (int k = 0; k < 40; ++k)
            QVERIFY(window.fareRect(k).right() < 1280);
        const QImage image = picture(window);
        const QRect divider = LcdGeometry::forSize(window.size(), 40).divider;
        QVERIFY(isPlain(image, divider, qRgb(0, 255, 0)));
    }

    // The notices go where the fares leave room: below a single row of
    // windows, on the right screen of two; none where the windows fill the
    // fare area. Each line drawn readable, the rest of the picture as it was.
    void noticesInTheRoomLeft_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("stops");
        QTest::addColumn<QStringList>("notices");
        QTest::addColumn<bool>("isShown");
        const QStringList two{u"本日は臨時ダイヤで運行します"_qs, u"ICカードが使えます"_qs};
        QTest::newRow("one row of windows") << QSize(1280, 720) << 10 << two << true;
        QTest::newRow("one row of tall windows, which make room")
            << QSize(1280, 720) << 5 << two << true;
        QTest::newRow("two rows, three lines in what they leave")
            << QSize(1920, 1080) << 20 << QStringList{u"一行目"_qs, u"二行目"_qs, u"三行目です"_qs}
            << true;
        QTest::newRow("one row at 1920x1080, one line")
            << QSize(1920, 1080) << 8 << QStringList{u"お忘れ物にご注意ください"_qs} << true;
        QTest::newRow("two screens, three lines")
            << QSize(2560, 720) << 40 << QStringList{u"一行目"_qs, u"二行目"_qs, u"三行目です"_qs}
            << true;
        QTest::newRow("two rows of windows make room") << QSize(1280, 720) << 16 << two << true;
        QTest::newRow("windows fill the area")
            << QSize(1280, 720) << 16 << (two + QStringList{u"三行目です"_qs}) << false;
    }
    void noticesInTheRoomLeft()
    {
        QFETCH(QSize, size);
        QFETCH(int, stops);
        QFETCH(QStringList, notices);
        QFETCH(bool, isShown);
        const FareTable table = route(stops);
        LcdWindow window;
        window.resize(size);
        LcdRow row{&table, stops, 2, 1, false};
        window.showScene(lcdScene(row));
        const QImage without = picture(window);
        const std::vector<LcdWindow::DrawnText> textsWithout = window.drawnTexts();
        row.notices = notices;
        window.showScene(lcdScene(row));
        const QImage with = picture(window);
        const LcdGeometry g = LcdGeometry::forSize(size, stops);
        QRect area;
        std::vector<QRect> lines;
        for (const LcdWindow::DrawnText& t : window.drawnTexts())
            if (notices.contains(t.text)) {
                lines.push_back(t.rect);
                area |= t.rect;
            }
        if (!isShown) {
            QVERIFY(lines.empty());
            QCOMPARE(with, without);
            return;
        }
        QCOMPARE(lines.size(), std::size_t(notices.size()));
        // Below every fare window, or on the right screen.
        for (int k = 0; k < window.windowsOnPage(); ++k)
            QVERIFY(g.divider.isEmpty() ? area.top() > window.fareRect(k).bottom()
                                        : area.left() > window.fareRect(k).right());
        QVERIFY(g.screen.contains(area));
        QVERIFY(g.divider.isEmpty() || area.left() > g.divider.right());
        QVERIFY(!area.intersects(g.ahead));
        const QRgb box = mostCommon(with, area);
        for (const QRect& line : lines) {
            // Ink of the notice's own text, at least 1/60 of the screen high.
            for (int k = 0; k < window.windowsOnPage(); ++k)
                QVERIFY(!line.intersects(window.fareRect(k)));
            QVERIFY2(inkHeight(with, line, box) >= g.screen.height() / 60,
                     qPrintable(QString::number(inkHeight(with, line, box))));
        }
        // Every fare still on one page, its window still tall; the names
        // and, on two screens, the fares' own screen as they were.
        QCOMPARE(window.pageCount(), 1);
        QCOMPARE(window.windowsOnPage(), stops);
        for (int k = 0; k < stops; ++k)
            QVERIFY(window.fareRect(k).height() >= g.screen.height() / 18);
        const QRect same = g.divider.isEmpty() ? QRect(0, 0, size.width(), g.fares.top())
                                               : QRect(0, 0, g.divider.left(), size.height());
        const auto within = [&same](const std::vector<LcdWindow::DrawnText>& texts) {
            QStringList found;
            for (const LcdWindow::DrawnText& t : texts)
                if (same.contains(t.rect))
                    found << QStringLiteral("%1 %2,%3 %4x%5")
                                 .arg(t.text)
                                 .arg(t.rect.x())
                                 .arg(t.rect.y())
                                 .arg(t.rect.width())
                                 .arg(t.rect.height());
            return found;
        };
        QCOMPARE(within(window.drawnTexts()), within(textsWithout));
        QVERIFY(!within(textsWithout).isEmpty());
    }

    // A long name is drawn with narrower letters before it is drawn smaller:
    // nearly as tall as a short one, and inside its place. So is a long stop
    // ahead.
    void longNamesNarrowedFirst_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("leastHeight"); // of a short name's
        QTest::newRow("15") << QStringLiteral("東町ターミナル前バス乗り場口") + QStringLiteral("前")
                            << 0.9;
        QTest::newRow("19") << QStringLiteral("北海道立総合体育センター北口前バス停留所") << 0.7;
    }
    void longNamesNarrowedFirst()
    {
        QFETCH(QString, name);
        QFETCH(double, leastHeight);
        const QSize size(1280, 720);
        const LcdGeometry g = LcdGeometry::forSize(size, 16);
        LcdWindow window;
        window.resize(size);
        const auto heights = [&](const QString& stop) {
            FareTable table = route(16);
            table.row(2).Chimei = stop;
            table.row(3).Chimei = stop;
            window.showScene(lcdScene(LcdRow{&table, 16, 2, 1, false}));
            const QImage image = picture(window);
            const QRgb screen = image.pixel(g.screen.topLeft() + QPoint(0, g.header.height()));
            // Nothing of the name beyond its place.
            const QRect beyond(g.name.right() + 1, g.name.top(), g.screen.right() - g.name.right(),
                               g.name.height());
            const int arrow = g.ahead.height();
            const QRect firstAhead(g.ahead.left() + arrow, g.ahead.top(),
                                   g.ahead.width() / 3 - arrow, g.ahead.height());
            return std::make_pair(isPlain(image, beyond, screen) ? inkHeight(image, g.name, screen)
                                                                 : -1,
                                  inkHeight(image, firstAhead, screen));
        };
        const auto [shortName, shortAhead] = heights(QStringLiteral("本町一丁目"));
        const auto [longName, longAhead] = heights(name);
        QVERIFY(shortName > 0 && shortAhead > 0);
        QVERIFY2(longName >= leastHeight * shortName,
                 qPrintable(QStringLiteral("%1 against %2").arg(longName).arg(shortName)));
        QVERIFY2(longAhead >= leastHeight * shortAhead,
                 qPrintable(QStringLiteral("%1 against %2").arg(longAhead).arg(shortAhead)));
    }

    // Ticket numbers from 10 on are numbers, at least half as tall as the
    // fares under them.
    void ticketNumbersAreNumbers()
    {
        const FareTable table = route(40);
        LcdWindow window;
        window.resize(1920, 1080);
        window.showScene(lcdScene(LcdRow{&table, 40, 2, 1, false}));
        QStringList labels;
        for (const LcdWindow::DrawnText& t : window.drawnTexts())
            labels << t.text;
        QVERIFY(labels.contains(QStringLiteral("10")));
        QVERIFY(labels.contains(QStringLiteral("40")));
        const QImage image = picture(window);
        const QRect fare = window.fareRect(9);
        const int fareHeight = inkHeight(image, fare, image.pixel(fare.topLeft()));
        // The label lies just above its fare.
        const QRect label(fare.left(), fare.top() - fare.height() / 2, fare.width(),
                          fare.height() / 2 - 1);
        const int labelHeight = inkHeight(image, label, image.pixel(label.topLeft()));
        QVERIFY2(labelHeight * 2 >= fareHeight,
                 qPrintable(QStringLiteral("%1 against %2").arg(labelHeight).arg(fareHeight)));
    }

    // Every text and mark of both themes stands out from what lies under it
    // by 4.5 : 1 at least: the header with its page and late-night sign, the
    // prefix, the name and its kana, the stops ahead with their arrows and
    // the terminal's mark, the labels and the fares.
    void contrastOfEveryText_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("n");
        QTest::newRow("white, terminal ahead") << int(LcdTheme::White) << 98;
        QTest::newRow("white, at the terminal") << int(LcdTheme::White) << 100;
        QTest::newRow("black, terminal ahead") << int(LcdTheme::Black) << 98;
        QTest::newRow("black, at the terminal") << int(LcdTheme::Black) << 100;
    }
    void contrastOfEveryText()
    {
        QFETCH(int, theme);
        QFETCH(int, n);
        LcdSettings settings;
        settings.theme = LcdTheme(theme);
        settings.showsChildFares = true;
        const FareTable table = route(100);
        NameBook names;
        for (int r = 1; r <= 100; ++r)
            names.insert(table.row(r).Chimei,
                         StopNames{QStringLiteral("ていりゅうじょ"), {}, {}, {}});
        const RunTrip trip = timedTrip(100);
        LcdWindow window;
        window.setSettings(settings);
        window.resize(1280, 720);
        LcdRow row{&table, 100, n, 1, true, ZeroRules(), 0, 0, 1, 3, &names};
        row.trip = &trip;
        window.showScene(lcdScene(row));
        const QImage image = picture(window);
        const std::vector<LcdWindow::DrawnText> texts = window.drawnTexts();
        QStringList seen;
        for (const LcdWindow::DrawnText& t : texts) {
            seen << t.text;
            const QRgb under = mostCommon(image, t.rect);
            const double ratio = contrast(t.colour.rgb(), under);
            QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1: %2").arg(t.text).arg(ratio)));
        }
        QVERIFY(std::any_of(seen.begin(), seen.end(),
                            [](const QString& t) { return t.startsWith(u'小'); }));
        for (const char* text : {"深夜", "終点", "次は", "ていりゅうじょ", "1/2"})
            QVERIFY2(seen.contains(QString::fromUtf8(text)), text);
        for (int r = n; r <= 100; ++r)
            QVERIFY(seen.contains(stopTime(trip, r)));
        if (n < 100)
            QVERIFY(seen.contains(QStringLiteral("▶")));
    }

    // In a timetable run the next stop's time ends the line under its name,
    // and each stop ahead's follows its name, before the 終点 mark: painted
    // in its place, on nothing else. The menu takes the times away,
    // and a run without a trip shows none.
    void stopTimesPainted_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("n");
        QTest::newRow("white") << int(LcdTheme::White) << QSize(1280, 720) << 5;
        QTest::newRow("black, terminal ahead") << int(LcdTheme::Black) << QSize(1920, 1080) << 14;
        QTest::newRow("two screens") << int(LcdTheme::White) << QSize(2560, 720) << 5;
    }
    void stopTimesPainted()
    {
        QFETCH(int, theme);
        QFETCH(QSize, size);
        QFETCH(int, n);
        const FareTable table = route(16);
        const RunTrip trip = timedTrip(16);
        LcdSettings settings;
        settings.theme = LcdTheme(theme);
        LcdWindow window;
        window.setSettings(settings);
        window.resize(size);
        QVERIFY(window.stopTimes()->isChecked());
        LcdRow row{&table, 16, n, 1, false, ZeroRules(), 0, 0, 1};
        row.trip = &trip;
        window.showScene(lcdScene(row));
        const LcdGeometry g = LcdGeometry::forSize(size, 16);
        const auto drawn = [&](const QString& text) {
            for (const LcdWindow::DrawnText& t : window.drawnTexts())
                if (t.text == text && !g.header.intersects(t.rect))
                    return t;
            return LcdWindow::DrawnText{};
        };
        const QImage image = picture(window);
        const QRgb screen = image.pixel(g.screen.topLeft() + QPoint(0, g.header.height() + 1));
        const auto inked = [&](const QImage& of, const LcdWindow::DrawnText& t) {
            int count = 0;
            for (int y = t.rect.top(); y <= t.rect.bottom(); ++y)
                for (int x = t.rect.left(); x <= t.rect.right(); ++x)
                    count += of.pixel(x, y) == t.colour.rgb();
            return count;
        };

        const LcdWindow::DrawnText next = drawn(stopTime(trip, n));
        QVERIFY(g.subName.contains(next.rect.center()));
        QVERIFY(next.rect.right() <= g.subName.right() + 1);
        QVERIFY2(inked(image, next) > 100, qPrintable(QString::number(inked(image, next))));
        // Each stop ahead's time in its own cell, between the name and the mark.
        const int slot = g.ahead.width() / 3;
        for (int k = 0; k < 3 && n + 1 + k <= 16; ++k) {
            const QRect cell(g.ahead.left() + k * slot, g.ahead.top(), slot, g.ahead.height());
            const LcdWindow::DrawnText time = drawn(stopTime(trip, n + 1 + k));
            QVERIFY2(cell.contains(time.rect.center()), qPrintable(time.text));
            QVERIFY(time.rect.right() <= cell.right() + 1);
            QVERIFY(inked(image, time) > 30);
            const LcdWindow::DrawnText name = drawn(QStringLiteral("停留所%1").arg(n + 1 + k));
            QVERIFY(name.rect.right() < time.rect.left());
            // Close after its own name, far from the next cell's.
            QVERIFY(time.rect.left() - name.rect.right() <= g.ahead.height() / 2);
            if (n + 1 + k == 16)
                QVERIFY(time.rect.right() < drawn(QStringLiteral("終点")).rect.left());
        }

        window.stopTimes()->trigger();
        QVERIFY(!window.settings().showsStopTimes);
        QVERIFY(drawn(next.text).text.isEmpty());
        QVERIFY(isPlain(picture(window), next.rect.intersected(g.screen), screen));
        window.stopTimes()->trigger();
        row.trip = nullptr;
        window.showScene(lcdScene(row));
        const QRegularExpression clock(QStringLiteral("^\\d\\d:\\d\\d$"));
        for (const LcdWindow::DrawnText& t : window.drawnTexts())
            QVERIFY2(g.header.intersects(t.rect) || !clock.match(t.text).hasMatch(),
                     qPrintable(t.text));
        QVERIFY(isPlain(picture(window), next.rect.intersected(g.screen), screen));
    }

    // The child fares show under the adult ones only when asked for; a
    // flat-fare route tells both fares in words as well.
    void childFareRow()
    {
        const FareTable table = flat(16, 230);
        LcdWindow window;
        window.resize(1280, 720);
        window.showScene(lcdScene(LcdRow{&table, 16, 2, 1, false}));
        const auto texts = [&] {
            QStringList all;
            for (const LcdWindow::DrawnText& t : window.drawnTexts())
                all << t.text;
            return all;
        };
        QVERIFY(!window.childFares()->isChecked());
        QVERIFY(!texts().contains(QStringLiteral("小120")));
        const QRect adultAlone = window.fareRect(0);
        const QImage before = picture(window);
        window.childFares()->trigger();
        QVERIFY(window.settings().showsChildFares);
        QCOMPARE(texts().count(QStringLiteral("小120")), 16);
        QVERIFY(texts().contains(QStringLiteral("おとな 230円　こども 120円")));
        // The child fare is drawn inside its window, under the adult fare.
        const QImage after = picture(window);
        QCOMPARE(window.fareRect(0), adultAlone);
        QVERIFY(after.copy(adultAlone) != before.copy(adultAlone));
        // Fares that differ make no flat-fare line.
        const FareTable rising = route(16);
        window.showScene(lcdScene(LcdRow{&rising, 16, 2, 1, false}));
        QVERIFY(!texts().join(u' ').contains(QStringLiteral("おとな")));
    }

    // A row that needs no turning runs no timer but the clock's, which
    // wakes once a minute.
    void quietBetweenChanges()
    {
        const FareTable table = route(16);
        LcdWindow window;
        window.show();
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

    // A hidden window turns neither its languages nor its pages, so that
    // the program idles asleep while only the LED panel shows; shown again,
    // both turn.
    void hiddenTurnsNothing()
    {
        const FareTable table = route(100);
        const NameBook names{
            {QStringLiteral("停留所5"), StopNames{{}, QStringLiteral("Stop 5"), {}, {}}}};
        LcdWindow window;
        window.resize(1280, 720);
        const auto timer = [&window](const char* name) {
            return window.findChild<QTimer*>(QLatin1String(name))->isActive();
        };
        window.showScene(
            lcdScene(LcdRow{&table, 100, 5, 1, false, ZeroRules(), 0, 0, 0, 3, &names}));
        QCOMPARE(window.pageCount(), 2);
        QVERIFY(!timer("turnTimer"));
        QVERIFY(!timer("pageTimer"));
        window.show();
        QVERIFY(timer("turnTimer"));
        QVERIFY(timer("pageTimer"));
        window.hide();
        QVERIFY(!timer("turnTimer"));
        QVERIFY(!timer("pageTimer"));
        window.showScene(
            lcdScene(LcdRow{&table, 100, 5, 1, true, ZeroRules(), 0, 0, 0, 3, &names}));
        QVERIFY(!timer("turnTimer"));
        window.show();
        QVERIFY(timer("turnTimer"));
    }

    // Pushed, the languages and pages turn by the time pushed, each at its
    // own period, and never by the real time.
    void pushedClockTurns()
    {
        const FareTable table = route(100);
        const NameBook names{
            {QStringLiteral("停留所5"), StopNames{{}, QStringLiteral("Stop 5"), {}, {}}}};
        LcdWindow window;
        window.resize(1280, 720);
        window.setPushedClock(true);
        window.showScene(
            lcdScene(LcdRow{&table, 100, 5, 1, false, ZeroRules(), 0, 0, 0, 3, &names}));
        for (const char* name : {"turnTimer", "pageTimer", "clockTimer"})
            QVERIFY(!window.findChild<QTimer*>(QLatin1String(name))->isActive());
        const LcdSettings settings = window.settings();
        const qint64 second = 1'000'000'000;
        window.advanceClock(settings.turnSeconds * second - 1);
        QCOMPARE(window.turn(), 0);
        window.advanceClock(1);
        QCOMPARE(window.turn(), 1);
        // Both periods passing in one push turn both.
        window.advanceClock(settings.pageSeconds * second - settings.turnSeconds * second);
        QCOMPARE(window.page(), 1);
        QTest::qWait(50);
        window.advanceClock(0);
        QCOMPARE(window.page(), 1);
        // A new scene starts both periods again.
        window.showScene(
            lcdScene(LcdRow{&table, 100, 6, 1, false, ZeroRules(), 0, 0, 0, 3, &names}));
        window.advanceClock(settings.turnSeconds * second - 1);
        QCOMPARE(window.turn(), 0);
        QCOMPARE(window.page(), 0);
    }

    void headerFollowsTheRunsClock_data()
    {
        QTest::addColumn<qint64>("start"); // the run's time, ms of its service day
        QTest::addColumn<double>("speed");
        QTest::addColumn<bool>("isPaused");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("later"); // half a second after
        const qint64 s = 1000;
        QTest::newRow("×60, a minute a second")
            << (8 * 3600 + 59 * 60 + 50) * s << 60.0 << false << "08:59"
            << "09:00";
        QTest::newRow("×1 past 24:00, the next day's")
            << (25 * 3600 + 10 * 60) * s << 1.0 << false << "01:10"
            << "01:10";
        QTest::newRow("paused, standing")
            << (8 * 3600 + 59 * 60 + 59) * s << 60.0 << true << "08:59"
            << "08:59";
        QTest::newRow("before the day's start, the day before's")
            << -10 * s << 60.0 << false << "23:59"
            << "00:00";
    }

    // A timetable run's clock, whatever the time of day: the header shows
    // its time and turns its minute at its pace, and the time of day again
    // once the run is gone.
    void headerFollowsTheRunsClock()
    {
        QFETCH(qint64, start);
        QFETCH(double, speed);
        QFETCH(bool, isPaused);
        QFETCH(QString, first);
        QFETCH(QString, later);
        const FareTable table = route(16);
        LcdWindow window;
        window.resize(960, 540);
        window.showScene(lcdScene(LcdRow{&table, 16, 2, 1, false}));
        RunClock clock(start, speed, WakeTimer::now());
        if (isPaused)
            clock.pause(WakeTimer::now());
        window.setRunClock(clock);
        QCOMPARE(headerTime(window), first);
        QTest::qWait(500);
        QCOMPARE(headerTime(window), later);
        window.setRunClock(std::nullopt);
        const QString now = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        const QString shown = headerTime(window);
        QVERIFY2(shown == now || shown == QTime::currentTime().toString(QStringLiteral("HH:mm")),
                 qPrintable(shown));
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
