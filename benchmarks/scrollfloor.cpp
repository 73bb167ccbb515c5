// The floor the scrolling stop name is measured against: a bare Qt Widgets
// program, one window of the display panel's size holding one widget of the
// name strip's size, in which a 30-character name moves right to left and
// wraps round, the plain way: a timer at the screen's frame period moves the
// text a whole number of pixels and asks for a repaint, and the paint draws
// the text.
//
//     scroll_floor [NAME]
//
// The step is that of the simulator's speed 1 (about 120 pixels a second at
// 60 Hz); the text is in the name's face, at the size its dots show a
// character (18 dots on a 3-pixel pitch).

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cmath>

namespace {

const QString defaultName =
    QStringLiteral("みなと市立総合病院前・みなと中央図書館北口・県庁東通り一丁目");

class Strip : public QWidget {
public:
    Strip(const QString& name, QWidget* parent) : QWidget(parent), m_name(name)
    {
        m_font.setFamily(QStringLiteral("IPAGothic"));
        m_font.setPixelSize(54);
        m_textWidth = QFontMetrics(m_font).horizontalAdvance(m_name);
    }

    void step(int pixels)
    {
        m_left -= pixels;
        if (m_left < -m_textWidth)
            m_left = width();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        p.setFont(m_font);
        p.setPen(QColor(0xFF, 0xFF, 0x00));
        p.drawText(QRect(m_left, 0, m_textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   m_name);
    }

private:
    QString m_name;
    QFont m_font;
    int m_textWidth = 0;
    int m_left = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString name = argc > 1 ? QString::fromLocal8Bit(argv[1]) : defaultName;
    QWidget panel;
    panel.setWindowFlag(Qt::FramelessWindowHint);
    panel.resize(639, 247);
    Strip strip(name, &panel);
    strip.setGeometry(123, 32, 432, 56);
    panel.show();

    const double rate = panel.screen()->refreshRate() > 0 ? panel.screen()->refreshRate() : 60;
    const int pixels = qMax(1, int(std::lround(120 / rate)));
    QTimer frames;
    QObject::connect(&frames, &QTimer::timeout, &strip, [&strip, pixels] { strip.step(pixels); });
    frames.start(int(std::lround(1000 / rate)));
    return app.exec();
}
