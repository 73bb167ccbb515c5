#include <sound/speech/tapevoice.h>

#include <sound/decoder.h>
#include <sound/libraryfunctions.h>
#include <sound/soundengine.h>
#include <sound/speech/speechsynth.h>
#include <reading/kanareader.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

namespace sound {
namespace {

// A second of speech at espeak-ng's 22050 Hz: far ahead of any device's
// buffer, and espeak-ng synthesises many times faster than it is heard.
constexpr qsizetype bufferCapacity = 22050;
// What the mixer gets while the first piece is still being synthesised:
// short, so that the device's next request starts with the speech rather
// than with a block of padding.
constexpr int waitingFrames = 32;

} // namespace

// One text being said: filled by the worker, drained by the mixer, cancelled
// from the GUI thread. The samples wait in a ring of bufferCapacity.
struct TapeVoice::Utterance {
    explicit Utterance(QString spoken) : text(std::move(spoken)) {}

    const QString text;
    std::atomic<bool> isCancelled{false};

    mutable std::mutex lock; // guards everything below
    std::condition_variable hasRoom;
    std::vector<qint16> ring; // allocated with the first samples, freed when drained
    size_t head = 0;          // the oldest sample
    size_t count = 0;
    bool isFinished = false;
    bool hasStarted = false; // the mixer took samples
    int sourceRate = 0;      // espeak-ng's, known once the worker has set it up

    // Waits for room while the ring is full; false once cancelled.
    bool append(const qint16* samples, qsizetype total)
    {
        std::unique_lock guard(lock);
        if (ring.empty())
            ring.resize(size_t(bufferCapacity));
        while (total > 0) {
            hasRoom.wait(guard, [this] { return isCancelled || count < ring.size(); });
            if (isCancelled)
                return false;
            const size_t room = ring.size() - count;
            size_t tail = (head + count) % ring.size();
            const size_t chunk = std::min(room, size_t(total));
            for (size_t i = 0; i < chunk; ++i) {
                ring[tail] = samples[i];
                tail = tail + 1 == ring.size() ? 0 : tail + 1;
            }
            count += chunk;
            samples += chunk;
            total -= qsizetype(chunk);
        }
        return true;
    }
    void cancel()
    {
        isCancelled = true;
        const std::lock_guard guard(lock);
        hasRoom.notify_all();
    }
    void setSourceRate(int rate)
    {
        const std::lock_guard guard(lock);
        sourceRate = rate;
    }
    void finish()
    {
        const std::lock_guard guard(lock);
        isFinished = true;
        if (count == 0)
            std::vector<qint16>().swap(ring);
    }
    bool finished() const
    {
        const std::lock_guard guard(lock);
        return isFinished;
    }
    qsizetype pending() const
    {
        const std::lock_guard guard(lock);
        return qsizetype(count);
    }
};

namespace {

// A stream is only ever made once SDL has loaded.
struct StreamDeleter {
    void operator()(SDL_AudioStream* stream) const { sdl()->SDL_FreeAudioStream(stream); }
};

// The mixer's side of an utterance, at the mixer's own rate: the speech is
// converted here, so that the silence handed out while the worker is behind
// never sits in a resampler's queue ahead of the first sound. The converter
// is made with the first samples, when the worker has told espeak-ng's rate.
class SpeechDecoder final : public Decoder {
public:
    SpeechDecoder(std::shared_ptr<TapeVoice::Utterance> utterance, int rate)
        : m_utterance(std::move(utterance)), m_rate(rate), m_sdl(sdl())
    {
    }

    // False when SDL is missing.
    bool isValid() const { return m_sdl != nullptr; }

    int channels() const override { return 1; }
    int sampleRate() const override { return m_rate; }

    int read(float* out, int frames) override
    {
        // A resampler holds back a few frames before it gives any out.
        for (int attempt = 0; attempt < 4; ++attempt) {
            const int got = m_stream ? m_sdl->SDL_AudioStreamGet(m_stream.get(), out,
                                                                 frames * int(sizeof(float)))
                                     : 0;
            if (got > 0)
                return got / int(sizeof(float));
            if (m_isFlushed)
                return 0;
            if (!feed())
                break;
        }
        // Behind: a moment of silence, so the next request starts with the
        // speech rather than with a block of padding.
        const int waiting = std::min(frames, waitingFrames);
        std::fill(out, out + waiting, 0.0f);
        return waiting;
    }

    // Only a start that has not been heard yet can be made again.
    bool rewind() override
    {
        const std::lock_guard guard(m_utterance->lock);
        return !m_utterance->hasStarted;
    }

private:
    // Moves what the worker has made into the converter; false when there
    // was nothing to move.
    bool feed()
    {
        TapeVoice::Utterance& utterance = *m_utterance;
        const std::lock_guard guard(utterance.lock);
        if (utterance.count == 0) {
            if (!utterance.isFinished)
                return false;
            std::vector<qint16>().swap(utterance.ring);
            if (m_stream)
                m_sdl->SDL_AudioStreamFlush(m_stream.get());
            m_isFlushed = true;
            return true;
        }
        if (!m_stream) {
            m_stream.reset(m_sdl->SDL_NewAudioStream(AUDIO_F32SYS, 1, utterance.sourceRate,
                                                     AUDIO_F32SYS, 1, m_rate));
            if (!m_stream) {
                m_isFlushed = true;
                return false;
            }
        }
        const size_t taken = std::min(utterance.count, m_input.size());
        for (size_t i = 0; i < taken; ++i) {
            m_input[i] = float(utterance.ring[utterance.head]) / 32768.0f;
            utterance.head = utterance.head + 1 == utterance.ring.size() ? 0 : utterance.head + 1;
        }
        utterance.count -= taken;
        utterance.hasStarted = true;
        utterance.hasRoom.notify_one();
        return m_sdl->SDL_AudioStreamPut(m_stream.get(), m_input.data(),
                                         int(taken * sizeof(float))) == 0;
    }

    std::shared_ptr<TapeVoice::Utterance> m_utterance;
    const int m_rate;
    const SdlFunctions* const m_sdl;
    std::unique_ptr<SDL_AudioStream, StreamDeleter> m_stream;
    std::array<float, 512> m_input{};
    bool m_isFlushed = false;
};

} // namespace

bool TapeVoice::isInstalled()
{
    return speechsynth::isInstalled() && reading::KanaReader::isAvailable();
}

bool TapeVoice::prepare()
{
    return speechsynth::sampleRate() > 0 && reading::KanaReader::isAvailable();
}

qsizetype TapeVoice::bufferedSamples()
{
    return bufferCapacity;
}

std::unique_ptr<TapeVoice> TapeVoice::create(SoundEngine& engine)
{
    if (!isInstalled())
        return nullptr;
    return std::unique_ptr<TapeVoice>(new TapeVoice(engine));
}

TapeVoice::TapeVoice(SoundEngine& engine)
    // A double quote never appears in a command's alias, so no sound can
    // take this voice's name.
    : m_engine(engine), m_voiceName(QStringLiteral("\"speech %1\"").arg(quintptr(this), 0, 16)),
      m_readings(std::make_shared<const reading::ReadingDictionary>())
{
}

void TapeVoice::startWorker()
{
    if (!m_worker.joinable())
        m_worker = std::thread([this] { run(); });
}

TapeVoice::~TapeVoice()
{
    {
        const std::lock_guard guard(m_lock);
        m_isQuitting = true;
        m_pending.reset();
    }
    if (m_current)
        m_current->cancel();
    m_wake.notify_one();
    if (m_worker.joinable())
        m_worker.join();
    m_engine.mixer().remove(m_voiceName);
}

bool TapeVoice::speak(const QString& text)
{
    stop();
    if (text.trimmed().isEmpty())
        return true;
    auto utterance = std::make_shared<Utterance>(text);
    Mixer& mixer = m_engine.mixer();
    auto decoder = std::make_unique<SpeechDecoder>(utterance, mixer.sampleRate());
    if (!decoder->isValid() || !mixer.add(m_voiceName, std::move(decoder)))
        return false;
    const auto ticket = mixer.playFromStart(m_voiceName);
    if (!ticket) {
        mixer.remove(m_voiceName);
        return false;
    }
    m_ticket = *ticket;
    m_current = utterance;
    {
        const std::lock_guard guard(m_lock);
        m_pending = std::move(utterance);
    }
    m_wake.notify_one();
    startWorker();
    return true;
}

void TapeVoice::stop()
{
    {
        const std::lock_guard guard(m_lock);
        m_pending.reset();
    }
    if (m_current) {
        m_current->cancel();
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
    // A mixer nothing pulls would hold the sound for ever.
    const bool isHeard = m_engine.isPulled() && m_engine.mixer().isPlaying(m_voiceName, m_ticket);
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

void TapeVoice::setReadings(reading::ReadingDictionary readings)
{
    auto shared = std::make_shared<const reading::ReadingDictionary>(std::move(readings));
    const std::lock_guard guard(m_lock);
    m_readings = std::move(shared);
}

void TapeVoice::setRegion(reading::namerules::Region region)
{
    const std::lock_guard guard(m_lock);
    m_region = region;
}

void TapeVoice::setLostHandler(std::function<void()> handler)
{
    m_onLost = std::move(handler);
}

qsizetype TapeVoice::pendingSamples() const
{
    return m_current ? m_current->pending() : 0;
}

void TapeVoice::prepareFor(const QString& text)
{
    {
        const std::lock_guard guard(m_lock);
        m_preparing = text;
    }
    m_wake.notify_one();
    startWorker();
}

void TapeVoice::run()
{
    for (;;) {
        std::shared_ptr<Utterance> utterance;
        std::optional<QString> preparing;
        VoiceSettings settings;
        std::shared_ptr<const reading::ReadingDictionary> readings;
        reading::namerules::Region region = reading::namerules::Region::Unknown;
        {
            std::unique_lock guard(m_lock);
            m_wake.wait(guard, [this] { return m_isQuitting || m_pending || m_preparing; });
            if (m_isQuitting)
                return;
            // A text to speak goes first: it loads the dictionary as well.
            utterance = std::exchange(m_pending, nullptr);
            if (!utterance)
                preparing = std::exchange(m_preparing, std::nullopt);
            settings = m_settings;
            readings = m_readings;
            region = m_region;
        }
        if (!m_reader && !m_isLost) {
            if (speechsynth::sampleRate() > 0)
                m_reader = reading::KanaReader::create();
            if (!m_reader) {
                m_isLost = true;
                if (m_onLost)
                    m_onLost();
            }
        }
        if (m_reader)
            m_reader->setRegion(region);
        if (preparing) {
            // MeCab maps its dictionary and reads in only what a text looks
            // up, from disk when no one has lately.
            if (m_reader)
                m_reader->reading(*preparing, *readings);
            continue;
        }
        if (m_reader && !utterance->isCancelled) {
            utterance->setSourceRate(speechsynth::sampleRate());
            speechsynth::speakAnnouncement(*m_reader, *readings, utterance->text, settings,
                                           [&utterance](const qint16* samples, qsizetype count) {
                                               return utterance->append(samples, count);
                                           });
        }
        utterance->finish();
    }
}

} // namespace sound
