/*
 * Draws the lamp as a child widget that sizes itself from its parent. The constructor installs it
 * as an event filter on the host, so a host resize runs place() again. setLit() stores the state,
 * switches visibility and requests the repaint in which paintEvent() reads that state for its
 * colours.
 */
#include <runwindow/stoplamp.h>

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

StopLamp::StopLamp(QWidget* host, double height, bool stacked)
    : QWidget(host), m_height(height), m_stacked(stacked)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("つぎ とまります"));
    host->installEventFilter(this);
    place();
    hide();
}

void StopLamp::setLit(bool lit)
{
    m_lit = lit;
    setVisible(lit);
    setAccessibleDescription(lit ? QStringLiteral("点灯") : QStringLiteral("消灯"));
    update();
}

bool StopLamp::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void StopLamp::place()
{
    const QWidget* host = parentWidget();
    // A share of 0.125 on a host 800 high gives h 100, a width of 400 (150 when stacked) and a
    // margin of 12; a tiny host still gets 24 and 4.
    const int h = std::max(24, int(host->height() * m_height));
    const int w = m_stacked ? h * 3 / 2 : h * 4;
    const int margin = std::max(4, h / 8);
    setGeometry(margin, margin, w, h);
    raise();
}

void StopLamp::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(r, r.height() / 5, r.height() / 5);
    p.fillPath(shape, m_lit ? QColor(255, 150, 0) : QColor(60, 40, 20));
    p.setPen(QPen(QColor(30, 20, 10), 2));
    p.drawPath(shape);
    QFont font = p.font();
    font.setBold(true);
    font.setPixelSize(int(r.height() * (m_stacked ? 0.26 : 0.42)));
    p.setFont(font);
    p.setPen(m_lit ? QColor(40, 10, 0) : QColor(90, 70, 50));
    p.drawText(r, Qt::AlignCenter,
               m_stacked ? QStringLiteral("つぎ\nとまります") : QStringLiteral("つぎ とまります"));
}
