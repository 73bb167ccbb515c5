// The floor the start-up of the simulator is measured against: a bare Qt
// Widgets program that opens two small windows and waits, as the simulator
// opens its display panel and control panel.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel panel(QStringLiteral("表示器"));
    panel.setWindowFlag(Qt::FramelessWindowHint);
    panel.resize(639, 247);
    QLabel control(QStringLiteral("集中操作盤"));
    control.resize(353, 173);
    control.show();
    panel.show();
    return app.exec();
}
