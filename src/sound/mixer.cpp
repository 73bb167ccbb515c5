/*
 * Mixes named voices into one stereo float buffer. In render(), each playing voice pulls frames
 * from its decoder through an SDL stream that converts them to the mixer's format, and adds them
 * to the shared buffer, which is clipped at the end. The control methods find a voice by name and
 * change its flags under m_lock, which render() holds while mixing. A voice ends by itself once
 * its decoder is finished and its stream is empty; playFromStart() revives it.
 */
#include <sound/mixer.h>

#include <sound/libraryfunctions.h>

#include <algorithm>
#include <vector>

namespace sound {
namespace {

// Frames mixed per pass and decoded per read; both small, so a pass is quick.
constexpr int blockFrames = 1024;

} // namespace

struct Mixer::Voice {
    // A stream is only ever made once SDL has loaded.
    struct StreamDeleter {
        void operator()(SDL_AudioStream* stream) const { sdl()->SDL_FreeAudioStream(stream); }
    };

    std::unique_ptr<Decoder> decoder;
    std::unique_ptr<SDL_AudioStream, StreamDeleter> stream;
    std::vector<float> decoded;
    std::vector<float> converted;
    bool isPlaying = false;
    bool isSourceDone = false;
    quint64 ticket = 0;

    // Adds up to `frames` frames of this voice into `mix`.
    void mixInto(const SdlFunctions& sdl, float* mix, int frames)
    {
        // SDL counts in bytes: a full block is 1024 * 2 * 4 = 8192. `frames` must not exceed
        // blockFrames, the size `converted` was made for.
        const int wanted = frames * channels * int(sizeof(float));
        const int sourceChannels = decoder->channels();
        while (!isSourceDone && sdl.SDL_AudioStreamAvailable(stream.get()) < wanted) {
            const int got = decoder->read(decoded.data(), blockFrames);
            // A read of 0 ends the source until the next playFromStart(), so a decoder cannot use
            // it to say that data will come later.
            if (got <= 0 ||
                sdl.SDL_AudioStreamPut(stream.get(), decoded.data(),
                                       got * sourceChannels * int(sizeof(float))) != 0) {
                isSourceDone = true;
                // The converter may hold back samples while it waits for more input; without the
                // flush the end of the sound would be lost.
                sdl.SDL_AudioStreamFlush(stream.get());
            }
        }
        const int bytes =
            std::max(sdl.SDL_AudioStreamGet(stream.get(), converted.data(), wanted), 0);
        // At the end of a sound this can be less than was wanted; the rest of the block keeps what
        // other voices put there, or silence.
        const int samples = bytes / int(sizeof(float));
        for (int i = 0; i < samples; ++i)
            mix[i] += converted[size_t(i)];
        if (isSourceDone && sdl.SDL_AudioStreamAvailable(stream.get()) == 0)
            isPlaying = false;
    }
};

Mixer::Mixer(int sampleRate) : m_sampleRate(sampleRate) {}

Mixer::~Mixer() = default;

bool Mixer::add(const QString& name, std::unique_ptr<Decoder> decoder)
{
    if (!decoder || contains(name))
        return false;
    const SdlFunctions* sdl = sound::sdl();
    if (!sdl)
        return false;
    auto voice = std::make_unique<Voice>();
    voice->stream.reset(sdl->SDL_NewAudioStream(AUDIO_F32SYS, Uint8(decoder->channels()),
                                                decoder->sampleRate(), AUDIO_F32SYS, channels,
                                                m_sampleRate));
    if (!voice->stream)
        return false;
    voice->decoded.resize(size_t(blockFrames) * size_t(decoder->channels()));
    voice->converted.resize(size_t(blockFrames) * channels);
    voice->decoder = std::move(decoder);
    const std::lock_guard lock(m_lock);
    // The lock was free while the stream was made, so emplace checks the name again and its answer
    // counts.
    return m_voices.emplace(name, std::move(voice)).second;
}

bool Mixer::remove(const QString& name)
{
    std::unique_ptr<Voice> gone; // destroyed after the lock is released
    {
        const std::lock_guard lock(m_lock);
        const auto it = m_voices.find(name);
        if (it == m_voices.end())
            return false;
        gone = std::move(it->second);
        m_voices.erase(it);
    }
    return true;
}

bool Mixer::contains(const QString& name) const
{
    const std::lock_guard lock(m_lock);
    return m_voices.count(name) != 0;
}

bool Mixer::stop(const QString& name)
{
    const std::lock_guard lock(m_lock);
    const auto it = m_voices.find(name);
    if (it == m_voices.end())
        return false;
    it->second->isPlaying = false;
    return true;
}

std::optional<quint64> Mixer::playFromStart(const QString& name)
{
    // The listener runs with m_lock free, as the mutex is not recursive and a listener that calls
    // back into the mixer would deadlock. The voice is therefore looked up afresh below.
    if (m_startListener && contains(name))
        m_startListener();
    const std::lock_guard lock(m_lock);
    const auto it = m_voices.find(name);
    if (it == m_voices.end())
        return std::nullopt;
    Voice& voice = *it->second;
    // Cleared first, so a failed rewind leaves the voice stopped. Emptying the stream drops
    // converted sound left from the previous run.
    voice.isPlaying = false;
    sdl()->SDL_AudioStreamClear(voice.stream.get());
    if (!voice.decoder->rewind())
        return std::nullopt;
    voice.isSourceDone = false;
    voice.isPlaying = true;
    // Tickets are counted across all voices from 1, so a voice removed and added again under its
    // old name never matches an earlier start.
    voice.ticket = ++m_lastTicket;
    return voice.ticket;
}

bool Mixer::isPlaying(const QString& name, quint64 ticket) const
{
    const std::lock_guard lock(m_lock);
    const auto it = m_voices.find(name);
    return it != m_voices.end() && it->second->isPlaying && it->second->ticket == ticket;
}

bool Mixer::isAnyPlaying() const
{
    const std::lock_guard lock(m_lock);
    return std::any_of(m_voices.begin(), m_voices.end(),
                       [](const auto& entry) { return entry.second->isPlaying; });
}

void Mixer::setStartListener(std::function<void()> listener)
{
    m_startListener = std::move(listener);
}

void Mixer::render(float* out, int frames)
{
    std::fill(out, out + qsizetype(frames) * channels, 0.0f);
    const std::lock_guard lock(m_lock);
    // Only a voice added once SDL loaded can be playing.
    const SdlFunctions* const sdl = m_voices.empty() ? nullptr : sound::sdl();
    // For 2500 frames the passes are 1024, 1024 and 452.
    for (int done = 0; done < frames; done += blockFrames) {
        float* mix = out + qsizetype(done) * channels;
        const int block = std::min(blockFrames, frames - done);
        for (auto& [name, voice] : m_voices)
            if (voice->isPlaying)
                voice->mixInto(*sdl, mix, block);
    }
    // Clipping waits until all voices are added: 0.8 + 0.7 - 0.6 gives 0.9, where clipping after
    // each voice would give 0.4.
    for (float* sample = out; sample != out + qsizetype(frames) * channels; ++sample)
        *sample = std::clamp(*sample, -1.0f, 1.0f);
}

} // namespace sound
