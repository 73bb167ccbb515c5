#include <app/commandline.h>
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

#include <sys/resource.h>

using Language = CommandLine::Language;

Q_DECLARE_METATYPE(Language)

class CommandLineTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void languageFollowsLocale();
    void parse_data();
    void parse();
    void run_data();
    void run();
    void recordingThatCannotStartGivesMessage_data();
    void recordingThatCannotStartGivesMessage();
    void killedRecordingStaysValid();
    void recordingCutShortIsToldAtOnce();
};

void CommandLineTest::languageFollowsLocale()
{
    QCOMPARE(commandLineLanguage(QLocale(QLocale::Japanese, QLocale::Japan)), Language::Japanese);
    QCOMPARE(commandLineLanguage(QLocale(QLocale::English, QLocale::UnitedStates)),
             Language::English);
    QCOMPARE(commandLineLanguage(QLocale(QLocale::German)), Language::English);
}

void CommandLineTest::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Language>("language");
    QTest::addColumn<int>("exitCode"); // -1: the program runs
    QTest::addColumn<QString>("textHas");
    QTest::addColumn<QString>("recordPath");
    const QString wav = QStringLiteral("/tmp/録音.wav");
    QTest::newRow("nothing") << QStringList{} << Language::English << -1 << QString() << QString();
    QTest::newRow("help ja") << QStringList{QStringLiteral("--help")} << Language::Japanese << 0
                             << QStringLiteral("使い方: minatoboard [オプション]") << QString();
    QTest::newRow("help en") << QStringList{QStringLiteral("-h")} << Language::English << 0
                             << QStringLiteral("--record <file.wav>") << QString();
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
    QTest::newRow("empty file name")
        << QStringList{QStringLiteral("--record=")} << Language::English << 1
        << QStringLiteral("--record needs a file name.") << QString();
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

    const CommandLine line =
        parseCommandLine(QStringList{QStringLiteral("/usr/bin/minatoboard")} + arguments, language);

    QCOMPARE(line.isExit, exitCode >= 0);
    if (line.isExit)
        QCOMPARE(line.exitCode, exitCode);
    QVERIFY2(line.text.contains(textHas), qPrintable(line.text));
    QCOMPARE(line.recordPath, recordPath);
}

void CommandLineTest::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error");   // empty: the run is asked for
    QTest::addColumn<QString>("summary"); // mode, section, trip, start (ms), speed, track, live
    const auto args = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
    QTest::newRow("timetable by default") << args("--run 7") << QString() << "timetable 1  - 1  ";
    QTest::newRow("everything") << args("--run 7 --section 3 --trip 6:40 --start 25:10 --speed 60")
                                << QString() << "timetable 3 6:40 90600000 60  ";
    QTest::newRow("a track means gps")
        << args("--run 7 --track ride.gpx --speed max") << QString() << "gps 1  - 0 ride.gpx ";
    QTest::newRow("live") << args("--run 7 --live gpsd://localhost") << QString()
                          << "gps 1  - 1  gpsd://localhost";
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
    QTest::newRow("bad start") << args("--run 7 --start 8:61") << "--start is H:MM or H:MM:SS"
                               << QString();
}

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
    QCOMPARE(r.route, QStringLiteral("7"));
}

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
    QTest::newRow("a fare file en")
        << QStringLiteral("plain.txt") << Language::English
        << QStringLiteral("録音ファイル「%1」に書き込めません（WAV "
                          "ファイルではないので上書きしません）。録音せずに起動します。");
}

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

    QVERIFY2(startRecording(path, language).startsWith(message.arg(path)),
             qPrintable(startRecording(path, language)));

    const QString good = QDir(dir.path()).filePath(QStringLiteral("good.wav"));
    QCOMPARE(startRecording(good, language), QString());
    sound::installCommandSink(nullptr);
    QVERIFY(QFile::exists(good));
}

void CommandLineTest::killedRecordingStaysValid()
{
    // A copy of its own, so that the program keeps its settings in the
    // test's folder.
    QTemporaryDir dir;
    const QString program = QDir(dir.path()).filePath(QStringLiteral("minatoboard"));
    QVERIFY(QFile::copy(QStringLiteral(MINATOBOARD_PROGRAM), program));
    const QString wav = QDir(dir.path()).filePath(QStringLiteral("video.wav"));
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(program, {QStringLiteral("--record"), wav});
    QVERIFY(process.waitForStarted());
    // Killed once the header, rewritten last, counts a second, however long
    // start-up took.
    QFile file(wav);
    const auto hasWrittenASecond = [&file] {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray header = file.read(44);
        file.close();
        return header.size() == 44 &&
               qFromLittleEndian<quint32>(header.constData() + 40) >= 48000 * 4;
    };
    QTRY_VERIFY_WITH_TIMEOUT(hasWrittenASecond(), 20000);
    QCOMPARE(process.state(), QProcess::Running);
    process.kill();
    QVERIFY(process.waitForFinished());

    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.left(4), QByteArray("RIFF"));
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
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{44 + 48000 * 4 * 3 / 2, 44 + 48000 * 4 * 3 / 2};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
    QVERIFY(fullAt >= 0);
    QVERIFY2(toldAt - fullAt < 1500,
             qPrintable(QStringLiteral("full at %1 ms, told at %2 ms").arg(fullAt).arg(toldAt)));

    QFile file(wav);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(qFromLittleEndian<quint32>(file.read(44).constData() + 40),
             quint32(48000 * 4 * 3 / 2));
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
