/*
 * Renders a MIDI file held in memory to stereo float frames, on a FluidSynth synthesizer borrowed
 * from a SynthCache. openMidi() checks the file, acquires the synthesizer and starts a player on
 * it; read() then renders block by block, and rewind() runs start() again with a new player. The
 * destructor hands the synthesizer back for the next song.
 */
#include <sound/mididecoder.h>

#include <sound/libraryfunctions.h>
#include <sound/soundfont.h>
#include <sound/synthcache.h>

#include <QFile>

namespace sound {
namespace {

constexpr qint64 maxMidiBytes = 4 * 1024 * 1024;
// Notes still sounding when the last event has played ring out this long at most.
constexpr int maxTailSeconds = 3;

// A player is only ever made once FluidSynth has loaded.
struct PlayerDeleter {
    void operator()(fluid_player_t* player) const
    {
        const FluidSynthFunctions& fluid = *fluidSynth();
        fluid.fluid_player_stop(player);
        fluid.delete_fluid_player(player);
    }
};
using PlayerPtr = std::unique_ptr<fluid_player_t, PlayerDeleter>;

class MidiDecoder final : public Decoder {
public:
    MidiDecoder(QByteArray song, std::unique_ptr<SynthCache::Synth> synth,
                std::weak_ptr<SynthCache> synths)
        : m_fluid(*fluidSynth()), m_song(std::move(song)), m_synth(std::move(synth)),
          m_synths(std::move(synths))
    {
    }

    ~MidiDecoder() override
    {
        // The player works on the synthesizer, so it must be gone before another decoder can
        // acquire that synthesizer. If the cache no longer exists, m_synth is simply destroyed
        // with this object.
        m_player.reset();
        if (const auto synths = m_synths.lock())
            synths->release(std::move(m_synth));
    }

    Q_DISABLE_COPY_MOVE(MidiDecoder)

    bool start()
    {
        // The old player goes before the reset, so it cannot add notes afterwards; the reset
        // clears notes and controller settings left by an earlier run or song.
        m_player.reset();
        m_fluid.fluid_synth_system_reset(m_synth->synth.get());
        m_tail = 0;
        m_player.reset(m_fluid.new_fluid_player(m_synth->synth.get()));
        return m_player &&
               m_fluid.fluid_player_add_mem(m_player.get(), m_song.constData(),
                                            static_cast<size_t>(m_song.size())) == FLUID_OK &&
               m_fluid.fluid_player_play(m_player.get()) == FLUID_OK;
    }

    int channels() const override { return 2; }
    int sampleRate() const override { return m_synth->sampleRate; }

    int read(float* out, int frames) override
    {
        if (!m_player)
            return 0;
        fluid_synth_t* synth = m_synth->synth.get();
        if (m_fluid.fluid_player_get_status(m_player.get()) == FLUID_PLAYER_DONE) {
            // The limit is checked before the block is added, so the tail can run over by part of
            // a block: at 44100 Hz it is 132300 frames, and reads of 1024 stop after 130 of them,
            // at 133120.
            if (m_fluid.fluid_synth_get_active_voice_count(synth) == 0 ||
                m_tail >= qint64(maxTailSeconds) * m_synth->sampleRate)
                return 0;
            m_tail += frames;
        }
        // Left starts at offset 0 and right at offset 1, both with step 2, which interleaves them
        // in one buffer.
        if (m_fluid.fluid_synth_write_float(synth, frames, out, 0, 2, out, 1, 2) != FLUID_OK)
            return 0;
        return frames;
    }

    bool rewind() override { return start(); }

private:
    const FluidSynthFunctions& m_fluid; // loaded: the synthesizer was made with it
    QByteArray m_song;
    std::unique_ptr<SynthCache::Synth> m_synth;
    std::weak_ptr<SynthCache> m_synths;
    PlayerPtr m_player;
    qint64 m_tail = 0;
};

} // namespace

std::unique_ptr<Decoder> openMidi(const QString& path, int sampleRate,
                                  const std::shared_ptr<SynthCache>& synths)
{
    QFile file(path);
    if (!synths || !file.open(QIODevice::ReadOnly) || file.size() > maxMidiBytes)
        return nullptr;
    QByteArray song = file.readAll();
    if (!song.startsWith("MThd"))
        return nullptr;
    const QString soundFont = findSoundFont();
    if (soundFont.isEmpty())
        return nullptr;
    auto synth = synths->acquire(soundFont, sampleRate);
    if (!synth)
        return nullptr;
    auto decoder = std::make_unique<MidiDecoder>(std::move(song), std::move(synth), synths);
    // On failure the decoder's destructor still returns the synthesizer to the cache.
    if (!decoder->start())
        return nullptr;
    return decoder;
}

} // namespace sound
