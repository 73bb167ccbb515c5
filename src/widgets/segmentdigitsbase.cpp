/*
 * Stores the properties of a digit control behind its setters and leaves drawing to the derived
 * class through DrawDegit. The value, colour and style setters redraw at once, shift only if
 * redrawsOnShift says so, and zero mode and fill wait for the next redraw. ResetDegit depends on
 * which setters redraw.
 */
#include <widgets/segmentdigitsbase.h>

#include <reslib/resourcelibrary.h>

#include <QMouseEvent>

void SegmentDigitsBase::setValue(const DigitValue& value)
{
    m_value = value;
    DrawDegit();
}

void SegmentDigitsBase::setZeroMode(qint16 zeroMode)
{
    m_zeroMode = zeroMode >= 4 ? 0 : zeroMode;
}

void SegmentDigitsBase::setFillZero(qint16 fillZero)
{
    m_fillZero = qMin(fillZero, m_keta);
}

void SegmentDigitsBase::setShift(qint16 shift)
{
    // With 4 digits a shift of 9 becomes 3 and -2 becomes 0; with a digit count of 0 the outer
    // limit still gives 0.
    m_shift = qMax<qint16>(0, qMin<qint16>(shift, qint16(m_keta - 1)));
    if (redrawsOnShift())
        DrawDegit();
}

void SegmentDigitsBase::setBaseForeColor(WinColor color)
{
    m_baseForeColor = color;
    DrawDegit();
}

void SegmentDigitsBase::setDegitForeColor(WinColor color)
{
    m_degitForeColor = color;
    DrawDegit();
}

void SegmentDigitsBase::setBackColor(WinColor color)
{
    m_backColor = color;
    DrawDegit();
}

void SegmentDigitsBase::setDegitStyle(qint16 style)
{
    m_degitStyle = style;
    DrawDegit();
}

void SegmentDigitsBase::ResetDegit(bool nMode)
{
    const qint16 shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    // storeKeta takes any number, so a negative count is raised to 0 before it becomes a text
    // length.
    setValue(DigitValue(nMode ? QString(qMax<qint16>(0, m_keta), QLatin1Char('8')) : QString()));
    // Shift comes back first: if it redraws, zero mode and fill are still 0 in that redraw.
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

qint32 SegmentDigitsBase::ShowSetDlg()
{
    qint16 zeroMode = m_zeroMode, shift = m_shift, fillZero = m_fillZero;
    const qint32 result = reslib::library().Call_dlg100(this, m_keta, zeroMode, shift, fillZero);
    // The dialog's values are taken as they come, without the setters' limits.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    DrawDegit();
    return result;
}

void SegmentDigitsBase::mousePressEvent(QMouseEvent* event)
{
    // Accepted so that the press does not go on to the parent widget.
    event->accept();
}

void SegmentDigitsBase::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT DblClick();
}
