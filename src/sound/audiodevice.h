#pragma once

#include <QtGlobal>

namespace sound {

class Mixer;
struct SdlFunctions;

// Hears every frame the device is handed, on the audio thread, right after
// the mixer rendered it; a recording of what is played listens here.
class DeviceListener {
public:
    virtual ~DeviceListener() = default;
    // `frames` interleaved stereo frames at AudioDevice::sampleRate.
    virtual void played(const float* frames, int count) = 0;
    // The device stops or starts taking frames (parked, resumed, lost). GUI
    // thread; never while played() runs.
    virtual void setLive(bool isLive) = 0;
};

// The one audio output, through SDL's audio subsystem only (no SDL window):
// the default device, 32-bit float stereo at Mixer's rate, with a buffer of
// about ten milliseconds so that a sound starts promptly. SDL's audio thread
// pulls the frames from the mixer. Nothing of SDL is touched until the first
// sound, so starting the program costs nothing here.
//
// While nothing sounds the device is parked: SDL keeps a paused device's
// thread waking about 94 times a second to write silence, so instead the
// callback is locked out, which blocks that thread until the next sound.
// Resuming then costs nothing, where closing would wait on the GUI thread for
// the audio thread (about 20 ms) and reopening would connect to the sound
// server again. GUI thread only, apart from the callback.
class AudioDevice final {
public:
    static constexpr int sampleRate = 48000;

    // `mixer` must run at sampleRate and outlive the device.
    explicit AudioDevice(Mixer& mixer);
    ~AudioDevice();
    Q_DISABLE_COPY_MOVE(AudioDevice)

    // Opens the device, parked, when that has not been tried yet. True while
    // it is open and not lost (a headset unplugged, the sound server gone);
    // false when none can be opened (no sound server, a headless machine,
    // SDL missing), when nothing is heard.
    bool isAvailable();

    // Lets the audio thread pull frames, opening the device first if need be.
    void resume();
    // Blocks the audio thread until the next resume().
    void park();

    // `listener` (or nullptr) hears what is played from now on; it must
    // outlive the device or be replaced first.
    void setListener(DeviceListener* listener);

private:
    static void pull(void* self, unsigned char* stream, int bytes);
    void open();
    // The listener's view of whether frames flow.
    void tellLive();

    Mixer& m_mixer;
    DeviceListener* m_listener = nullptr;
    bool m_isOpenTried = false;
    const SdlFunctions* m_sdl = nullptr; // from the first open on; null when SDL is missing
    bool m_hasSubsystem = false;
    quint32 m_device = 0;
    bool m_isParked = false;
};

} // namespace sound
