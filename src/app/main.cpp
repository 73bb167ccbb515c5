#include <app/application.h>
#include <app/commandline.h>
#include <app/frmctl.h>
#include <widgets/messagebox.h>

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

int printAndEnd(const CommandLine& commandLine)
{
    std::fputs(commandLine.text.toLocal8Bit().constData(),
               commandLine.exitCode == 0 ? stdout : stderr);
    return commandLine.exitCode;
}

} // namespace

int main(int argc, char* argv[])
{
    // Past a file size limit a write fails (EFBIG) as on a full disk, which
    // the recording and every save report; the signal's default would end
    // the program without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine::Language language = cli::systemLanguage();
    // The help and the version print without a window system.
    if (asksHelpOrVersion(cli::arguments(argc, argv)))
        return printAndEnd(parseCommandLine(cli::arguments(argc, argv), language));

    QApplication qtApp(argc, argv);
    // The desktop matches the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(MINATO_APP_ID));
    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments(), language);
    if (commandLine.isExit)
        return printAndEnd(commandLine);
    // The recording starts before anything else, so that it runs from
    // start-up.
    const QString recordingProblem =
        commandLine.recordPath.isEmpty()
            ? QString()
            : startRecording(commandLine.recordPath, language, [](const QString& message) {
                  msgbox::show(nullptr, message, QMessageBox::Warning);
              });
    // One look on every desktop: the panel's colours are set through palettes,
    // which Fusion honours for buttons too.
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The control panel is a tool window, which Qt does not count: the run
    // ends only through the confirmed shutdown.
    QApplication::setQuitOnLastWindowClosed(false);
    Application app;
    if (!app.start())
        return 0;
    if (!recordingProblem.isEmpty())
        msgbox::show(nullptr, recordingProblem, QMessageBox::Warning);
    if (commandLine.run) {
        // A recorded run ends at its terminus, once the last chime has rung out.
        const bool endsAtTerminus = !commandLine.recordPath.isEmpty();
        QTimer::singleShot(0, &app, [&app, &commandLine, endsAtTerminus] {
            std::function<void()> ended;
            if (endsAtTerminus)
                ended = [&app] { QTimer::singleShot(4000, &app, [&app] { app.shutDown(); }); };
            const QString error = app.startRun(*commandLine.run, ended);
            if (error.isEmpty())
                return;
            std::fputs((error + u'\n').toLocal8Bit().constData(), stderr);
            if (endsAtTerminus) {
                app.shutDown();
                QCoreApplication::exit(1);
                return;
            }
            msgbox::show(&app.controlPanel(), error, QMessageBox::Warning);
        });
    }
    return qtApp.exec();
}
