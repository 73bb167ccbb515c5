#pragma once

#include <QtGlobal>

namespace sound {

class Mixer;

// The one audio output, through SDL's audio subsystem only (no SDL window):
// the default device, 32-bit float stereo at Mixer's rate, with a buffer of
// about ten milliseconds so that a sound starts promptly. SDL's audio thread
// pulls the frames from the mixer. When no device can be opened (no sound
// server, a headless machine) isRunning() is false and nothing is heard.
class AudioDevice final {
public:
    static constexpr int sampleRate = 48000;

    // `mixer` must run at sampleRate and outlive the device.
    explicit AudioDevice(Mixer& mixer);
    ~AudioDevice();
    Q_DISABLE_COPY_MOVE(AudioDevice)

    // True while SDL runs the device; false once it has been lost (a headset
    // unplugged, the sound server gone), when nothing is pulled any more.
    bool isRunning() const;

private:
    bool m_hasSubsystem = false;
    quint32 m_device = 0;
};

} // namespace sound
