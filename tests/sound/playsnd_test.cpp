/*
 * Checks what PlaySnd and CloseSnd send and what is then heard. Their commands go to the installed
 * command sink, here a RecordingSink that notes each one, hands it to a SoundEngine without output
 * and notes the answer; the test then pulls frames from that engine's mixer. Thus a test can
 * compare both the exact command bytes and the samples. init builds this chain anew for each test
 * row, and cleanup takes it down from the sink to the engine, since the sink refers to the engine.
 * The expected aliases start with the executable's name, so they hold just for a binary called
 * playsnd_test.
 */
#include "soundfixtures.h"

#include <reslib/cp932.h>
#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/soundengine.h>
#include <sound/soundfont.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

using namespace fixtures;

namespace {

// The same rate as the mixer's, so one frame of a fixture is one pulled frame and the samples can
// be compared without resampling.
constexpr int rate = 48000;

// What nothingSentKeepsAliasPlaying puts at the path before PlaySnd is called with it.
enum class Made { Nothing, File, Folder };

// Passes every command on to an engine and keeps what was sent and answered.
class RecordingSink final : public sound::CommandSink {
public:
    // The engine is held by reference and must outlive the sink.
    explicit RecordingSink(sound::SoundEngine& engine) : m_engine(engine) {}

    int sendCommand(const QByteArray& command) override
    {
        // Both lists grow by one per call, so results[i] answers commands[i]. That pairing ends
        // once a test clears just one of them.
        commands.append(command);
        results.append(m_engine.sendCommand(command));
        // The engine's own answer goes back to the caller, so PlaySnd meets real failures: after a
        // failed open it sends no play.
        return results.back();
    }

    QList<QByteArray> commands;
    QList<int> results;

private:
    sound::SoundEngine& m_engine;
};

QByteArray cp(const QString& text)
{
    // Text that code page 932 cannot hold becomes empty bytes, so a comparison fails instead of an
    // empty optional being read.
    return cp932::encode(text).value_or(QByteArray());
}

QList<QByteArray> cpList(const QStringList& texts)
{
    QList<QByteArray> bytes;
    for (const QString& text : texts)
        bytes.append(cp(text));
    return bytes;
}

// True when every sample of `samples` is within a hair of `value`.
bool allNear(const std::vector<float>& samples, float value)
{
    // pull returns the two channels interleaved, so both are checked. An empty vector passes for
    // whatever value.
    return std::all_of(samples.begin(), samples.end(),
                       [value](float s) { return std::abs(s - value) < 1e-4f; });
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template at global
// scope.
Q_DECLARE_METATYPE(Made)

class PlaySndTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void aliasIsExecutableNameAndSuffix();
    void commandsSent_data();
    void commandsSent();
    void nothingSentKeepsAliasPlaying_data();
    void nothingSentKeepsAliasPlaying();
    void extension_data();
    void extension();
    void twoAliasesMix();
    void secondSoundRestartsFromBeginning_data();
    void secondSoundRestartsFromBeginning();
    void japanesePathWithBlanksPlays();
    void resampledMonoPlays();
    void mp3Plays();
    void midiPlaysAndEnds_data();
    void midiPlaysAndEnds();
    void undecodableFileIsSilent();
    void pauseWaitsWhileTimersRun();
    void closeSndClosesAllFour();
    void shippedSamplesPlay_data();
    void shippedSamplesPlay();

private:
    QString file(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString wav(const QString& name, const std::vector<float>& samples) const;

    QTemporaryDir m_dir;
    // Owned here and not by the sink, so that a test can reach the mixer.
    std::unique_ptr<sound::SoundEngine> m_engine;
    // Not owned: the object belongs to the installed sink, and the pointer is good from init to
    // cleanup.
    RecordingSink* m_sink = nullptr;
};

QString PlaySndTest::wav(const QString& name, const std::vector<float>& samples) const
{
    const QString path = file(name);
    // QVERIFY returns without a value and so cannot be used in a function that returns a path;
    // qFatal ends the run instead.
    if (!writeWav(path, samples, 2, rate))
        qFatal("cannot write a fixture");
    return path;
}

void PlaySndTest::init()
{
    m_engine = std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None);
    auto sink = std::make_unique<RecordingSink>(*m_engine);
    // Taken before the move, which leaves the unique_ptr empty.
    m_sink = sink.get();
    sound::installCommandSink(std::move(sink));
}

void PlaySndTest::cleanup()
{
    // The sink has to go first, as it holds a reference to the engine reset below.
    sound::installCommandSink(nullptr);
    m_sink = nullptr;
    m_engine.reset();
}

void PlaySndTest::aliasIsExecutableNameAndSuffix()
{
    // The first part of the alias is the name of the running executable.
    QCOMPARE(sound::soundAlias(QStringLiteral("S3")), QStringLiteral("playsnd_testS3"));
}

void PlaySndTest::commandsSent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wait");
    QTest::addColumn<QStringList>("expected");

    // %1 stands for the path, which commandsSent fills in after it has made the file.
    const QString open = QStringLiteral("open \"%1\" type waveaudio alias playsnd_testS2 wait");
    // The close frees the alias, as an open with an alias in use is refused. A background sound
    // gets a stop before its play.
    QTest::newRow("background") << QStringLiteral("step.wav") << false
                                << QStringList{QStringLiteral("close playsnd_testS2"), open,
                                               QStringLiteral("stop playsnd_testS2"),
                                               QStringLiteral("play playsnd_testS2 from 0")};
    // A waited sound skips the stop and puts wait on the play: three commands instead of four.
    QTest::newRow("waited") << QStringLiteral("step.wav") << true
                            << QStringList{QStringLiteral("close playsnd_testS2"), open,
                                           QStringLiteral("play playsnd_testS2 from 0 wait")};
    QTest::newRow("mp3") << QStringLiteral("step.mp3") << false
                         << QStringList{QStringLiteral("close playsnd_testS2"),
                                        QStringLiteral("open \"%1\" type mpegvideo alias "
                                                       "playsnd_testS2 wait"),
                                        QStringLiteral("stop playsnd_testS2"),
                                        QStringLiteral("play playsnd_testS2 from 0")};
}

void PlaySndTest::commandsSent()
{
    QFETCH(QString, name);
    QFETCH(bool, wait);
    QFETCH(QStringList, expected);
    const QString path = file(name);
    // The content follows the extension, so that the engine can really open what the chosen type
    // asks for.
    QVERIFY(name.endsWith(u".wav") ? writeWav(path, constant(0.25f, 4800), 2, rate)
                                   : writeMp3(path, sine(440, 0.5f, 4800, rate), rate));

    PlaySnd(path, QStringLiteral("S2"), wait, 0);

    // Just the open command carries the path; the others name the alias alone.
    for (QString& command : expected)
        if (command.startsWith(u"open"))
            command = command.arg(path);
    QCOMPARE(m_sink->commands, cpList(expected));
    // Closing an alias that was not open fails harmlessly; the rest succeed.
    QCOMPARE(m_sink->results.front(), int(sound::CommandError::NoSuchAlias));
    // Starts after the first result, which belongs to the close.
    QVERIFY(std::all_of(m_sink->results.begin() + 1, m_sink->results.end(),
                        [](int r) { return r == 0; }));
}

void PlaySndTest::nothingSentKeepsAliasPlaying_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Made>("made");
    // For each of these names PlaySnd must give up before its first command. Even the close would
    // be wrong, since it would cut off the sound already playing.
    QTest::newRow("empty") << QString() << Made::Nothing;
    QTest::newRow("missing") << QStringLiteral("missing.wav") << Made::Nothing;
    QTest::newRow("folder") << QStringLiteral("folder.wav") << Made::Folder;
    // The open command puts the path in double quotes, so a quote inside it would end the path
    // early. The file exists, so the refusal rests on the name.
    QTest::newRow("double quote") << QStringLiteral("say \"hi\".wav") << Made::File;
    QTest::newRow("not code page 932") << QStringLiteral("한.wav") << Made::File;
    // Code page 932 would give 系統1～3 and ￥: another file.
    QTest::newRow("wave dash") << QStringLiteral("系統1〜3.wav") << Made::File;
    QTest::newRow("yen") << QStringLiteral("¥100.wav") << Made::File;
}

void PlaySndTest::nothingSentKeepsAliasPlaying()
{
    QFETCH(QString, name);
    QFETCH(Made, made);
    // file() would turn an empty name into the temporary folder's own path, and the empty case
    // would not be tested.
    const QString path = name.isEmpty() ? QString() : file(name);
    if (made == Made::Folder)
        QVERIFY(QDir().mkpath(path));
    if (made == Made::File)
        QVERIFY(writeWav(path, constant(0.5f, 4800), 2, rate));
    // 14400 frames at 0.25. The two pulls take 9600, so the sound cannot have ended by itself when
    // the second one is checked. The file under test holds 0.5 and would show if it played.
    PlaySnd(wav(QStringLiteral("long.wav"), constant(0.25f, 14400)), QStringLiteral("S1"), false,
            0);
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), 0.25f));
    // Drops the commands of the first PlaySnd, so that what is left comes from the second.
    m_sink->commands.clear();

    PlaySnd(path, QStringLiteral("S1"), false, 0);

    QVERIFY(m_sink->commands.isEmpty());
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), 0.25f));
}

void PlaySndTest::extension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("plays");
    // Case does not matter, but the whole extension does: .wave is not .wav.
    QTest::newRow("chime.Wav") << QStringLiteral("chime.Wav") << true;
    QTest::newRow("CHIME.WAV") << QStringLiteral("CHIME.WAV") << true;
    QTest::newRow("chime.wave") << QStringLiteral("chime.wave") << false;
    QTest::newRow("x.ogg") << QStringLiteral("x.ogg") << false;
}

void PlaySndTest::extension()
{
    QFETCH(QString, name);
    QFETCH(bool, plays);
    // Long enough that it would still sound during the last check if it were not closed: 2400 +
    // 4800 of 14400 frames are pulled.
    const QString before = wav(QStringLiteral("before.wav"), constant(0.25f, 14400));
    // Real wave audio inside, so only the name decides.
    const QString path = wav(name, constant(0.125f, 9600));
    PlaySnd(before, QStringLiteral("S1"), false, 0);
    QVERIFY(allNear(pull(m_engine->mixer(), 2400), 0.25f));
    m_sink->commands.clear();

    PlaySnd(path, QStringLiteral("S1"), false, 0);

    // Either way the earlier sound has stopped.
    QCOMPARE(m_sink->commands.front(), cp(QStringLiteral("close playsnd_testS1")));
    // A known extension gives close, open, stop and play; an unknown one gives the close alone.
    // Unlike a missing file, it does end the earlier sound.
    QCOMPARE(m_sink->commands.size(), plays ? 4 : 1);
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), plays ? 0.125f : 0.0f));
}

void PlaySndTest::twoAliasesMix()
{
    PlaySnd(wav(QStringLiteral("route.wav"), constant(0.25f, 9600)), QStringLiteral("S1"), false,
            0);
    PlaySnd(wav(QStringLiteral("step.wav"), constant(0.125f, 4800)), QStringLiteral("S2"), false,
            0);

    // Both sounds add up: 0.25 + 0.125 = 0.375.
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), 0.375f));
    // The shorter one has ended; the other goes on alone.
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), 0.25f));
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), 0.0f));
}

void PlaySndTest::secondSoundRestartsFromBeginning_data()
{
    QTest::addColumn<bool>("wait");
    QTest::newRow("background") << false;
    QTest::newRow("waited") << true;
}

void PlaySndTest::secondSoundRestartsFromBeginning()
{
    QFETCH(bool, wait);
    constexpr int frames = 9600;
    // Frame n of the ramp, counted from 1, holds 0.5 * n / 9600, so a sample value tells where
    // playback stands.
    const QString path = wav(QStringLiteral("ramp.wav"), ramp(frames));
    const QString other = wav(QStringLiteral("other.wav"), constant(0.125f, frames));

    // With wait set the call still returns before a frame is pulled, as the engine has no output.
    // The pull below therefore starts at frame 1 in both rows.
    PlaySnd(path, QStringLiteral("S2"), wait, 0);
    const auto first = pull(m_engine->mixer(), 4800);
    QCOMPARE(first.front(), 0.5f / frames);
    // Frame 4800 of 9600 holds 0.25, so half of the sound is still to come when it is started
    // again.
    QCOMPARE(first.back(), 0.5f * 4800 / frames);

    PlaySnd(path, QStringLiteral("S2"), wait, 0);
    const auto again = pull(m_engine->mixer(), 2400);
    // Had the first run gone on, this would be frame 4801, about 0.25005; a mix of both runs would
    // be higher still.
    QCOMPARE(again.front(), 0.5f / frames);
    QCOMPARE(again.back(), 0.5f * 2400 / frames);

    // A different sound on the same alias replaces it instead of mixing in.
    PlaySnd(other, QStringLiteral("S2"), wait, 0);
    // A ramp left playing would go on at frame 2401 and lift the first sample to about 0.25.
    QVERIFY(allNear(pull(m_engine->mixer(), 2400), 0.125f));
}

void PlaySndTest::japanesePathWithBlanksPlays()
{
    const QString folder = file(QStringLiteral("停留所 の 音"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("次は ① チャイム.wav"));
    QVERIFY(writeWav(path, constant(0.25f, 4800), 2, rate));

    PlaySnd(path, QStringLiteral("S3"), false, 0);

    QCOMPARE(m_sink->commands.size(), 4);
    const QByteArray open = m_sink->commands.at(1);
    // The path is compared as code page 932 bytes, blanks and all, between the quotes.
    QCOMPARE(open, QByteArray("open \"") + cp(path) +
                       QByteArray("\" type waveaudio alias playsnd_testS3 wait"));
    QVERIFY(open.contains("\x87\x40")); // ① in code page 932
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), 0.25f));
}

void PlaySndTest::resampledMonoPlays()
{
    const QString path = file(QStringLiteral("mono.wav"));
    // One channel, 4410 frames at 22050 Hz, which is 0.2 s, as 16-bit samples.
    QVERIFY(writeWav(path, sine(440, 0.5f, 4410, 22050), 1, 22050, Encoding::Pcm16));

    PlaySnd(path, QStringLiteral("S1"), false, 0);

    // 200 ms at 22050 Hz come out as 200 ms at the mixer's rate, both channels.
    const auto heard = pull(m_engine->mixer(), 9600);
    // heard holds 19200 floats for 9600 frames. Floats 2000 to 16000 are frames 1000 to 8000, well
    // clear of both ends of the sound.
    const std::vector<float> middle(heard.begin() + 2000, heard.begin() + 16000);
    // A sine of amplitude 0.5 has an rms of about 0.354. With one channel silent it would drop to
    // about 0.25, so the bound asks for sound in both.
    QVERIFY(rms(middle) > 0.25);
    QVERIFY(allNear(pull(m_engine->mixer(), 2400), 0.0f));
}

void PlaySndTest::mp3Plays()
{
    const QString path = file(QStringLiteral("step.mp3"));
    QVERIFY(writeMp3(path, sine(440, 0.5f, 9600, rate), rate));

    PlaySnd(path, QStringLiteral("S2"), false, 0);

    // Index 1 is the open, which follows the close.
    QCOMPARE(m_sink->results.at(1), 0);
    // The full rms would be about 0.354; the lower bound leaves room for the delay and loss of MP3
    // coding.
    QVERIFY(rms(pull(m_engine->mixer(), 4800)) > 0.2);
}

void PlaySndTest::midiPlaysAndEnds_data()
{
    QTest::addColumn<bool>("prepared");
    // The synthesizer must work both when the open has to load it and when prepareMidi has done so
    // already.
    QTest::newRow("synthesizer loaded when opened") << false;
    QTest::newRow("synthesizer loaded beforehand") << true;
}

void PlaySndTest::midiPlaysAndEnds()
{
    QFETCH(bool, prepared);
    // Without a soundfont there is nothing to play MIDI with, so the row is skipped and not
    // failed.
    if (sound::findSoundFont().isEmpty())
        QSKIP("no General MIDI soundfont installed");
    const QString path = file(QStringLiteral("pre.mid"));
    QVERIFY(writeFile(path, midiSong()));
    if (prepared)
        m_engine->prepareMidi();

    PlaySnd(path, QStringLiteral("S3"), false, 0);

    QCOMPARE(m_sink->commands.at(1),
             cp(QStringLiteral("open \"%1\" type sequencer alias playsnd_testS3 wait").arg(path)));
    QCOMPARE(m_sink->results.at(1), 0);
    // The first 12000 frames are 0.25 s, in which the note must already be heard.
    QVERIFY(rms(pull(m_engine->mixer(), 12000)) > 0.005);
    // The note rings out and then the voice falls silent for good.
    pull(m_engine->mixer(), 4 * rate);
    // By now 4.25 s have been pulled, and the next 0.1 s must be silent.
    QVERIFY(allNear(pull(m_engine->mixer(), 4800), 0.0f));
}

void PlaySndTest::undecodableFileIsSilent()
{
    const QString garbage = file(QStringLiteral("garbage.wav"));
    // A RIFF/WAVE start with junk where the chunks should be. The length 20 is given because the
    // zero bytes would end a plain C string.
    QVERIFY(writeFile(garbage, QByteArray("RIFF\x10\0\0\0WAVEjunkjunk", 20)));

    PlaySnd(garbage, QStringLiteral("S1"), true, 0);

    // The open fails, so nothing is played.
    QCOMPARE(m_sink->commands.size(), 2);
    // The commands are the close and the refused open. PlaySnd was asked to wait, yet it returns,
    // as no play was sent.
    QCOMPARE(m_sink->results.at(1), int(sound::CommandError::CannotOpen));
    QVERIFY(allNear(pull(m_engine->mixer(), 480), 0.0f));
}

void PlaySndTest::pauseWaitsWhileTimersRun()
{
    const QString path = wav(QStringLiteral("step.wav"), constant(0.25f, 480));
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(10);

    QElapsedTimer clock;
    clock.start();
    // The last argument is a pause in milliseconds, which has to run the event loop or the timer
    // would not tick.
    PlaySnd(path, QStringLiteral("S2"), true, 150);

    QVERIFY(clock.elapsed() >= 150);
    // About 15 ticks fit into 150 ms at 10 ms each; asking for 5 allows for a busy machine.
    QVERIFY(ticks >= 5);
}

void PlaySndTest::closeSndClosesAllFour()
{
    PlaySnd(wav(QStringLiteral("a.wav"), constant(0.25f, 9600)), QStringLiteral("S1"), false, 0);
    PlaySnd(wav(QStringLiteral("b.wav"), constant(0.125f, 9600)), QStringLiteral("S4"), false, 0);
    // Both lists are cleared, so that each result below still belongs to the command at the same
    // index.
    m_sink->commands.clear();
    m_sink->results.clear();

    CloseSnd();

    QCOMPARE(
        m_sink->commands,
        cpList({QStringLiteral("close playsnd_testS1"), QStringLiteral("close playsnd_testS2"),
                QStringLiteral("close playsnd_testS3"), QStringLiteral("close playsnd_testS4")}));
    // S2 and S3 were not opened. CloseSnd sends their close all the same and goes on to S4 after
    // the failures.
    QCOMPARE(m_sink->results, (QList<int>{0, int(sound::CommandError::NoSuchAlias),
                                          int(sound::CommandError::NoSuchAlias), 0}));
    QVERIFY(allNear(pull(m_engine->mixer(), 2400), 0.0f));
}

void PlaySndTest::shippedSamplesPlay_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("route set") << QStringLiteral("routeset.wav");
    QTest::newRow("key click") << QStringLiteral("keyclick.wav");
    QTest::newRow("step") << QStringLiteral("step.mp3");
    QTest::newRow("before an announcement") << QStringLiteral("preannounce.mid");
}

void PlaySndTest::shippedSamplesPlay()
{
    QFETCH(QString, name);
    if (name.endsWith(u".mid") && sound::findSoundFont().isEmpty())
        QSKIP("no General MIDI soundfont installed");
    const QString path = QDir(QStringLiteral(SAMPLE_SOUNDS_DIR)).filePath(name);
    // Checked first because PlaySnd sends nothing for a missing file, which would look like a
    // playback failure below.
    QVERIFY(QFileInfo(path).isFile());

    PlaySnd(path, QStringLiteral("S1"), false, 0);

    // Close, open, stop and play: the sequence of a background sound went through to its end.
    QCOMPARE(m_sink->results.size(), 4);
    QCOMPARE(m_sink->results.at(1), 0);
    // 1440 frames are 30 ms, so each sample has to be audible almost at once.
    QVERIFY(rms(pull(m_engine->mixer(), 1440)) > 0.01);
}

QTEST_GUILESS_MAIN(PlaySndTest)
#include "playsnd_test.moc"
