/*
 * Speaks katakana through espeak-ng and passes 16-bit samples to a sink, block by block, as they
 * are synthesised. speakAnnouncement() cuts a text into pieces, turns each into kana, has
 * synthesize() speak it and puts the piece's pause between it and the next. The espeak-ng callback
 * hands its blocks to a Synthesis, which trims the silence at both ends, so the pauses come from
 * silence() alone. A sink that returns false stops everything, and that false travels back to the
 * caller. One Espeak object holds the library's setup and the lock that synthesis runs under.
 */
#include <sound/speech/speechsynth.h>

#include <sound/libraryfunctions.h>
#include <sound/soundlibrary.h>
#include <reading/kanareader.h>
#include <reading/speechpieces.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace sound::speechsynth {
namespace {

// Short callbacks: the first samples come out after this much speech is
// synthesised.
constexpr int callbackMilliseconds = 20;
// Quieter than this counts as espeak-ng's silence.
constexpr int silenceLevel = 16;

// Lives on the stack of one synthesize() call and carries the trimming state from one callback to
// the next.
struct Synthesis {
    const Sink& sink;
    bool hasSound = false;
    bool isStopped = false;
    std::vector<qint16> quiet; // held back until a sound follows it

    // Passes on all but leading and trailing silence. With a level of 16, a first block 0, 5, 40,
    // -3, 90, 2 sends 40, -3, 90 and holds back 2. If 1, 50 follows, the held 2 goes out first,
    // then 1, 50. Returns false once the sink refuses.
    bool pass(const short* wav, int count)
    {
        const short* end = wav + count;
        const auto loud = [](short s) { return std::abs(int(s)) > silenceLevel; };
        if (!hasSound) {
            wav = std::find_if(wav, end, loud);
            if (wav == end)
                return true;
            hasSound = true;
        }
        // Searches backwards; base() turns the hit into the position just past the last loud
        // sample, or into wav when the whole block is quiet.
        const short* lastLoud =
            std::find_if(std::reverse_iterator(end), std::reverse_iterator(wav), loud).base();
        if (lastLoud != wav) {
            if (!quiet.empty() && !sink(quiet.data(), qsizetype(quiet.size())))
                return false;
            quiet.clear();
            if (!sink(wav, lastLoud - wav))
                return false;
        }
        // A pause inside the speech may span several blocks, so the quiet tail is added to what is
        // already held.
        quiet.insert(quiet.end(), lastLoud, end);
        return true;
    }
};

class Espeak final {
public:
    static Espeak& instance()
    {
        static Espeak espeak;
        return espeak;
    }

    // 0 when espeak-ng or its Japanese voice is missing; only then is
    // functions() null.
    int sampleRate() const { return m_sampleRate; }
    const EspeakFunctions* functions() const { return m_functions; }
    std::mutex& synthesis() { return m_synthesis; }

private:
    // Every early return leaves m_sampleRate at 0, which is how the rest of the code knows that
    // speech is unavailable, even when the library itself loaded.
    Espeak() : m_functions(espeak())
    {
        if (!m_functions)
            return;
        const EspeakFunctions& e = *m_functions;
        e.espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = e.espeak_ng_Initialize(&context);
        if (context)
            e.espeak_ng_ClearErrorContext(&context);
        if (status != ENS_OK)
            return;
        // In synchronous mode the callback runs before espeak_ng_Synthesize returns, which is what
        // lets user_data point to a local Synthesis.
        if (e.espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, callbackMilliseconds,
                                         nullptr) != ENS_OK)
            return;
        if (e.espeak_ng_SetVoiceByName("ja") != ENS_OK)
            return;
        e.espeak_SetSynthCallback(&Espeak::onSamples);
        m_sampleRate = e.espeak_ng_GetSampleRate();
    }

    // Runs inside espeak_ng_Synthesize; returning 1 aborts it.
    static int onSamples(short* wav, int count, espeak_EVENT* events)
    {
        auto* synthesis = events ? static_cast<Synthesis*>(events->user_data) : nullptr;
        if (!synthesis)
            return 0;
        // espeak-ng marks the end of synthesis with a null wav, which must not reach pass().
        if (wav && count > 0 && !synthesis->pass(wav, count)) {
            synthesis->isStopped = true;
            return 1;
        }
        return 0;
    }

    const EspeakFunctions* const m_functions;
    int m_sampleRate = 0;
    std::mutex m_synthesis;
};

bool silence(int milliseconds, const Sink& sink)
{
    static constexpr std::array<qint16, 1024> zeros{};
    // Multiplies before dividing to keep the precision: 250 ms at 22050 Hz gives 5512 samples,
    // sent as five blocks of 1024 and one of 392.
    qsizetype left = qsizetype(milliseconds) * sampleRate() / 1000;
    while (left > 0) {
        const qsizetype count = std::min<qsizetype>(left, zeros.size());
        if (!sink(zeros.data(), count))
            return false;
        left -= count;
    }
    return true;
}

// The data folder espeak_ng_InitializePath(nullptr) takes: one named by
// ESPEAK_DATA_PATH, else one in the home folder, else the one installed
// beside the library.
QString espeakDataFolder(const QString& libraryPath)
{
    const QString name = QStringLiteral("espeak-ng-data");
    const QByteArray chosen = qgetenv("ESPEAK_DATA_PATH");
    // The variable names the parent folder and counts only when the data folder is really inside
    // it.
    if (!chosen.isEmpty() && QFileInfo(QDir(QString::fromLocal8Bit(chosen)).filePath(name)).isDir())
        return QDir(QString::fromLocal8Bit(chosen)).filePath(name);
    const QString home = QDir(QString::fromLocal8Bit(qgetenv("HOME"))).filePath(name);
    if (QFileInfo(home).isReadable())
        return home;
    return QDir(QFileInfo(libraryPath).absolutePath()).filePath(name);
}

} // namespace

// Looks only for files, so it can be asked without loading the library; a true does not promise
// that the setup in Espeak will succeed.
bool isInstalled()
{
    const QString library = foundLibraryPath(SoundLibrary::EspeakNg);
    if (library.isEmpty())
        return false;
    const QDir data(espeakDataFolder(library));
    return QFileInfo(data.filePath(QStringLiteral("phontab"))).isFile() &&
           QFileInfo(data.filePath(QStringLiteral("ja_dict"))).isFile();
}

int sampleRate()
{
    return Espeak::instance().sampleRate();
}

bool synthesize(const QString& kana, const VoiceSettings& settings, const Sink& sink)
{
    Espeak& espeak = Espeak::instance();
    // A positive rate also guarantees that functions() is not null below.
    if (espeak.sampleRate() <= 0)
        return false;
    const QByteArray utf8 = kana.toUtf8();
    const VoiceSettings values = settings.clamped();
    Synthesis synthesis{sink, false, false, {}};
    const EspeakFunctions& e = *espeak.functions();
    // The parameters are global to the library, so the lock covers setting them as well as the
    // synthesis. The sink runs under it too and must not call synthesize(), which would deadlock.
    const std::lock_guard guard(espeak.synthesis());
    e.espeak_ng_SetParameter(espeakRATE, values.rate, 0);
    e.espeak_ng_SetParameter(espeakPITCH, values.pitch, 0);
    e.espeak_ng_SetParameter(espeakVOLUME, values.volume, 0);
    // The size takes in the terminating zero that QByteArray keeps after its data.
    const espeak_ng_STATUS status =
        e.espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0, POS_CHARACTER, 0,
                               espeakCHARS_UTF8, nullptr, &synthesis);
    // What is still in `quiet` is dropped here, which cuts the trailing silence.
    return !synthesis.isStopped && status == ENS_OK;
}

bool speakAnnouncement(const reading::KanaReader& reader,
                       const reading::ReadingDictionary& readings, const QString& text,
                       const VoiceSettings& settings, const Sink& sink)
{
    qsizetype position = 0;
    // Reads one piece ahead, with `position` moving on at each call, so the loop knows whether a
    // pause is due. A text without pieces succeeds without a sound.
    std::optional<reading::SpeechPiece> piece = reading::nextSpeechPiece(text, position);
    while (piece) {
        const QString kana = reader.reading(piece->text, readings);
        // A piece with nothing to say is skipped, but its pause is still kept.
        if (!kana.isEmpty() && !synthesize(kana, settings, sink))
            return false;
        std::optional<reading::SpeechPiece> next = reading::nextSpeechPiece(text, position);
        // The last piece needs no silence after it.
        if (next && !silence(piece->pauseMilliseconds, sink))
            return false;
        piece = std::move(next);
    }
    return true;
}

} // namespace sound::speechsynth
