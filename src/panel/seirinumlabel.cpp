/*
 * Keeps the colour, face and scale of a label and passes them on to QLabel's palette and font. The
 * font depends on both face and scale, so setDisplayScale stores the new scale before it has
 * setFontName build the font again.
 */
#include <panel/seirinumlabel.h>
#include <reslib/wincolorqt.h>
#include <widgets/fonts.h>

#include <QMouseEvent>

SeiriNumLabel::SeiriNumLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setAlignment(Qt::AlignCenter);
    setAutoFillBackground(false);
    setFontName(fonts::ticketDigits);
    setForeColor(m_foreColor);
}

void SeiriNumLabel::setForeColor(WinColor color)
{
    m_foreColor = color;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, toQColor(color));
    setPalette(pal);
}

void SeiriNumLabel::setFontName(const QString& face)
{
    m_fontName = face;
    setFont(fonts::font(face, pointSize * m_scale, true));
}

void SeiriNumLabel::setDisplayScale(qreal scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    setFontName(m_fontName);
}

// Accepting the event keeps Qt from passing it on to the parent widget.
void SeiriNumLabel::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void SeiriNumLabel::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void SeiriNumLabel::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
}
