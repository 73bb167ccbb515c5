#pragma once

#include <sound/speech/tapevoice.h>
#include <routefolder/routefolder.h>
#include <routefolder/tapedata.h>

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace sound {

class SoundEngine;

// The announcements of the control panel's tape buttons: the route's
// announcement data, the position in it and the voice that speaks it. The
// control panel holds one, enables its tape frame and buttons from what the
// operations return, and runs the linked fare step itself. GUI thread only.
class Tape final {
public:
    Tape() = default;
    ~Tape();
    Q_DISABLE_COPY_MOVE(Tape)

    // Decides once whether announcements can be spoken: not on Windows Vista
    // (as the resource library names the system), nor when the voice cannot
    // be created on the process's sound engine. Returns VoiceAvailable. Quick:
    // the voice looks at its files here and loads at its first use.
    bool InitTape();
    // The same on a given engine, which must outlive the voice.
    bool InitTape(SoundEngine& engine);
    bool VoiceAvailable() const { return m_voiceAvailable; }
    // Called on the voice's own thread when the voice, loading at its first
    // use, does not work after all; loseVoice() then ends it on the GUI
    // thread. Set before InitTape.
    void setVoiceLostHandler(std::function<void()> handler);
    // No voice from now on: VoiceAvailable becomes false.
    void loseVoice();

    // Reads the lists of `folder` (the current one when empty) afresh
    // (routeFolder(): readings.csv, which the voice reads with, names.csv
    // and notices.txt), so an edited file counts from the
    // next route set (a readings.csv that cannot be read counts as empty),
    // and the announcement data of route `n` from there (see TapeData).
    // nullopt on Windows Vista, where no announcement is read and nothing of
    // the voice changes.
    std::optional<TapeLoadResult> LoadTapeData(const QString& folder, const QString& n);
    // Where the route runs, for the voice's readings (routeRegion); kept
    // across a new voice. Set it before LoadTapeData, which reads ahead.
    void setRegion(reading::namerules::Region region);
    reading::namerules::Region region() const { return m_region; }
    // The readings the last route set read.
    const reading::ReadingDictionary& readings() const { return m_readings; }
    // The lists the last route set read, for whatever else shows them.
    const RouteFolder& routeFolder() const { return m_folder; }
    // What was wrong with that readings.csv, for the operator (see
    // ReadingDictionary::problemText); empty when nothing was.
    const QString& readingsProblem() const { return m_readingsProblem; }

    // One row on (or back): the sound before it on alias "S3" (or "S2"),
    // waited for with PreSndSync, then the row spoken. Past either end
    // nothing plays; see TapeData.
    void TapeNext(const PreSoundSettings& settings);
    void TapeBack(const PreSoundSettings& settings);
    // Stops the speech and speaks TapeText of `row` (1 to TapeCount); a row
    // outside only stops it.
    void SpeakTapeRow(qint32 row);
    // Stops the speech and speaks `text`, a message of the route or the
    // program's own rather than a row.
    void speakText(const QString& text);
    void StopTape();
    // Releases the voice; speaking does nothing afterwards.
    void ReleaseTape();

    qint32 GetTapeCount() const { return m_data.GetTapeCount(); }
    qint32 GetTapePos() const { return m_data.GetTapePos(); }
    qint16 GetTapeSndFlag(qint32 row) const { return m_data.GetTapeSndFlag(row); }
    qint16 GetTapeStepFlag(qint32 row) const { return m_data.GetTapeStepFlag(row); }
    const TapeData& data() const { return m_data; }

    // The voice's status (0 idle, 1 speaking); 0 without a voice.
    qint32 status() const;

    // For the voice-adjustment dialog. Kept while there is no voice, so the
    // dialog always has values to show.
    VoiceSettings voiceSettings() const { return m_voiceSettings; }
    void setVoiceSettings(const VoiceSettings& settings);

private:
    void play(const std::optional<TapeStep>& step);
    // Has the voice read ahead the row that TapeNext speaks next.
    void prepareNext();

    TapeData m_data;
    RouteFolder m_folder;
    reading::ReadingDictionary m_readings;
    reading::namerules::Region m_region = reading::namerules::Region::Unknown;
    QString m_readingsProblem;
    VoiceSettings m_voiceSettings;
    std::function<void()> m_onVoiceLost;
    std::unique_ptr<TapeVoice> m_voice;
    bool m_voiceAvailable = false;
};

} // namespace sound
