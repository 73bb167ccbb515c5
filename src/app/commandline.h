#pragma once

#include <app/renderrequest.h>
#include <app/runrequest.h>
#include <cli/helpversion.h>

#include <functional>
#include <optional>

#include <QLocale>
#include <QString>
#include <QStringList>

// The program's command line: --help, --version, --record FILE.wav,
// --render FILE with the options of the ride it writes, and --run N with
// the options of a run. Its texts are Japanese under a Japanese locale and
// English under any other.
struct CommandLine {
    using Language = cli::Language;

    // True when the program is to end at once, printing `text` (on standard
    // output when `exitCode` is 0, on standard error otherwise).
    bool isExit = false;
    int exitCode = 0;
    QString text;
    // Where to record what is played; empty for no recording.
    QString recordPath;
    // A ride to write into a video file, after which the program ends.
    std::optional<RenderRequest> render;
    std::optional<RunRequest> run;
};

CommandLine::Language commandLineLanguage(const QLocale& locale);

// True when `arguments` ask for the help or the version, which need no
// window system.
bool asksHelpOrVersion(const QStringList& arguments);

// `arguments` as QCoreApplication::arguments() gives them, the program first.
// An unknown option, a missing file name or a stray argument ends the
// program with exit code 1; --help and --version win over such mistakes.
CommandLine parseCommandLine(const QStringList& arguments, CommandLine::Language language);

// Starts recording into `path` on the process's sound engine; empty when it
// records, else the message for a box (the program then runs without). A
// recording that stops early (a full disk) calls `onStop` on the GUI thread
// with the message for a box. Boxes speak Japanese as the windows do; the
// same news goes to standard error in `language`.
QString startRecording(const QString& path, CommandLine::Language language,
                       std::function<void(const QString& message)> onStop = {});
