/*
 * Ties a route's announcement rows to an optional voice that speaks them. Settings, readings,
 * region and the lost handler are kept here as well as passed on, so a voice made later by
 * InitTape starts with the same state. A step forward or back comes from the route data, plays its
 * sound and then goes through SpeakTapeRow to the voice. Without a voice the speaking calls do
 * nothing, while the position still moves.
 */
#include <sound/tape.h>

#include <reslib/resourcelibrary.h>
#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/soundengine.h>

#include <QDir>

namespace sound {
namespace {

bool isWindowsVista()
{
    return reslib::library().GetOsInfo() == "Windows Vista";
}

} // namespace

Tape::~Tape() = default;

bool Tape::InitTape()
{
    SoundEngine* engine = soundEngine();
    if (!engine) {
        m_voiceAvailable = false;
        return false;
    }
    return InitTape(*engine);
}

bool Tape::InitTape(SoundEngine& engine)
{
    m_voice.reset();
    if (!isWindowsVista())
        m_voice = TapeVoice::create(engine);
    if (m_voice) {
        // The handler has to be in place before prepareNext(), which starts the worker that may
        // call it.
        m_voice->setLostHandler(m_onVoiceLost);
        m_voice->setSettings(m_voiceSettings);
        m_voice->setReadings(m_readings);
        m_voice->setRegion(m_region);
        prepareNext();
    }
    m_voiceAvailable = m_voice != nullptr;
    return m_voiceAvailable;
}

void Tape::setVoiceLostHandler(std::function<void()> handler)
{
    m_onVoiceLost = std::move(handler);
}

void Tape::setRegion(reading::namerules::Region region)
{
    m_region = region;
    if (m_voice)
        m_voice->setRegion(region);
}

void Tape::loseVoice()
{
    // Destroying the voice joins its worker, so this must not run inside the lost handler, which
    // the worker itself calls.
    m_voice.reset();
    m_voiceAvailable = false;
}

void Tape::prepareNext()
{
    // Callers check m_voice first. At position 3 this reads row 4 ahead; when there is no such
    // row, nothing is queued.
    if (const TapeRow* next = m_data.tapeRow(m_data.GetTapePos() + 1))
        m_voice->prepareFor(next->TapeText);
}

std::optional<TapeLoadResult> Tape::LoadTapeData(const QString& folder, const QString& n)
{
    // The lists lie beside Ntp.csv, which an empty folder finds in the
    // current one; to the route folder an empty folder is none.
    m_folder.load(folder.isEmpty() ? QDir::currentPath() : folder);
    if (isWindowsVista())
        return std::nullopt;
    m_readingsProblem = m_folder.readingsProblem();
    if (m_folder.readings())
        m_readings = reading::ReadingDictionary(*m_folder.readings());
    else {
        m_readings = reading::ReadingDictionary();
        m_readingsProblem += QStringLiteral("。読み方の辞書なしで読み上げます。");
    }
    if (m_voice)
        m_voice->setReadings(m_readings);
    const std::optional<TapeLoadResult> result = m_data.LoadTapeData(folder, n);
    // The dictionary loads while the route set runs, before 送り can be
    // pressed, rather than at start-up, where nothing reads with it yet.
    if (m_voice)
        prepareNext();
    return result;
}

void Tape::TapeNext(const PreSoundSettings& settings)
{
    play(m_data.TapeNext(settings));
}

void Tape::TapeBack(const PreSoundSettings& settings)
{
    play(m_data.TapeBack(settings));
}

void Tape::play(const std::optional<TapeStep>& step)
{
    if (!step)
        return;
    if (!step->sound.isEmpty())
        PlaySnd(step->sound, step->suffix, step->wait, 0);
    SpeakTapeRow(step->row);
}

void Tape::SpeakTapeRow(qint32 row)
{
    if (!m_voice)
        return;
    // Stopping before the lookup silences the old speech even when the row does not exist.
    m_voice->stop();
    if (const TapeRow* found = m_data.tapeRow(row))
        m_voice->speak(found->TapeText);
}

void Tape::speakText(const QString& text)
{
    if (!m_voice)
        return;
    m_voice->stop();
    m_voice->speak(text);
}

void Tape::StopTape()
{
    if (m_voice)
        m_voice->stop();
}

void Tape::ReleaseTape()
{
    m_voice.reset();
}

qint32 Tape::status() const
{
    return m_voice ? qint32(m_voice->status()) : 0;
}

void Tape::setVoiceSettings(const VoiceSettings& settings)
{
    // Clamped here too, so the kept values are in range without a voice: a rate of 500 is stored
    // as 450.
    m_voiceSettings = settings.clamped();
    if (m_voice)
        m_voice->setSettings(m_voiceSettings);
}

} // namespace sound
