/*
 * Plays generated sounds through the real engine and judges them by elapsed time and by the
 * samples that reach a file. Before each test init() names the SDL driver and a raw file of the
 * test's own; startEngine() then builds an engine and installs it as the sink that serves
 * PlaySnd() and CloseSnd(). Each sound holds one constant level, so counting frames of that level
 * tells how long it was heard. Take the sink away before counting, because the file is complete
 * only once the device is closed.
 */
#include "soundfixtures.h"

#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/soundengine.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <memory>

using namespace fixtures;

namespace {

// Frames per second of the fixtures; the lengths below are fractions of it, so rate / 4 is 12000
// frames or 250 ms.
constexpr int rate = 48000;

// Frames of the raw 32-bit float stereo file the disk driver wrote whose two
// samples are both exactly `value`.
qsizetype framesAt(const QString& raw, float value)
{
    // A file that cannot be opened gives -1, which no expected count equals, so a missing
    // recording fails the test.
    QFile file(raw);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    std::vector<float> samples(size_t(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    qsizetype count = 0;
    // Samples alternate between the two channels, hence the step of 2; the bound also covers an
    // empty file and an odd last sample. Comparing floats with == works because 0.25, 0.125 and
    // their sum 0.375 are exact in binary.
    for (size_t i = 0; i + 1 < samples.size(); i += 2)
        count += samples[i] == value && samples[i + 1] == value;
    return count;
}

} // namespace

// Plays through SDL's disk driver, which runs at the real rate and writes
// what would be heard into a file.
class AudioDeviceTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void noDeviceIsSilentAndWaitReturnsAtOnce();
    void waitedSoundBlocksWhileTimersRun();
    void twoAliasesAreHeardTogether();
    void waitEndsWhenAliasIsReplaced();
    void deviceOpensAtFirstSoundAndRestsWhenSilent();

private:
    QString wav(const QString& name, float value, int frames) const;
    sound::SoundEngine& startEngine();

    QTemporaryDir m_dir;
    QString m_raw;
    // Does not own the engine; the installed sink does.
    sound::SoundEngine* m_engine = nullptr;
};

QString AudioDeviceTest::wav(const QString& name, float value, int frames) const
{
    const QString path = QDir(m_dir.path()).filePath(name);
    if (!writeWav(path, constant(value, frames), 2, rate))
        qFatal("cannot write a fixture");
    return path;
}

sound::SoundEngine& AudioDeviceTest::startEngine()
{
    auto engine = std::make_unique<sound::SoundEngine>();
    // Take the pointer before the move, which leaves the unique_ptr empty.
    m_engine = engine.get();
    sound::installCommandSink(std::move(engine));
    return *m_engine;
}

void AudioDeviceTest::init()
{
    m_raw = QDir(m_dir.path())
                .filePath(QLatin1String(QTest::currentTestFunction()) + QStringLiteral(".raw"));
    // Set again for every test, since one of them names a driver that does not exist. This must
    // come before the engine is started.
    qputenv("SDL_AUDIODRIVER", "disk");
    qputenv("SDL_DISKAUDIOFILE", QFile::encodeName(m_raw));
}

// Qt Test also runs this after a failed check has left the test early, so no engine carries over
// into the next test.
void AudioDeviceTest::cleanup()
{
    sound::installCommandSink(nullptr);
    m_engine = nullptr;
}

void AudioDeviceTest::noDeviceIsSilentAndWaitReturnsAtOnce()
{
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    QVERIFY(!startEngine().hasDevice());
    const QString path = wav(QStringLiteral("long.wav"), 0.25f, 2 * rate);

    QElapsedTimer clock;
    clock.start();
    PlaySnd(path, QStringLiteral("S2"), true, 0);

    // The sound lasts 2 seconds, so waiting it out would break this limit.
    QVERIFY(clock.elapsed() < 1000);
    CloseSnd();
}

void AudioDeviceTest::waitedSoundBlocksWhileTimersRun()
{
    QVERIFY(startEngine().hasDevice());
    const QString path = wav(QStringLiteral("step.wav"), 0.25f, rate / 4);
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(20);

    QElapsedTimer clock;
    clock.start();
    PlaySnd(path, QStringLiteral("S2"), true, 0);
    const qint64 elapsed = clock.elapsed();

    // The sound lasts 250 ms; the lower limit leaves some slack for timing, the upper one for a
    // loaded machine.
    QVERIFY2(elapsed >= 200 && elapsed < 3000, QByteArray::number(elapsed).constData());
    // The event loop ran during the wait; under load ticks fall together.
    QVERIFY2(ticks >= 2, QByteArray::number(ticks).constData());
    sound::installCommandSink(nullptr); // closes the device, so the file is complete
    QCOMPARE(framesAt(m_raw, 0.25f), rate / 4);
}

void AudioDeviceTest::twoAliasesAreHeardTogether()
{
    QVERIFY(startEngine().hasDevice());
    // 14400 frames (300 ms) for the first sound and 7200 (150 ms) for the second, so the shorter
    // can end while the longer still plays.
    const QString route = wav(QStringLiteral("route.wav"), 0.25f, rate * 3 / 10);
    const QString step = wav(QStringLiteral("step.wav"), 0.125f, rate * 3 / 20);

    PlaySnd(route, QStringLiteral("S1"), false, 0);
    PlaySnd(step, QStringLiteral("S2"), true, 0);
    // The wait was for S2 only; this ends what is left of S1.
    CloseSnd();
    sound::installCommandSink(nullptr);

    // The whole stepping sound fell within the route-set sound.
    QCOMPARE(framesAt(m_raw, 0.375f), rate * 3 / 20);
}

void AudioDeviceTest::waitEndsWhenAliasIsReplaced()
{
    // The timer's PlaySnd() runs inside the wait of the outer one and takes over its alias S2. The
    // outer call must then return, well before its 3 seconds are up.
    QVERIFY(startEngine().hasDevice());
    const QString longSound = wav(QStringLiteral("long.wav"), 0.25f, 3 * rate);
    const QString shortSound = wav(QStringLiteral("short.wav"), 0.125f, rate / 10);
    // Something running during the wait (a timer here) cuts the sound off.
    QTimer::singleShot(100, this, [&] { PlaySnd(shortSound, QStringLiteral("S2"), false, 0); });

    QElapsedTimer clock;
    clock.start();
    PlaySnd(longSound, QStringLiteral("S2"), true, 0);

    QVERIFY2(clock.elapsed() < 1500, QByteArray::number(clock.elapsed()).constData());
}

void AudioDeviceTest::deviceOpensAtFirstSoundAndRestsWhenSilent()
{
    startEngine();
    const QString path = wav(QStringLiteral("step.wav"), 0.25f, rate / 10);
    QTest::qWait(100);
    QVERIFY(!QFile::exists(m_raw));

    PlaySnd(path, QStringLiteral("S2"), true, 0);
    QVERIFY(QFile::exists(m_raw));
    // The disk driver writes silence at the real rate while the device runs;
    // parked, the file stops growing.
    const auto isResting = [this] {
        // A new QFileInfo is made for each reading because an existing one may keep the old size.
        const qint64 before = QFileInfo(m_raw).size();
        QTest::qWait(300);
        return QFileInfo(m_raw).size() == before;
    };
    // The condition is tried again until it holds, as the device may run on for a while after the
    // sound.
    QTRY_VERIFY_WITH_TIMEOUT(isResting(), 10000);

    PlaySnd(path, QStringLiteral("S2"), true, 0);
    sound::installCommandSink(nullptr);
    // Both plays must be in the one file, 4800 frames each: waking the device may neither cut off
    // the start of the second sound nor lose the first.
    QCOMPARE(framesAt(m_raw, 0.25f), 2 * (rate / 10));
}

// No GUI is needed, but the core application is: timers and waits depend on its event loop.
QTEST_GUILESS_MAIN(AudioDeviceTest)
#include "audiodevice_test.moc"
