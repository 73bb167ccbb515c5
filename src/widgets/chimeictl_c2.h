#pragma once

#include <reslib/wincolor.h>
#include <widgets/dotfaces.h>
#include <widgets/marqueestate.h>

#include <QElapsedTimer>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QTimer;

// The stop-name dot display: each character is printed into an 18 × 18 scratch
// picture and every black pixel becomes a 2 × 2 dot on a 3-pixel pitch. A name
// that does not fit the eight cells scrolls right to left, pass after pass,
// until the next SetChimei.
//
// Three pictures make it up: the visible window (432 × 58, cut to the control's
// height), the dot strip inside it at (left, −1), moved to scroll, and the
// scratch picture. The scroll runs on timers: SetChimei returns once the name
// is drawn, and the strip goes on moving while events are handled, a whole
// number of device pixels at each display frame.
//
// Coordinates are the panel's pixels; the display scale (1 = 100 %) sizes the
// pictures, so dots are drawn as squares of the scaled size. Each print into
// the scratch picture is kept as a dot pattern per face, weight, size and
// text, and the strip keeps the patterns it was stamped with, so a change of
// scale redraws the same dots at the new size.
class ChimeiCtl_C2 : public QWidget {
    Q_OBJECT

public:
    explicit ChimeiCtl_C2(QWidget* parent = nullptr);

    // Shows `strText`; the empty string clears the strip and leaves a running
    // scroll moving the blank strip. Any other name ends a running scroll, and
    // a name too long for the window starts its own.
    void SetChimei(const QString& strText);
    // Draws one cell (a full-width character, or one or two half-width ones) with its
    // top-left corner at strip pixel (X, Y), in ForeColor.
    void DrawDot54(qint32 X, qint32 Y, const QString& strText);
    // Draws "次" in the cell at x 0 and "は" in the cell at x 54, in TsugiwaColor.
    void DrawTsugiwa();

    // Device-independent size of the display: 1 is 100 %, 4 is 400 %.
    qreal displayScale() const { return m_scale; }
    void setDisplayScale(qreal scale);

    // Moves a running scroll on by one display frame; the frame timer calls
    // it. Does nothing while pausing or stopped.
    void advanceFrame();

    // Paces the scroll by a clock the caller pushes, as on a screen showing
    // `framesPerSecond` frames a second, instead of by the timers: for
    // drawing at a video's own clock. 0 goes back to the timers.
    void setPushedClock(double framesPerSecond);
    // Moves the pushed clock on by `ns` nanoseconds: the pause before a pass
    // runs out and the strip moves where the timers would have moved it.
    void advanceClock(qint64 ns);

    WinColor BackColor() const { return m_backColor; }
    void setBackColor(WinColor color);
    WinColor ForeColor() const { return m_foreColor; }
    void setForeColor(WinColor color);
    qint16 Speed() const { return m_speed; }
    void setSpeed(qint16 speed) { m_speed = speed; }
    qint32 ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(qint32 wait) { m_scrollStartWait = wait; }
    qint16 FontMode() const { return m_fontMode; }
    void setFontMode(qint16 mode) { m_fontMode = mode; }
    bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);
    // Three-dimensional; the window has no border, so it shows nothing of it.
    qint16 Appearance() const { return 1; }
    qint16 TsugiwaMode() const { return m_tsugiwaMode; }
    void setTsugiwaMode(qint16 mode) { m_tsugiwaMode = (mode < 0 || mode > 2) ? 0 : mode; }
    WinColor TsugiwaColor() const { return m_tsugiwaColor; }
    void setTsugiwaColor(WinColor color) { m_tsugiwaColor = color; }
    qint16 TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void setTsugiwaFontMode(qint16 mode) { m_tsugiwaFontMode = mode; }
    bool TsugiwaBold() const { return m_tsugiwaBold; }
    void setTsugiwaBold(bool bold) { m_tsugiwaBold = bold; }

    // The dot strip as drawn (at the display scale times the device pixel
    // ratio), its width in panel pixels and its current left edge in the
    // window.
    const QImage& strip() const { return m_strip; }
    qint32 stripWidth() const { return m_stripWidth; }
    int stripLeft() const;
    bool isScrolling() const { return !m_stopScroll; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

protected:
    bool event(QEvent* event) override;

private:
    // The black pixels of one print into the 18 × 18 scratch picture: bit i
    // of row j is pixel (i, j).
    using DotPattern = std::array<quint32, 18>;
    struct Stamp {
        qint32 x, y;
        DotPattern dots;
        QRgb color;
    };

    void resizeStrip(qint32 width);
    void rebuildStrip();
    void clearScratch();
    void printScratch(const QString& text);
    void sampleScratch(qint32 x, qint32 y, const QColor& color);
    void stampStrip(const Stamp& stamp);
    void startScroll(qint32 stripWidth);
    void endScroll();
    void startPause();
    void endPause();
    void frameDue();
    double refreshRate() const;
    qreal devicePerPanel() const;
    double paintedLeft() const;

    WinColor m_backColor = 0x808080;
    WinColor m_foreColor = 0x00BEFF;
    qint16 m_speed = 5;
    qint32 m_scrollStartWait = 1500;
    qint16 m_fontMode = 0;
    bool m_fontBold = false;
    qint16 m_tsugiwaMode = 0;
    WinColor m_tsugiwaColor = 0x79B9FF;
    qint16 m_tsugiwaFontMode = 0;
    bool m_tsugiwaBold = false;

    qreal m_scale = 1;
    QImage m_strip;
    qint32 m_stripWidth = 0;
    double m_stripLeft = 0;
    std::vector<Stamp> m_stamps;

    // The scratch picture keeps its face, boldness, size and text position
    // from one print to the next, as a picture box keeps its font.
    DotPattern m_scratch{};
    QHash<QString, DotPattern> m_patterns;
    QHash<int, QFont> m_fonts;
    dotfaces::Face m_scratchFace = dotfaces::Face::Gothic;
    bool m_scratchBold = false;
    int m_scratchPixelSize = 19;
    QPoint m_scratchTextPos;

    bool m_stopScroll = true;
    bool m_isFirstPass = false;
    MarqueeState m_marquee;
    QTimer* m_pauseTimer = nullptr;
    QTimer* m_frameTimer = nullptr;
    QElapsedTimer m_frameClock;
    qint64 m_nextFrameNs = 0;
    // The pushed clock: its frame rate (0 while the timers pace), the pause
    // left, and the time and moves since the pause ended.
    double m_pushedHz = 0;
    qint64 m_pauseLeftNs = 0;
    qint64 m_sincePauseNs = 0;
    qint64 m_moves = 0;
};
