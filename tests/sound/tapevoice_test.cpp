/*
 * Runs the voice, the kana reader and the tape on real SoundEngine objects and judges them mainly
 * by the samples pulled from the engine's mixer. Without an output device nothing drains the mixer
 * until a test calls pull, so the voice turns Idle once synthesis is done, while the sound still
 * waits to be pulled. Tests therefore wait for Idle first and pull afterwards. The tape tests also
 * install a command sink that outlives the call, and take it out again at their end.
 */
#include "soundfixtures.h"

#include <reslib/cp932.h>
#include <sound/commandsink.h>
#include <sound/kanareader.h>
#include <sound/playsnd.h>
#include <sound/soundengine.h>
#include <sound/tape.h>
#include <sound/tapevoice.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace fixtures;
using sound::SoundEngine;
using sound::TapeVoice;
using sound::VoiceSettings;

namespace {

constexpr int rate = 48000; // the mixer's

const QString announcement = QStringLiteral("次は、市役所前です");

// Passes every command on to an engine and keeps what was sent.
class RecordingSink final : public sound::CommandSink {
public:
    // Only a reference is kept, so the engine must outlive the sink, wherever its ownership has
    // moved.
    explicit RecordingSink(SoundEngine& engine) : m_engine(engine) {}

    // The command is stored before it is passed on, so one the engine refuses is listed too. The
    // caller gets the engine's own result.
    int sendCommand(const QByteArray& command) override
    {
        commands.append(QString::fromLatin1(command));
        return m_engine.sendCommand(command);
    }

    QStringList commands;

private:
    SoundEngine& m_engine;
};

// Frames of `frames` that are not silent, counted from the first to the last.
int heardFrames(const std::vector<float>& samples)
{
    // Works on single samples, not frames; values up to 0.001 of full scale count as silence.
    const auto loud = [](float s) { return std::abs(s) > 1e-3f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return 0;
    // base() of the reverse iterator points one past the last loud sample, so that sample is
    // counted. With two channels and loud samples at 10 to 13, the distance is 14 - 10 = 4, which
    // makes 2 frames. Silence in between is included.
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return int(std::distance(first, last)) / sound::Mixer::channels;
}

// Once the text is synthesised, everything the voice would play: a mixer no
// device pulls holds it all.
std::vector<float> spoken(TapeVoice& voice, SoundEngine& engine, const QString& text)
{
    if (!voice.speak(text))
        return {};
    // qWaitFor keeps the event loop running while it waits. A timeout gives an empty result, which
    // heardFrames counts as 0.
    if (!QTest::qWaitFor([&] { return voice.status() == TapeVoice::Idle; }))
        return {};
    // Asks for far more than the announcement lasts, so that a test speaking several times on one
    // engine measures each text by itself.
    return pull(engine.mixer(), 8 * rate);
}

} // namespace

// Qt Test runs each private slot as a test, but readingIsKatakana_data only supplies the rows for
// readingIsKatakana. Each sound test builds its own engine.
class TapeVoiceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readingIsKatakana_data();
    void readingIsKatakana();
    void speechIsHeardInTheMixer();
    void emptyTextIsSilent();
    void stopCutsTheSpeech();
    void newTextReplacesTheOld();
    void speakingWhileADeviceRuns();
    void releaseWhileSpeakingIsSafe();
    void settingsAreClampedAndHeard();
    void tapeStepsPlaySoundThenSpeak();
    void tapeNeedsTheProcessEngine();

private:
    std::unique_ptr<TapeVoice> voice(SoundEngine& engine);
};

std::unique_ptr<TapeVoice> TapeVoiceTest::voice(SoundEngine& engine)
{
    auto created = TapeVoice::create(engine);
    // Ends the whole run, since no voice test can work without these. QVERIFY can't be used here:
    // it returns without a value.
    if (!created)
        qFatal("espeak-ng with its Japanese voice and MeCab with the IPA dictionary are needed");
    return created;
}

// The column names must match the names that readingIsKatakana fetches.
void TapeVoiceTest::readingIsKatakana_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QTest::newRow("announcement") << announcement << QStringLiteral("ツギワ、シヤクショマエデス");
    QTest::newRow("full-width digits")
        << QStringLiteral("２番のりば") << QStringLiteral("2バンノリバ");
    QTest::newRow("numbers stay digits")
        << QStringLiteral("運賃は230円です") << QStringLiteral("ウンチンワ230エンデス");
    // The dot and the opening bracket each become one blank; the closing bracket at the end leaves
    // none behind.
    QTest::newRow("symbols become pauses")
        << QStringLiteral("駅前・中央（東口）") << QStringLiteral("エキマエ チューオー ヒガシグチ");
    QTest::newRow("blanks between words")
        << QStringLiteral("ABC バス") << QStringLiteral("ABC バス");
    QTest::newRow("time keeps its colon")
        << QStringLiteral("10:30発") << QStringLiteral("10:30ハツ");
}

void TapeVoiceTest::readingIsKatakana()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    const auto reader = sound::KanaReader::create();
    QVERIFY(reader);
    QCOMPARE(reader->reading(text), reading);
}

void TapeVoiceTest::speechIsHeardInTheMixer()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    const std::vector<float> samples = spoken(*tapeVoice, engine, announcement);
    // Loudness alone would also pass for a wrong reading, so the length is checked next.
    QVERIFY(rms(samples) > 0.01);
    // About a second and a half of speech, not the seconds of spelt-out kanji.
    const double seconds = heardFrames(samples) / double(rate);
    QVERIFY2(seconds > 0.8 && seconds < 3.0, qPrintable(QString::number(seconds)));
}

void TapeVoiceTest::emptyTextIsSilent()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    // Blank text is accepted but starts nothing, so the status is Idle at once and needs no wait.
    QVERIFY(tapeVoice->speak(QStringLiteral("  ")));
    QCOMPARE(tapeVoice->status(), TapeVoice::Idle);
    QCOMPARE(rms(pull(engine.mixer(), 4800)), 0.0);
}

void TapeVoiceTest::stopCutsTheSpeech()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    QVERIFY(tapeVoice->speak(announcement));
    QVERIFY(QTest::qWaitFor([&] { return tapeVoice->status() == TapeVoice::Idle; }));
    // Takes only the start of the speech, which leaves the rest in the mixer. stop() has to
    // discard that rest although the voice is already Idle.
    QVERIFY(rms(pull(engine.mixer(), rate / 2)) > 0.01);
    tapeVoice->stop();
    QCOMPARE(tapeVoice->status(), TapeVoice::Idle);
    QCOMPARE(rms(pull(engine.mixer(), rate)), 0.0);
}

void TapeVoiceTest::newTextReplacesTheOld()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    QVERIFY(tapeVoice->speak(announcement + announcement + announcement));
    // Speaks while the first text, three announcements long, may still be in synthesis. A result
    // under 0.8 seconds shows that nothing of it was left in the mixer.
    const std::vector<float> samples = spoken(*tapeVoice, engine, QStringLiteral("バス"));
    const double seconds = heardFrames(samples) / double(rate);
    QVERIFY2(seconds > 0.1 && seconds < 0.8, qPrintable(QString::number(seconds)));
}

// SDL's dummy driver pulls the mixer at the real rate, so the speech lasts.
void TapeVoiceTest::speakingWhileADeviceRuns()
{
    SoundEngine engine(SoundEngine::Output::Device);
    if (!engine.hasDevice())
        QSKIP("no audio device, not even SDL's dummy one");
    auto tapeVoice = voice(engine);
    QVERIFY(tapeVoice->speak(announcement));
    // 200 ms is a small part of the speech, so the voice must still be Speaking. After stop() it
    // must be Idle without any wait.
    QTest::qWait(200);
    QCOMPARE(tapeVoice->status(), TapeVoice::Speaking);
    tapeVoice->stop();
    QCOMPARE(tapeVoice->status(), TapeVoice::Idle);
}

void TapeVoiceTest::releaseWhileSpeakingIsSafe()
{
    SoundEngine engine(SoundEngine::Output::None);
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += announcement;
    // Each pass destroys its voice at the closing brace, after a wait of 0 to 4 ms, so the release
    // meets the synthesis at different moments.
    for (int i = 0; i < 5; ++i) {
        auto tapeVoice = voice(engine);
        QVERIFY(tapeVoice->speak(longText));
        QTest::qWait(i);
    }
    QCOMPARE(rms(pull(engine.mixer(), 4800)), 0.0);
    // The engine stays usable for the next voice.
    auto tapeVoice = voice(engine);
    QVERIFY(rms(spoken(*tapeVoice, engine, announcement)) > 0.01);
}

void TapeVoiceTest::settingsAreClampedAndHeard()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    QCOMPARE(tapeVoice->settings(), VoiceSettings());
    // The order is rate, pitch, volume: 1000 comes down to 450, -5 goes up to 0 and 999 comes down
    // to 200.
    tapeVoice->setSettings({1000, -5, 999});
    QCOMPARE(tapeVoice->settings(), (VoiceSettings{450, 0, 200}));

    tapeVoice->setSettings({VoiceSettings::defaultRate, VoiceSettings::defaultPitch, 50});
    const std::vector<float> quiet = spoken(*tapeVoice, engine, announcement);
    tapeVoice->setSettings({VoiceSettings::defaultRate, VoiceSettings::defaultPitch, 150});
    const std::vector<float> loud = spoken(*tapeVoice, engine, announcement);
    QVERIFY(rms(loud) > 1.5 * rms(quiet));

    tapeVoice->setSettings({VoiceSettings::minimumRate, VoiceSettings::defaultPitch, 100});
    const int slow = heardFrames(spoken(*tapeVoice, engine, announcement));
    tapeVoice->setSettings({VoiceSettings::maximumRate, VoiceSettings::defaultPitch, 100});
    const int fast = heardFrames(spoken(*tapeVoice, engine, announcement));
    // If the fast speech had failed, fast would be 0 and the next check would pass for any sound
    // at all.
    QVERIFY(fast > 0);
    QVERIFY(slow > 2 * fast);
}

void TapeVoiceTest::tapeStepsPlaySoundThenSpeak()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto sink = std::make_unique<RecordingSink>(engine);
    // The sink's ownership moves away on the next line; this reference stays valid until another
    // sink is installed.
    RecordingSink& recorded = *sink;
    sound::installCommandSink(std::move(sink));

    QTemporaryDir dir;
    const QString chime = QDir(dir.path()).filePath(QStringLiteral("chime.wav"));
    QVERIFY(writeWav(chime, constant(0.25f, 480), 2, rate));
    // LoadTapeData is given only the folder and "12", and finds the file by this name.
    QFile file(QDir(dir.path()).filePath(QStringLiteral("12tp.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cp932::encode(announcement + QStringLiteral(",1,1\r\nバス,0,4\r\n")).value());
    file.close();

    sound::Tape tape;
    // The engine is passed in because the installed sink is a recorder, from which InitTape()
    // could not get one.
    QVERIFY(tape.InitTape(engine));
    QVERIFY(tape.VoiceAvailable());
    QCOMPARE(tape.LoadTapeData(dir.path(), QStringLiteral("12")), sound::TapeLoadResult::Loaded);

    sound::PreSoundSettings settings;
    settings.SndPre1 = chime;
    tape.TapeNext(settings);
    const QString alias = sound::soundAlias(QStringLiteral("S3"));
    QCOMPARE(recorded.commands,
             (QStringList{
                 QStringLiteral("close ") + alias,
                 QStringLiteral("open \"%1\" type waveaudio alias %2 wait").arg(chime, alias),
                 QStringLiteral("stop ") + alias, QStringLiteral("play %1 from 0").arg(alias)}));
    QCOMPARE(tape.GetTapeStepFlag(tape.GetTapePos()), qint16(1));
    QVERIFY(QTest::qWaitFor([&] { return tape.status() == 0; }));
    // The speech (the chime lasts 10 ms).
    QVERIFY(heardFrames(pull(engine.mixer(), 2 * rate)) > rate / 2);

    // Leaves only the commands of the second step to check.
    recorded.commands.clear();
    tape.TapeNext(settings);
    QVERIFY(recorded.commands.isEmpty()); // flag 4: no sound, only speech
    QVERIFY(QTest::qWaitFor([&] { return tape.status() == 0; }));
    QVERIFY(heardFrames(pull(engine.mixer(), rate)) > rate / 10);

    tape.TapeNext(settings);
    tape.StopTape();
    QCOMPARE(rms(pull(engine.mixer(), 4800)), 0.0);

    tape.TapeBack(settings);
    QCOMPARE(recorded.commands.last(),
             QStringLiteral("play %1 from 0").arg(sound::soundAlias(QStringLiteral("S2"))));
    // Shutdown: the aliases close, then the voice goes.
    CloseSnd();
    tape.ReleaseTape();
    QCOMPARE(tape.status(), 0);
    QCOMPARE(rms(pull(engine.mixer(), 4800 * 20)), 0.0);
    // The sink refers to the local engine, so it has to go before this function ends.
    sound::installCommandSink(nullptr);
}

void TapeVoiceTest::tapeNeedsTheProcessEngine()
{
    SoundEngine engine(SoundEngine::Output::None);
    // This sink forwards to an engine but isn't one itself, so InitTape() without an argument
    // fails.
    sound::installCommandSink(std::make_unique<RecordingSink>(engine));
    sound::Tape tape;
    QVERIFY(!tape.InitTape());
    QVERIFY(!tape.VoiceAvailable());
    sound::installCommandSink(std::make_unique<SoundEngine>(SoundEngine::Output::None));
    QVERIFY(tape.InitTape());
    // The tape lets go of its voice before the next line removes the sink, which owns the engine.
    tape.ReleaseTape();
    sound::installCommandSink(nullptr);
}

QTEST_GUILESS_MAIN(TapeVoiceTest)
#include "tapevoice_test.moc"
