/*
 * Builds and runs the frameless display panel: fare digits, ticket-number labels, stop name, clock
 * and background picture. The constructor records each part's rectangle at 100 % in m_places, and
 * layOut derives the real geometry from these whenever the display size changes, so rounding never
 * adds up. Size changes from the menu, the keys or a restored setting meet in setDisplaySize. The
 * background is scaled only when painting, with the result cached. The mouse handlers share
 * m_pressPoint and m_dragOffset to let the user drag the window.
 */
#include <panel/form1.h>

#include <fare/farelimits.h>
#include <panel/clockreading.h>
#include <panel/displaysize.h>
#include <panel/panelart.h>
#include <panel/rawpicture.h>
#include <panel/seirikenstyle.h>
#include <reslib/twips.h>
#include <reslib/windowreach.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/fonts.h>
#include <widgets/frameplacement.h>
#include <widgets/messagebox.h>
#include <widgets/segmentdigits.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

// Left edges at 100 % of windows 1 to 8 (upper) and 9 to 16 (lower). The rows differ by a pixel in
// places, so one table cannot serve both.
constexpr int upperDegitX[8] = {75, 142, 210, 277, 344, 411, 479, 546};
constexpr int lowerDegitX[8] = {75, 142, 209, 276, 344, 411, 478, 545};
constexpr int upperLabelX[8] = {80, 147, 215, 282, 349, 416, 484, 551};
constexpr int lowerLabelX[8] = {80, 147, 214, 281, 348, 415, 482, 549};

// The grey of the window itself, seen wherever the background picture does
// not reach.
const QColor windowGrey(0xC0, 0xC0, 0xC0);

// Design captions of the labels; start-up replaces them before they are seen.
QString designCaption(int i)
{
    // The lower row skips two numbers: label 8 asks for 8, label 9 for 11 and label 16 for 18.
    return fullWidthTicketNumber(i <= 8 ? i : i + 2, 0);
}

// The error box of SeirikenNumSet.
void reportLabelError(QWidget* parent, int number, const QString& description)
{
    const QString crlf = QStringLiteral("\r\n");
    msgbox::show(parent,
                 QStringLiteral("エラーです！") + crlf + crlf + QStringLiteral("コード：") +
                     QString::number(number) + crlf + crlf + QStringLiteral("内容：") +
                     description + crlf + crlf +
                     QStringLiteral("モジュール：IniIO-SeirikenNumSet( )"),
                 QMessageBox::Critical, QMessageBox::Ok, QStringLiteral("エラー！"));
}

} // namespace

// Every part is a child of the panel and is deleted with it. The order matters: all parts must
// exist before layOut, which uses m_places, ChimeiCtl and the labels, and all size actions before
// updateSizeChoices.
Form1::Form1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window)
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(clientSize);
    // Qt then does not clear the window before painting, so paintEvent has to cover every pixel
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowIcon(panelIcon());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowGrey);
    setPalette(pal);

    // Entry 0 is created and placed like the others but stays hidden and gets no double-click
    // handler; the loops over the fare windows start at 1.
    for (int i = 0; i <= farelimits::fareWindows; ++i) {
        auto* degit = new M_DegitEm(this);
        degit->setObjectName(QStringLiteral("Degit(%1)").arg(i));
        degit->setKeta(3);
        // Window 9 is the first of the lower row: i - 9 = 0 gives x = 75, y = 192.
        const QPoint at = i == 0   ? QPoint(53, 9)
                          : i <= 8 ? QPoint(upperDegitX[i - 1], 140)
                                   : QPoint(lowerDegitX[i - 9], 192);
        // Only the place at 100 % is noted here; layOut sets the geometry. A new part left out of
        // m_places would not be placed or follow the display size.
        m_places.emplace_back(degit, QRect(at, QSize(63, 32)));
        Degit[size_t(i)] = degit;
        if (i != 0)
            connect(degit, &M_DegitEm::DblClick, this, [this, i] { Degit_DblClick(i); });

        auto* label = new SeiriNumLabel(designCaption(i), this);
        label->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(i));
        const QPoint labelAt = i == 0   ? QPoint(4, 5)
                               : i <= 8 ? QPoint(upperLabelX[i - 1], 122)
                                        : QPoint(lowerLabelX[i - 9], 174);
        m_places.emplace_back(label, QRect(labelAt, QSize(52, 16)));
        lblSeiriNum[size_t(i)] = label;
    }

    ChimeiCtl = new ChimeiCtl_C2(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    m_places.emplace_back(ChimeiCtl, QRect(123, 32, 432, 56));
    ChimeiCtl->setForeColor(0x80C0FF);

    for (int i = 0; i < 2; ++i) {
        auto* clock = new M_DegitEm(this);
        clock->setObjectName(QStringLiteral("TimeDegit(%1)").arg(i));
        clock->setKeta(2);
        m_places.emplace_back(clock, QRect(i == 0 ? 392 : 421, 3, 26, 20));
        clock->hide();
        TimeDegit[size_t(i)] = clock;
    }

    // The first layout, run while the parts are still hidden.
    layOut();
    // Shown once placed: a control shown before it has a size is first sized
    // to its contents, which for a label means laying out its text.
    for (int i = 0; i <= farelimits::fareWindows; ++i) {
        Degit[size_t(i)]->setVisible(i != 0);
        lblSeiriNum[size_t(i)]->setVisible(i != 0);
    }

    // Kept besides imgRes because scaledBackground compares cache keys with it. The copy in
    // imgRes[0] shares its pixels and therefore its key.
    m_builtIn = builtInPicture();
    imgRes[0] = m_builtIn;

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The timer is only set up here, not started.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);

    m_sizeGroup = new QActionGroup(this);
    // The group is exclusive, so checking one size unchecks the others.
    for (size_t i = 0; i < displaySizes.size(); ++i) {
        const int percent = displaySizes[i];
        QAction* action = m_sizeGroup->addAction(QStringLiteral("%1 %").arg(percent));
        action->setCheckable(true);
        action->setChecked(percent == m_displaySize);
        connect(action, &QAction::triggered, this, [this, percent] { setDisplaySize(percent); });
        mnuSize[i] = action;
    }
    mnuSizeLarger = new QAction(QStringLiteral("拡大"), this);
    // "+" is a shifted key on most keyboards, and X reports it with the
    // Shift it took; Ctrl+= is the same key unshifted.
    mnuSizeLarger->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Plus),
                                 QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    connect(mnuSizeLarger, &QAction::triggered, this, [this] { stepDisplaySize(1); });
    mnuSizeSmaller = new QAction(QStringLiteral("縮小"), this);
    mnuSizeSmaller->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    connect(mnuSizeSmaller, &QAction::triggered, this, [this] { stepDisplaySize(-1); });
    mnuSizeReset = new QAction(QStringLiteral("元の大きさ"), this);
    mnuSizeReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(mnuSizeReset, &QAction::triggered, this, [this] { setDisplaySize(100); });
    // Belonging to the panel itself, the actions answer their keys even before the context menu
    // has been built.
    addActions({mnuSizeLarger, mnuSizeSmaller, mnuSizeReset});
    updateSizeChoices();
}

// Switches to a listed size; an unlisted or the current one is ignored and sends no signal.
// Whether the size fits the screen is not tested here: stepDisplaySize and restoreDisplaySize do
// that first, and the menu greys the sizes that do not fit.
void Form1::setDisplaySize(int percent)
{
    if (percent == m_displaySize ||
        std::find(displaySizes.begin(), displaySizes.end(), percent) == displaySizes.end())
        return;
    const bool grows = percent > m_displaySize;
    m_displaySize = percent;
    for (size_t i = 0; i < displaySizes.size(); ++i)
        mnuSize[i]->setChecked(displaySizes[i] == percent);
    layOut();
    // The top left corner stays put while the panel grows, so its right or bottom edge may leave
    // the screen; the panel is then moved back. Shrinking cannot cause this.
    if (grows) {
        const QPoint place = windowreach::keptInside(frameGeometry(), screenArea());
        if (place != pos())
            move(place);
    }
    updateSizeChoices();
    Q_EMIT displaySizeChanged(percent);
}

// Moves `steps` places along the list of sizes. The index is clamped, so a step past either end
// yields the current size, which setDisplaySize ignores.
void Form1::stepDisplaySize(int steps)
{
    const auto at = std::find(displaySizes.begin(), displaySizes.end(), m_displaySize);
    const int index =
        qBound(0, int(at - displaySizes.begin()) + steps, int(displaySizes.size()) - 1);
    const int percent = displaySizes[size_t(index)];
    // Only growing is tested against the screen, so a panel that is already too large can still be
    // made smaller.
    if (percent > m_displaySize && !fitsScreen(percent))
        return;
    setDisplaySize(percent);
}

void Form1::restoreDisplaySize(int percent)
{
    if (std::find(displaySizes.begin(), displaySizes.end(), percent) == displaySizes.end())
        return;
    // The screen may be smaller than the one the size was chosen on: 300 wanted where only 200
    // fits gives 200.
    setDisplaySize(displaysize::largestFitting(clientSize, percent, screenArea().size()));
}

QRect Form1::screenArea() const
{
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    // With no screen at all the area is the panel's own size, so 100 % still fits and nothing
    // larger does.
    return shown ? shown->availableGeometry() : QRect(QPoint(0, 0), clientSize);
}

bool Form1::fitsScreen(int percent) const
{
    return displaysize::fits(clientSize, percent, screenArea().size());
}

// Must run again whenever the size or the screen changes, as both decide which sizes can be chosen
// and whether there is a larger one.
void Form1::updateSizeChoices()
{
    const QSize area = screenArea().size();
    for (size_t i = 0; i < displaySizes.size(); ++i) {
        const QString why = displaysize::whyNot(clientSize, displaySizes[i], area);
        mnuSize[i]->setEnabled(why.isEmpty());
        // Only a greyed size has a tip of its own.
        mnuSize[i]->setToolTip(why);
    }
    const auto at = std::find(displaySizes.begin(), displaySizes.end(), m_displaySize);
    const bool atLargest = at + 1 == displaySizes.end();
    // atLargest is tested first because at + 1 is then the end of the list and must not be
    // dereferenced.
    const QString why = atLargest ? QString() : displaysize::whyNot(clientSize, *(at + 1), area);
    mnuSizeLarger->setEnabled(!atLargest && why.isEmpty());
    mnuSizeLarger->setToolTip(why);
}

void Form1::layOut()
{
    const qreal scale = m_displaySize / 100.0;
    // Edges are scaled and rounded, so neighbours stay as close as they were.
    const auto scaled = [scale](const QRect& r) {
        const auto at = [scale](int v) { return int(std::lround(v * scale)); };
        // QRect takes its second corner as inclusive, hence the - 1. At 150 % a digit at x = 75,
        // 63 wide, starts at 112.5, rounded to 113, and ends before 138 × 1.5 = 207: pixels 113 to
        // 206, 94 wide.
        return QRect(QPoint(at(r.left()), at(r.top())),
                     QPoint(at(r.left() + r.width()) - 1, at(r.top() + r.height()) - 1));
    };
    setFixedSize(displaysize::scaled(clientSize, m_displaySize));
    for (const auto& [widget, place] : m_places)
        widget->setGeometry(scaled(place));
    ChimeiCtl->setDisplayScale(scale);
    for (const QPointer<SeiriNumLabel>& label : lblSeiriNum) {
        // The QPointer turns null when a label is deleted, so a lost label is skipped.
        if (label)
            label->setDisplayScale(scale);
    }
    // The mask is in window pixels and would cut a larger panel down to its old size, so it is
    // rebuilt after the resize.
    if (m_hasOutline)
        applyRoundedOutline();
    update();
}

Form1::~Form1() = default;

QImage Form1::builtInPicture()
{
    return rawpicture::fromResource(QStringLiteral(":/panel.argb"));
}

QIcon Form1::panelIcon()
{
    return QIcon(QPixmap::fromImage(rawpicture::fromResource(QStringLiteral(":/icon.argb"))));
}

void Form1::setBackgroundPicture(const QImage& picture)
{
    // The picture is kept at its own size; the next paint scales it if needed.
    m_background = picture;
    update();
}

FormInfo Form1::GetFormInfo() const
{
    // The position is kept in twips; SetFormInfo converts it back to pixels.
    return {twips::fromPixels(x()), twips::fromPixels(y())};
}

void Form1::SetFormInfo(const FormInfo& info)
{
    // A place where the panel could not be grabbed gives way to the first
    // start's corner, (0, 0).
    const QPoint place(twips::toPixels(info.Left), twips::toPixels(info.Top));
    move(FramePlacement::isReachableAt(*this, place) ? place : QPoint(0, 0));
}

void Form1::ResetAllDegits()
{
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        Degit[size_t(i)]->ResetDegit(false);
}

void Form1::applyRoundedOutline()
{
    // Remembered so that layOut renews the outline at each size change; the radius grows along,
    // from 6 at 100 % to 24 at 400 %.
    m_hasOutline = true;
    const qreal radius = 6 * m_displaySize / 100.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

// Gives the labels the captions of a ticket-number style. plan.texts counts from 0, so label i
// takes entry i - 1, and a label without a text keeps its present caption.
void Form1::SeirikenNumSet(qint16 style, qint16 zero)
{
    const SeirikenLabelPlan plan = seirikenLabelPlan(style, zero);
    for (int i = 1; i <= farelimits::fareWindows; ++i) {
        const std::optional<QString>& text = plan.texts[size_t(i - 1)];
        // Label 1 goes on even without a text, because its font still has to be set below.
        if (i > 1 && !text)
            continue;
        SeiriNumLabel* label = lblSeiriNum[size_t(i)];
        // A deleted label is reported and ends the run: the labels before it already have the new
        // style, those after it keep the old one.
        if (!label) {
            reportLabelError(this, 91,
                             QStringLiteral("オブジェクト変数が設定されていません。") +
                                 QStringLiteral("（lblSeiriNum(%1)）").arg(i));
            return;
        }
        if (i == 1)
            label->setFontName(plan.firstLabelFace == SeirikenFace::TicketDigits
                                   ? fonts::ticketDigits
                                   : fonts::pGothic);
        if (text)
            label->setText(*text);
    }
}

// Opens the settings dialog of the window that was double-clicked and, when it returns 1, gives
// its settings to all 16 windows. Once digitSettingsOpened is sent, digitSettingsClosed follows
// whatever the dialog returns.
void Form1::Degit_DblClick(int index)
{
    M_DegitEm* chosen = Degit[size_t(index)];
    if (!chosen->UserSet())
        return;
    Q_EMIT digitSettingsOpened();
    if (chosen->ShowSetDlg() == 1) {
        const qint16 zeroMode = chosen->ZeroMode();
        const qint16 shift = chosen->Shift();
        const qint16 fillZero = chosen->FillZero();
        for (int i = 1; i <= farelimits::fareWindows; ++i) {
            M_DegitEm* degit = Degit[size_t(i)];
            // Taken before the settings change, so that each window gets its own value back and
            // only the settings are shared.
            const DigitValue value = degit->Value();
            degit->setShift(shift);
            degit->setFillZero(fillZero);
            degit->setZeroMode(zeroMode);
            // Setting the value again redraws it under the new settings.
            degit->setValue(value);
        }
    }
    Q_EMIT digitSettingsClosed();
}

void Form1::Timer1_Timer()
{
    // Both numbers come from a single reading of the time, so hour and minute belong together even
    // when the hour changes.
    const ClockReading now =
        clockReading(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    TimeDegit[0]->setValue(DigitValue(now.hour));
    TimeDegit[1]->setValue(DigitValue(now.minute));
}

// Returns the background in device pixels for the present size and screen. At 150 % on a screen of
// pixel ratio 2, f is 3: a picture 638 wide is wanted at 1914 pixels and, marked with ratio 2,
// covers 957 units of the window.
const QImage& Form1::scaledBackground()
{
    const qreal dpr = devicePixelRatioF();
    const qreal f = m_displaySize / 100.0 * dpr;
    if (f == 1)
        return m_background;
    // The cached picture is reused until the source, the pixel ratio or the needed width changes;
    // the width is what reveals a new display size.
    if (m_scaledFrom != m_background.cacheKey() || m_scaledBackground.devicePixelRatio() != dpr ||
        m_scaledBackground.width() != int(std::ceil(m_background.width() * f))) {
        // The built-in picture is drawn anew at the size; a user's picture
        // can only be scaled, smoothly.
        m_scaledBackground =
            m_background.cacheKey() == m_builtIn.cacheKey()
                ? panelart::picture(f)
                : m_background.scaled(int(std::ceil(m_background.width() * f)),
                                      int(std::ceil(m_background.height() * f)),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Without the ratio drawImage would take each pixel for a whole window unit and draw the
        // picture too large on a dense screen.
        m_scaledBackground.setDevicePixelRatio(dpr);
        m_scaledFrom = m_background.cacheKey();
    }
    return m_scaledBackground;
}

void Form1::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The grey comes first, since a user's picture may be smaller than the panel or partly
    // transparent.
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, scaledBackground());
}

void Form1::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is built at the first request and then reused; only the state of the size entries
    // is refreshed each time.
    if (!m_sizeMenu) {
        m_sizeMenu = new QMenu(QStringLiteral("表示の大きさ"), this);
        m_sizeMenu->setToolTipsVisible(true);
        m_sizeMenu->addActions(m_sizeGroup->actions());
        m_sizeMenu->addSeparator();
        m_sizeMenu->addActions({mnuSizeLarger, mnuSizeSmaller, mnuSizeReset});
        m_sizeMenu->addSeparator();
        QAction* lcd = m_sizeMenu->addAction(QStringLiteral("液晶表示器を表示"), this,
                                             &Form1::lcdDisplayRequested);
        // The control panel's key, shown beside the entry.
        lcd->setShortcut(QKeySequence(Qt::Key_F9));
        // This limits the key to the menu itself, so the entry does not compete for F9 with
        // another shortcut in the program.
        lcd->setShortcutContext(Qt::WidgetShortcut);
        QMenu* file = m_sizeMenu->addMenu(QStringLiteral("ファイル(&F)"));
        file->addAction(QStringLiteral("動画に書き出す(&V)…"), this, &Form1::videoExportRequested);
    }
    updateSizeChoices();
    event->accept();
    // popup returns at once, so the event loop and the clock timer go on while the menu is open.
    m_sizeMenu->popup(event->globalPos());
}

bool Form1::event(QEvent* event)
{
    // A screen of another pixel ratio needs the background at that ratio,
    // and one of another size offers other sizes.
    if (event->type() == QEvent::ScreenChangeInternal) {
        update();
        updateSizeChoices();
    }
    // The base class still has to handle the event, a screen change included.
    return QWidget::event(event);
}

void Form1::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Nothing moves yet: a window manager asked to move the window at the
    // press itself goes on moving it after a quick click whose release came
    // before it took the pointer.
    m_pressPoint = event->globalPosition().toPoint();
    m_dragOffset.reset();
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    // The release can go missing, for instance to another window; a move without the left button
    // held ends the drag, so the panel does not stick to the pointer.
    if (!m_pressPoint || !(event->buttons() & Qt::LeftButton)) {
        m_pressPoint.reset();
        m_dragOffset.reset();
        return;
    }
    const QPoint now = event->globalPosition().toPoint();
    if (!m_dragOffset) {
        // Below the system's drag distance the press still counts as a click, so a slight tremor
        // does not shift the panel.
        if ((now - *m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        // The panel follows the mouse itself, from where the button went
        // down, until the button goes up. A window manager asked to move it
        // would start from the pointer as it is now and lose the drag
        // distance; only where no client may place its window (Wayland) is
        // the move left to the system.
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            QWindow* window = windowHandle();
            // Once the system has taken over the move, the press is forgotten so that later mouse
            // events do not move the panel too. If it refuses, the code below moves the window.
            if (window && window->startSystemMove()) {
                m_pressPoint.reset();
                return;
            }
        }
        // Measured from the press, not from the present pointer: pressed at (500, 300) with the
        // panel at (400, 250), the offset is (100, 50), and a pointer at (520, 310) puts the panel
        // at (420, 260).
        m_dragOffset = *m_pressPoint - pos();
    }
    move(now - *m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressPoint.reset();
        m_dragOffset.reset();
    }
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Every close request is refused, also one from the window manager. Hiding the panel from code
    // sends no close event and still works.
    event->ignore();
}
