/*
 * Uses the sound engine, the tape's voice, the WAV writer and the kana reader while the libraries
 * behind them cannot be loaded, and checks that each fails through its return value and leaves an
 * error naming the file. File names and load errors belong to the whole process, and a library's
 * first use settles both. The tests therefore build on one another and rely on Qt Test running the
 * slots in the order they are declared.
 */
#include <sound/soundengine.h>
#include <sound/soundlibrary.h>
#include <sound/speech/speechsynth.h>
#include <sound/speech/tapevoice.h>
#include <sound/tape.h>
#include <sound/wavwriter.h>
#include <reading/kanareader.h>
#include <reading/mecablibrary.h>
#include <support/systemnamelibrary.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using sound::SoundEngine;
using sound::SoundLibrary;

// Every sound library is pointed at a file that does not exist (MeCab at one
// without its functions) before anything is used, so each feature meets the
// library missing as on a machine without it.
namespace {

QString missingFile(SoundLibrary library)
{
    switch (library) {
    case SoundLibrary::Sdl:
        return QStringLiteral("libminato-no-sdl.so.0");
    case SoundLibrary::SndFile:
        return QStringLiteral("libminato-no-sndfile.so.1");
    case SoundLibrary::FluidSynth:
        return QStringLiteral("libminato-no-fluidsynth.so.3");
    // Leaves the switch so that the function ends in a return whatever value it is given.
    case SoundLibrary::EspeakNg:
        break;
    }
    return QStringLiteral("libminato-no-espeak-ng.so.1");
}

// Present, but none of MeCab's functions in it.
const QString brokenMeCab = QStringLiteral("libm.so.6");

// Walked by the first and the last test; a library left out here would keep its real name and go
// unchecked.
constexpr SoundLibrary libraries[] = {SoundLibrary::Sdl, SoundLibrary::SndFile,
                                      SoundLibrary::FluidSynth, SoundLibrary::EspeakNg};

// The warning the first use of `library` must give.
void expectWarning(SoundLibrary library)
{
    // Has to come before the call that warns. Qt Test also fails the test if the message never
    // arrives, so this demands the warning as well as hiding it. The name is escaped because its
    // dots would match any character.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QRegularExpression::escape(missingFile(library))));
}

void verifyErrorNames(SoundLibrary library)
{
    const QString error = sound::libraryError(library);
    QVERIFY2(error.contains(missingFile(library)), qPrintable(error));
}

// A WAV file of 100 silent 16-bit mono frames at 8 kHz, byte by byte.
QByteArray silentWave()
{
    // Lowest byte first, as RIFF wants its numbers: le(8000, 4) gives 40 1F 00 00 in hexadecimal.
    const auto le = [](quint32 value, int bytes) {
        QByteArray out;
        for (int i = 0; i < bytes; ++i)
            out += char((value >> (8 * i)) & 0xff);
        return out;
    };
    const QByteArray data(200, '\0');
    // The RIFF size counts all that follows its own field: 36 bytes of headers and 200 of data
    // make 236. The rate of 16000 bytes a second is 8000 frames of 2 bytes.
    return "RIFF" + le(36 + data.size(), 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) +
           le(8000, 4) + le(16000, 4) + le(2, 2) + le(16, 2) + "data" + le(data.size(), 4) + data;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as a failure too. The file is closed on return, so its bytes are there
    // for the caller.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class SoundLibraryTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void missingLibraryFailsTheSound_data();
    void missingLibraryFailsTheSound();
    void missingSdlLeavesNoDevice();
    void aLibraryIsFoundWithoutLoadingIt();
    void missingEspeakLeavesTheTapeWithoutVoice();
    void brokenEspeakIsLostAtItsFirstUse();
    void missingFunctionLeavesNoReadings();
    void aLibraryIsPointedElsewhereOnlyBeforeItsFirstUse();

private:
    // Shared by all the tests: the last one still expects the path of a file that
    // brokenEspeakIsLostAtItsFirstUse put here.
    QTemporaryDir m_dir;
};

void SoundLibraryTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    reslib::install(std::make_unique<SystemNameLibrary>());
    for (const SoundLibrary library : libraries) {
        QVERIFY(sound::setLibraryFileName(library, missingFile(library)));
        QCOMPARE(sound::libraryFileName(library), missingFile(library));
        // Setting a name loads nothing, so there is no error yet.
        QVERIFY(sound::libraryError(library).isEmpty());
    }
    QVERIFY(reading::setMeCabFileName(brokenMeCab));
    QVERIFY(reading::meCabError().isEmpty());
}

void SoundLibraryTest::missingLibraryFailsTheSound_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<SoundLibrary>("library");
    QTest::newRow("WAV") << QStringLiteral("a.wav") << silentWave() << QStringLiteral("waveaudio")
                         << SoundLibrary::SndFile;
    // Format 0, one track holding only its end.
    QTest::newRow("MIDI") << QStringLiteral("a.mid")
                          << QByteArray("MThd\0\0\0\x06\0\0\0\x01\x01\xE0"
                                        "MTrk\0\0\0\x04\x00\xFF\x2F\x00",
                                        26)
                          << QStringLiteral("sequencer") << SoundLibrary::FluidSynth;
}

void SoundLibraryTest::missingLibraryFailsTheSound()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(SoundLibrary, library);
    const QString path = QDir(m_dir.path()).filePath(name);
    QVERIFY(writeFile(path, bytes));
    SoundEngine engine(SoundEngine::Output::None);
    // The warning belongs to a library's first use, so each row needs a library that no earlier
    // row or test has tried.
    expectWarning(library);
    const QString open = QStringLiteral("open \"%1\" type %2 alias a wait").arg(path, type);
    QCOMPARE(engine.sendCommand(open.toLatin1()), int(sound::CommandError::CannotOpen));
    // The failed open must not leave its alias behind.
    QCOMPARE(engine.sendCommand("play a from 0"), int(sound::CommandError::NoSuchAlias));
    verifyErrorNames(library);
}

void SoundLibraryTest::missingSdlLeavesNoDevice()
{
    // Made without Output::None, unlike the engines of the other tests, so that it tries to open a
    // device through SDL.
    SoundEngine engine;
    expectWarning(SoundLibrary::Sdl);
    QVERIFY(!engine.hasDevice());
    verifyErrorNames(SoundLibrary::Sdl);
}

void SoundLibraryTest::aLibraryIsFoundWithoutLoadingIt()
{
    const SoundLibrary espeak = SoundLibrary::EspeakNg;
    const QString fake = QDir(m_dir.path()).filePath(QStringLiteral("libminato-fake.so.1"));
    // Its content does not matter: the search looks for a file and does not open it as a library.
    QVERIFY(writeFile(fake, "not a library"));
    QVERIFY(sound::setLibraryFileName(espeak, fake));
    QCOMPARE(sound::foundLibraryPath(espeak), fake);
    // A bare name: in LD_LIBRARY_PATH, then where the C library is.
    QVERIFY(sound::setLibraryFileName(espeak, QStringLiteral("libminato-fake.so.1")));
    // The temporary folder is not on the search path yet, so the bare name finds nothing.
    QVERIFY(sound::foundLibraryPath(espeak).isEmpty());
    const QByteArray searched = qgetenv("LD_LIBRARY_PATH");
    // The first folder does not exist and must be passed over for the second.
    qputenv("LD_LIBRARY_PATH", "/nonexistent:" + QFile::encodeName(m_dir.path()));
    QCOMPARE(sound::foundLibraryPath(espeak), fake);
    // Put back before the next search, so that libm.so.6 has to be found beside the C library.
    qputenv("LD_LIBRARY_PATH", searched);
    QVERIFY(sound::setLibraryFileName(espeak, QStringLiteral("libm.so.6")));
    QVERIFY(sound::foundLibraryPath(espeak).endsWith(QStringLiteral("/libm.so.6")));
    // The next test needs espeak-ng missing again. The name can still be changed because nothing
    // has loaded the library.
    QVERIFY(sound::setLibraryFileName(espeak, missingFile(espeak)));
    QVERIFY(sound::foundLibraryPath(espeak).isEmpty());
    // Looking loaded nothing.
    QVERIFY(sound::libraryError(espeak).isEmpty());
}

void SoundLibraryTest::missingEspeakLeavesTheTapeWithoutVoice()
{
    SoundEngine engine(SoundEngine::Output::None);
    sound::Tape tape;
    // Told from the files alone: nothing is loaded for it.
    QVERIFY(!sound::TapeVoice::isInstalled());
    // No warning is announced here, as the tape gives up before it tries to load anything.
    QVERIFY(!tape.InitTape(engine));
    QVERIFY(!tape.VoiceAvailable());
    QVERIFY(sound::libraryError(SoundLibrary::EspeakNg).isEmpty());
    // Without libsndfile (already tried above) no WAV file is started.
    QString error;
    const QString wav = QDir(m_dir.path()).filePath(QStringLiteral("out.wav"));
    QVERIFY(!sound::WavWriter::create(wav, 22050, &error));
    QVERIFY2(error.contains(missingFile(SoundLibrary::SndFile)), qPrintable(error));
    // The refusal must come before the file is created, or an empty out.wav would be left.
    QVERIFY(!QFile::exists(wav));
}

// A file where espeak-ng should be, with its data beside it, that is no
// library: the voice counts as there until its first use finds it out.
void SoundLibraryTest::brokenEspeakIsLostAtItsFirstUse()
{
    const QDir dir(m_dir.path());
    const QString broken = dir.filePath(QStringLiteral("libminato-broken-espeak-ng.so.1"));
    QVERIFY(writeFile(broken, "not a library"));
    QVERIFY(dir.mkpath(QStringLiteral("espeak-ng-data")));
    // These two files beside the library are enough for the voice to count as installed, although
    // they hold no real data.
    for (const char* name : {"phontab", "ja_dict"})
        QVERIFY(writeFile(dir.filePath(QStringLiteral("espeak-ng-data/") + QLatin1String(name)),
                          "data"));
    QVERIFY(sound::setLibraryFileName(SoundLibrary::EspeakNg, broken));
    // Stands before the branch because both ways lead to the first use: sampleRate below, or the
    // tape's voice further on.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(broken)));
    if (!reading::KanaReader::isAvailable()) {
        // Without a dictionary the tape has no voice to lose. Asking for the rate still tries the
        // library, which uses up the expected message and settles the file name for the last test.
        QCOMPARE(sound::speechsynth::sampleRate(), 0);
        QSKIP("no MeCab dictionary is installed");
    }
    SoundEngine engine(SoundEngine::Output::None);
    sound::Tape tape;
    // Atomic, so that the count holds whichever thread the handler is called on.
    std::atomic<int> losses = 0;
    tape.setVoiceLostHandler([&losses] { ++losses; });
    QVERIFY(tape.InitTape(engine));
    QVERIFY(tape.VoiceAvailable());
    QVERIFY(sound::libraryError(SoundLibrary::EspeakNg).isEmpty());
    QVERIFY(writeFile(dir.filePath(QStringLiteral("1tp.csv")), "港,0,0\r\n"));
    // No row is spoken in this test: loading the announcements is what brings about the first use.
    QVERIFY(tape.LoadTapeData(m_dir.path() + QLatin1Char('/'), QStringLiteral("1")));
    // The loss is reported some time after the load returns, so it is waited for, and it must come
    // once.
    QTRY_COMPARE(losses.load(), 1);
    QVERIFY2(sound::libraryError(SoundLibrary::EspeakNg).contains(broken),
             qPrintable(sound::libraryError(SoundLibrary::EspeakNg)));
    QCOMPARE(sound::speechsynth::sampleRate(), 0);
    // The handler only counts, so the test itself takes the voice away. After that the tape must
    // be idle.
    tape.loseVoice();
    QVERIFY(!tape.VoiceAvailable());
    QCOMPARE(tape.status(), 0);
}

void SoundLibraryTest::missingFunctionLeavesNoReadings()
{
    // libm loads without trouble, so the failure comes from looking up a function. That is why the
    // error must name both the file and something beginning with mecab_.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(brokenMeCab)));
    QVERIFY(!reading::KanaReader::create());
    const QString error = reading::meCabError();
    QVERIFY2(error.contains(QStringLiteral("libm.so.6")) &&
                 error.contains(QStringLiteral("mecab_")),
             qPrintable(error));
}

void SoundLibraryTest::aLibraryIsPointedElsewhereOnlyBeforeItsFirstUse()
{
    for (const SoundLibrary library : libraries) {
        // Every library has been tried by now, and a failed try settles the name as well: the
        // change is refused and the old name stays.
        QVERIFY(!sound::setLibraryFileName(library, QStringLiteral("libSDL2-2.0.so.0")));
        // espeak-ng was last pointed at the broken file, and was tried there even if that test was
        // skipped.
        const QString expected =
            library == SoundLibrary::EspeakNg
                ? QDir(m_dir.path()).filePath(QStringLiteral("libminato-broken-espeak-ng.so.1"))
                : missingFile(library);
        QCOMPARE(sound::libraryFileName(library), expected);
    }
    QVERIFY(!reading::setMeCabFileName(QStringLiteral("libSDL2-2.0.so.0")));
    QCOMPARE(reading::meCabFileName(), brokenMeCab);
}

QTEST_GUILESS_MAIN(SoundLibraryTest)
#include "soundlibrary_test.moc"
