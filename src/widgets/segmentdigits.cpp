#include <widgets/segmentdigits.h>

#include <reslib/wincolorqt.h>
#include <widgets/digittext.h>
#include <widgets/segmentface.h>

#include <QKeyEvent>
#include <QPainter>

M_DegitEm::M_DegitEm(QWidget* parent) : SegmentDigitsBase(parent)
{
    // Keyboard users open the digit settings with Enter or Space, as a
    // double-click does.
    setFocusPolicy(Qt::TabFocus);
    // The picture covers the whole control: nothing beneath it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    DrawDegit();
}

void M_DegitEm::setKeta(qint16 keta)
{
    storeKeta(keta);
    DrawDegit();
}

void M_DegitEm::setDegitSize(qint16 size)
{
    storeDegitSize(size);
    DrawDegit();
}

void M_DegitEm::DrawDegit()
{
    const QString lit = digittext::litText(Value(), Keta(), ZeroMode(), FillZero(), Shift());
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
        m_picture = segmentface::rowPicture(size(), dpr, Keta(), DegitStyle(), m_lit,
                                            toQColor(BaseForeColor()), toQColor(DegitForeColor()),
                                            toQColor(BackColor()));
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
