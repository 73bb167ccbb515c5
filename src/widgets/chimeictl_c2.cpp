#include <widgets/chimeictl_c2.h>

#include <reslib/cp932.h>
#include <reslib/resourcelibrary.h>
#include <reslib/wincolorqt.h>
#include <widgets/chimeilayout.h>
#include <widgets/fonts.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cmath>

namespace {

// The scroll advances Speed ÷ 200 pixels per step. The loop this display was
// designed around took one step per round of event handling and repaint,
// a few thousand a second on the machines it ran on; 5000 steps a second keeps
// that feel: the default Speed of 5 moves 125 pixels a second, a 432-pixel
// window crossed in about 3.5 seconds, readable at a glance.
constexpr double stepsPerSecond = 5000;

// Time lost to the event loop beyond this (a sound played to its end, a modal
// box) halts the scroll rather than making it jump.
constexpr qint64 longestFrameNs = 50'000'000;

constexpr int visibleHeight = 58;
constexpr int cellDots = 18;
constexpr int dotPitch = 3;

// A hostile name of thousands of characters must not take gigabytes: the
// picture of the strip stops here, beyond which the strip stays blank.
constexpr qint32 longestStripPicture = 32767;

QFont scratchFont(dotfaces::Face face, bool bold, int pixelSize)
{
    QFont f =
        fonts::font(face == dotfaces::Face::Gothic ? fonts::gothic : fonts::mincho, 14.25, bold);
    f.setPixelSize(pixelSize);
    // Ink or background only, with even strokes: every pixel is either black
    // or white when read back.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

QString firstCharacter(const QString& text)
{
    if (text.size() >= 2 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate())
        return text.left(2);
    return text.left(1);
}

} // namespace

ChimeiCtl_C2::ChimeiCtl_C2(QWidget* parent)
    : QWidget(parent), m_scratch(cellDots, cellDots, QImage::Format_RGB32),
      m_pauseTimer(new QTimer(this)), m_frameTimer(new QTimer(this))
{
    resize(chimeiWindowWidth, 56);
    resizeStrip(chimeiWindowWidth);
    clearScratch();
    m_pauseTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pauseTimer, &QTimer::timeout, this, &ChimeiCtl_C2::endPause);
    connect(m_frameTimer, &QTimer::timeout, this, &ChimeiCtl_C2::stepFrame);
}

void ChimeiCtl_C2::setBackColor(WinColor color)
{
    m_backColor = color;
    update();
}

void ChimeiCtl_C2::setForeColor(WinColor color)
{
    m_foreColor = color;
}

void ChimeiCtl_C2::setFontBold(bool bold)
{
    m_fontBold = bold;
    m_scratchBold = bold;
}

int ChimeiCtl_C2::stripLeft() const
{
    return int(std::floor(m_stripLeft));
}

void ChimeiCtl_C2::SetChimei(const QString& strText)
{
    m_strip.fill(toQColor(m_backColor));
    setAccessibleDescription(strText);
    update();
    if (strText.isEmpty())
        return;

    // The new name ends whatever scroll was running; its own starts below.
    m_stopScroll = true;
    endScroll();

    ResourceLibrary& lib = reslib::library();
    const QByteArray bytes = cp932::encodeLossy(strText);
    const ChimeiLayout layout = chimeiLayout(lib.LenB_ASCII(bytes), m_tsugiwaMode != 0);
    resizeStrip(layout.stripWidth);
    if (m_tsugiwaMode != 0)
        DrawTsugiwa();
    // The count runs in bytes, past the last cell; cells beyond the text are
    // empty and draw nothing.
    for (qint32 i = 1; i <= layout.n; ++i) {
        const QByteArray cell = lib.MidB_ASCII(bytes, 2 * i - 1, 2);
        DrawDot54(layout.x0 + (i - 1) * layout.pitch, 0, cp932::decodeLossy(cell));
    }
    update();

    if (layout.scrolls())
        startScroll(layout.stripWidth);
}

void ChimeiCtl_C2::DrawDot54(qint32 X, qint32 Y, const QString& strText)
{
    clearScratch();
    if (strText.isEmpty())
        return;
    const QString text = dotfaces::horizontalForms(strText);
    const qint16 code = dotfaces::firstCode(cp932::encodeLossy(firstCharacter(text)));
    m_scratchFace = dotfaces::nameFace(m_fontMode, code);
    m_scratchBold = m_fontBold;
    printScratch(text);
    sampleScratch(X, Y, toQColor(m_foreColor));
}

void ChimeiCtl_C2::DrawTsugiwa()
{
    const dotfaces::TsugiwaFaces faces = dotfaces::tsugiwaFaces(m_tsugiwaFontMode);
    const QColor color = toQColor(m_tsugiwaColor);

    clearScratch();
    m_scratchPixelSize = 19;
    m_scratchTextPos = QPoint(0, 0);
    m_scratchBold = m_tsugiwaBold;
    if (faces.tsugi)
        m_scratchFace = *faces.tsugi;
    printScratch(QStringLiteral("次"));
    sampleScratch(0, 0, color);

    clearScratch();
    // The small "は" is 12 points (16 pixels) and sits 4 pixels lower.
    if (m_tsugiwaMode == 1) {
        m_scratchPixelSize = 16;
        m_scratchTextPos = QPoint(0, 4);
    } else {
        m_scratchPixelSize = 19;
        m_scratchTextPos = QPoint(0, 0);
    }
    if (faces.wa)
        m_scratchFace = *faces.wa;
    m_scratchBold = m_tsugiwaBold;
    printScratch(QStringLiteral("は"));
    sampleScratch(chimeiCellWidth, 0, color);

    m_scratchPixelSize = 19;
    m_scratchTextPos = QPoint(0, 0);
    m_scratchBold = false;
}

void ChimeiCtl_C2::Refresh()
{
    update();
}

void ChimeiCtl_C2::resizeStrip(qint32 width)
{
    m_stripWidth = width;
    const qreal dpr = devicePixelRatioF();
    const QSize logical(qBound(1, width, longestStripPicture), 56);
    m_strip = QImage(logical * dpr, QImage::Format_RGB32);
    m_strip.setDevicePixelRatio(dpr);
    m_strip.fill(toQColor(m_backColor));
}

void ChimeiCtl_C2::clearScratch()
{
    m_scratch.fill(Qt::white);
}

void ChimeiCtl_C2::printScratch(const QString& text)
{
    const QFont font = scratchFont(m_scratchFace, m_scratchBold, m_scratchPixelSize);
    QPainter p(&m_scratch);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QPoint(m_scratchTextPos.x(), m_scratchTextPos.y() + QFontMetrics(font).ascent()),
               text);
}

void ChimeiCtl_C2::sampleScratch(qint32 x, qint32 y, const QColor& color)
{
    // The sampling grid is 19 × 19, but its last row and column lie outside
    // the 18 × 18 scratch picture and are never black.
    const QRgb dot = color.rgb();
    const qreal dpr = m_strip.devicePixelRatio();
    const int w = m_strip.width(), h = m_strip.height();
    for (int j = 0; j < cellDots; ++j) {
        const auto* row = reinterpret_cast<const QRgb*>(m_scratch.constScanLine(j));
        for (int i = 0; i < cellDots; ++i) {
            if (row[i] != qRgb(0, 0, 0))
                continue;
            // A 2 × 2 dot, mapped onto device pixels.
            const double lx = double(x) + dotPitch * i, ly = double(y) + dotPitch * j;
            const auto clamp = [](double v, int limit) {
                return int(qBound(0.0, std::floor(v), double(limit)));
            };
            const int x0 = clamp(lx * dpr, w), x1 = clamp((lx + 2) * dpr, w);
            const int y0 = clamp(ly * dpr, h), y1 = clamp((ly + 2) * dpr, h);
            for (int py = y0; py < y1; ++py) {
                auto* out = reinterpret_cast<QRgb*>(m_strip.scanLine(py));
                for (int px = x0; px < x1; ++px)
                    out[px] = dot;
            }
        }
    }
}

void ChimeiCtl_C2::startScroll(qint32 stripWidth)
{
    m_stopScroll = false;
    m_isFirstPass = true;
    m_marquee = MarqueeState(stripWidth, chimeiWindowWidth);
    m_pauseTimer->start(qMax(0, m_scrollStartWait));
}

void ChimeiCtl_C2::endScroll()
{
    m_pauseTimer->stop();
    m_frameTimer->stop();
    m_stripLeft = 0;
    update();
}

void ChimeiCtl_C2::endPause()
{
    if (m_isFirstPass && m_speed == 0)
        m_speed = 1;
    m_isFirstPass = false;
    m_marquee.endPause();
    m_pendingSteps = 0;
    m_frameClock.start();
    // One step batch per display frame: the strip is repainted at most that
    // often, however many steps a frame takes.
    const qreal rate = screen() ? screen()->refreshRate() : 60.0;
    m_frameTimer->start(qBound(4, int(std::lround(1000.0 / (rate > 0 ? rate : 60.0))), 40));
}

void ChimeiCtl_C2::stepFrame()
{
    const qint64 ns = qMin(m_frameClock.nsecsElapsed(), longestFrameNs);
    m_frameClock.start();
    m_pendingSteps += ns * (stepsPerSecond / 1e9);
    const double before = paintedLeft();
    while (m_pendingSteps >= 1) {
        m_pendingSteps -= 1;
        // Speed is read anew at every step.
        if (m_marquee.step(m_speed)) {
            m_frameTimer->stop();
            m_pendingSteps = 0;
            m_pauseTimer->start(qMax(0, m_scrollStartWait));
            break;
        }
    }
    m_stripLeft = m_marquee.position();
    if (paintedLeft() != before)
        update();
}

double ChimeiCtl_C2::paintedLeft() const
{
    // Snapped to device pixels, so the dots stay sharp while moving.
    const qreal dpr = devicePixelRatioF();
    return std::round(m_stripLeft * dpr) / dpr;
}

void ChimeiCtl_C2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_backColor));
    p.setClipRect(QRect(0, 0, chimeiWindowWidth, visibleHeight).intersected(rect()));
    p.drawImage(QPointF(paintedLeft(), -1), m_strip);
}

void ChimeiCtl_C2::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
