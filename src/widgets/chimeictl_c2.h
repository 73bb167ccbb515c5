#pragma once

#include <reslib/wincolor.h>

#include <QImage>
#include <QString>
#include <QWidget>

// The stop-name dot display: each character is printed into an 18 × 18 scratch
// picture and every black pixel becomes a 2 × 2 dot on a 3-pixel pitch. A name
// that does not fit the eight cells scrolls right to left, pass after pass,
// until the next SetChimei.
class ChimeiCtl_C2 : public QWidget {
    Q_OBJECT

public:
    explicit ChimeiCtl_C2(QWidget* parent = nullptr);

    // Shows `strText`; the empty string clears the strip.
    void SetChimei(const QString& strText);
    void DrawDot54(qint32 X, qint32 Y, const QString& strText);
    void DrawTsugiwa();
    void Refresh();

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
    void setFontBold(bool bold) { m_fontBold = bold; }
    qint16 Appearance() const { return m_appearance; }
    void setAppearance(qint16 appearance) { m_appearance = appearance; }
    qint16 Mode() const { return m_mode; }
    void setMode(qint16 mode) { m_mode = mode; }
    qint16 TsugiwaMode() const { return m_tsugiwaMode; }
    void setTsugiwaMode(qint16 mode) { m_tsugiwaMode = (mode < 0 || mode > 2) ? 0 : mode; }
    WinColor TsugiwaColor() const { return m_tsugiwaColor; }
    void setTsugiwaColor(WinColor color) { m_tsugiwaColor = color; }
    qint16 TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void setTsugiwaFontMode(qint16 mode) { m_tsugiwaFontMode = mode; }
    bool TsugiwaBold() const { return m_tsugiwaBold; }
    void setTsugiwaBold(bool bold) { m_tsugiwaBold = bold; }

    // The dot strip as drawn, and its current left edge in the window.
    const QImage& strip() const { return m_strip; }
    int stripLeft() const { return m_stripLeft; }
    bool isScrolling() const { return m_scrolling; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    WinColor m_backColor = 0x808080;
    WinColor m_foreColor = 0x00BEFF;
    qint16 m_speed = 5;
    qint32 m_scrollStartWait = 1500;
    qint16 m_fontMode = 0;
    bool m_fontBold = false;
    qint16 m_appearance = 1;
    qint16 m_mode = 0;
    qint16 m_tsugiwaMode = 0;
    WinColor m_tsugiwaColor = 0x79B9FF;
    qint16 m_tsugiwaFontMode = 0;
    bool m_tsugiwaBold = false;
    QImage m_strip;
    int m_stripLeft = 0;
    bool m_scrolling = false;
};
