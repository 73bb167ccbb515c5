#include <widgets/chimeictl_c2.h>

#include <QMouseEvent>
#include <QPainter>

ChimeiCtl_C2::ChimeiCtl_C2(QWidget* parent) : QWidget(parent)
{
    m_strip = QImage(432, 56, QImage::Format_RGB32);
    m_strip.fill(toQColor(m_backColor));
}

void ChimeiCtl_C2::SetChimei(const QString&)
{
    m_strip.fill(toQColor(m_backColor));
    update();
}

void ChimeiCtl_C2::DrawDot54(qint32, qint32, const QString&) {}

void ChimeiCtl_C2::DrawTsugiwa() {}

void ChimeiCtl_C2::Refresh()
{
    update();
}

void ChimeiCtl_C2::setBackColor(WinColor color)
{
    m_backColor = color;
}

void ChimeiCtl_C2::setForeColor(WinColor color)
{
    m_foreColor = color;
}

void ChimeiCtl_C2::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), toQColor(m_backColor));
    p.drawImage(m_stripLeft, -1, m_strip);
}

void ChimeiCtl_C2::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}
