#pragma once

#include <reslib/wincolor.h>
#include <widgets/digitvalue.h>

#include <QWidget>

// What the two seven-segment controls share: the properties with their
// defaults and setter limits, ResetDegit, ShowSetDlg and the DblClick event.
// Each control draws (DrawDegit) and sizes itself, and sets Keta and
// DegitSize by its own rules.
class SegmentDigitsBase : public QWidget {
    Q_OBJECT

public:
    DigitValue Value() const { return m_value; }
    void setValue(const DigitValue& value);
    qint16 Keta() const { return m_keta; }
    qint16 ZeroMode() const { return m_zeroMode; }
    void setZeroMode(qint16 zeroMode);
    qint16 FillZero() const { return m_fillZero; }
    void setFillZero(qint16 fillZero);
    qint16 Shift() const { return m_shift; }
    void setShift(qint16 shift);
    WinColor BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(WinColor color);
    WinColor DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(WinColor color);
    WinColor BackColor() const { return m_backColor; }
    void setBackColor(WinColor color);
    qint16 DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(qint16 style);
    qint16 DegitSize() const { return m_degitSize; }
    bool UserSet() const { return m_userSet; }
    void setUserSet(bool userSet) { m_userSet = userSet; }

    // True lights every position (lamp test), false blanks the control.
    void ResetDegit(bool nMode);
    // Opens the per-digit settings dialog; 1 means confirmed.
    qint32 ShowSetDlg();

Q_SIGNALS:
    void DblClick();

protected:
    explicit SegmentDigitsBase(QWidget* parent) : QWidget(parent) {}

    virtual void DrawDegit() = 0;
    // Whether a new Shift redraws at once.
    virtual bool redrawsOnShift() const = 0;

    void storeKeta(qint16 keta) { m_keta = keta; }
    void storeDegitSize(qint16 size) { m_degitSize = size; }

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    DigitValue m_value = DigitValue(0);
    qint16 m_keta = 4;
    qint16 m_zeroMode = 0;
    qint16 m_fillZero = 0;
    qint16 m_shift = 0;
    WinColor m_baseForeColor = 0x969696;
    WinColor m_degitForeColor = 0x72D2F8;
    WinColor m_backColor = 0x808080;
    qint16 m_degitStyle = 0;
    qint16 m_degitSize = 0;
    bool m_userSet = true;
};
