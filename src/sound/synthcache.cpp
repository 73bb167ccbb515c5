/*
 * Lends out FluidSynth synthesizers and keeps one idle for reuse. A load begun by prepare() stays
 * in the future until acquire() collects it into the idle slot, which then serves a request for
 * the same soundfont and sample rate; another request loads its own on the calling thread.
 * release() refills the slot, and the count of those lent out keeps prepare() from loading one
 * more meanwhile.
 */
#include <sound/synthcache.h>

#include <sound/libraryfunctions.h>
#include <sound/soundfont.h>

#include <QFile>

namespace sound {

// A synthesizer is only ever made once FluidSynth has loaded.
void SynthCache::SettingsDeleter::operator()(fluid_settings_t* settings) const
{
    fluidSynth()->delete_fluid_settings(settings);
}

void SynthCache::SynthDeleter::operator()(fluid_synth_t* synth) const
{
    fluidSynth()->delete_fluid_synth(synth);
}

SynthCache::~SynthCache()
{
    if (m_loading.valid())
        m_loading.wait();
}

std::unique_ptr<SynthCache::Synth> SynthCache::load(const QString& soundFont, int sampleRate)
{
    const FluidSynthFunctions* fluid = fluidSynth();
    if (soundFont.isEmpty() || !fluid)
        return nullptr;
    auto synth = std::make_unique<Synth>();
    synth->settings.reset(fluid->new_fluid_settings());
    if (!synth->settings)
        return nullptr;
    fluid->fluid_settings_setnum(synth->settings.get(), "synth.sample-rate", sampleRate);
    synth->synth.reset(fluid->new_fluid_synth(synth->settings.get()));
    // On failure the unique_ptrs free what was made so far, the synthesizer before its settings.
    if (!synth->synth ||
        fluid->fluid_synth_sfload(synth->synth.get(), QFile::encodeName(soundFont).constData(),
                                  1) == FLUID_FAILED)
        return nullptr;
    synth->soundFont = soundFont;
    synth->sampleRate = sampleRate;
    return synth;
}

void SynthCache::prepare(int sampleRate)
{
    if (m_idle || m_lent > 0 || m_loading.valid())
        return;
    m_loading =
        std::async(std::launch::async, [sampleRate] { return load(findSoundFont(), sampleRate); });
}

std::unique_ptr<SynthCache::Synth> SynthCache::acquire(const QString& soundFont, int sampleRate)
{
    if (m_loading.valid()) {
        // get() waits for the worker and leaves the future invalid, so a later prepare() may load
        // again. The result is null when the load failed.
        auto loaded = m_loading.get();
        if (!m_idle)
            m_idle = std::move(loaded);
    }
    std::unique_ptr<Synth> synth;
    if (m_idle && m_idle->soundFont == soundFont && m_idle->sampleRate == sampleRate) {
        synth = std::move(m_idle);
        fluidSynth()->fluid_synth_system_reset(synth->synth.get());
    } else {
        synth = load(soundFont, sampleRate);
    }
    // Adds 1 or 0: a failed load is not counted, as nothing will come back for it.
    m_lent += synth != nullptr;
    return synth;
}

void SynthCache::release(std::unique_ptr<Synth> synth)
{
    if (!synth)
        return;
    --m_lent;
    // A synthesizer still idle here is destroyed: the last one returned is kept.
    m_idle = std::move(synth);
}

} // namespace sound
