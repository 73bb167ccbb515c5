#include <sound/audiodevice.h>

#include <sound/mixer.h>

#include <QCoreApplication>

#include <SDL.h>

namespace sound {
namespace {

constexpr Uint16 bufferFrames = 512;

void SDLCALL pull(void* mixer, Uint8* stream, int bytes)
{
    static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                       bytes / int(Mixer::channels * sizeof(float)));
}

} // namespace

AudioDevice::AudioDevice(Mixer& mixer)
{
    // SDL would otherwise take over SIGINT and SIGTERM, which belong to Qt.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (QCoreApplication::instance())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME,
                    QCoreApplication::applicationName().toUtf8().constData());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    m_hasSubsystem = true;

    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = Mixer::channels;
    wanted.samples = bufferFrames;
    wanted.callback = pull;
    wanted.userdata = &mixer;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (m_device != 0)
        SDL_PauseAudioDevice(m_device, 0);
}

bool AudioDevice::isRunning() const
{
    return m_device != 0 && SDL_GetAudioDeviceStatus(m_device) == SDL_AUDIO_PLAYING;
}

AudioDevice::~AudioDevice()
{
    if (m_device != 0)
        SDL_CloseAudioDevice(m_device);
    if (m_hasSubsystem)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

} // namespace sound
