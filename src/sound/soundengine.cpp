/*
 * Carries out command strings on the mixer's voices and keeps the audio device running only while
 * something sounds. sendCommand() decodes and parses the bytes, run() acts on the alias they name,
 * and the CommandError goes back as an int. A starting voice reaches wake(), which resumes the
 * device and starts a timer whose ticks park the device again once the mixer is silent. A
 * recorder, when there is one, sits in the device's listener slot and also keeps sounds moving
 * while the device is lost.
 */
#include <sound/soundengine.h>

#include <reslib/cp932.h>
#include <reslib/localwait.h>
#include <sound/audiodevice.h>
#include <sound/mididecoder.h>
#include <sound/sndfiledecoder.h>
#include <sound/synthcache.h>

namespace sound {
namespace {

// How long the device keeps running after the last sound, at the least; the
// tail of the last sound in the device's buffer is out well before.
constexpr int idleCheckMilliseconds = 1000;

} // namespace

SoundEngine::SoundEngine(Output output)
    : m_synths(std::make_shared<SynthCache>()), m_mixer(AudioDevice::sampleRate)
{
    // Only with a device is the start listener set, so wake() and parkWhenSilent() may use
    // m_device without a null check.
    if (output == Output::Device) {
        m_device = std::make_unique<AudioDevice>(m_mixer);
        m_mixer.setStartListener([this] { wake(); });
    }
    m_idleCheck.setInterval(idleCheckMilliseconds);
    QObject::connect(&m_idleCheck, &QTimer::timeout, [this] { parkWhenSilent(); });
}

// Defined here because the header only forward-declares AudioDevice, which unique_ptr must see
// whole to delete. Members go in reverse order, so the device is gone before the recorder and the
// mixer it refers to.
SoundEngine::~SoundEngine() = default;

void SoundEngine::prepareMidi()
{
    m_synths->prepare(m_mixer.sampleRate());
}

bool SoundEngine::hasDevice()
{
    return m_device && m_device->isAvailable();
}

void SoundEngine::setDeviceListener(DeviceListener* listener)
{
    if (m_device)
        m_device->setListener(listener);
}

std::optional<Recorder::Error> SoundEngine::record(const QString& path,
                                                   std::function<void(const Recorder::End&)> onEnd)
{
    Recorder::Error error;
    // Handed over to the GUI thread; dropped with the engine's timer.
    auto toGui = [context = &m_idleCheck, onEnd = std::move(onEnd)](const Recorder::End& end) {
        if (onEnd)
            QMetaObject::invokeMethod(
                context, [onEnd, end] { onEnd(end); }, Qt::QueuedConnection);
    };
    // On failure the function returns before touching the listener or m_recorder, so a recording
    // already under way goes on.
    auto recorder = Recorder::create(path, m_mixer.sampleRate(), &error,
                                     m_device ? &m_mixer : nullptr, std::move(toGui));
    if (!recorder)
        return error;
    // The device must point to the new recorder before the assignment below destroys the old one.
    setDeviceListener(recorder.get());
    m_recorder = std::move(recorder);
    return std::nullopt;
}

bool SoundEngine::isPulled()
{
    return hasDevice() || (m_device && m_recorder && !m_recorder->hasEnded());
}

void SoundEngine::wake()
{
    // Comes before resume(), so that the time the device stood still is in the file before the new
    // sound.
    if (m_recorder)
        m_recorder->catchUp();
    m_device->resume();
    if (m_device->isAvailable() && !m_idleCheck.isActive())
        m_idleCheck.start();
}

void SoundEngine::parkWhenSilent()
{
    if (m_device->isAvailable() && m_mixer.isAnyPlaying())
        return;
    m_device->park();
    m_idleCheck.stop();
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
        // Checked before any decoder is made, so a taken alias costs no file access.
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
        // The ticket stands for this one start, so the wait below asks about it and not just about
        // the alias.
        const auto ticket = m_mixer.playFromStart(command.alias);
        if (!ticket)
            return CommandError::CannotPlay;
        const auto isSounding = [&] { return m_mixer.isPlaying(command.alias, *ticket); };
        // Unpulled, as with a lost device, the sound would never end.
        if (command.wait && m_playWait)
            m_playWait(isSounding);
        else if (command.wait)
            waitExcludingInputWhile([&] { return isPulled() && isSounding(); });
        return CommandError::None;
    }
    }
    return CommandError::UnknownCommand;
}

} // namespace sound
