/*
 * Checks the program's command line at three depths. Table-driven tests hand argument lists to
 * parseCommandLine and compare the outcome, be it an exit with a text, a run request or a render
 * request, as one flattened summary string. Another calls startRecording directly and reads its
 * message. The last ones start a copy of the built program in a temporary folder, cut it off by a
 * kill or a file size limit, and inspect what it left on disk and wrote to standard error. In the
 * table-driven tests the _data slot fills the rows that its partner fetches by column name.
 */
#include <app/commandline.h>
#include <fare/hy3file.h>
#include <sound/commandsink.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

#include <sys/resource.h>

using Language = CommandLine::Language;

// Lets the tables carry a Language column: addColumn and QFETCH pass values through Qt's meta-type
// system, which has to know the type.
Q_DECLARE_METATYPE(Language)

class CommandLineTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the tests among these private slots and runs a slot named like a test plus
    // "_data" before it, once, to build its rows. Renaming one of a pair without the other leaves
    // the test without its data.
    void languageFollowsLocale();
    void parse_data();
    void parse();
    void parseRender_data();
    void parseRender();
    void run_data();
    void run();
    void renderOfARun_data();
    void renderOfARun();
    void recordingThatCannotStartGivesMessage_data();
    void recordingThatCannotStartGivesMessage();
    void killedRecordingStaysValid();
    void recordingCutShortIsToldAtOnce();
    void renderProgram_data();
    void renderProgram();
};

void CommandLineTest::languageFollowsLocale()
{
    QCOMPARE(commandLineLanguage(QLocale(QLocale::Japanese, QLocale::Japan)), Language::Japanese);
    QCOMPARE(commandLineLanguage(QLocale(QLocale::English, QLocale::UnitedStates)),
             Language::English);
    // A locale that is neither Japanese nor English gets English, so English is the fallback and
    // not a match of its own.
    QCOMPARE(commandLineLanguage(QLocale(QLocale::German)), Language::English);
}

// Rows for the options outside runs and videos: help, version and --record. Exit code 0 goes with
// text that was asked for, 1 with a mistake, and -1 stands for no exit, which parse() turns into
// isExit being false.
void CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("exitCode"); // -1: the program runs
    QTest::addColumn<QString>("textHas");
    QTest::addColumn<QString>("recordPath");
    // The Japanese characters in the name show that a path comes through parsing unchanged, in
    // both the two-word and the "=" spelling.
    const QString wav = QStringLiteral("/tmp/録音.wav");
    QTest::newRow("nothing") << QStringList{} << Language::English << -1 << QString() << QString();
    QTest::newRow("help ja") << QStringList{QStringLiteral("--help")} << Language::Japanese << 0
                             << QStringLiteral("使い方: minatoboard [オプション]") << QString();
    QTest::newRow("help en") << QStringList{QStringLiteral("-h")} << Language::English << 0
                             << QStringLiteral("--record <file.wav>") << QString();
    // The unknown option comes first, yet the help text and exit code 0 are expected: a request
    // for help outranks mistakes elsewhere on the line.
    QTest::newRow("help wins") << QStringList{QStringLiteral("--bogus"), QStringLiteral("--help")}
                               << Language::English << 0 << QStringLiteral("Usage:") << QString();
    QTest::newRow("version ja") << QStringList{QStringLiteral("--version")} << Language::Japanese
                                << 0 << QStringLiteral("バージョン 4.0.0") << QString();
    QTest::newRow("version en") << QStringList{QStringLiteral("-v")} << Language::English << 0
                                << QStringLiteral("version 4.0.0") << QString();
    QTest::newRow("record") << QStringList{QStringLiteral("--record"), wav} << Language::English
                            << -1 << QString() << wav;
    QTest::newRow("record with =") << QStringList{QStringLiteral("--record=") + wav}
                                   << Language::Japanese << -1 << QString() << wav;
    QTest::newRow("record without file")
        << QStringList{QStringLiteral("--record")} << Language::Japanese << 1
        << QStringLiteral("--record にはファイル名が要ります。") << QString();
    // "--record=" does carry a value, an empty one, and has to be refused just like a missing one.
    QTest::newRow("empty file name")
        << QStringList{QStringLiteral("--record=")} << Language::English << 1
        << QStringLiteral("--record needs a file name.") << QString();
    // The message names the option without its dashes, so the expected text ends in "bogus" and
    // not "--bogus".
    QTest::newRow("unknown ja") << QStringList{QStringLiteral("--bogus")} << Language::Japanese << 1
                                << QStringLiteral("知らないオプションです: bogus") << QString();
    QTest::newRow("stray en") << QStringList{QStringLiteral("x.wav")} << Language::English << 1
                              << QStringLiteral("Unexpected argument: x.wav") << QString();
}

void CommandLineTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Language, language);
    QFETCH(int, exitCode);
    QFETCH(QString, textHas);
    QFETCH(QString, recordPath);

    // The parser expects the whole argument list with the program's path first, as
    // QCoreApplication::arguments() gives it. The rows hold only what follows.
    const CommandLine line =
        parseCommandLine(QStringList{QStringLiteral("/usr/bin/minatoboard")} + arguments, language);

    QCOMPARE(line.isExit, exitCode >= 0);
    if (line.isExit)
        QCOMPARE(line.exitCode, exitCode);
    // An empty textHas is contained in every string, so rows that let the program run pass here
    // whatever the text is.
    QVERIFY2(line.text.contains(textHas), qPrintable(line.text));
    // Compared for exits too: after help or a mistake, no record path may be left set.
    QCOMPARE(line.recordPath, recordPath);
}

// Rows for --run. Just one of error and summary is filled in each row, and run() decides by the
// error which half of its checks applies.
void CommandLineTest::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");   // empty: the run is asked for
    QTest::addColumn<QString>("summary"); // mode, section, trip, start (ms), speed, track, live
    // Splits at every single space, so a row can't hold an argument with a space in it, and a
    // doubled space would yield an empty argument.
    const auto args = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
    // The spaces in the summary count. Empty fields still get their separators, so the two spaces
    // after "1" enclose an empty trip, and the two at the end stand for an empty track and an
    // empty live source.
    QTest::newRow("timetable by default") << args("--run 7") << QString() << "timetable 1  - 1  ";
    // Hours past 24 stay as written in a run's start: 25:10 is 25 × 3600 + 10 × 60 = 90600 s,
    // expected as 90600000 ms and not wrapped to 01:10.
    QTest::newRow("everything") << args("--run 7 --section 3 --trip 6:40 --start 25:10 --speed 60")
                                << QString() << "timetable 3 6:40 90600000 60  ";
    // No --mode is given; the track alone switches the run to gps. "max" is expected as speed 0.
    QTest::newRow("a track means gps")
        << args("--run 7 --track ride.gpx --speed max") << QString() << "gps 1  - 0 ride.gpx ";
    QTest::newRow("live") << args("--run 7 --live gpsd://localhost") << QString()
                          << "gps 1  - 1  gpsd://localhost";
    // Speed 3 is accepted here because a track is replayed. The next row gives the same speed to a
    // timetable run, where it has to be one of the listed values.
    QTest::newRow("a track at any speed")
        << args("--run 7 --track t.nmea --speed 3") << QString() << "gps 1  - 3 t.nmea ";
    QTest::newRow("speed out of the list")
        << args("--run 7 --speed 3") << "--speed is one of 1, 2, 5, 10, 60: 3" << QString();
    QTest::newRow("no route") << args("--run") << "An option needs a value" << QString();
    QTest::newRow("without --run") << args("--speed 60") << "--speed goes with --run." << QString();
    QTest::newRow("gps without positions")
        << args("--run 7 --mode gps") << "The gps mode needs --track or --live." << QString();
    QTest::newRow("both sources") << args("--run 7 --track a.gpx --live gpsd://x")
                                  << "Give --track or --live, not both." << QString();
    QTest::newRow("track in timetable mode")
        << args("--run 7 --mode timetable --track a.gpx")
        << "--track and --live are for the gps mode." << QString();
    QTest::newRow("bad mode") << args("--run 7 --mode bus") << "--mode is timetable or gps: bus"
                              << QString();
    // Minute 61 is refused and not carried over into the next hour.
    QTest::newRow("bad start") << args("--run 7 --start 8:61") << "--start is H:MM or H:MM:SS"
                               << QString();
    // --run already names the route, so a --route beside it is a mistake even though --render is
    // present.
    QTest::newRow("a render's route") << args("--run 7 --render a.mp4 --route 7")
                                      << "--route does not go into a video of a run." << QString();
    QTest::newRow("a render's option")
        << args("--run 7 --hold 5") << "--hold goes with --render." << QString();
}

// Parses one row. On a mistake it checks the exit code, the text and that no run request is left
// behind; otherwise it flattens the request into the order the summary column gives and compares
// once, so a failure shows all the fields together.
void CommandLineTest::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QString, summary);
    const CommandLine line = parseCommandLine(
        QStringList{QStringLiteral("/usr/bin/minatoboard")} + arguments, Language::English);
    QCOMPARE(line.isExit, !error.isEmpty());
    if (line.isExit) {
        QCOMPARE(line.exitCode, 1);
        QVERIFY2(line.text.contains(error), qPrintable(line.text));
        QVERIFY(!line.run);
        return;
    }
    QVERIFY(line.run);
    const RunRequest& r = *line.run;
    // A start that was not given becomes "-", which keeps it apart from a start at midnight, 0 ms.
    const QString got = QStringList{r.mode == RunRequest::Mode::Gps ? QStringLiteral("gps")
                                                                    : QStringLiteral("timetable"),
                                    r.section,
                                    r.trip,
                                    r.start ? QString::number(*r.start) : QStringLiteral("-"),
                                    QString::number(r.speed),
                                    r.track,
                                    r.live}
                            .join(u' ');
    QCOMPARE(got, summary);
    // Holds for the whole table because each row that is accepted passes "--run 7"; a new row with
    // another route would fail here.
    QCOMPARE(r.route, QStringLiteral("7"));
}

// Rows where --render and --run stand together, which asks for a video of a run. Options that suit
// only one of the two alone, such as --hold, --live or the speed "max", are refused in this
// combination.
void CommandLineTest::renderOfARun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");   // empty: the video of the run is asked for
    QTest::addColumn<QString>("summary"); // route/section, mode, start (ms), speed, track, shown
    const auto args = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
    // 7:59 is 7 × 3600 + 59 × 60 = 28740 s, so 28740000 ms. The doubled space before the final 0
    // is the empty track.
    QTest::newRow("a timetable")
        << args("--render a.mp4 --run 7 --section 2 --speed 60 --start 7:59") << QString()
        << "7/2 timetable 28740000 60  0";
    // 9:12:30 is 33150 s. The section was not given and falls to 1, and the last field, 1, is the
    // number behind "--show lcd".
    QTest::newRow("a track over footage")
        << args("--render a.mov --run 7 --track ride.gpx --start 9:12:30 --speed 2 --show lcd")
        << QString() << "7/1 gps 33150000 2 ride.gpx 1";
    QTest::newRow("a hold") << args("--render a.mp4 --run 7 --hold 5")
                            << "--hold does not go into a video of a run." << QString();
    QTest::newRow("a receiver") << args("--render a.mp4 --run 7 --live gpsd://x")
                                << "--live does not go into a video of a run." << QString();
    QTest::newRow("as fast as possible")
        << args("--render a.mp4 --run 7 --track a.gpx --speed max")
        << "--speed does not go into a video of a run." << QString();
    // The speed list of a timetable run applies inside a video as well, with the same message as
    // without --render.
    QTest::newRow("the run's own mistake") << args("--render a.mp4 --run 7 --speed 3")
                                           << "--speed is one of 1, 2, 5, 10, 60: 3" << QString();
}

void CommandLineTest::renderOfARun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    QFETCH(QString, summary);
    const CommandLine line =
        parseCommandLine(QStringList{QStringLiteral("minatoboard")} + arguments, Language::English);
    QCOMPARE(line.isExit, !error.isEmpty());
    // The video's run is the render's; no run of its own starts.
    QVERIFY(!line.run);
    if (line.isExit) {
        QVERIFY2(line.text.contains(error), qPrintable(line.text));
        QVERIFY(!line.render);
        return;
    }
    // The run's settings sit inside the render request, while line.run stays empty, so whoever
    // acts on the result has one job to start and not two.
    QVERIFY(line.render && line.render->run);
    const RenderRequest& r = *line.render;
    // The first arg() call fills %1 to %3 at once, and each later one the lowest marker left, so
    // the calls have to follow the order of the summary. A missing start would read -1, which no
    // row expects.
    QCOMPARE(QStringLiteral("%1/%2 %3 %4 %5 %6 %7")
                 .arg(r.route, r.section,
                      r.run->mode == RunRequest::Mode::Gps ? QStringLiteral("gps")
                                                           : QStringLiteral("timetable"))
                 .arg(r.run->start ? *r.run->start : -1)
                 .arg(r.run->speed)
                 .arg(r.run->track)
                 .arg(int(r.displays)),
             summary);
}

// Rows for --render without --run. The first gives the defaults, and the refused ones change one
// option of a ride that would otherwise be accepted, so that the message can be tied to that
// option.
void CommandLineTest::parseRender_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("mistake"); // empty: the ride is taken
    QTest::addColumn<QString>(
        "summary"); // route/section hold length fps displays size lcd key start
    const auto args = [](const char* line) { return QString::fromUtf8(line).split(u' '); };
    QTest::newRow("defaults") << args("--render a.mp4 --route 12") << QString()
                              << "12/1 10 0 30 0 100 1280x720 0 00:00 0";
    // Sets each field of the summary to something other than its default. The route keeps its
    // leading zeros, so it is handled as text and not as a number, and the start comes out padded,
    // 7:05 as 07:05. --key and --late-night take no value.
    QTest::newRow("everything")
        << args("--render a.mov --route 00012 --section 3 --hold 8 --length 600 --fps 60 "
                "--show both --size 200 --lcd-size 1920x1080 --key --start 7:05 --late-night")
        << QString() << "00012/3 8 600 60 2 200 1920x1080 1 07:05 1";
    QTest::newRow("the wide display") << args("--render a.mp4 --route 1 --show lcd") << QString()
                                      << "1/1 10 0 30 1 100 1280x720 0 00:00 0";
    // Builds the expected text for a refused value; the option is passed without its dashes.
    const auto wrong = [](const char* option) {
        return QStringLiteral("--%1 has a wrong value").arg(QLatin1String(option));
    };
    QTest::newRow("no route") << args("--render a.mp4") << wrong("route") << QString();
    QTest::newRow("route of letters")
        << args("--render a.mp4 --route 1a") << wrong("route") << QString();
    // Six digits are too many, while the five of "00012" above are taken.
    QTest::newRow("route too long")
        << args("--render a.mp4 --route 123456") << wrong("route") << QString();
    QTest::newRow("section too long")
        << args("--render a.mp4 --route 1 --section 1234") << wrong("section") << QString();
    QTest::newRow("fps 25") << args("--render a.mp4 --route 1 --fps 25") << wrong("fps")
                            << QString();
    QTest::newRow("size off the list")
        << args("--render a.mp4 --route 1 --size 130") << wrong("size") << QString();
    QTest::newRow("hold 0") << args("--render a.mp4 --route 1 --hold 0") << wrong("hold")
                            << QString();
    QTest::newRow("show what") << args("--render a.mp4 --route 1 --show all") << wrong("show")
                               << QString();
    QTest::newRow("two screens") << args("--render a.mp4 --route 1 --show lcd --lcd-size 3840x1080")
                                 << QString() << "1/1 10 0 30 1 100 3840x1080 0 00:00 0";
    // A width of 319 is refused here and one of 7681 in the next row. The accepted widths of the
    // table, 1280, 1920 and 3840, lie between them.
    QTest::newRow("lcd too small")
        << args("--render a.mp4 --route 1 --lcd-size 319x180") << wrong("lcd-size") << QString();
    QTest::newRow("lcd too large")
        << args("--render a.mp4 --route 1 --lcd-size 7681x1080") << wrong("lcd-size") << QString();
    QTest::newRow("lcd size of words")
        << args("--render a.mp4 --route 1 --lcd-size wide") << wrong("lcd-size") << QString();
    // The same rule as a run's start: the small hours as timetables write them.
    QTest::newRow("start past 24:00") << args("--render a.mp4 --route 1 --start 25:10:30")
                                      << QString() << "1/1 10 0 30 0 100 1280x720 0 01:10 0";
    QTest::newRow("start of no time")
        << args("--render a.mp4 --route 1 --start 7:60")
        << QStringLiteral("--start is H:MM or H:MM:SS: 7:60") << QString();
    QTest::newRow("ride options without --render")
        << args("--route 1") << QStringLiteral("--route goes with --render.") << QString();
    QTest::newRow("with --record")
        << args("--render a.mp4 --route 1 --record a.wav")
        << QStringLiteral("--record and --render do not go together.") << QString();
    // --late-night is a switch without a value, but it is tied to --render just as the options
    // with values are.
    QTest::newRow("late night without --render")
        << args("--late-night") << QStringLiteral("--late-night goes with --render.") << QString();
}

void CommandLineTest::parseRender()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, mistake);
    QFETCH(QString, summary);
    const CommandLine line =
        parseCommandLine(QStringList{QStringLiteral("minatoboard")} + arguments, Language::English);
    QCOMPARE(line.isExit, !mistake.isEmpty());
    if (line.isExit) {
        QCOMPARE(line.exitCode, 1);
        QVERIFY2(line.text.contains(mistake), qPrintable(line.text));
        return;
    }
    QVERIFY(line.render);
    const RenderRequest& r = *line.render;
    // The path is the second argument because each accepted row starts with "--render" and the
    // file. This has to stay behind the return above: the refused row with only --late-night has
    // no second argument.
    QCOMPARE(r.path, arguments.at(1));
    // Numbers and flags are joined into one string, enums and bools as integers: displays is 0 by
    // default, 1 for lcd and 2 for both. The start is written as hours and minutes, so 25:10:30
    // appears as 01:10, wrapped past midnight unlike the start of a run.
    QCOMPARE(QStringLiteral("%1/%2 %3 %4 %5 %6 %7 %8x%9 %10 %11 %12")
                 .arg(r.route, r.section)
                 .arg(r.holdSeconds)
                 .arg(r.lengthSeconds)
                 .arg(r.framesPerSecond)
                 .arg(int(r.displays))
                 .arg(r.panelPercent)
                 .arg(r.lcdSize.width())
                 .arg(r.lcdSize.height())
                 .arg(int(r.isKeyed))
                 .arg(r.start.toString(QStringLiteral("HH:mm")))
                 .arg(int(r.isLateNight)),
             summary);
}

// Three ways a recording can't be opened: a path that leads through a plain file, a path that is a
// folder, and an existing file that isn't a WAV. The "%1" in each message stays open until the
// test knows its temporary path.
void CommandLineTest::recordingThatCannotStartGivesMessage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("message");
    // The box speaks Japanese whatever the locale, the system's reason too.
    QTest::newRow("folder inside a file ja")
        << QStringLiteral("plain.txt/x.wav") << Language::Japanese
        << QStringLiteral("録音ファイル「%1」に書き込めません（途中の名前がフォルダーではありませ"
                          "ん）。録音せずに起動します。");
    QTest::newRow("folder inside a file en")
        << QStringLiteral("plain.txt/x.wav") << Language::English
        << QStringLiteral("録音ファイル「%1」に書き込めません（途中の名前がフォルダーではありませ"
                          "ん）。録音せずに起動します。");
    QTest::newRow("a folder en")
        << QStringLiteral("folder") << Language::English
        << QStringLiteral(
               "録音ファイル「%1」に書き込めません（通常のファイルではありません）。録音せ"
               "ずに起動します。");
    // The file could be opened for writing; it is refused for its content, which protects a user's
    // data from a mistyped name.
    QTest::newRow("a fare file en")
        << QStringLiteral("plain.txt") << Language::English
        << QStringLiteral("録音ファイル「%1」に書き込めません（WAV "
                          "ファイルではないので上書きしません）。録音せずに起動します。");
}

// Sets up a plain text file and a folder for the rows to collide with, expects the row's message,
// then checks that a good path still works after the failure.
void CommandLineTest::recordingThatCannotStartGivesMessage()
{
    QFETCH(QString, name);
    QFETCH(Language, language);
    QFETCH(QString, message);
    QTemporaryDir dir;
    QFile plain(QDir(dir.path()).filePath(QStringLiteral("plain.txt")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.write("1,2,3\r\n");
    plain.close();
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    const QString path = QDir(dir.path()).filePath(name);

    // Only the beginning is compared, so the message may go on after the expected sentences.
    QVERIFY2(startRecording(path, language).startsWith(message.arg(path)),
             qPrintable(startRecording(path, language)));

    const QString good = QDir(dir.path()).filePath(QStringLiteral("good.wav"));
    // An empty string is how startRecording reports success.
    QCOMPARE(startRecording(good, language), QString());
    // Leaves no command sink installed, so that none is still in use when the temporary folder is
    // deleted at the end of the row.
    sound::installCommandSink(nullptr);
    QVERIFY(QFile::exists(good));
}

void CommandLineTest::killedRecordingStaysValid()
{
    // A copy of its own, so that the program keeps its settings in the
    // test's folder.
    QTemporaryDir dir;
    const QString program = QDir(dir.path()).filePath(QStringLiteral("minatoboard"));
    // MINATOBOARD_PROGRAM has to be a string literal defined by the build, as QStringLiteral
    // accepts nothing else.
    QVERIFY(QFile::copy(QStringLiteral(MINATOBOARD_PROGRAM), program));
    const QString wav = QDir(dir.path()).filePath(QStringLiteral("video.wav"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(program, {QStringLiteral("--record"), wav});
    QVERIFY(process.waitForStarted());
    // Killed once the header, rewritten last, counts a second, however long
    // start-up took.
    QFile file(wav);
    // Opens the file afresh at each poll and reads just the 44-byte header, whose last four bytes,
    // at offset 40, hold the data size. A second of sound is 48000 × 4 = 192000 bytes. A file that
    // is missing or still too short counts as not yet.
    const auto hasWrittenASecond = [&file] {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray header = file.read(44);
        file.close();
        return header.size() == 44 &&
               qFromLittleEndian<quint32>(header.constData() + 40) >= 48000 * 4;
    };
    QTRY_VERIFY_WITH_TIMEOUT(hasWrittenASecond(), 20000);
    // Makes sure the program was still recording, so that the kill ends it and not an exit of its
    // own.
    QCOMPARE(process.state(), QProcess::Running);
    // On Unix this is SIGKILL, which can't be caught: the program gets no chance to finish the
    // file, so whatever is on disk must already be a valid WAV.
    process.kill();
    QVERIFY(process.waitForFinished());

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(4), QByteArray("RIFF"));
    // The RIFF size leaves out the first 8 bytes, the tag and the size field itself, and the data
    // size checked below leaves out the full 44-byte header. Both must match the real length of
    // the file.
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), quint32(bytes.size() - 8));
    QCOMPARE(bytes.mid(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(bytes.mid(36, 4), QByteArray("data"));
    const auto dataBytes = qFromLittleEndian<quint32>(bytes.constData() + 40);
    QCOMPARE(dataBytes, quint32(bytes.size() - 44));
    // Whole seconds written before the kill; at most the last one is lost.
    const double seconds = double(dataBytes) / (48000 * 4);
    QVERIFY2(seconds >= 0.99, qPrintable(QString::number(seconds)));
}

void CommandLineTest::recordingCutShortIsToldAtOnce()
{
    QTemporaryDir dir;
    const QString program = QDir(dir.path()).filePath(QStringLiteral("minatoboard"));
    QVERIFY(QFile::copy(QStringLiteral(MINATOBOARD_PROGRAM), program));
    const QString wav = QDir(dir.path()).filePath(QStringLiteral("video.wav"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // The disk is full after one and a half seconds of sound.
    process.setChildProcessModifier([] {
        // Exceeding the size limit raises SIGXFSZ, which ends a process by default. Ignored, it
        // lets the write fail with EFBIG instead, so the program sees an ordinary write error.
        // Both the ignored signal and the limit carry over into the program that is started.
        std::signal(SIGXFSZ, SIG_IGN);
        // 44 bytes of header plus 48000 × 4 × 3 / 2 = 288000 bytes of sound, 288044 in all, as
        // soft and hard limit alike.
        const rlimit limit{44 + 48000 * 4 * 3 / 2, 44 + 48000 * 4 * 3 / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Keeps the program's messages in English, whatever the locale of the machine; the loop below
    // searches for English words.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(program, {QStringLiteral("--record"), wav});
    QVERIFY(process.waitForStarted());
    // Told while it runs, soon after the file stopped growing at the limit,
    // however long start-up took.
    QByteArray told;
    QElapsedTimer clock;
    clock.start();
    qint64 fullAt = -1;
    // Each round waits at most 20 ms for output and then looks at the file size, so the moment the
    // file fills up is known to within about a round. The output is collected in one buffer,
    // because a message may arrive in pieces.
    while (clock.elapsed() < 20000 && !told.contains("The recording into")) {
        process.waitForReadyRead(20);
        told += process.readAllStandardError();
        if (fullAt < 0 && QFileInfo(wav).size() == 44 + 48000 * 4 * 3 / 2)
            fullAt = clock.elapsed();
    }
    const qint64 toldAt = clock.elapsed();
    process.kill();
    QVERIFY(process.waitForFinished());
    const QString line = QString::fromUtf8(told);
    QVERIFY2(line.contains(wav) && line.contains(QString::fromLocal8Bit(std::strerror(EFBIG))) &&
                 line.contains(QStringLiteral("1.50")),
             qPrintable(line));
    // Must come before the time comparison: -1 means the file was not seen at its full size, and
    // the difference below would then say nothing.
    QVERIFY(fullAt >= 0);
    QVERIFY2(toldAt - fullAt < 1500,
             qPrintable(QStringLiteral("full at %1 ms, told at %2 ms").arg(fullAt).arg(toldAt)));

    QFile file(wav);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The header counts the full 288000 bytes although the disk is full: the limit stops only
    // growth, and rewriting bytes near the start of the file is still possible.
    QCOMPARE(qFromLittleEndian<quint32>(file.read(44).constData() + 40),
             quint32(48000 * 4 * 3 / 2));
}

void CommandLineTest::renderProgram_data()
{
    QTest::addColumn<int>("limit"); // bytes a file may grow to; 0 for no limit
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    // 5 seconds at the default 30 frames per second make 150 frames.
    QTest::newRow("written") << 0 << 0 << QStringLiteral("Wrote 150 frames (5.0 s)");
    QTest::newRow("the disk fills")
        << 64 * 1024 << 1 << QString::fromLocal8Bit(std::strerror(EFBIG));
}

// The program itself, with no screen: a ride of a stop and a half into a
// video, or a disk that fills on the way, which leaves no video behind.
void CommandLineTest::renderProgram()
{
    QFETCH(int, limit);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString program = QDir(dir.path()).filePath(QStringLiteral("minatoboard"));
    QVERIFY(QFile::copy(QStringLiteral(MINATOBOARD_PROGRAM), program));
    // Two stops are enough for a ride. The file is saved as 1.hy3 in the program's working folder,
    // where "--route 1" is to find it.
    std::vector<FareRow> rows(2);
    rows[0].Chimei = QStringLiteral("東町");
    rows[1].Chimei = QStringLiteral("西町");
    QVERIFY(Hy3File::writeFile(QDir(dir.path()).filePath(QStringLiteral("1.hy3")), rows).ok());
    const QString video = QDir(dir.path()).filePath(QStringLiteral("ride.mp4"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    // Runs in the child process before the program starts, so the limit does not touch the test
    // itself. A limit of 0 returns early and leaves the child unrestricted.
    process.setChildProcessModifier([limit] {
        if (limit == 0)
            return;
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit bytes{rlim_t(limit), rlim_t(limit)};
        ::setrlimit(RLIMIT_FSIZE, &bytes);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    environment.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(environment);
    // One second of hold and five of length keep the video short; at this size it still has to
    // outgrow the 64 KiB of the second row for that row to see the write fail.
    process.start(program, {QStringLiteral("--render"), video, QStringLiteral("--route"),
                            QStringLiteral("1"), QStringLiteral("--hold"), QStringLiteral("1"),
                            QStringLiteral("--length"), QStringLiteral("5"),
                            QStringLiteral("--size"), QStringLiteral("200")});
    QVERIFY(process.waitForFinished(60000));
    const QString errors = QString::fromUtf8(process.readAllStandardError());
    QCOMPARE(process.exitCode(), exitCode);
    // The success line is looked for in standard error too, the same stream as the mistakes.
    QVERIFY2(errors.contains(told), qPrintable(errors));
    QCOMPARE(QFile::exists(video), exitCode == 0);
    // Checked for both rows: the working file beside the video has to be gone after a success as
    // well as after a failure.
    QVERIFY(!QFile::exists(video + QStringLiteral(".partial")));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
