#include "soundfixtures.h"

#include <reslib/cp932.h>
#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/soundengine.h>
#include <sound/speech/tapevoice.h>
#include <sound/tape.h>
#include <reading/readingdictionary.h>
#include <support/systemnamelibrary.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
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
    explicit RecordingSink(SoundEngine& engine) : m_engine(engine) {}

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
    const auto loud = [](float s) { return std::abs(s) > 1e-3f; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    if (first == samples.end())
        return 0;
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud).base();
    return int(std::distance(first, last)) / sound::Mixer::channels;
}

// Everything the voice plays for `text`, pulled from the mixer as a device
// would (the voice's buffer holds only a second): while the text is being
// synthesised, and then what is left in the buffer.
// A real device never gets ahead of the speech by more than its buffer;
// pulling at once would hear every moment the worker is behind as silence.
// So a block is pulled only when `isReady` says the voice has it (or after
// 10 ms, the pace of five times real time, without such a test).
std::vector<float> drained(SoundEngine& engine, const std::function<bool()>& isSpeaking,
                           const std::function<bool()>& isReady = {})
{
    std::vector<float> heard;
    const auto pullSome = [&] {
        if (isReady) {
            // Late or not, the device asks.
            const bool isInTime = QTest::qWaitFor(isReady, 1000);
            Q_UNUSED(isInTime)
        } else
            QThread::msleep(10);
        const std::vector<float> block = pull(engine.mixer(), rate / 20);
        heard.insert(heard.end(), block.begin(), block.end());
    };
    QElapsedTimer timer;
    timer.start();
    while (isSpeaking() && timer.elapsed() < 60000)
        pullSome();
    for (int i = 0; i < 40; ++i)
        pullSome();
    return heard;
}

std::vector<float> spoken(TapeVoice& voice, SoundEngine& engine, const QString& text)
{
    if (!voice.speak(text))
        return {};
    // The voice's own rate is 22050 Hz: a block of 50 ms is 1103 samples.
    return drained(
        engine, [&] { return voice.status() == TapeVoice::Speaking; },
        [&] { return voice.status() == TapeVoice::Idle || voice.pendingSamples() > 1200; });
}

// Lengths in seconds of the silences inside `samples` (stereo), between the
// first and the last sound.
std::vector<double> silences(const std::vector<float>& samples, double shortest)
{
    std::vector<double> gaps;
    const auto loud = [&](size_t frame) { return std::abs(samples[2 * frame]) > 2e-3f; };
    const size_t frames = samples.size() / 2;
    size_t frame = 0;
    while (frame < frames && !loud(frame))
        ++frame;
    while (frame < frames) {
        size_t quiet = frame;
        while (quiet < frames && loud(quiet))
            ++quiet;
        size_t next = quiet;
        while (next < frames && !loud(next))
            ++next;
        if (next == frames)
            break;
        if (double(next - quiet) / rate >= shortest)
            gaps.push_back(double(next - quiet) / rate);
        frame = next;
    }
    return gaps;
}

} // namespace

class TapeVoiceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { reslib::install(std::make_unique<SystemNameLibrary>()); }
    void speechIsHeardInTheMixer();
    void emptyTextIsSilent();
    void stopCutsTheSpeech();
    void newTextReplacesTheOld();
    void speakingRightAfterPreparing_data();
    void speakingRightAfterPreparing();
    void speakingWhileADeviceRuns();
    void releaseWhileSpeakingIsSafe();
    void settingsAreClampedAndHeard();
    void punctuationPausesInTheSamples();
    void longLineStaysInItsBuffer();
    void noPaddingBeforeTheFirstSound();
    void readingsApplyFromTheNextRouteSet();
    void listsBesideTheAnnouncements_data();
    void listsBesideTheAnnouncements();
    void tapeStepsPlaySoundThenSpeak();
    void tapeNeedsTheProcessEngine();

private:
    std::unique_ptr<TapeVoice> voice(SoundEngine& engine);
};

std::unique_ptr<TapeVoice> TapeVoiceTest::voice(SoundEngine& engine)
{
    auto created = TapeVoice::create(engine);
    if (!created)
        qFatal("espeak-ng with its Japanese voice and a MeCab dictionary are needed");
    return created;
}

void TapeVoiceTest::speechIsHeardInTheMixer()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    const std::vector<float> samples = spoken(*tapeVoice, engine, announcement);
    QVERIFY(rms(samples) > 0.01);
    // About a second and a half of speech, not the seconds of spelt-out kanji.
    const double seconds = heardFrames(samples) / double(rate);
    QVERIFY2(seconds > 0.8 && seconds < 3.0, qPrintable(QString::number(seconds)));
}

void TapeVoiceTest::emptyTextIsSilent()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    QVERIFY(tapeVoice->speak(QStringLiteral("  ")));
    QCOMPARE(tapeVoice->status(), TapeVoice::Idle);
    QCOMPARE(rms(pull(engine.mixer(), 4800)), 0.0);
}

void TapeVoiceTest::stopCutsTheSpeech()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    QVERIFY(tapeVoice->speak(announcement));
    QVERIFY(QTest::qWaitFor([&] { return tapeVoice->pendingSamples() > rate / 4; }));
    QVERIFY(rms(pull(engine.mixer(), rate / 4)) > 0.01);
    tapeVoice->stop();
    QCOMPARE(tapeVoice->status(), TapeVoice::Idle);
    QCOMPARE(rms(pull(engine.mixer(), rate)), 0.0);
}

void TapeVoiceTest::newTextReplacesTheOld()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    QVERIFY(tapeVoice->speak(announcement + announcement + announcement));
    const std::vector<float> samples = spoken(*tapeVoice, engine, QStringLiteral("バス"));
    const double seconds = heardFrames(samples) / double(rate);
    QVERIFY2(seconds > 0.1 && seconds < 0.8, qPrintable(QString::number(seconds)));
}

// A text read ahead is never said itself, and a text said while it is being
// read waits for it and is said whole.
void TapeVoiceTest::speakingRightAfterPreparing_data()
{
    QTest::addColumn<QString>("prepared");
    QTest::addColumn<QString>("said");
    QTest::addColumn<double>("shortest");
    QTest::addColumn<double>("longest");
    QTest::newRow("the same text") << announcement << announcement << 0.8 << 3.0;
    QTest::newRow("a long text, then a short one")
        << announcement.repeated(3) << QStringLiteral("バス") << 0.1 << 0.8;
}

void TapeVoiceTest::speakingRightAfterPreparing()
{
    QFETCH(QString, prepared);
    QFETCH(QString, said);
    QFETCH(double, shortest);
    QFETCH(double, longest);
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    tapeVoice->prepareFor(prepared);
    const std::vector<float> samples = spoken(*tapeVoice, engine, said);
    QVERIFY(rms(samples) > 0.01);
    const double seconds = heardFrames(samples) / double(rate);
    QVERIFY2(seconds > shortest && seconds < longest, qPrintable(QString::number(seconds)));
}

// SDL's dummy driver pulls the mixer at the real rate, so the speech lasts.
void TapeVoiceTest::speakingWhileADeviceRuns()
{
    SoundEngine engine(SoundEngine::Output::Device);
    if (!engine.hasDevice())
        QSKIP("no audio device, not even SDL's dummy one");
    auto tapeVoice = voice(engine);
    QVERIFY(tapeVoice->speak(announcement));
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
    tapeVoice->setSettings({1000, -5, 999});
    QCOMPARE(tapeVoice->settings(), (VoiceSettings{450, 0, 200}));

    tapeVoice->setSettings({VoiceSettings::defaultRate, VoiceSettings::defaultPitch, 50});
    const std::vector<float> quiet = spoken(*tapeVoice, engine, announcement);
    tapeVoice->setSettings({VoiceSettings::defaultRate, VoiceSettings::defaultPitch, 150});
    const std::vector<float> loud = spoken(*tapeVoice, engine, announcement);
    QVERIFY(rms(loud) > 1.5 * rms(quiet));

    // Without marks, whose pauses keep their length at any rate.
    const QString unbroken = QStringLiteral("市役所前から中央図書館前まで");
    tapeVoice->setSettings({VoiceSettings::minimumRate, VoiceSettings::defaultPitch, 100});
    const int slow = heardFrames(spoken(*tapeVoice, engine, unbroken));
    tapeVoice->setSettings({VoiceSettings::maximumRate, VoiceSettings::defaultPitch, 100});
    const int fast = heardFrames(spoken(*tapeVoice, engine, unbroken));
    QVERIFY(fast > 0);
    QVERIFY2(slow > 2 * fast, qPrintable(QStringLiteral("%1 %2").arg(slow).arg(fast)));
}

// 、 and 。 are heard as silences of about 150 ms and 350 ms.
void TapeVoiceTest::punctuationPausesInTheSamples()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    const std::vector<double> gaps =
        silences(spoken(*tapeVoice, engine,
                        QStringLiteral("次は、市役所前です。ご乗車ありがとうございます")),
                 0.12);
    QCOMPARE(gaps.size(), size_t(2));
    QVERIFY2(gaps[0] > 0.14 && gaps[0] < 0.22, qPrintable(QString::number(gaps[0])));
    QVERIFY2(gaps[1] > 0.34 && gaps[1] < 0.42, qPrintable(QString::number(gaps[1])));
}

// A line of 20,000 characters without a single mark: spoken piece by piece,
// never holding more than the buffer, which goes when the speech is over.
void TapeVoiceTest::longLineStaysInItsBuffer()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    QString line;
    while (line.size() < 20000)
        line += QStringLiteral("市役所前から中央図書館前まで");
    QVERIFY(tapeVoice->speak(line));
    qsizetype mostPending = 0;
    std::vector<float> heard;
    // Pulled for six seconds: the worker runs ahead only by the buffer.
    for (int i = 0; i < 120; ++i) {
        QTest::qWait(2);
        mostPending = std::max(mostPending, tapeVoice->pendingSamples());
        const std::vector<float> block = pull(engine.mixer(), rate / 20);
        heard.insert(heard.end(), block.begin(), block.end());
    }
    QCOMPARE(tapeVoice->status(), TapeVoice::Speaking);
    QVERIFY(mostPending > 0);
    QVERIFY(mostPending <= TapeVoice::bufferedSamples());
    QVERIFY(heardFrames(heard) > 5 * rate);
    tapeVoice->stop();
    QCOMPARE(tapeVoice->pendingSamples(), qsizetype(0));

    // A short text spoken to its end gives its buffer back.
    spoken(*tapeVoice, engine, QStringLiteral("バス"));
    QCOMPARE(tapeVoice->status(), TapeVoice::Idle);
    QCOMPARE(tapeVoice->pendingSamples(), qsizetype(0));
}

// Pulled before the first piece is ready, the voice gives only a moment of
// silence; the sound starts with the next pull, at its first frames.
void TapeVoiceTest::noPaddingBeforeTheFirstSound()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto tapeVoice = voice(engine);
    spoken(*tapeVoice, engine, QStringLiteral("バス")); // the dictionary is loaded
    QVERIFY(tapeVoice->speak(announcement));
    pull(engine.mixer(), 1024); // the device asks at once
    QVERIFY(QTest::qWaitFor([&] { return tapeVoice->pendingSamples() > 0; }));
    const std::vector<float> next = pull(engine.mixer(), 1024);
    const auto first =
        std::find_if(next.begin(), next.end(), [](float s) { return std::abs(s) > 1e-4f; });
    QVERIFY(first != next.end());
    // Well inside the first five milliseconds of this pull.
    QVERIFY2(std::distance(next.begin(), first) / 2 < rate / 200,
             qPrintable(QString::number(std::distance(next.begin(), first) / 2)));
}

// An entry in readings.csv changes what the next route set speaks.
void TapeVoiceTest::readingsApplyFromTheNextRouteSet()
{
    SoundEngine engine(SoundEngine::Output::None);
    sound::installCommandSink(std::make_unique<RecordingSink>(engine));
    QTemporaryDir dir;
    QFile route(QDir(dir.path()).filePath(QStringLiteral("3tp.csv")));
    QVERIFY(route.open(QIODevice::WriteOnly));
    route.write(cp932::encode(QStringLiteral("潮見橋,0,0\r\n")).value());
    route.close();

    sound::Tape tape;
    QVERIFY(tape.InitTape(engine));
    QCOMPARE(tape.LoadTapeData(dir.path(), QStringLiteral("3")), TapeLoadResult::Loaded);
    QVERIFY(tape.readings().isEmpty());
    QVERIFY(writeFile(reading::ReadingDictionary::filePath(dir.path()),
                      QStringLiteral("潮見橋,しおみばしちょうえきまえていりゅうじょ\n").toUtf8()));
    tape.SpeakTapeRow(1);
    const int before = heardFrames(drained(engine, [&] { return tape.status() != 0; }));

    QCOMPARE(tape.LoadTapeData(dir.path(), QStringLiteral("3")), TapeLoadResult::Loaded);
    QCOMPARE(tape.readings().size(), qsizetype(1));
    tape.SpeakTapeRow(1);
    const int after = heardFrames(drained(engine, [&] { return tape.status() != 0; }));
    // The long reading takes much longer to say.
    QVERIFY2(after > 2 * before, qPrintable(QStringLiteral("%1 %2").arg(after).arg(before)));
    tape.ReleaseTape();
    sound::installCommandSink(nullptr);
}

void TapeVoiceTest::listsBesideTheAnnouncements_data()
{
    QTest::addColumn<bool>("isCurrent");
    QTest::newRow("the folder named") << false;
    // The options' empty folder, as at a first start in the sample's folder.
    QTest::newRow("no folder named: the current one") << true;
}

// readings.csv and notices.txt are read from wherever Ntp.csv is found.
void TapeVoiceTest::listsBesideTheAnnouncements()
{
    QFETCH(bool, isCurrent);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QDir folder(dir.path());
    QVERIFY(writeFile(folder.filePath(QStringLiteral("3tp.csv")),
                      cp932::encode(QStringLiteral("本町,0,0\r\n")).value()));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("readings.csv")),
                      QStringLiteral("本町,ほんちょう\n").toUtf8()));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("notices.txt")),
                      QStringLiteral("運賃のお知らせ\n").toUtf8()));
    const QString before = QDir::currentPath();
    if (isCurrent)
        QVERIFY(QDir::setCurrent(dir.path()));
    sound::Tape tape;
    const std::optional<TapeLoadResult> loaded =
        tape.LoadTapeData(isCurrent ? QString() : dir.path(), QStringLiteral("3"));
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(loaded, TapeLoadResult::Loaded);
    QCOMPARE(tape.readings().size(), qsizetype(1));
    QVERIFY(tape.routeFolder().notices());
    QCOMPARE(tape.routeFolder().notices()->lines(), QStringList{QStringLiteral("運賃のお知らせ")});
}

void TapeVoiceTest::tapeStepsPlaySoundThenSpeak()
{
    SoundEngine engine(SoundEngine::Output::None);
    auto sink = std::make_unique<RecordingSink>(engine);
    RecordingSink& recorded = *sink;
    sound::installCommandSink(std::move(sink));

    QTemporaryDir dir;
    const QString chime = QDir(dir.path()).filePath(QStringLiteral("chime.wav"));
    QVERIFY(writeWav(chime, constant(0.25f, 480), 2, rate));
    QFile file(QDir(dir.path()).filePath(QStringLiteral("12tp.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cp932::encode(announcement + QStringLiteral(",1,1\r\nバス,0,4\r\n")).value());
    file.close();

    sound::Tape tape;
    QVERIFY(tape.InitTape(engine));
    QVERIFY(tape.VoiceAvailable());
    QCOMPARE(tape.LoadTapeData(dir.path(), QStringLiteral("12")), TapeLoadResult::Loaded);

    PreSoundSettings settings;
    settings.SndPre1 = chime;
    tape.TapeNext(settings);
    const QString alias = sound::soundAlias(QStringLiteral("S3"));
    QCOMPARE(recorded.commands,
             (QStringList{
                 QStringLiteral("close ") + alias,
                 QStringLiteral("open \"%1\" type waveaudio alias %2 wait").arg(chime, alias),
                 QStringLiteral("stop ") + alias, QStringLiteral("play %1 from 0").arg(alias)}));
    QCOMPARE(tape.GetTapeStepFlag(tape.GetTapePos()), qint16(1));
    // The speech (the chime lasts 10 ms).
    QVERIFY(heardFrames(drained(engine, [&] { return tape.status() != 0; })) > rate / 2);

    recorded.commands.clear();
    tape.TapeNext(settings);
    QVERIFY(recorded.commands.isEmpty()); // flag 4: no sound, only speech
    QVERIFY(heardFrames(drained(engine, [&] { return tape.status() != 0; })) > rate / 10);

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
    sound::installCommandSink(nullptr);
}

void TapeVoiceTest::tapeNeedsTheProcessEngine()
{
    SoundEngine engine(SoundEngine::Output::None);
    sound::installCommandSink(std::make_unique<RecordingSink>(engine));
    sound::Tape tape;
    QVERIFY(!tape.InitTape());
    QVERIFY(!tape.VoiceAvailable());
    sound::installCommandSink(std::make_unique<SoundEngine>(SoundEngine::Output::None));
    QVERIFY(tape.InitTape());
    tape.ReleaseTape();
    sound::installCommandSink(nullptr);
}

QTEST_GUILESS_MAIN(TapeVoiceTest)
#include "tapevoice_test.moc"
