#pragma once

#include <sound/command.h>
#include <sound/commandsink.h>
#include <sound/mixer.h>

#include <QtGlobal>

#include <memory>

namespace sound {

class AudioDevice;
class SynthCache;

// Carries out the command strings on named aliases: each open alias is one
// voice of the mixer, so a new sound on an alias replaces the old one while
// different aliases sound together. WAV and MP3 stream through libsndfile,
// MIDI renders through FluidSynth. "play A from 0 wait" returns when the
// sound has ended, running a local event loop that holds back user input;
// without an audio device nothing is heard and it returns at once.
// GUI thread only.
class SoundEngine final : public CommandSink {
public:
    enum class Output {
        Device, // the default audio device, when one can be opened
        None,   // no device: the mixer is only pulled by whoever calls render()
    };

    explicit SoundEngine(Output output = Output::Device);
    ~SoundEngine() override;
    Q_DISABLE_COPY_MOVE(SoundEngine)

    int sendCommand(const QByteArray& command) override;

    // True while an audio device is open and running.
    bool hasDevice() const;
    Mixer& mixer() { return m_mixer; }

private:
    CommandError run(const Command& command);

    std::shared_ptr<SynthCache> m_synths;
    Mixer m_mixer;
    std::unique_ptr<AudioDevice> m_device;
};

} // namespace sound
