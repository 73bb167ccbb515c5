#include <options/colorbutton.h>
#include <reslib/wincolorqt.h>

#include <QPainter>

ColorButton::ColorButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
}

void ColorButton::setColor(WinColor color)
{
    m_color = color;
    update();
}

void ColorButton::paintEvent(QPaintEvent* event)
{
    // The standard face keeps the pressed look and the focus frame; the colour
    // fills its inside.
    QPushButton::paintEvent(event);
    QPainter p(this);
    p.fillRect(rect().adjusted(4, 4, -4, -4), toQColor(m_color));
}
