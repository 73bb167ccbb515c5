/*
 * Speaks text without making the caller wait for synthesis. speak() gives one utterance to two
 * parties: the mixer, wrapped in a decoder, and the worker thread, through a single pending slot.
 * The worker turns the text into kana and has espeak-ng append samples to the utterance while the
 * mixer reads from its front. Shared ownership keeps the utterance alive until its last user lets
 * go, so cancelling sets a flag and leaves the worker to notice it.
 */
#include <sound/tapevoice.h>

#include <sound/decoder.h>
#include <sound/kanareader.h>
#include <sound/soundengine.h>

#include <espeak-ng/espeak_ng.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace sound {

// One text being said: filled by the worker, played by the mixer, cancelled
// from the GUI thread.
struct TapeVoice::Utterance {
    explicit Utterance(QString spoken) : text(std::move(spoken)) {}

    const QString text;
    // Read by the worker without the lock, hence atomic. It goes only from false to true, so a
    // cancelled utterance never comes back to life.
    std::atomic<bool> isCancelled{false};

    mutable std::mutex lock; // guards the two below
    std::vector<qint16> samples;
    bool isFinished = false;

    void append(const short* wav, int count)
    {
        // The insert may move the whole buffer, so a reader must hold the same lock for as long as
        // it uses the samples.
        const std::lock_guard guard(lock);
        samples.insert(samples.end(), wav, wav + count);
    }
    void finish()
    {
        const std::lock_guard guard(lock);
        isFinished = true;
    }
    bool finished() const
    {
        const std::lock_guard guard(lock);
        return isFinished;
    }
};

namespace {

// Length of the sound buffer asked of espeak-ng. At 22050 Hz, for example, it would hold 2205
// samples. Cancellation is noticed only when a callback comes.
constexpr int callbackMilliseconds = 100;

// espeak-ng keeps its state in globals of the library, so it is set up once
// for the process and all synthesis is serialised here. It is never shut
// down: espeak-ng 1.51 hangs in espeak_ng_Terminate once it has been
// initialised a second time, and the process's end frees it anyway.
class Espeak final {
public:
    static Espeak& instance()
    {
        static Espeak espeak;
        return espeak;
    }

    // 0 when espeak-ng or its Japanese voice is missing.
    int sampleRate() const { return m_sampleRate; }
    std::mutex& synthesis() { return m_synthesis; }

private:
    // Each early return leaves the sample rate at 0, which create() takes as "no voice". The rate
    // is therefore set last, after every step has succeeded.
    Espeak()
    {
        espeak_ng_InitializePath(nullptr);
        espeak_ng_ERROR_CONTEXT context = nullptr;
        const espeak_ng_STATUS status = espeak_ng_Initialize(&context);
        if (context)
            espeak_ng_ClearErrorContext(&context);
        if (status != ENS_OK)
            return;
        // Synchronous output makes espeak_ng_Synthesize return only after its callbacks are done.
        // run() relies on this when it passes a raw pointer and calls finish() afterwards.
        if (espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, callbackMilliseconds, nullptr) !=
            ENS_OK)
            return;
        if (espeak_ng_SetVoiceByName("ja") != ENS_OK)
            return;
        espeak_SetSynthCallback(&Espeak::onSamples);
        m_sampleRate = espeak_ng_GetSampleRate();
    }

    // Runs inside espeak_ng_Synthesize on the worker; returning 1 aborts.
    static int onSamples(short* wav, int count, espeak_EVENT* events)
    {
        auto* utterance = events ? static_cast<TapeVoice::Utterance*>(events->user_data) : nullptr;
        if (!utterance)
            return 0;
        if (utterance->isCancelled.load())
            return 1;
        // espeak-ng marks the end of synthesis with a null wav, which carries nothing to append.
        if (wav && count > 0)
            utterance->append(wav, count);
        return 0;
    }

    int m_sampleRate = 0;
    std::mutex m_synthesis;
};

// The mixer's side of an utterance. While the worker is behind, it plays
// silence rather than ending the voice.
class SpeechDecoder final : public Decoder {
public:
    SpeechDecoder(std::shared_ptr<const TapeVoice::Utterance> utterance, int sampleRate)
        : m_utterance(std::move(utterance)), m_sampleRate(sampleRate)
    {
    }

    int channels() const override { return 1; }
    int sampleRate() const override { return m_sampleRate; }

    int read(float* out, int frames) override
    {
        const std::lock_guard guard(m_utterance->lock);
        const std::vector<qint16>& samples = m_utterance->samples;
        // Cannot wrap below zero: the position advances by at most what is available, and samples
        // only grow.
        const size_t available = samples.size() - m_position;
        if (available == 0) {
            // Asked only once the buffer is drained, so the tail of a finished utterance is still
            // played.
            if (m_utterance->isFinished)
                return 0;
            std::fill(out, out + frames, 0.0f);
            return frames;
        }
        // With 300 samples left and 512 frames wanted, this returns 300. The next call gives 0 if
        // the worker has finished, or a block of silence if it has not.
        const size_t count = std::min(available, size_t(frames));
        // Scales to -1.0 up to just under 1.0: -32768 becomes -1.0 and 16384 becomes 0.5.
        for (size_t i = 0; i < count; ++i)
            out[i] = float(samples[m_position + i]) / 32768.0f;
        m_position += count;
        return int(count);
    }

    bool rewind() override
    {
        // Enough for a full replay, because played samples are never dropped from the buffer.
        m_position = 0;
        return true;
    }

private:
    std::shared_ptr<const TapeVoice::Utterance> m_utterance;
    const int m_sampleRate;
    size_t m_position = 0;
};

} // namespace

VoiceSettings VoiceSettings::clamped() const
{
    VoiceSettings result;
    result.rate = std::clamp(rate, minimumRate, maximumRate);
    result.pitch = std::clamp(pitch, minimumPitch, maximumPitch);
    result.volume = std::clamp(volume, minimumVolume, maximumVolume);
    return result;
}

std::unique_ptr<TapeVoice> TapeVoice::create(SoundEngine& engine)
{
    if (Espeak::instance().sampleRate() <= 0)
        return nullptr;
    auto reader = KanaReader::create();
    if (!reader)
        return nullptr;
    return std::unique_ptr<TapeVoice>(new TapeVoice(engine, std::move(reader)));
}

TapeVoice::TapeVoice(SoundEngine& engine, std::unique_ptr<KanaReader> reader)
    // A double quote never appears in a command's alias, so no sound can
    // take this voice's name.
    : m_engine(engine), m_voiceName(QStringLiteral("\"speech %1\"").arg(quintptr(this), 0, 16)),
      m_reader(std::move(reader)), m_worker([this] { run(); })
{
}

// The flag is set under the lock so that the worker cannot miss it between testing its condition
// and going to sleep. Cancelling the current utterance cuts a running synthesis short, which keeps
// the join brief.
TapeVoice::~TapeVoice()
{
    {
        const std::lock_guard guard(m_lock);
        m_isQuitting = true;
        m_pending.reset();
    }
    if (m_current)
        m_current->isCancelled = true;
    m_wake.notify_one();
    m_worker.join();
    m_engine.mixer().remove(m_voiceName);
}

bool TapeVoice::speak(const QString& text)
{
    // Also frees the voice name, which the add() below uses again.
    stop();
    if (text.trimmed().isEmpty())
        return true;
    auto utterance = std::make_shared<Utterance>(text);
    Mixer& mixer = m_engine.mixer();
    // The mixer gets the utterance before the worker does. It plays silence until samples arrive,
    // and if it refuses, nothing is synthesised.
    if (!mixer.add(m_voiceName,
                   std::make_unique<SpeechDecoder>(utterance, Espeak::instance().sampleRate())))
        return false;
    const auto ticket = mixer.playFromStart(m_voiceName);
    if (!ticket) {
        mixer.remove(m_voiceName);
        return false;
    }
    m_ticket = *ticket;
    // Copied before the move below, which leaves the local pointer empty.
    m_current = utterance;
    {
        const std::lock_guard guard(m_lock);
        m_pending = std::move(utterance);
    }
    m_wake.notify_one();
    return true;
}

void TapeVoice::stop()
{
    {
        const std::lock_guard guard(m_lock);
        m_pending.reset();
    }
    if (m_current) {
        // The worker may still be synthesising this utterance. It holds its own reference, so
        // dropping ours here is fine and makes status() Idle at once.
        m_current->isCancelled = true;
        m_current.reset();
    }
    m_engine.mixer().remove(m_voiceName);
}

TapeVoice::Status TapeVoice::status() const
{
    if (!m_current)
        return Idle;
    if (!m_current->finished())
        return Speaking;
    // A mixer no device pulls would hold the sound for ever.
    const bool isHeard = m_engine.hasDevice() && m_engine.mixer().isPlaying(m_voiceName, m_ticket);
    return isHeard ? Speaking : Idle;
}

VoiceSettings TapeVoice::settings() const
{
    const std::lock_guard guard(m_lock);
    return m_settings;
}

void TapeVoice::setSettings(const VoiceSettings& settings)
{
    const std::lock_guard guard(m_lock);
    m_settings = settings.clamped();
}

void TapeVoice::run()
{
    for (;;) {
        std::shared_ptr<Utterance> utterance;
        VoiceSettings settings;
        {
            std::unique_lock guard(m_lock);
            // The condition covers both spurious wake-ups and a notify sent while the worker was
            // busy with an earlier text.
            m_wake.wait(guard, [this] { return m_isQuitting || m_pending; });
            if (m_isQuitting)
                return;
            // Emptying the slot makes the next wait block. The lock is released before the slow
            // work, so speak() and stop() are not held up by it.
            utterance = std::exchange(m_pending, nullptr);
            settings = m_settings;
        }
        if (!utterance->isCancelled) {
            const QByteArray kana = m_reader->reading(utterance->text).toUtf8();
            Espeak& espeak = Espeak::instance();
            const std::lock_guard guard(espeak.synthesis());
            // These settings are global to the library and another TapeVoice may have changed
            // them, so they are set again for each text under the synthesis lock.
            espeak_ng_SetVoiceByName("ja");
            espeak_ng_SetParameter(espeakRATE, settings.rate, 0);
            espeak_ng_SetParameter(espeakPITCH, settings.pitch, 0);
            espeak_ng_SetParameter(espeakVOLUME, settings.volume, 0);
            // The extra byte is the terminating zero: a single katakana takes 3 bytes in UTF-8, so
            // 4 are passed.
            espeak_ng_Synthesize(kana.constData(), size_t(kana.size()) + 1, 0, POS_CHARACTER, 0,
                                 espeakCHARS_UTF8, nullptr, utterance.get());
        }
        // Reached for cancelled texts and failed synthesis too. Without it the decoder would play
        // silence for ever and status() would stay Speaking.
        utterance->finish();
    }
}

} // namespace sound
