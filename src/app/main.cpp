#include <app/application.h>

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication qtApp(argc, argv);
    // One look on every desktop: the panel's colours are set through palettes,
    // which Fusion honours for buttons too.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The control panel is a tool window, which Qt does not count: the run
    // ends only through the confirmed shutdown.
    QApplication::setQuitOnLastWindowClosed(false);
    Application app;
    app.start();
    return qtApp.exec();
}
