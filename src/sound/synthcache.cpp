#include <sound/synthcache.h>

#include <QFile>

namespace sound {

std::unique_ptr<SynthCache::Synth> SynthCache::acquire(const QString& soundFont, int sampleRate)
{
    if (m_idle && m_idle->soundFont == soundFont && m_idle->sampleRate == sampleRate) {
        std::unique_ptr<Synth> synth = std::move(m_idle);
        fluid_synth_system_reset(synth->synth.get());
        return synth;
    }
    auto synth = std::make_unique<Synth>();
    synth->settings.reset(new_fluid_settings());
    if (!synth->settings)
        return nullptr;
    fluid_settings_setnum(synth->settings.get(), "synth.sample-rate", sampleRate);
    synth->synth.reset(new_fluid_synth(synth->settings.get()));
    if (!synth->synth ||
        fluid_synth_sfload(synth->synth.get(), QFile::encodeName(soundFont).constData(), 1) ==
            FLUID_FAILED)
        return nullptr;
    synth->soundFont = soundFont;
    synth->sampleRate = sampleRate;
    return synth;
}

void SynthCache::release(std::unique_ptr<Synth> synth)
{
    if (synth)
        m_idle = std::move(synth);
}

} // namespace sound
