#pragma once

#include <QString>
#include <QtGlobal>

#include <fluidsynth.h>

#include <future>
#include <memory>

namespace sound {

// FluidSynth synthesizers with a soundfont loaded. Loading a General MIDI
// soundfont takes from tens of milliseconds to a second, too long to repeat
// each time a MIDI sound is opened on the GUI thread, so one idle synthesizer
// is kept for the next MIDI sound, and the first can be loaded beforehand on
// a worker thread. GUI thread only (the worker touches only what it loads).
class SynthCache final {
public:
    struct SettingsDeleter {
        void operator()(fluid_settings_t* settings) const;
    };
    struct SynthDeleter {
        void operator()(fluid_synth_t* synth) const;
    };

    struct Synth {
        // Declared first so that it goes last: the synthesizer refers to it.
        std::unique_ptr<fluid_settings_t, SettingsDeleter> settings;
        std::unique_ptr<fluid_synth_t, SynthDeleter> synth;
        QString soundFont;
        int sampleRate = 0;
    };

    SynthCache() = default;
    // Waits for a load under way.
    ~SynthCache();
    Q_DISABLE_COPY_MOVE(SynthCache)

    // Starts loading a synthesizer at `sampleRate` with the soundfont
    // findSoundFont() gives, on a worker thread, unless one is idle, lent
    // out or being loaded already.
    void prepare(int sampleRate);

    // A synthesizer at `sampleRate` with `soundFont` loaded, in its power-on
    // state; nullptr when the soundfont cannot be loaded or FluidSynth is
    // missing. A load under way is waited for and used when it matches.
    std::unique_ptr<Synth> acquire(const QString& soundFont, int sampleRate);

    // Takes back a synthesizer that is no longer played.
    void release(std::unique_ptr<Synth> synth);

private:
    static std::unique_ptr<Synth> load(const QString& soundFont, int sampleRate);

    std::unique_ptr<Synth> m_idle;
    std::future<std::unique_ptr<Synth>> m_loading;
    int m_lent = 0;
};

} // namespace sound
