#include <widgets/segmentdigits.h>

#include <reslib/resourcelibrary.h>
#include <reslib/wincolorqt.h>
#include <widgets/digittext.h>
#include <widgets/segmentface.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

M_DegitEm::M_DegitEm(QWidget* parent) : QWidget(parent)
{
    // Keyboard users open the digit settings with Enter or Space, as a
    // double-click does.
    setFocusPolicy(Qt::TabFocus);
    // The picture covers the whole control: nothing beneath it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    DrawDegit();
}

void M_DegitEm::setValue(const DigitValue& value)
{
    m_value = value;
    DrawDegit();
}

void M_DegitEm::setKeta(qint16 keta)
{
    m_keta = keta;
    DrawDegit();
}

void M_DegitEm::setZeroMode(qint16 zeroMode)
{
    m_zeroMode = zeroMode >= 4 ? 0 : zeroMode;
}

void M_DegitEm::setFillZero(qint16 fillZero)
{
    m_fillZero = qMin(fillZero, m_keta);
}

void M_DegitEm::setShift(qint16 shift)
{
    m_shift = qMax<qint16>(0, qMin<qint16>(shift, qint16(m_keta - 1)));
    DrawDegit();
}

void M_DegitEm::setBaseForeColor(WinColor color)
{
    m_baseForeColor = color;
    DrawDegit();
}

void M_DegitEm::setDegitForeColor(WinColor color)
{
    m_degitForeColor = color;
    DrawDegit();
}

void M_DegitEm::setBackColor(WinColor color)
{
    m_backColor = color;
    DrawDegit();
}

void M_DegitEm::setDegitStyle(qint16 style)
{
    m_degitStyle = style;
    DrawDegit();
}

void M_DegitEm::setDegitSize(qint16 size)
{
    m_degitSize = size;
    DrawDegit();
}

void M_DegitEm::ResetDegit(bool nMode)
{
    const qint16 shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(DigitValue(nMode ? QString(qMax<qint16>(0, m_keta), QLatin1Char('8')) : QString()));
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

qint32 M_DegitEm::ShowSetDlg()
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

void M_DegitEm::DrawDegit()
{
    const QString lit = digittext::litText(m_value, m_keta, m_zeroMode, m_fillZero, m_shift);
    if (lit != m_lit) {
        m_lit = lit;
        setAccessibleDescription(lit.trimmed());
    }
    m_isPictureStale = true;
    update();
}

const QImage& M_DegitEm::picture() const
{
    const qreal dpr = devicePixelRatioF();
    if (m_isPictureStale || m_picture.devicePixelRatio() != dpr) {
        m_picture = segmentface::rowPicture(size(), dpr, m_keta, m_degitStyle, m_lit,
                                            toQColor(m_baseForeColor), toQColor(m_degitForeColor),
                                            toQColor(m_backColor));
        m_isPictureStale = false;
    }
    return m_picture;
}

void M_DegitEm::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, picture());
}

void M_DegitEm::resizeEvent(QResizeEvent*)
{
    DrawDegit();
}

bool M_DegitEm::event(QEvent* event)
{
    // Moving to a screen of another pixel ratio is a change of size in device
    // pixels: the picture is drawn anew so segments stay sharp.
    if (event->type() == QEvent::ScreenChangeInternal &&
        m_picture.devicePixelRatio() != devicePixelRatioF())
        update();
    return QWidget::event(event);
}

void M_DegitEm::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void M_DegitEm::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT DblClick();
}

void M_DegitEm::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        event->accept();
        Q_EMIT DblClick();
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
