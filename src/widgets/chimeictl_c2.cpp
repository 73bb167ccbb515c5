#include <widgets/chimeictl_c2.h>

#include <reslib/cp932.h>
#include <reslib/resourcelibrary.h>
#include <reslib/wincolorqt.h>
#include <widgets/chimeilayout.h>
#include <widgets/fonts.h>
#include <widgets/scrollpace.h>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr int visibleHeight = 58;
constexpr int stripHeight = 56;
constexpr int cellDots = 18;
constexpr int dotPitch = 3;

// A hostile name of thousands of characters must not take gigabytes: the
// picture of the strip stops at this many device pixels, beyond which the
// strip stays blank.
constexpr int widestStripPicture = 32767;

// Names of thousands of different characters must not grow the patterns
// without end either: past this many they are forgotten and read anew.
constexpr int mostPatterns = 4096;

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
    : QWidget(parent), m_pauseTimer(new QTimer(this)), m_frameTimer(new QTimer(this))
{
    // Every pixel is painted by the display itself: the panel's picture
    // beneath is not drawn at each frame of a scroll.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(chimeiWindowWidth, stripHeight);
    resizeStrip(chimeiWindowWidth);
    clearScratch();
    m_pauseTimer->setSingleShot(true);
    m_frameTimer->setSingleShot(true);
    m_frameTimer->setTimerType(Qt::PreciseTimer);
    connect(m_pauseTimer, &QTimer::timeout, this, &ChimeiCtl_C2::endPause);
    connect(m_frameTimer, &QTimer::timeout, this, &ChimeiCtl_C2::frameDue);
}

void ChimeiCtl_C2::setDisplayScale(qreal scale)
{
    if (scale <= 0 || scale == m_scale)
        return;
    m_scale = scale;
    rebuildStrip();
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
    m_stamps.clear();
    setAccessibleDescription(strText);
    update();
    if (strText.isEmpty())
        return;

    // The new name ends whatever scroll was running; its own starts below.
    m_stopScroll = true;
    endScroll();

    ResourceLibrary& lib = reslib::library();
    const QByteArray bytes = cp932::encodeLossyPerUnit(strText);
    // Cells follow the characters rather than byte pairs: a lone half-width
    // character would otherwise cut every full-width one after it in two.
    const QList<ChimeiCell> cells = chimeiCells(bytes.left(lib.LenB_ASCII(bytes)));
    const ChimeiLayout layout = chimeiLayout(2 * qint32(cells.size()), m_tsugiwaMode != 0);
    resizeStrip(layout.stripWidth);
    if (m_tsugiwaMode != 0)
        DrawTsugiwa();
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QByteArray cell = lib.MidB_ASCII(bytes, cells[i].start + 1, cells[i].length);
        DrawDot54(layout.x0 + qint32(i) * layout.pitch, 0, cp932::decodeLossy(cell));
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

void ChimeiCtl_C2::resizeStrip(qint32 width)
{
    m_stripWidth = width;
    m_stamps.clear();
    rebuildStrip();
}

void ChimeiCtl_C2::rebuildStrip()
{
    const qreal f = devicePerPanel();
    const QSize device(qBound(1, int(std::ceil(qMax(1, m_stripWidth) * f)), widestStripPicture),
                       int(std::ceil(stripHeight * f)));
    m_strip = QImage(device, QImage::Format_RGB32);
    m_strip.setDevicePixelRatio(devicePixelRatioF());
    m_strip.fill(toQColor(m_backColor));
    for (const Stamp& stamp : m_stamps)
        stampStrip(stamp);
    update();
}

qreal ChimeiCtl_C2::devicePerPanel() const
{
    return m_scale * devicePixelRatioF();
}

void ChimeiCtl_C2::clearScratch()
{
    m_scratch.fill(0);
}

void ChimeiCtl_C2::printScratch(const QString& text)
{
    // The settings of the print lead the key, one character each.
    QString key;
    key.reserve(5 + text.size());
    for (const int v : {int(m_scratchFace), int(m_scratchBold), m_scratchPixelSize,
                        m_scratchTextPos.x(), m_scratchTextPos.y()})
        key.append(QChar(char16_t(v)));
    key.append(text);
    // The print adds ink to what the scratch picture holds.
    const auto add = [this](const DotPattern& dots) {
        for (int j = 0; j < cellDots; ++j)
            m_scratch[size_t(j)] |= dots[size_t(j)];
    };
    if (const auto found = m_patterns.constFind(key); found != m_patterns.constEnd()) {
        add(*found);
        return;
    }

    const int fontKey =
        (int(m_scratchFace) << 16) | (int(m_scratchBold) << 15) | m_scratchPixelSize;
    auto font = m_fonts.find(fontKey);
    if (font == m_fonts.end())
        font =
            m_fonts.insert(fontKey, scratchFont(m_scratchFace, m_scratchBold, m_scratchPixelSize));
    QImage scratch(cellDots, cellDots, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter p(&scratch);
        p.setFont(*font);
        p.setPen(Qt::black);
        p.drawText(
            QPoint(m_scratchTextPos.x(), m_scratchTextPos.y() + QFontMetrics(*font).ascent()),
            text);
    }
    DotPattern dots{};
    for (int j = 0; j < cellDots; ++j) {
        const auto* row = reinterpret_cast<const QRgb*>(scratch.constScanLine(j));
        for (int i = 0; i < cellDots; ++i) {
            if (row[i] == qRgb(0, 0, 0))
                dots[size_t(j)] |= 1u << i;
        }
    }
    if (m_patterns.size() >= mostPatterns)
        m_patterns.clear();
    m_patterns.insert(key, dots);
    add(dots);
}

void ChimeiCtl_C2::sampleScratch(qint32 x, qint32 y, const QColor& color)
{
    // The sampling grid is 19 × 19, but its last row and column lie outside
    // the 18 × 18 scratch picture and are never black.
    m_stamps.push_back({x, y, m_scratch, color.rgb()});
    stampStrip(m_stamps.back());
}

void ChimeiCtl_C2::stampStrip(const Stamp& stamp)
{
    const qreal f = devicePerPanel();
    const int w = m_strip.width(), h = m_strip.height();
    uchar* const bits = m_strip.bits();
    const qsizetype stride = m_strip.bytesPerLine();
    const auto clamp = [](double v, int limit) {
        return int(qBound(0.0, std::floor(v), double(limit)));
    };
    for (int j = 0; j < cellDots; ++j) {
        const quint32 row = stamp.dots[size_t(j)];
        if (row == 0)
            continue;
        // A 2 × 2 dot, mapped onto device pixels.
        const double ly = double(stamp.y) + dotPitch * j;
        const int y0 = clamp(ly * f, h), y1 = clamp((ly + 2) * f, h);
        for (int i = 0; i < cellDots; ++i) {
            if (!(row & (1u << i)))
                continue;
            const double lx = double(stamp.x) + dotPitch * i;
            const int x0 = clamp(lx * f, w), x1 = clamp((lx + 2) * f, w);
            for (int py = y0; py < y1; ++py) {
                auto* out = reinterpret_cast<QRgb*>(bits + py * stride);
                std::fill(out + x0, out + x1, stamp.color);
            }
        }
    }
}

void ChimeiCtl_C2::startScroll(qint32 stripWidth)
{
    m_stopScroll = false;
    m_isFirstPass = true;
    m_marquee = MarqueeState(stripWidth, chimeiWindowWidth);
    startPause();
}

void ChimeiCtl_C2::startPause()
{
    if (m_pushedHz > 0)
        m_pauseLeftNs = qint64(qMax(0, m_scrollStartWait)) * 1'000'000;
    else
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
    if (m_pushedHz > 0) {
        m_sincePauseNs = 0;
        m_moves = 0;
        return;
    }
    m_frameClock.start();
    m_nextFrameNs = 0;
    frameDue();
}

void ChimeiCtl_C2::frameDue()
{
    const qint64 now = m_frameClock.nsecsElapsed();
    if (m_nextFrameNs != 0)
        advanceFrame();
    if (m_stopScroll || m_marquee.isPausing())
        return;
    // Moves fall on a steady beat of the screen's refresh period. Time lost
    // to the event loop (a sound played to its end, a modal box) halts the
    // scroll rather than making it jump.
    const qint64 period = scrollpace::pace(devicePerPanel(), refreshRate()).periodNs;
    m_nextFrameNs += period;
    if (m_nextFrameNs < now)
        m_nextFrameNs = now + period;
    m_frameTimer->start(int((m_nextFrameNs - now + 500'000) / 1'000'000));
}

void ChimeiCtl_C2::advanceFrame()
{
    if (m_stopScroll || m_marquee.isPausing())
        return;
    const qreal f = devicePerPanel();
    const int unit = scrollpace::pace(f, refreshRate()).unitPixels;
    const double before = paintedLeft();
    // Speed is read anew at every frame.
    if (m_marquee.advance(m_speed * unit / f)) {
        m_frameTimer->stop();
        startPause();
    }
    m_stripLeft = m_marquee.position();
    if (paintedLeft() != before)
        update();
}

double ChimeiCtl_C2::refreshRate() const
{
    if (m_pushedHz > 0)
        return m_pushedHz;
    return screen() ? screen()->refreshRate() : 0;
}

void ChimeiCtl_C2::setPushedClock(double framesPerSecond)
{
    const double hz = qMax(0.0, framesPerSecond);
    if (hz == m_pushedHz)
        return;
    const bool wasPushed = m_pushedHz > 0;
    m_pushedHz = hz;
    if (m_stopScroll)
        return;
    if (hz > 0 && !wasPushed) {
        m_pauseLeftNs = qint64(qMax(0, m_pauseTimer->remainingTime())) * 1'000'000;
        m_sincePauseNs = 0;
        m_moves = 0;
        m_pauseTimer->stop();
        m_frameTimer->stop();
    } else if (hz == 0) {
        if (m_marquee.isPausing()) {
            m_pauseTimer->start(int(m_pauseLeftNs / 1'000'000));
        } else {
            m_frameClock.start();
            m_nextFrameNs = 0;
            frameDue();
        }
    }
}

void ChimeiCtl_C2::advanceClock(qint64 ns)
{
    while (m_pushedHz > 0 && !m_stopScroll && ns > 0) {
        if (m_marquee.isPausing()) {
            const qint64 step = qMin(ns, m_pauseLeftNs);
            m_pauseLeftNs -= step;
            ns -= step;
            if (m_pauseLeftNs > 0)
                return;
            endPause();
            continue;
        }
        // Moves fall on the frames of the pushed rate counted from the end
        // of the pause, the first one a move's time after it, as with the
        // timers; counted rather than added up, so no rounding drifts, and
        // cut to the nanosecond below, as frame times in whole nanoseconds are.
        const int frames = scrollpace::pace(devicePerPanel(), m_pushedHz).frames;
        const auto due = qint64(std::floor((m_moves + 1) * frames * 1e9 / m_pushedHz + 1e-3));
        const qint64 step = qMin(ns, due - m_sincePauseNs);
        m_sincePauseNs += step;
        ns -= step;
        if (m_sincePauseNs < due)
            return;
        ++m_moves;
        advanceFrame();
    }
}

double ChimeiCtl_C2::paintedLeft() const
{
    // Snapped to device pixels, so the dots stay sharp while moving.
    const qreal f = devicePerPanel();
    return std::round(m_stripLeft * f) / devicePixelRatioF();
}

void ChimeiCtl_C2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect visible = QRect(0, 0, int(std::ceil(chimeiWindowWidth * m_scale)),
                                int(std::ceil(visibleHeight * m_scale)))
                              .intersected(rect());
    const QRectF strip(QPointF(paintedLeft(), -m_scale),
                       QSizeF(m_strip.size()) / m_strip.devicePixelRatio());
    // What the strip leaves uncovered shows the background.
    const QRect covered(
        QPoint(int(std::ceil(strip.left())), int(std::ceil(strip.top()))),
        QPoint(int(std::floor(strip.right())) - 1, int(std::floor(strip.bottom())) - 1));
    const QRegion uncovered = QRegion(rect()) - QRegion(covered.intersected(visible));
    for (const QRect& r : uncovered)
        p.fillRect(r, toQColor(m_backColor));
    p.setClipRect(visible);
    p.drawImage(strip.topLeft(), m_strip);
}

bool ChimeiCtl_C2::event(QEvent* event)
{
    // On a screen of another pixel ratio the strip is stamped anew.
    if (event->type() == QEvent::ScreenChangeInternal &&
        m_strip.devicePixelRatio() != devicePixelRatioF())
        rebuildStrip();
    return QWidget::event(event);
}

void ChimeiCtl_C2::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
