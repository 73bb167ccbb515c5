#include <sound/soundengine.h>

#include <reslib/cp932.h>
#include <sound/audiodevice.h>
#include <sound/localwait.h>
#include <sound/mididecoder.h>
#include <sound/sndfiledecoder.h>
#include <sound/synthcache.h>

namespace sound {

SoundEngine::SoundEngine(Output output)
    : m_synths(std::make_shared<SynthCache>()), m_mixer(AudioDevice::sampleRate)
{
    if (output == Output::Device)
        m_device = std::make_unique<AudioDevice>(m_mixer);
}

SoundEngine::~SoundEngine() = default;

bool SoundEngine::hasDevice() const
{
    return m_device && m_device->isRunning();
}

int SoundEngine::sendCommand(const QByteArray& bytes)
{
    const auto text = cp932::decode(bytes);
    if (!text)
        return int(CommandError::NotCodePage932);
    const auto command = parseCommand(*text);
    if (!command)
        return int(CommandError::UnknownCommand);
    return int(run(*command));
}

CommandError SoundEngine::run(const Command& command)
{
    switch (command.verb) {
    case Command::Verb::Open: {
        if (m_mixer.contains(command.alias))
            return CommandError::AliasInUse;
        std::unique_ptr<Decoder> decoder;
        switch (command.type) {
        case DeviceType::WaveAudio:
            decoder = openSndFile(command.path, SndFileKind::Wave);
            break;
        case DeviceType::MpegVideo:
            decoder = openSndFile(command.path, SndFileKind::Any);
            break;
        case DeviceType::Sequencer:
            decoder = openMidi(command.path, m_mixer.sampleRate(), m_synths);
            break;
        }
        return m_mixer.add(command.alias, std::move(decoder)) ? CommandError::None
                                                              : CommandError::CannotOpen;
    }
    case Command::Verb::Close:
        return m_mixer.remove(command.alias) ? CommandError::None : CommandError::NoSuchAlias;
    case Command::Verb::Stop:
        return m_mixer.stop(command.alias) ? CommandError::None : CommandError::NoSuchAlias;
    case Command::Verb::Play: {
        if (!m_mixer.contains(command.alias))
            return CommandError::NoSuchAlias;
        const auto ticket = m_mixer.playFromStart(command.alias);
        if (!ticket)
            return CommandError::CannotPlay;
        // A lost device pulls nothing more, so the sound would never end.
        if (command.wait)
            waitExcludingInputWhile(
                [&] { return hasDevice() && m_mixer.isPlaying(command.alias, *ticket); });
        return CommandError::None;
    }
    }
    return CommandError::UnknownCommand;
}

} // namespace sound
