#pragma once

#include <sound/command.h>
#include <sound/commandsink.h>
#include <sound/mixer.h>
#include <sound/recorder.h>

#include <QTimer>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace sound {

class AudioDevice;
class DeviceListener;
class SynthCache;

// Carries out the command strings on named aliases: each open alias is one
// voice of the mixer, so a new sound on an alias replaces the old one while
// different aliases sound together. WAV and MP3 stream through libsndfile,
// MIDI renders through FluidSynth. "play A from 0 wait" returns when the
// sound has ended, running a local event loop that holds back user input;
// without an audio device nothing is heard and it returns at once.
// The device opens with the first sound and is parked again once nothing has
// sounded for a second or two, so an idle program costs no CPU here.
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

    // Loads a synthesizer and its soundfont in the background, so that the
    // first MIDI sound starts as promptly as the others.
    void prepareMidi();

    // True while an audio device is open (the first call opens it) and not
    // lost.
    bool hasDevice();
    Mixer& mixer() { return m_mixer; }
    // True while sounds play on as time passes: a device pulls the mixer, or
    // the recording mixes on the clock. Otherwise nothing is heard and a
    // sound would never end.
    bool isPulled();

    // `listener` (or nullptr) hears what the device plays (see AudioDevice);
    // nothing without a device. It must outlive the engine or be replaced.
    void setDeviceListener(DeviceListener* listener);

    // Records everything played from now until the engine goes into `path`
    // (see Recorder), in the device listener's place; while no device plays,
    // the recorder mixes on the clock (an engine without output records
    // silence then). The error when the file cannot be written. `onEnd` hears
    // on the GUI thread when the recording stops early.
    std::optional<Recorder::Error> record(const QString& path,
                                          std::function<void(const Recorder::End&)> onEnd = {});

    // How "play A from 0 wait" waits for its sound to end: handed a test of
    // whether it still sounds. Empty for the local event loop above; whoever
    // pulls the mixer itself (a video's renderer) mixes the time on instead.
    using PlayWait = std::function<void(const std::function<bool()>& isSounding)>;
    void setPlayWait(PlayWait wait) { m_playWait = std::move(wait); }

private:
    CommandError run(const Command& command);
    // A voice starts: the device takes frames until the mixer falls silent.
    void wake();
    void parkWhenSilent();

    std::shared_ptr<SynthCache> m_synths;
    Mixer m_mixer;
    // Goes after the device, which hands it frames.
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<AudioDevice> m_device;
    QTimer m_idleCheck;
    PlayWait m_playWait;
};

} // namespace sound
