/*
 * Holds a digit control's value and settings, sizes the widget from its digit count and size step,
 * and paints it from an off-screen picture. The setters for value, digit count, colours, style and
 * size call DrawDegit, which remakes the picture and asks for a repaint; those for zero mode, fill
 * and shift only store.
 */
#include <widgets/m_degit.h>

#include <reslib/resourcelibrary.h>

#include <QMouseEvent>
#include <QPainter>

M_Degit::M_Degit(QWidget* parent) : QWidget(parent)
{
    resizeToSteps();
    DrawDegit();
}

void M_Degit::setValue(const DigitValue& value)
{
    m_value = value;
    DrawDegit();
}

void M_Degit::setKeta(qint16 keta)
{
    // Counts from 1 to 15 are kept; 0, negatives and 16 or more become 4.
    m_keta = (keta <= 0 || keta >= 16) ? 4 : keta;
    // The size must be set first, because DrawDegit makes the picture as large as the widget.
    resizeToSteps();
    DrawDegit();
}

void M_Degit::setZeroMode(qint16 zeroMode)
{
    m_zeroMode = zeroMode >= 4 ? 0 : zeroMode;
}

void M_Degit::setFillZero(qint16 fillZero)
{
    // Limited by the digit count at the time of the call, so that count has to be set first.
    m_fillZero = qMin(fillZero, m_keta);
}

void M_Degit::setShift(qint16 shift)
{
    m_shift = qMax<qint16>(0, qMin<qint16>(shift, qint16(m_keta - 1)));
}

void M_Degit::setBaseForeColor(WinColor color)
{
    m_baseForeColor = color;
    DrawDegit();
}

void M_Degit::setDegitForeColor(WinColor color)
{
    m_degitForeColor = color;
    DrawDegit();
}

void M_Degit::setBackColor(WinColor color)
{
    m_backColor = color;
    DrawDegit();
}

void M_Degit::setDegitStyle(qint16 style)
{
    m_degitStyle = style;
    DrawDegit();
}

void M_Degit::setDegitSize(qint16 size)
{
    m_degitSize = (size >= 1 && size <= 3) ? size : 0;
    resizeToSteps();
    DrawDegit();
}

void M_Degit::ResetDegit(bool nMode)
{
    const qint16 shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    // With 4 digits this is "8888", or an empty text for false. The value is replaced for good;
    // only the three settings come back.
    setValue(DigitValue(nMode ? QString(m_keta, QLatin1Char('8')) : QString()));
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

qint32 M_Degit::ShowSetDlg()
{
    qint16 zeroMode = m_zeroMode, shift = m_shift, fillZero = m_fillZero;
    const qint32 result = reslib::library().Call_dlg100(this, m_keta, zeroMode, shift, fillZero);
    // Written back whatever the result, and without the setters' limits.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    DrawDegit();
    return result;
}

void M_Degit::resizeToSteps()
{
    static constexpr int widths[] = {13, 17, 19, 11};
    static constexpr int heights[] = {20, 26, 29, 15};
    const int step = (m_degitSize >= 1 && m_degitSize <= 3) ? m_degitSize : 0;
    // 4 digits at step 0 give 52 by 20 pixels.
    setFixedSize(m_keta * widths[step], heights[step]);
}

void M_Degit::DrawDegit()
{
    m_picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_picture.fill(toQColor(m_backColor));
    update();
}

void M_Degit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT DblClick();
}
