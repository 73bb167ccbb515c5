#include <sound/audiodevice.h>

#include <sound/libraryfunctions.h>
#include <sound/mixer.h>

#include <QCoreApplication>

namespace sound {
namespace {

constexpr Uint16 bufferFrames = 512;

} // namespace

AudioDevice::AudioDevice(Mixer& mixer) : m_mixer(mixer) {}

void SDLCALL AudioDevice::pull(void* self, Uint8* stream, int bytes)
{
    auto& device = *static_cast<AudioDevice*>(self);
    auto* frames = reinterpret_cast<float*>(stream);
    const int count = bytes / int(Mixer::channels * sizeof(float));
    device.m_mixer.render(frames, count);
    if (device.m_listener)
        device.m_listener->played(frames, count);
}

void AudioDevice::open()
{
    m_isOpenTried = true;
    m_sdl = sdl();
    if (!m_sdl)
        return;
    // SDL would otherwise take over SIGINT and SIGTERM, which belong to Qt.
    m_sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (QCoreApplication::instance())
        m_sdl->SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME,
                           QCoreApplication::applicationName().toUtf8().constData());
    if (m_sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    m_hasSubsystem = true;

    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixer::channels;
    wanted.samples = bufferFrames;
    wanted.callback = pull;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_device = m_sdl->SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device == 0)
        return;
    // Opened paused, its thread already writing silence: park it at once.
    m_sdl->SDL_LockAudioDevice(m_device);
    m_isParked = true;
}

bool AudioDevice::isAvailable()
{
    if (!m_isOpenTried)
        open();
    const bool isOpen =
        m_device != 0 && m_sdl->SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_STOPPED;
    if (!isOpen)
        tellLive();
    return isOpen;
}

void AudioDevice::resume()
{
    if (!isAvailable() || !m_isParked)
        return;
    m_isParked = false;
    tellLive();
    m_sdl->SDL_PauseAudioDevice(m_device, 0);
    m_sdl->SDL_UnlockAudioDevice(m_device);
}

void AudioDevice::park()
{
    if (m_device == 0 || m_isParked)
        return;
    // Waits for a callback under way; the thread then blocks before the next.
    m_sdl->SDL_LockAudioDevice(m_device);
    m_sdl->SDL_PauseAudioDevice(m_device, 1);
    m_isParked = true;
    tellLive();
}

void AudioDevice::setListener(DeviceListener* listener)
{
    if (m_device != 0 && !m_isParked)
        m_sdl->SDL_LockAudioDevice(m_device);
    if (m_listener)
        m_listener->setLive(false);
    m_listener = listener;
    tellLive();
    if (m_device != 0 && !m_isParked)
        m_sdl->SDL_UnlockAudioDevice(m_device);
}

void AudioDevice::tellLive()
{
    if (m_listener)
        m_listener->setLive(m_device != 0 && !m_isParked &&
                            m_sdl->SDL_GetAudioDeviceStatus(m_device) != SDL_AUDIO_STOPPED);
}

AudioDevice::~AudioDevice()
{
    if (m_listener)
        m_listener->setLive(false);
    if (m_device != 0) {
        // Paused, the released thread writes silence until it is told to end.
        if (m_isParked)
            m_sdl->SDL_UnlockAudioDevice(m_device);
        m_sdl->SDL_CloseAudioDevice(m_device);
    }
    if (m_hasSubsystem)
        m_sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace sound
