/*
 * Checks the text commands of the sound engine at two levels. sound::parseCommand is fed tables of
 * accepted and refused strings on its own; SoundEngine::sendCommand is fed code page 932 bytes and
 * judged by its integer answer, 0 for success or a CommandError value. The engines are built with
 * Output::None, so a test that wants to hear something pulls frames from mixer() itself and the
 * outcome depends on how many it pulls, not on time. The sound files named in the engine rows are
 * written once by initTestCase, which Qt Test runs before the data functions.
 */
#include "soundfixtures.h"

#include <reslib/cp932.h>
#include <sound/command.h>
#include <sound/soundengine.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using sound::Command;
using sound::CommandError;
using sound::DeviceType;
using Verb = sound::Command::Verb;

// The enums travel through the test tables as QVariant values, which addColumn and QFETCH can do
// only for declared metatypes.
Q_DECLARE_METATYPE(Verb)
Q_DECLARE_METATYPE(DeviceType)

class CommandTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void parsesExactForms_data();
    void parsesExactForms();
    void refusesEverythingElse_data();
    void refusesEverythingElse();
    void engineResults_data();
    void engineResults();
    void stopHaltsAndPlayStartsOver();
    void refusesBytesOutsideCodePage932();

private:
    QTemporaryDir m_dir;
    // Both paths are filled in by initTestCase and built into open commands by engineResults_data.
    QString m_wav;
    QString m_mp3;
};

void CommandTest::initTestCase()
{
    m_wav = QDir(m_dir.path()).filePath(QStringLiteral("a.wav"));
    m_mp3 = QDir(m_dir.path()).filePath(QStringLiteral("a.mp3"));
    // One value per frame, written to two channels: 4800 frames at 48000 Hz are 0.1 s.
    QVERIFY(fixtures::writeWav(m_wav, fixtures::constant(0.25f, 4800), 2, 48000));
    QVERIFY(fixtures::writeMp3(m_mp3, fixtures::sine(440, 0.5f, 4800, 48000), 48000));
}

void CommandTest::parsesExactForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Verb>("verb");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("path");
    QTest::addColumn<DeviceType>("type");
    QTest::addColumn<bool>("wait");

    // Rows whose command names no type expect this value too, and an empty path, so these are what
    // the parser leaves in the unused fields.
    const auto wave = DeviceType::WaveAudio;
    QTest::newRow("close") << QStringLiteral("close boardS1") << Verb::Close
                           << QStringLiteral("boardS1") << QString() << wave << false;
    // Everything after the verb and one blank is the alias, inner blanks included. Blanks at its
    // ends are refused, as the other table shows.
    QTest::newRow("alias with a blank inside")
        << QStringLiteral("close ミナト ボードS1") << Verb::Close
        << QStringLiteral("ミナト ボードS1") << QString() << wave << false;
    QTest::newRow("stop") << QStringLiteral("stop boardS2") << Verb::Stop
                          << QStringLiteral("boardS2") << QString() << wave << false;
    QTest::newRow("play") << QStringLiteral("play boardS2 from 0") << Verb::Play
                          << QStringLiteral("boardS2") << QString() << wave << false;
    QTest::newRow("play wait") << QStringLiteral("play boardS2 from 0 wait") << Verb::Play
                               << QStringLiteral("boardS2") << QString() << wave << true;
    // The closing wait is a required part of an open and does not set the wait field; that field
    // is true just for a play with wait.
    QTest::newRow("open wave") << QStringLiteral(
                                      "open \"/s/a b.wav\" type waveaudio alias boardS1 wait")
                               << Verb::Open << QStringLiteral("boardS1")
                               << QStringLiteral("/s/a b.wav") << wave << false;
    // The path holds the words type and alias, so the parser must take the quoted text as a whole
    // before it looks for the keywords.
    QTest::newRow("open mpeg")
        << QStringLiteral("open \"/s/type x alias y.mp3\" type mpegvideo alias boardS2 wait")
        << Verb::Open << QStringLiteral("boardS2") << QStringLiteral("/s/type x alias y.mp3")
        << DeviceType::MpegVideo << false;
    QTest::newRow("open sequencer")
        << QStringLiteral("open \"音.mid\" type sequencer alias boardS3 wait") << Verb::Open
        << QStringLiteral("boardS3") << QStringLiteral("音.mid") << DeviceType::Sequencer << false;
}

void CommandTest::parsesExactForms()
{
    QFETCH(QString, text);
    const auto command = sound::parseCommand(text);
    // QVERIFY leaves the function on failure, so the optional result is not dereferenced when
    // parsing failed.
    QVERIFY(command);
    QTEST(command->verb, "verb");
    QTEST(command->alias, "alias");
    QTEST(command->path, "path");
    QTEST(command->type, "type");
    QTEST(command->wait, "wait");
}

void CommandTest::refusesEverythingElse_data()
{
    QTest::addColumn<QString>("text");
    // The forms are exact: case, single blanks and word order count. "close  A" has two blanks, so
    // its alias would start with one, and "play A from 1" fails because 0 is the sole start
    // position.
    const char* const texts[] = {
        "",
        "close",
        "close ",
        "close  A",
        "close A ",
        "CLOSE A",
        "close A\"",
        "pause A",
        "play A",
        "play A from 1",
        "play A from 0 notify",
        "play  from 0",
        "open x.wav type waveaudio alias A wait",
        "open \"\" type waveaudio alias A wait",
        "open \"x.wav\" type avivideo alias A wait",
        "open \"x.wav\" type waveaudio alias A",
        "open \"x.wav\" type waveaudio alias  wait",
        "open \"x.wav\" type waveaudio shareable alias A wait",
        "open \"x.wav\"  type waveaudio alias A wait",
        // A quote inside the path must not let the rest of it act as words.
        "open \"a\" type waveaudio alias A wait\" type waveaudio alias B wait",
        "open \"a\"b.wav\" type waveaudio alias A wait",
        // " type " and " wait" overlapping: nothing may be cut twice.
        "open \"3\" type wait",
        "open \"3\" type  wait",
        "open \"3\" type waveaudio wait",
        "open \"3\" type alias wait",
        "open \"3\"",
        "open \"",
        "play from 0 wait",
        "play  from 0 wait",
    };
    // The text is also the row name, so a failure shows the very string that was accepted.
    for (const char* text : texts)
        QTest::newRow(text) << QString::fromUtf8(text);
}

void CommandTest::refusesEverythingElse()
{
    QFETCH(QString, text);
    QVERIFY(!sound::parseCommand(text));
}

void CommandTest::engineResults_data()
{
    // The two lists run in parallel: results[i] is the answer to commands[i]. A row's commands go
    // to one engine in order, so each answer depends on those before it.
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QList<int>>("results");
    const int ok = 0;
    const int noAlias = int(CommandError::NoSuchAlias);
    const int inUse = int(CommandError::AliasInUse);
    const int cannotOpen = int(CommandError::CannotOpen);
    const int unknown = int(CommandError::UnknownCommand);
    const QString open = QStringLiteral("open \"%1\" type %2 alias A wait");

    // The first close succeeds after a stop, so stopping keeps the alias open; the second close
    // finds it gone.
    QTest::newRow("open play stop close")
        << QStringList{open.arg(m_wav, QStringLiteral("waveaudio")),
                       QStringLiteral("play A from 0"), QStringLiteral("stop A"),
                       QStringLiteral("close A"), QStringLiteral("close A")}
        << QList<int>{ok, ok, ok, ok, noAlias};
    QTest::newRow("alias already open") << QStringList{open.arg(m_wav, QStringLiteral("waveaudio")),
                                                       open.arg(m_wav, QStringLiteral("waveaudio"))}
                                        << QList<int>{ok, inUse};
    QTest::newRow("nothing open") << QStringList{QStringLiteral("play A from 0 wait"),
                                                 QStringLiteral("stop A")}
                                  << QList<int>{noAlias, noAlias};
    // A failed open must leave no alias behind, hence noAlias for the play that follows.
    QTest::newRow("missing file") << QStringList{open.arg(m_wav + QStringLiteral(".no"),
                                                          QStringLiteral("waveaudio")),
                                                 QStringLiteral("play A from 0")}
                                  << QList<int>{cannotOpen, noAlias};
    // The type in the command decides what may be opened, not the file alone: waveaudio refuses
    // the MP3, while the next row has mpegvideo accept a WAV.
    QTest::newRow("wave audio takes no MPEG")
        << QStringList{open.arg(m_mp3, QStringLiteral("waveaudio"))} << QList<int>{cannotOpen};
    QTest::newRow("MPEG device takes wave too")
        << QStringList{open.arg(m_wav, QStringLiteral("mpegvideo"))} << QList<int>{ok};
    QTest::newRow("sequencer takes no wave")
        << QStringList{open.arg(m_wav, QStringLiteral("sequencer"))} << QList<int>{cannotOpen};
    // No alias is open here, yet the answer is unknown and not noAlias: the form is judged before
    // the alias is looked up.
    QTest::newRow("unknown") << QStringList{QStringLiteral("seek A to start")}
                             << QList<int>{unknown};
}

void CommandTest::engineResults()
{
    QFETCH(QStringList, commands);
    QFETCH(QList<int>, results);
    // A new engine for each row, so alias A is free at the start.
    sound::SoundEngine engine(sound::SoundEngine::Output::None);
    QList<int> got;
    for (const QString& command : commands)
        got.append(engine.sendCommand(*cp932::encode(command)));
    QCOMPARE(got, results);
}

void CommandTest::stopHaltsAndPlayStartsOver()
{
    sound::SoundEngine engine(sound::SoundEngine::Output::None);
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("ramp.wav"));
    // On a ramp the sample value tells the position: frame n, counted from 1, holds 0.5 * n /
    // 4800.
    QVERIFY(fixtures::writeWav(path, fixtures::ramp(4800), 2, 48000));
    QCOMPARE(engine.sendCommand(*cp932::encode(
                 QStringLiteral("open \"%1\" type waveaudio alias A wait").arg(path))),
             0);
    QCOMPARE(engine.sendCommand("play A from 0"), 0);
    // The last of 2400 frames holds 0.5 * 2400 / 4800 = 0.25, so playback is halfway through.
    QCOMPARE(fixtures::pull(engine.mixer(), 2400).back(), 0.5f * 2400 / 4800);

    QCOMPARE(engine.sendCommand("stop A"), 0);
    QCOMPARE(fixtures::rms(fixtures::pull(engine.mixer(), 480)), 0.0);

    // No second open is needed after a stop. The next frame must be frame 1 again, 0.5 / 4800, and
    // not frame 2401, where the stop came.
    QCOMPARE(engine.sendCommand("play A from 0"), 0);
    QCOMPARE(fixtures::pull(engine.mixer(), 1).front(), 0.5f / 4800);
}

void CommandTest::refusesBytesOutsideCodePage932()
{
    sound::SoundEngine engine(sound::SoundEngine::Output::None);
    // 0x81 begins a two-byte character in code page 932, and nothing follows it. The length 8
    // counts the seven characters of "close A" and this byte. The encoding error is reported
    // before the missing alias could be.
    QCOMPARE(engine.sendCommand(QByteArray("close A\x81", 8)), int(CommandError::NotCodePage932));
}

// A QCoreApplication is enough here, so no display is needed. The .moc include has to follow
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(CommandTest)
#include "command_test.moc"
