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

#include <memory>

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
    u32(36 + dataBytes);
    bytes.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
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
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

qint16 sampleAt(const QByteArray& wav, qsizetype index)
{
    return qFromLittleEndian<qint16>(wav.constData() + 44 + 2 * index);
}

} // namespace

Q_DECLARE_METATYPE(Recorder::Error::Kind)

class RecorderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void recordsWhatIsPlayedAtItsTimeAndTheSilenceAround();
    void fileIsValidEverySecondWithoutDevice();
    void failedWriteKeepsTheSecondsBefore();
    void refusesWhatItCannotWrite_data();
    void refusesWhatItCannotWrite();

private:
    QTemporaryDir m_dir;
};

void RecorderTest::cleanup()
{
    sound::installCommandSink(nullptr);
    qunsetenv("SDL_AUDIODRIVER");
}

void RecorderTest::recordsWhatIsPlayedAtItsTimeAndTheSilenceAround()
{
    qputenv("SDL_AUDIODRIVER", "dummy");
    const QString sound = QDir(m_dir.path()).filePath(QStringLiteral("step.wav"));
    QVERIFY(writeWav(sound, constant(0.25f, rate / 5), 2, rate));
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("heard.wav"));
    auto engine = std::make_unique<sound::SoundEngine>();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!engine->record(path));
    sound::installCommandSink(std::move(engine));

    QTest::qWait(300);
    const double playedAt = double(clock.elapsed()) / 1000;
    PlaySnd(sound, QStringLiteral("S2"), true, 0);
    // Long enough for the device to be parked for a while.
    QTest::qWait(3000);
    sound::installCommandSink(nullptr);
    const double seconds = double(clock.elapsed()) / 1000;

    const QByteArray wav = readAll(path);
    const auto dataBytes = quint32(wav.size() - 44);
    QCOMPARE(wav.left(44), expectedHeader(dataBytes));
    const qsizetype frames = dataBytes / 4;
    const double recorded = double(frames) / rate;
    QVERIFY2(recorded > seconds - 0.05 && recorded < seconds + 0.25,
             qPrintable(QStringLiteral("%1 s recorded in %2 s").arg(recorded).arg(seconds)));

    // The sound at the time it was played, whole, and silence everywhere else.
    qsizetype first = -1;
    qsizetype loud = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        const qint16 left = sampleAt(wav, 2 * i);
        const qint16 right = sampleAt(wav, 2 * i + 1);
        if (left == 0 && right == 0)
            continue;
        QCOMPARE(left, qint16(8192));
        QCOMPARE(right, qint16(8192));
        if (first < 0)
            first = i;
        ++loud;
    }
    QCOMPARE(loud, rate / 5);
    const double startedAt = double(first) / rate;
    QVERIFY2(std::abs(startedAt - playedAt) < 0.05,
             qPrintable(
                 QStringLiteral("played at %1 s, recorded at %2 s").arg(playedAt).arg(startedAt)));
}

void RecorderTest::fileIsValidEverySecondWithoutDevice()
{
    qputenv("SDL_AUDIODRIVER", "no-such-driver");
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("quiet.wav"));
    auto engine = std::make_unique<sound::SoundEngine>();
    QVERIFY(!engine->hasDevice());
    QVERIFY(!engine->record(path));

    QTest::qWait(2300);
    // Read while it records: the header already covers what is there.
    const QByteArray wav = readAll(path);
    const auto dataBytes = quint32(wav.size() - 44);
    QCOMPARE(wav.left(44), expectedHeader(dataBytes));
    const double recorded = double(dataBytes / 4) / rate;
    QVERIFY2(recorded >= 1.9 && recorded <= 2.35, qPrintable(QString::number(recorded)));
    QCOMPARE(wav.count('\0'), wav.size() - 44 + wav.left(44).count('\0'));
}

void RecorderTest::failedWriteKeepsTheSecondsBefore()
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("full.wav"));
    constexpr qint64 secondBytes = rate * 4;
    // A child whose files cannot grow past one and a half seconds of sound:
    // the second write fails part way.
    const pid_t child = fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{44 + secondBytes * 3 / 2, 44 + secondBytes * 3 / 2};
        setrlimit(RLIMIT_FSIZE, &limit);
        Recorder::Error error;
        auto recorder = Recorder::create(path, rate, &error);
        if (!recorder)
            _exit(2);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        _exit(recorder->hasEnded() ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);

    const QByteArray wav = readAll(path);
    const auto dataBytes = qFromLittleEndian<quint32>(wav.constData() + 40);
    QCOMPARE(wav.left(44), expectedHeader(dataBytes));
    QVERIFY2(qAbs(qint64(dataBytes) - secondBytes) <= secondBytes / 20,
             qPrintable(QString::number(dataBytes)));
    QVERIFY(wav.size() >= 44 + qint64(dataBytes));
}

void RecorderTest::refusesWhatItCannotWrite_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Recorder::Error::Kind>("kind");
    QTest::newRow("a folder") << QStringLiteral("folder") << Recorder::Error::NotAFile;
    QTest::newRow("a link") << QStringLiteral("link.wav") << Recorder::Error::NotAFile;
    QTest::newRow("a pipe") << QStringLiteral("pipe.wav") << Recorder::Error::NotAFile;
    QTest::newRow("inside a file")
        << QStringLiteral("plain.txt/x.wav") << Recorder::Error::CannotWrite;
}

void RecorderTest::refusesWhatItCannotWrite()
{
    QFETCH(QString, name);
    QFETCH(Recorder::Error::Kind, kind);
    const QDir dir(m_dir.path());
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    QVERIFY(writeFile(plain, "kept"));
    QVERIFY(dir.mkpath(QStringLiteral("folder")));
    QFile::link(plain, dir.filePath(QStringLiteral("link.wav")));
    ::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.wav"))).constData(), 0600);

    Recorder::Error error;
    QVERIFY(!Recorder::create(dir.filePath(name), rate, &error));
    QCOMPARE(error.kind, kind);
    QCOMPARE(error.reason.isEmpty(), kind == Recorder::Error::NotAFile);
    QCOMPARE(readAll(plain), QByteArray("kept"));
}

QTEST_GUILESS_MAIN(RecorderTest)
#include "recorder_test.moc"
