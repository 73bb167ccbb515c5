#include <app/application.h>
#include <app/commandline.h>
#include <app/frmctl.h>
#include <app/riderender.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <widgets/messagebox.h>
#include <video/videoencoder.h>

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

void say(const QString& line)
{
    std::fputs((line + u'\n').toLocal8Bit().constData(), stderr);
}

// The whole ride into the file, its progress told on standard error.
int renderAndEnd(const RenderRequest& request, CommandLine::Language language)
{
    const bool isJapanese = language == CommandLine::Language::Japanese;
    // What the ride plays is mixed into the video at its clock, not played.
    sound::installCommandSink(
        std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None));
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setQuitOnLastWindowClosed(false);
    UnseenBoxes boxes;
    Application app;
    if (!app.start()) {
        say(boxes.texts());
        return 1;
    }
    video::Encoder::keepLibrariesToErrors();
    int lastTenth = -1;
    const RenderOutcome outcome = renderRide(app, request, [&](qint64 done, qint64 total) {
        // The length is known once the route is set.
        const int tenth = total > 0 ? int(done * 10 / total) : -1;
        if (tenth >= 0 && tenth != lastTenth) {
            lastTenth = tenth;
            say((isJapanese ? QStringLiteral("書き出し中 %1 %（%2 秒 / %3 秒）")
                            : QStringLiteral("Rendering: %1 % (%2 s of %3 s)"))
                    .arg(tenth * 10)
                    .arg(done / 1000)
                    .arg(total / 1000));
        }
        return true;
    });
    if (!boxes.texts().isEmpty())
        say(boxes.texts());
    if (!outcome.message.isEmpty())
        say(outcome.message);
    if (!outcome.isWritten)
        return 1;
    const auto ms = [](qint64 ns, qint64 frames) {
        return QString::number(frames > 0 ? double(ns) / 1e6 / double(frames) : 0.0, 'f', 2);
    };
    say((isJapanese
             ? QStringLiteral("%1 に %2 コマ（%3 秒）を書き出しました。1 コマあたり描画 %4 ms・"
                              "音 %5 ms・符号化 %6 ms。")
             : QStringLiteral("Wrote %2 frames (%3 s) into %1: per frame %4 ms drawing, "
                              "%5 ms sound, %6 ms encoding."))
            .arg(request.path)
            .arg(outcome.frames)
            .arg(double(outcome.videoMs) / 1000.0, 0, 'f', 1)
            .arg(ms(outcome.drawNs, outcome.frames), ms(outcome.mixNs, outcome.frames),
                 ms(outcome.encodeNs, outcome.frames)));
    return 0;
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

    // A ride written into a video shows no window, and needs no screen.
    if (cli::arguments(argc, argv).contains(QStringLiteral("--render")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    // The desktop matches the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral(MINATO_APP_ID));
    const CommandLine commandLine = parseCommandLine(QCoreApplication::arguments(), language);
    if (commandLine.isExit)
        return printAndEnd(commandLine);
    if (commandLine.render)
        return renderAndEnd(*commandLine.render, language);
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
