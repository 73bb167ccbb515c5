/*
 * Draws the wide display from a scene, the settings and a clock, and turns its languages and fare
 * pages. What is seen goes through prepare(): it fits the layout to the size, fills lists of
 * coloured boxes and placed texts, and renders them into a picture while the window shows;
 * painting copies from that picture. Turns and pages run on timers, or on the time handed to
 * advanceClock() while the clock is pushed. The page index points into a list that fitToSize()
 * rebuilds, so that has to run before the list is read.
 */
#include <lcd/lcdwindow.h>

#include <reslib/windowreach.h>
#include <widgets/frameplacement.h>
#include <run/waketimer.h>

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace lcd;

namespace {

// Noto CJK holds every script the display shows; each language takes the
// member of the family drawn for it, so 中文 and 한국어 get their own glyph forms.
QString familyFor(Language language)
{
    switch (language) {
    case Language::Chinese:
        return QStringLiteral("Noto Sans CJK SC");
    case Language::Korean:
        return QStringLiteral("Noto Sans CJK KR");
    default:
        return QStringLiteral("Noto Sans CJK JP");
    }
}

// A stop ahead's time, of the strip's height.
constexpr double timeHeight = 0.5;

// Letters are narrowed to no less than this per cent of their width.
constexpr int narrowestStretch = 50;

// Without hinting, the letters are not fitted to the pixel grid, so their widths follow the font
// size closely when addText() narrows or shrinks a text.
QFont boldFont(const QString& family)
{
    QFont font(family);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

} // namespace

LcdWindow::LcdWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), m_turnTimer(new QTimer(this)), m_pageTimer(new QTimer(this)),
      m_clockTimer(new QTimer(this))
{
    setWindowTitle(QStringLiteral("液晶表示器"));
    setAccessibleName(QStringLiteral("液晶表示器"));
    setObjectName(QStringLiteral("LcdWindow"));
    // paintEvent() covers the whole exposed area from the picture, so Qt need not clear the
    // background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 180);
    resize(recordingSizes[0]);
    m_turnTimer->setObjectName(QStringLiteral("turnTimer"));
    m_pageTimer->setObjectName(QStringLiteral("pageTimer"));
    m_clockTimer->setObjectName(QStringLiteral("clockTimer"));
    m_clockTimer->setSingleShot(true);
    // A run's minute at ×60 lasts a second: a coarse timer's 5 % would show it late.
    m_clockTimer->setTimerType(Qt::PreciseTimer);
    connect(m_turnTimer, &QTimer::timeout, this, &LcdWindow::nextTurn);
    connect(m_pageTimer, &QTimer::timeout, this, &LcdWindow::nextPage);
    connect(m_clockTimer, &QTimer::timeout, this, &LcdWindow::tickClock);
    buildMenu();
    // Set before tickClock(), which then mostly finds the same text and returns without laying
    // out; the prepare() below does that once.
    m_time = QTime::currentTime().toString(QStringLiteral("HH:mm"));
    tickClock();
    prepare();
}

LcdWindow::~LcdWindow() = default;

// Creates the lasting actions once, so that setSettings() can tick them later. They are connected
// to triggered, which a setChecked() from code does not emit: settingsChosen goes out for the
// user's choices and not for settings loaded.
void LcdWindow::buildMenu()
{
    m_themes = new QActionGroup(this);
    m_white = new QAction(QStringLiteral("白地"), m_themes);
    m_black = new QAction(QStringLiteral("黒地"), m_themes);
    for (QAction* a : {m_white, m_black})
        a->setCheckable(true);
    m_white->setChecked(true);
    connect(m_white, &QAction::triggered, this, [this] { chooseTheme(LcdTheme::White); });
    connect(m_black, &QAction::triggered, this, [this] { chooseTheme(LcdTheme::Black); });
    m_childFares = new QAction(QStringLiteral("こども運賃を表示"), this);
    m_childFares->setCheckable(true);
    connect(m_childFares, &QAction::triggered, this, [this](bool on) {
        // The setting is changed before prepare() reads it, and the signal goes last, so that a
        // receiver finds the window already up to date.
        m_settings.showsChildFares = on;
        prepare();
        update();
        Q_EMIT settingsChosen(settings());
    });
    m_stopTimes = new QAction(QStringLiteral("停留所の時刻を表示"), this);
    m_stopTimes->setCheckable(true);
    m_stopTimes->setChecked(m_settings.showsStopTimes);
    connect(m_stopTimes, &QAction::triggered, this, [this](bool on) {
        m_settings.showsStopTimes = on;
        prepare();
        update();
        Q_EMIT settingsChosen(settings());
    });
    auto* pageTimes = new QActionGroup(this);
    for (int seconds : {3, 5, 8, 10}) {
        auto* a = new QAction(QStringLiteral("ページ切替 %1 秒").arg(seconds), pageTimes);
        a->setCheckable(true);
        m_pageTimes.emplace_back(seconds, a);
        connect(a, &QAction::triggered, this, [this, seconds] {
            // A new page time changes nothing drawn, so the timers start again but nothing is laid
            // out.
            m_settings.pageSeconds = seconds;
            restartTimers();
            Q_EMIT settingsChosen(settings());
        });
    }
}

void LcdWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu lives for this call alone. The size entries belong to it and go with it, while the
    // theme, fare, time and page actions belong to the window and are only lent.
    QMenu menu(this);
    menu.addAction(m_white);
    menu.addAction(m_black);
    menu.addSeparator();
    menu.addAction(m_childFares);
    menu.addAction(m_stopTimes);
    menu.addSeparator();
    for (const QSize& s : recordingSizes) {
        menu.addAction(QStringLiteral("%1×%2").arg(s.width()).arg(s.height()), this, [this, s] {
            // Resized before settings() is read, so that the geometry sent out has the new size.
            resize(s);
            Q_EMIT settingsChosen(settings());
        });
    }
    menu.addSeparator();
    for (const auto& [seconds, action] : m_pageTimes)
        menu.addAction(action);
    menu.exec(event->globalPos());
}

void LcdWindow::chooseTheme(LcdTheme theme)
{
    m_settings.theme = theme;
    // The prepared boxes and texts carry their own colours, so a new theme needs them built again
    // and not just painted again.
    prepare();
    update();
    Q_EMIT settingsChosen(settings());
}

void LcdWindow::setSettings(const LcdSettings& settings)
{
    // Clamped on the way in, so the timers below get 1 to 60 seconds. The stored geometry is not
    // applied here; placeAt() does that.
    m_settings = settings.clamped();
    (m_settings.theme == LcdTheme::Black ? m_black : m_white)->setChecked(true);
    m_childFares->setChecked(m_settings.showsChildFares);
    m_stopTimes->setChecked(m_settings.showsStopTimes);
    // A page time that the menu does not offer, such as 7 seconds, is kept and used with no entry
    // ticked.
    for (const auto& [seconds, action] : m_pageTimes)
        action->setChecked(seconds == m_settings.pageSeconds);
    restartTimers();
    prepare();
    update();
}

void LcdWindow::placeAt(const QRect& stored)
{
    QList<QRect> areas;
    // The primary screen goes first, as placedGeometry() falls back to the first area when the
    // stored window lies on none.
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        areas << primary->availableGeometry();
    for (const QScreen* s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            areas << s->availableGeometry();
    const QRect placed = placedGeometry(stored, areas, windowreach::framelessTitleBar);
    // An unmoved corner means that the place was still reachable; the size may have been cut to
    // the area all the same.
    if (placed.topLeft() == stored.topLeft()) {
        setGeometry(placed);
        return;
    }
    // Brought back: its frame centred where the window was, once the window
    // manager has framed it and the frame's size is known.
    resize(placed.size());
    // Takes off the half title bar that placedGeometry() added for the window's inside, which
    // gives the centre for the whole frame.
    const QPoint centre = placed.center() - QPoint(0, windowreach::framelessTitleBar / 2);
    FramePlacement::place(this, [this, centre] {
        QRect frame(QPoint(), frameGeometry().size());
        frame.moveCenter(centre);
        return frame.topLeft();
    });
}

// The geometry and the shown state are read from the window itself, as m_settings does not follow
// the user's moves, resizes and closing.
LcdSettings LcdWindow::settings() const
{
    LcdSettings s = m_settings;
    s.geometry = geometry();
    s.isShown = isVisible();
    return s;
}

// Starts the new scene at its first language and page. The order matters: an invalid size makes
// fitToSize() lay out again even though the window's size is the same, since the number of fares
// and notices may differ, and the timers come after it because they depend on the new page list.
void LcdWindow::showScene(const LcdScene& scene)
{
    m_scene = scene;
    m_turn = 0;
    m_page = 0;
    m_geometrySize = QSize();
    fitToSize();
    restartTimers();
    prepare();
    update();
}

void LcdWindow::showTime(const QTime& time)
{
    const QString text = time.toString(QStringLiteral("HH:mm"));
    // Cuts the work to one layout a minute, however often the time is handed in.
    if (text == m_time)
        return;
    m_time = text;
    prepare();
    update();
}

void LcdWindow::setRunClock(const std::optional<RunClock>& clock)
{
    // Without a value the display goes back to the computer's clock. While the clock is pushed the
    // value is just kept, and tickClock() takes it up when pushing ends.
    m_runClock = clock;
    if (!m_isPushed)
        tickClock();
}

// Shows the current minute and sets the single-shot timer for the next one, so each wake arranges
// the one after it. A run clock goes before the computer's.
void LcdWindow::tickClock()
{
    // Woken as the minute turns, not every second; a wake a little early
    // shows the same minute and waits for the rest.
    if (m_runClock) {
        const qint64 now = WakeTimer::now();
        showTime(timeOfDay(m_runClock->at(now)));
        // Microseconds rounded up to whole milliseconds, 1500 giving 2, so that the division does
        // not put the wake before the minute. With no next minute to wait for, the timer rests.
        if (const std::optional<qint64> next = m_runClock->wallForNextMinute(now))
            m_clockTimer->start(int((*next - now + 999) / 1000));
        else
            m_clockTimer->stop();
        return;
    }
    const QTime now = QTime::currentTime();
    showTime(now);
    // The rest of this minute and 50 ms more, to land just past the turn: at 56.2 seconds it waits
    // 60,000 - 56,200 + 50 = 3850 ms.
    m_clockTimer->start(60'000 - (now.second() * 1000 + now.msec()) + 50);
}

// Begins both periods anew, for the timers and for the pushed clock's counts alike. It is called
// whenever the scene, the periods, the page list, the visibility or the pushed state changes, and
// a timer runs only where there is more than one state to turn.
void LcdWindow::restartTimers()
{
    m_turnTimer->stop();
    m_pageTimer->stop();
    m_turnNs = 0;
    m_pageNs = 0;
    // Hidden, nothing turned would be seen: the process sleeps until the
    // window shows again.
    if (m_isPushed || !isVisible())
        return;
    if (m_scene.turns.size() > 1)
        m_turnTimer->start(m_settings.turnSeconds * 1000);
    if (m_pages.size() > 1)
        m_pageTimer->start(m_settings.pageSeconds * 1000);
}

void LcdWindow::nextTurn()
{
    // Also keeps the remainder below from dividing by zero.
    if (m_scene.turns.empty())
        return;
    m_turn = (m_turn + 1) % int(m_scene.turns.size());
    prepare();
    update();
}

void LcdWindow::nextPage()
{
    if (m_pages.size() < 2)
        return;
    // m_page counts within m_pages, the pages that show a fare, and is not the grid's own page
    // number.
    m_page = (m_page + 1) % int(m_pages.size());
    prepare();
    update();
}

// While pushed, the window's own timers stand still, and time comes in through showTime() and
// advanceClock(). Either change starts the turn and the page from zero.
void LcdWindow::setPushedClock(bool isPushed)
{
    if (isPushed == m_isPushed)
        return;
    m_isPushed = isPushed;
    if (isPushed)
        m_clockTimer->stop();
    else
        tickClock();
    restartTimers();
}

void LcdWindow::advanceClock(qint64 ns)
{
    if (!m_isPushed)
        return;
    m_turnNs += ns;
    m_pageNs += ns;
    // At least one second, since a period of 0 would keep the loops below from ending.
    const qint64 turn = qint64(qMax(1, m_settings.turnSeconds)) * 1'000'000'000;
    const qint64 page = qint64(qMax(1, m_settings.pageSeconds)) * 1'000'000'000;
    // What is left over stays for the next call: with turns of 3 seconds, 7 seconds turn twice and
    // leave 1. The period is taken off even with a single state, so the count does not pile up.
    for (; m_turnNs >= turn; m_turnNs -= turn)
        if (m_scene.turns.size() > 1)
            nextTurn();
    for (; m_pageNs >= page; m_pageNs -= page)
        if (m_grid.pages > 1)
            nextPage();
}

int LcdWindow::windowsOnPage() const
{
    const int count = int(m_scene.fares.size());
    // Safe to index because farePages() gives at least one page and m_page returns to 0 whenever
    // the list changes.
    const int shown = m_pages[size_t(m_page)];
    return m_grid.last(shown, count) - m_grid.first(shown);
}

// k counts from 0 within the page on show, not over the whole route. Outside it, or with a blank
// scene, the rectangle is empty.
QRect LcdWindow::fareRect(int k) const
{
    if (k < 0 || k >= int(m_windows.size()))
        return QRect();
    return m_windows[size_t(k)].fare;
}

void LcdWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // restartTimers() goes by isVisible(), so this call starts the turning on show, and the one in
    // hideEvent() stops it.
    restartTimers();
}

void LcdWindow::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    restartTimers();
}

void LcdWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    prepare();
}

// Brings the layout, the grid and the page list in line with the window's size and the scene's
// counts, and returns at once when the size is unchanged. A new scene has to reset m_geometrySize
// to get past that test.
void LcdWindow::fitToSize()
{
    // A hidden window is resized without a resize event: the size is checked
    // here rather than trusted to the event.
    if (m_geometry.screen.isValid() && m_geometrySize == size())
        return;
    m_geometrySize = size();
    const int count = int(m_scene.fares.size());
    m_geometry = LcdGeometry::forSize(size(), count, int(m_scene.notices.size()));
    const FareGrid grid = fareGrid(count, m_geometry.maxColumns, m_geometry.maxRows);
    std::vector<int> pages = farePages(grid, m_scene.fares);
    // A resize that leaves the grid and the pages as they were keeps the page on show and its
    // remaining time; otherwise the old index could lie past the new list.
    if (grid != m_grid || pages != m_pages) {
        m_grid = grid;
        m_pages = std::move(pages);
        m_page = 0;
        restartTimers();
    }
}

LcdWindow::Colours LcdWindow::colours() const
{
    // Both lists fill Colours by position, so a colour added or moved there has to be added or
    // moved in both.
    if (m_settings.theme == LcdTheme::Black) {
        return {QColor(0x05, 0x07, 0x0a), QColor(0xff, 0xff, 0xff), QColor(0xb8, 0xc4, 0xd0),
                QColor(0x1c, 0x2a, 0x3a), QColor(0xff, 0xff, 0xff), QColor(0x24, 0x30, 0x3e),
                QColor(0xc8, 0xdc, 0xff), QColor(0x10, 0x16, 0x1e), QColor(0xff, 0xc0, 0x20),
                QColor(0xff, 0x50, 0x40), QColor(0x9a, 0x2a, 0xd0), QColor(0x7c, 0xb4, 0xf0),
                QColor(0x8c, 0xe0, 0x8c), QColor(0x9c, 0xd4, 0xff)};
    }
    return {QColor(0xf6, 0xf7, 0xf9), QColor(0x10, 0x18, 0x20), QColor(0x40, 0x4c, 0x58),
            QColor(0x0b, 0x4f, 0x9c), QColor(0xff, 0xff, 0xff), QColor(0xdd, 0xe4, 0xec),
            QColor(0x10, 0x30, 0x60), QColor(0xff, 0xff, 0xff), QColor(0x00, 0x00, 0x00),
            QColor(0xd0, 0x10, 0x10), QColor(0x60, 0x10, 0x90), QColor(0x0b, 0x4f, 0x9c),
            QColor(0xb0, 0x10, 0x10), QColor(0x0b, 0x4f, 0x9c)};
}

QFont LcdWindow::fontFor(Language language) const
{
    return boldFont(familyFor(language));
}

// Fits one line of text into rect and adds it to the list to draw. The pixel size is
// heightFraction of the rectangle's height before any narrowing. Returns the width taken, which
// callers use to place what stands beside it; 0 when nothing was added.
qreal LcdWindow::addText(const QString& text, const QFont& base, const QRect& rect,
                         const QColor& colour, Qt::Alignment alignment, double heightFraction)
{
    if (text.isEmpty() || rect.isEmpty())
        return 0;
    QFont font = base;
    font.setPixelSize(std::max(1, int(rect.height() * heightFraction)));
    qreal width = QFontMetricsF(font).horizontalAdvance(text);
    // Too wide: narrower letters first, as a name line's are, down to a
    // width that still reads; smaller only beyond that.
    if (width > rect.width()) {
        // A text 400 wide in 300 pixels gets a stretch of 75. One 500 wide in 200 would need 40,
        // stops at 50 and is made smaller by the loop.
        font.setStretch(std::max(narrowestStretch, int(100 * rect.width() / width)));
        width = QFontMetricsF(font).horizontalAdvance(text);
        while (width > rect.width() && font.pixelSize() > 1) {
            // At least one pixel smaller each time, so the loop ends even where the computed size
            // rounds back to the same value.
            font.setPixelSize(std::max(
                1, std::min(font.pixelSize() - 1, int(font.pixelSize() * rect.width() / width))));
            width = QFontMetricsF(font).horizontalAdvance(text);
        }
    }
    const QFontMetricsF metrics(font);
    qreal x = rect.left();
    if (alignment & Qt::AlignHCenter)
        x = rect.left() + (rect.width() - width) / 2;
    else if (alignment & Qt::AlignRight)
        x = rect.right() + 1 - width;
    // Whole pixels: the same text lands on the same pixels wherever it is.
    const qreal y = rect.top() + (rect.height() - metrics.height()) / 2;
    // Plain text, so that a name containing < or & is not read as markup. Preparing it with the
    // font it is drawn in does the text layout now and gives drawnTexts() its size.
    Text item{QStaticText(text), font, QPointF(std::round(x), std::round(y)), colour};
    item.text.setTextFormat(Qt::PlainText);
    item.text.prepare(QTransform(), font);
    m_texts.push_back(std::move(item));
    return width;
}

// Builds all that is drawn, from the scene, the settings and the layout. Boxes and texts go to
// separate lists, and the boxes are painted first, so a text lies over its box whatever the order
// here.
void LcdWindow::prepare()
{
    fitToSize();
    m_boxes.clear();
    m_texts.clear();
    m_windows.clear();
    const Colours c = colours();
    const LcdGeometry& g = m_geometry;
    if (g.screen.isEmpty() || m_scene.isBlank()) {
        drawPictureIfShown();
        return;
    }
    const QFont japanese = fontFor(Language::Kanji);
    const bool showsTimes = m_settings.showsStopTimes;

    // Header: the late-night sign, the page and the time.
    m_boxes.push_back({g.header, c.header});
    // A header 60 high gives a pad of 20; the sign is then 120 wide and 48 high, 6 in from the top
    // and the bottom.
    const int pad = g.header.height() / 3;
    const QRect headerInner = g.header.adjusted(pad, 0, -pad, 0);
    if (m_scene.lateNight) {
        const QRect sign(headerInner.left(), g.header.top() + pad / 3, g.header.height() * 2,
                         g.header.height() - 2 * (pad / 3));
        m_boxes.push_back({sign, c.night});
        addText(QStringLiteral("深夜"), japanese, sign, c.headerText, Qt::AlignHCenter, 0.8);
    }
    addText(m_time, japanese, headerInner, c.headerText, Qt::AlignRight, 0.75);
    // Three header heights are kept free at the right for the time. The count is of the pages that
    // turn, so skipped blank pages leave no gap in the numbers.
    addText(pageText(m_page, int(m_pages.size())), japanese,
            headerInner.adjusted(0, 0, -g.header.height() * 3, 0), c.headerText, Qt::AlignRight,
            0.65);

    // A flat-fare route tells its two fares in words as well.
    if (m_settings.showsChildFares) {
        // Windows without a child fare, such as blank ones and zeros, are passed over. 210, blank,
        // 210 is flat; 210 and 230 are not, and a page without any fare says nothing.
        const FareWindow* flat = nullptr;
        bool isFlat = true;
        for (const FareWindow& w : m_scene.fares) {
            if (w.childFare.isEmpty())
                continue;
            isFlat = isFlat && (!flat || flat->fare == w.fare);
            flat = flat ? flat : &w;
        }
        if (flat && isFlat)
            addText(QStringLiteral("おとな %1円　こども %2円").arg(flat->fare, flat->childFare),
                    japanese, headerInner, c.headerText, Qt::AlignHCenter, 0.7);
    }

    // The next stop in the language of the turn.
    if (!m_scene.turns.empty()) {
        const NameTurn& turn =
            m_scene.turns[size_t(std::min(m_turn, int(m_scene.turns.size()) - 1))];
        addText(turn.prefix, fontFor(turn.language), g.prefix, c.sub, Qt::AlignLeft, 0.32);
        addText(turn.name, fontFor(turn.language), g.name, c.text, Qt::AlignLeft, 0.72);
        // Its time at the end of the line under it, which keeps the rest.
        QRect subName = g.subName;
        if (showsTimes && !m_scene.time.isEmpty()) {
            const qreal width =
                addText(m_scene.time, japanese, g.subName, c.time, Qt::AlignRight, 0.72);
            // The lower line gives up the time's drawn width and half its own height as a gap, so
            // a long name is narrowed before it meets the time.
            subName.setRight(subName.right() - int(std::ceil(width)) - g.subName.height() / 2);
        }
        addText(turn.subName, japanese, subName, c.sub, Qt::AlignLeft, 0.72);
    }
    if (m_scene.isTerminal) {
        const QRect mark(g.prefix.left(), g.subName.top(), g.prefix.width() * 3 / 4,
                         g.subName.height());
        m_boxes.push_back({mark, c.terminal});
        addText(QStringLiteral("終点"), japanese, mark, c.screen, Qt::AlignHCenter, 0.7);
    }

    // The stops after it, with arrows between; the terminal marked.
    const int aheadCount = int(m_scene.ahead.size());
    if (aheadCount > 0) {
        // A third of the strip each, however many stops there are, so near the terminal the
        // remaining ones keep their places and widths.
        const int slot = g.ahead.width() / 3;
        for (int k = 0; k < aheadCount; ++k) {
            const AheadStop& stop = m_scene.ahead[size_t(k)];
            const QRect cell(g.ahead.left() + k * slot, g.ahead.top(), slot, g.ahead.height());
            // The arrow takes a square at the cell's left, and the gaps and the mark's size below
            // are parts of that same measure.
            const int arrow = cell.height();
            addText(QStringLiteral("▶"), japanese,
                    QRect(cell.left(), cell.top(), arrow, cell.height()), c.mark, Qt::AlignHCenter,
                    0.5);
            QRect nameRect = cell.adjusted(arrow, 0, -arrow / 4, 0);
            if (stop.isTerminal) {
                const QRect mark(nameRect.right() - arrow * 3 / 2, cell.top() + arrow / 6,
                                 arrow * 3 / 2, cell.height() - arrow / 3);
                m_boxes.push_back({mark, c.terminal});
                addText(QStringLiteral("終点"), japanese, mark, c.screen, Qt::AlignHCenter, 0.7);
                // The name ends before the mark, so that a long one is narrowed and does not run
                // under it.
                nameRect.setRight(mark.left() - arrow / 6);
            }
            // The time right after the name, so that it reads as the name's
            // and not the next stop's: room kept for it, the name narrowed first.
            const bool hasTime = showsTimes && !stop.time.isEmpty();
            QFont timeFont = japanese;
            // The same size that addText() gives the time below, since both take timeHeight of the
            // cell's height; the room measured here holds only while the two agree.
            timeFont.setPixelSize(std::max(1, int(cell.height() * timeHeight)));
            const int timeRoom =
                hasTime ? int(std::ceil(QFontMetricsF(timeFont).horizontalAdvance(stop.time))) +
                              arrow / 4
                        : 0;
            const qreal nameWidth =
                addText(stop.name, japanese, nameRect.adjusted(0, 0, -timeRoom, 0), c.text,
                        Qt::AlignLeft, 0.6);
            if (hasTime)
                addText(stop.time, japanese,
                        nameRect.adjusted(int(std::ceil(nameWidth)) + arrow / 4, 0, 0, 0), c.time,
                        Qt::AlignLeft, timeHeight);
        }
    }

    // The fare windows of the page.
    const int shownPage = m_pages[size_t(m_page)];
    const int first = m_grid.first(shownPage);
    const int last = m_grid.last(shownPage, int(m_scene.fares.size()));
    // Holds this page's windows alone, hence the k - first below. The grid's full columns and rows
    // are passed even for a short last page.
    m_windows = g.fareWindows(last - first, m_grid.columns, m_grid.rows);
    for (int k = first; k < last; ++k) {
        const LcdGeometry::Window& w = m_windows[size_t(k - first)];
        const FareWindow& fare = m_scene.fares[size_t(k)];
        m_boxes.push_back({w.label, c.labelBox});
        m_boxes.push_back({w.fare, c.fareBox});
        addText(fare.label, japanese, w.label, c.labelText, Qt::AlignHCenter, 0.9);
        // With the child fares, the adult fare keeps the upper part and the
        // child fare, marked 小, the lower.
        QRect adult = w.fare.adjusted(w.fare.width() / 12, 0, -w.fare.width() / 12, 0);
        if (m_settings.showsChildFares && !fare.childFare.isEmpty()) {
            // In a window 100 high the child fare starts 60 down and the adult fare ends on the
            // pixel row just above it.
            const QRect child = adult.adjusted(0, int(std::lround(adult.height() * 0.6)), 0, 0);
            adult.setBottom(child.top() - 1);
            addText(QStringLiteral("小") + fare.childFare, japanese, child, c.child,
                    Qt::AlignHCenter, 0.85);
        }
        addText(fare.fare, japanese, adult, c.fare, Qt::AlignHCenter, 0.8);
    }

    // The notices, a line each, in the room the fares leave.
    const QRect notices = g.noticeArea(m_windows);
    if (!m_scene.notices.isEmpty() && !notices.isEmpty()) {
        const int count = int(m_scene.notices.size());
        // The lines and a third of one around them.
        const int line = std::min(notices.height() * 3 / (3 * count + 1), g.noticeLineHeight());
        const int margin = line / 3;
        QRect box(notices.left(), notices.top(), notices.width(), line * count + margin);
        box.moveCenter(QPoint(box.center().x(), notices.center().y()));
        m_boxes.push_back({box, c.labelBox});
        for (int k = 0; k < count; ++k) {
            const QRect at(box.left() + margin, box.top() + margin / 2 + k * line,
                           box.width() - 2 * margin, line);
            addText(m_scene.notices[k], japanese, at, c.labelText, Qt::AlignLeft, 0.72);
        }
    }
    // Last, as the picture is made from the finished lists.
    drawPictureIfShown();
}

// The texts as last prepared, in drawing order, with their places in the window's own coordinates.
// They are there for a hidden window too, which has no picture.
std::vector<LcdWindow::DrawnText> LcdWindow::drawnTexts() const
{
    std::vector<DrawnText> drawn;
    for (const Text& t : m_texts)
        drawn.push_back({t.text.text(), QRectF(t.at, t.text.size()).toAlignedRect(), t.colour});
    return drawn;
}

void LcdWindow::drawPictureIfShown()
{
    // A hidden window keeps no picture: at 1280 x 720 it is 3.5 MiB that most runs never show.
    // The first paint draws it.
    if (isVisible())
        drawPicture();
    else
        m_picture = QImage();
}

void LcdWindow::drawPicture()
{
    const qreal ratio = devicePixelRatioF();
    // The image is made in the screen's real pixels: at a ratio of 1.5, 1280 × 720 becomes 1920 ×
    // 1080. With the ratio set on it, the painter still takes the window's own coordinates.
    m_picture = QImage(size() * ratio, QImage::Format_RGB32);
    m_picture.setDevicePixelRatio(ratio);
    QPainter p(&m_picture);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The key colour covers everything first, so whatever the screen leaves free shows it. The
    // added top byte makes the 24-bit colour opaque.
    p.fillRect(rect(), QColor::fromRgb(QRgb(0xff000000u | m_settings.keyColour)));
    p.fillRect(m_geometry.screen, colours().screen);
    // After the screen, which would otherwise paint over it; an empty divider fills nothing.
    p.fillRect(m_geometry.divider, QColor::fromRgb(QRgb(0xff000000u | m_settings.keyColour)));
    for (const Box& box : m_boxes)
        p.fillRect(box.rect, box.colour);
    for (const Text& t : m_texts) {
        p.setFont(t.font);
        p.setPen(t.colour);
        p.drawStaticText(t.at, t.text);
    }
}

void LcdWindow::paintEvent(QPaintEvent* event)
{
    // Catches a size that changed without a resize event, as happens while the window is hidden.
    if (m_geometrySize != size())
        prepare();
    // An empty picture has no size and so differs here, which is how a window that was prepared
    // while hidden gets its first one.
    if (m_picture.deviceIndependentSize() != QSizeF(size()))
        drawPicture();
    QPainter p(this);
    const QRect r = event->rect();
    // Only the exposed part is copied. The source is measured in the image's pixels, so the
    // window's coordinates are multiplied by its ratio.
    p.drawImage(r, m_picture,
                QRectF(r.topLeft() * m_picture.devicePixelRatio(),
                       r.size() * m_picture.devicePixelRatio()));
}
