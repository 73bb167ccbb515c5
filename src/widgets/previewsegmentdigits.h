#pragma once

#include <reslib/wincolor.h>
#include <widgets/digitvalue.h>

#include <QImage>
#include <QWidget>

// The options-preview twin of M_DegitEm: the same lit-text rules, but printed
// at a fixed size chosen by DegitSize, which also sizes the control.
class M_Degit : public QWidget {
    Q_OBJECT

public:
    explicit M_Degit(QWidget* parent = nullptr);

    DigitValue Value() const { return m_value; }
    void setValue(const DigitValue& value);
    qint16 Keta() const { return m_keta; }
    void setKeta(qint16 keta);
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
    void setDegitSize(qint16 size);
    bool UserSet() const { return m_userSet; }
    void setUserSet(bool userSet) { m_userSet = userSet; }

    void ResetDegit(bool nMode);
    qint32 ShowSetDlg();

    // The off-screen picture as last drawn, at the device pixel ratio.
    const QImage& picture() const { return m_picture; }

Q_SIGNALS:
    void DblClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawDegit();
    void DrawDegit(const DigitValue& value);
    void resizeToSteps();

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
    bool m_bold = true;
    int m_extraSpacing = 0;
    QImage m_picture;
};
