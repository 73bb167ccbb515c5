/*
 * Checks the WAV files a Recorder writes, reached through SoundEngine::record with sounds from
 * PlaySnd or directly through Recorder::create. SDL_AUDIODRIVER decides whether the engine finds a
 * device, so it is set before the engine is made; without one the recorder mixes on the clock. A
 * recorded engine is handed to the command sink, and removing that sink ends the recording, after
 * which the file is read back and its header, samples and times are compared. Because real time
 * passes, times are checked against clock readings with some slack, while sample values and counts
 * are exact.
 */
#include "soundfixtures.h"

#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/recorder.h>
#include <sound/soundengine.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <atomic>
#include <cstring>
#include <memory>

#include <clocale>
#include <csignal>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fixtures;
using sound::Recorder;

namespace {

constexpr int rate = 48000;

// The 44-byte header of a 16-bit stereo PCM file at 48 kHz, built field by
// field.
QByteArray expectedHeader(quint32 dataBytes)
{
    QByteArray bytes;
    // Writes the bytes in little-endian order whatever the machine's own order is.
    const auto u32 = [&bytes](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        bytes.append(b, 4);
    };
    const auto u16 = [&bytes](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        bytes.append(b, 2);
    };
    bytes.append("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36, plus the data.
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    // Bytes per second: 48000 frames of 4 bytes, two channels of 2 bytes each, make 192000.
    u32(rate * 4);
    u16(4);
    u16(16);
    bytes.append("data");
    u32(dataBytes);
    return bytes;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, so it shows up as a wrong size or header in
    // the comparison.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint16 sampleAt(const QByteArray& wav, qsizetype index)
{
    // The index counts samples, not frames: frame i has its left sample at 2 * i and its right at
    // 2 * i + 1. The right sample of frame 3 is index 7, at byte 44 + 14 = 58.
    return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * index);
}

} // namespace

Q_DECLARE_METATYPE(Recorder::Error::Kind)

class RecorderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void recordsWhatIsPlayedAtItsTimeAndTheSilenceAround_data();
    void recordsWhatIsPlayedAtItsTimeAndTheSilenceAround();
    void waitingSoundEndsWithoutDeviceWhileRecording();
    void fileIsValidEverySecondWithoutDevice();
    void failedWriteKeepsTheSecondsBeforeAndSaysWhy();
    void refusesWhatItCannotWrite_data();
    void refusesWhatItCannotWrite();
    void writesOverOnlyWaveOrNothing_data();
    void writesOverOnlyWaveOrNothing();

private:
    QTemporaryDir m_dir;
};

void RecorderTest::cleanup()
{
    // Runs after a failed test too, so an engine that is still recording does not live on into the
    // next one.
    sound::installCommandSink(nullptr);
    // Otherwise the next test's engine would inherit this driver.
    qunsetenv("SDL_AUDIODRIVER");
}

void RecorderTest::recordsWhatIsPlayedAtItsTimeAndTheSilenceAround_data()
{
    QTest::addColumn<QByteArray>("driver");
    // SDL's dummy driver opens like a device but makes no sound, so the test runs on machines
    // without audio hardware.
    QTest::newRow("a device") << QByteArray("dummy");
    // No device: the recorder mixes on the clock.
    QTest::newRow("no device") << QByteArray("no-such-driver");
}

void RecorderTest::recordsWhatIsPlayedAtItsTimeAndTheSilenceAround()
{
    QFETCH(QByteArray, driver);
    qputenv("SDL_AUDIODRIVER", driver);
    const QString sound = QDir(m_dir.path()).filePath(QStringLiteral("step.wav"));
    // 9600 frames, which is 0.2 s.
    QVERIFY(writeWav(sound, constant(0.25f, rate / 5), 2, rate));
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("heard.wav"));
    auto engine = std::make_unique<sound::SoundEngine>();
    // The file's time 0 lies between these two readings of the clock; the
    // device opens at the first sound, which under load can take a while, so
    // the sound starts somewhere while PlaySnd runs.
    QElapsedTimer clock;
    clock.start();
    // A successful record gives a value that tests false; an error tests true.
    QVERIFY(!engine->record(path));
    const double recordReturned = double(clock.elapsed()) / 1000;
    // The engine now belongs to the sink, and installing nullptr below is what ends the recording.
    sound::installCommandSink(std::move(engine));

    QTest::qWait(300);
    const double playCalled = double(clock.elapsed()) / 1000;
    PlaySnd(sound, QStringLiteral("S2"), true, 0);
    const double playReturned = double(clock.elapsed()) / 1000;
    // Long enough for the device to be parked for a while.
    QTest::qWait(3000);
    const double stopCalled = double(clock.elapsed()) / 1000;
    // The file is complete once this returns, so it is read after it.
    sound::installCommandSink(nullptr);
    const double seconds = double(clock.elapsed()) / 1000;

    const QByteArray wav = readAll(path);
    const auto dataBytes = quint32(wav.size() - 44);
    QCOMPARE(wav.left(44), expectedHeader(dataBytes));
    const qsizetype frames = dataBytes / 4;
    const double recorded = double(frames) / rate;
    // The file covers at least the time from record's return to the stop call and at most the time
    // from the clock's start to the end of the stop. The slack on both sides takes up the size of
    // the mixing blocks and the timing.
    QVERIFY2(recorded > stopCalled - recordReturned - 0.05 && recorded < seconds + 0.25,
             qPrintable(QStringLiteral("%1 s recorded between %2 s and %3 s")
                            .arg(recorded)
                            .arg(recordReturned)
                            .arg(seconds)));

    // The sound at the time it was played, whole, and silence everywhere else.
    qsizetype first = -1;
    qsizetype loud = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        const qint16 left = sampleAt(wav, 2 * i);
        const qint16 right = sampleAt(wav, 2 * i + 1);
        if (left == 0 && right == 0)
            continue;
        // 0.25 * 32768 = 8192. A sample is either exactly this or exactly 0, so a fade, a
        // resampling or a doubled sound would fail here.
        QCOMPARE(left, qint16(8192));
        QCOMPARE(right, qint16(8192));
        if (first < 0)
            first = i;
        ++loud;
    }
    // loud counts frames, so all 9600 frames of the sound are there, none lost and none repeated.
    QCOMPARE(loud, rate / 5);
    // PlaySnd returns once the sound has ended, so it started 0.2 s before
    // that at the latest.
    const double startedAt = double(first) / rate;
    // Clock readings are turned into file time by taking off recordReturned. With playCalled at
    // 0.30 and recordReturned at 0.01, the sound may not start before 0.24 s; with playReturned at
    // 0.52 it must start before 0.37 s.
    QVERIFY2(startedAt > playCalled - recordReturned - 0.05 &&
                 startedAt < playReturned - 0.2 + 0.05,
             qPrintable(QStringLiteral("played between %1 s and %2 s, recorded at %3 s")
                            .arg(playCalled)
                            .arg(playReturned)
                            .arg(startedAt)));
}

void RecorderTest::waitingSoundEndsWithoutDeviceWhileRecording()
{
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const QString sound = QDir(m_dir.path()).filePath(QStringLiteral("chime.wav"));
    // 24000 frames, which is 0.5 s.
    QVERIFY(writeWav(sound, constant(0.25f, rate / 2), 2, rate));
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("waited.wav"));
    auto engine = std::make_unique<sound::SoundEngine>();
    // Makes sure that the unknown driver name really left the engine without a device.
    QVERIFY(!engine->hasDevice());
    QVERIFY(!engine->record(path));
    sound::installCommandSink(std::move(engine));

    // Two sounds one after the other, as a route set's sound and then its
    // announcement: the second waits for the first as it would be heard.
    QElapsedTimer clock;
    clock.start();
    // No device plays the sound, so the recorder's own mixing must carry it to its end or this
    // call would not wait the right time.
    PlaySnd(sound, QStringLiteral("S1"), true, 0);
    const qint64 waited = clock.elapsed();
    PlaySnd(sound, QStringLiteral("S2"), true, 0);
    QTest::qWait(300);
    sound::installCommandSink(nullptr);
    // The sound lasts 500 ms. 20 ms less is let through for rounding to mixing blocks, 300 ms more
    // for a busy machine.
    QVERIFY2(waited >= 480 && waited < 800, qPrintable(QString::number(waited)));

    const QByteArray wav = readAll(path);
    qsizetype loud = 0;
    for (qsizetype i = 0; i < (wav.size() - 44) / 2; ++i)
        if (sampleAt(wav, i) != 0) {
            // Had the sounds overlapped, the sum would be 16384 and not 8192.
            QCOMPARE(sampleAt(wav, i), qint16(8192));
            ++loud;
        }
    // Samples are counted here, not frames: 2 sounds * 24000 frames * 2 channels = 96000.
    QCOMPARE(loud, qsizetype(2 * rate)); // both sounds whole, on both channels
}

void RecorderTest::fileIsValidEverySecondWithoutDevice()
{
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("quiet.wav"));
    auto engine = std::make_unique<sound::SoundEngine>();
    QVERIFY(!engine->hasDevice());
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!engine->record(path));

    // Read while it records, at a moment between two writes (the file stays
    // the same for a while): the header already covers what is there.
    QByteArray wav;
    // Two equal reads 100 ms apart mean that no write fell between them. The size asked for is 44
    // + 2 * 192000 = 384044 bytes, at least two seconds of sound.
    const auto isWrittenTwice = [&] {
        const QByteArray before = readAll(path);
        QTest::qWait(100);
        wav = readAll(path);
        return wav == before && wav.size() >= 44 + 2 * rate * 4;
    };
    // Tries again until a quiet moment is found, for at most 10 s.
    QTRY_VERIFY_WITH_TIMEOUT(isWrittenTwice(), 10000);
    const double seconds = double(clock.elapsed()) / 1000;
    const auto dataBytes = quint32(wav.size() - 44);
    QCOMPARE(wav.left(44), expectedHeader(dataBytes));
    const double recorded = double(dataBytes / 4) / rate;
    // The recording may lag behind the clock but not run ahead of it.
    QVERIFY2(recorded <= seconds + 0.05,
             qPrintable(QStringLiteral("%1 s recorded in %2 s").arg(recorded).arg(seconds)));
    // Nothing was played, so each data byte must be zero: the zeros in the whole file are the data
    // bytes plus those in the header.
    QCOMPARE(wav.count('\0'), wav.size() - 44 + wav.left(44).count('\0'));
}

void RecorderTest::failedWriteKeepsTheSecondsBeforeAndSaysWhy()
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("full.wav"));
    // One second of sound is 192000 bytes.
    constexpr qint64 secondBytes = rate * 4;
    // A child whose files cannot grow past one and a half seconds of sound:
    // the second write fails part way.
    const pid_t child = fork();
    // The limit is set in the child so that it does not hold for the test process. The child
    // leaves by _exit, which skips the exit handlers and destructors it shares with the parent,
    // such as the one that removes the temporary folder.
    if (child == 0) {
        // The box's reason is Japanese whatever the locale; standard error
        // keeps the system's words.
        std::setlocale(LC_ALL, "C");
        // By default this signal kills the process at the limit. When it is ignored, the write
        // fails with an error that the recorder can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // 44 + 288000 bytes: the header and 1.5 s of sound.
        const rlimit limit{44 + secondBytes * 3 / 2, 44 + secondBytes * 3 / 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Atomic because the callback comes from another thread while this one sleeps. 0 means not
        // called, 1 called with the expected end, 2 called with something else.
        std::atomic<int> heard{0};
        Recorder::Error error;
        auto recorder =
            Recorder::create(path, rate, &error, nullptr, [&heard](const Recorder::End& end) {
                const bool isTold = end.kind == Recorder::End::CannotWrite &&
                                    end.reason == QStringLiteral("ファイルが大きすぎます") &&
                                    end.localReason == QStringLiteral("File too large") &&
                                    std::abs(end.seconds - 1.5) < 0.001;
                heard = isTold ? 1 : 2;
            });
        if (!recorder)
            _exit(2);
        // Long enough for the second write, the one that fails, to have been tried.
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        // The exit code names the failure: 1 the recorder has not ended, 2 it was not created, 3
        // it ended without a call, 5 the call had other values. 0 is success.
        _exit(!recorder->hasEnded() ? 1 : heard == 1 ? 0 : 3 + heard);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit code to read.
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    // Every whole frame that went in is kept.
    const QByteArray wav = readAll(path);
    // The data length is the last field of the header, at bytes 40 to 43.
    const auto dataBytes = qFromLittleEndian<quint32>(wav.constData() + 40);
    QCOMPARE(wav.left(44), expectedHeader(dataBytes));
    QCOMPARE(qint64(dataBytes), secondBytes * 3 / 2);
    // The header was brought up to date after the failed write, and no part of a frame follows the
    // data it counts.
    QCOMPARE(wav.size(), 44 + qint64(dataBytes));
}

void RecorderTest::refusesWhatItCannotWrite_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Recorder::Error::Kind>("kind");
    QTest::addColumn<QString>("reason"); // in Japanese whatever the locale
    QTest::newRow("a folder") << QStringLiteral("folder") << Recorder::Error::NotAFile << QString();
    QTest::newRow("a link") << QStringLiteral("link.wav") << Recorder::Error::NotAFile << QString();
    // Opening a pipe that nobody reads can block, so it has to be recognised before it is opened
    // for writing.
    QTest::newRow("a pipe") << QStringLiteral("pipe.wav") << Recorder::Error::NotAFile << QString();
    // plain.txt is an ordinary file here, used as if it were a folder. The system's reason is
    // passed on for CannotWrite; the other kinds leave it empty.
    QTest::newRow("inside a file")
        << QStringLiteral("plain.txt/x.wav") << Recorder::Error::CannotWrite
        << QStringLiteral("途中の名前がフォルダーではありません");
    QTest::newRow("in no folder") << QStringLiteral("none/x.wav") << Recorder::Error::CannotWrite
                                  << QStringLiteral("ファイルまたはフォルダーがありません");
    QTest::newRow("a fare file") << QStringLiteral("plain.txt") << Recorder::Error::NotAWave
                                 << QString();
    QTest::newRow("RIFF but no WAVE")
        << QStringLiteral("riff.avi") << Recorder::Error::NotAWave << QString();
    QTest::newRow("shorter than a header")
        << QStringLiteral("short.wav") << Recorder::Error::NotAWave << QString();
}

void RecorderTest::refusesWhatItCannotWrite()
{
    QFETCH(QString, name);
    QFETCH(Recorder::Error::Kind, kind);
    QFETCH(QString, reason);
    const QDir dir(m_dir.path());
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    QVERIFY(writeFile(plain, "kept"));
    // A valid RIFF start with another form type. The length is given because of the zero bytes
    // inside.
    const QByteArray avi("RIFF\x10\0\0\0AVI LIST\4\0\0\0", 20);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("riff.avi")), avi));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("short.wav")), "RIFF"));
    QVERIFY(dir.mkpath(QStringLiteral("folder")));
    // The link points to plain.txt, so the check of that file below also shows that nothing was
    // written through the link. The folder is shared by the rows, and from the second row on the
    // link and the pipe already exist.
    QFile::link(plain, dir.filePath(QStringLiteral("link.wav")));
    ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.wav"))).constData(), 0600);

    Recorder::Error error;
    QVERIFY(!Recorder::create(dir.filePath(name), rate, &error));
    QCOMPARE(error.kind, kind);
    QCOMPARE(error.reason, reason);
    // The system's own words come with CannotWrite and with no other kind.
    QCOMPARE(error.localReason.isEmpty(), kind != Recorder::Error::CannotWrite);
    // Refusing must not touch what is there: the three files keep their bytes in each row,
    // whichever name was tried.
    QCOMPARE(readAll(plain), QByteArray("kept"));
    QCOMPARE(readAll(dir.filePath(QStringLiteral("riff.avi"))), avi);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("short.wav"))), QByteArray("RIFF"));
}

void RecorderTest::writesOverOnlyWaveOrNothing_data()
{
    QTest::addColumn<QByteArray>("before"); // empty: no file
    QTest::newRow("no file") << QByteArray();
    // Empty but not null, which is how it differs from the row above: a file is made, with no
    // bytes in it.
    QTest::newRow("an empty file") << QByteArray("");
    QTest::newRow("an old recording") << expectedHeader(8) + QByteArray(8, '\x7f');
}

void RecorderTest::writesOverOnlyWaveOrNothing()
{
    QFETCH(QByteArray, before);
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("again.wav"));
    // The rows share one folder, so the file of the row before is removed first.
    QFile::remove(path);
    if (!before.isNull())
        QVERIFY(writeFile(path, before));
    Recorder::Error error;
    // The recorder is not kept, so the file is read after it has gone.
    QVERIFY(Recorder::create(path, rate, &error));
    QCOMPARE(readAll(path).left(44), expectedHeader(readAll(path).size() - 44));
}

// The class is defined in this source file, so its moc output is included after it.
QTEST_GUILESS_MAIN(RecorderTest)
#include "recorder_test.moc"
