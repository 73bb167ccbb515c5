#pragma once

#include <options/programini.h>
#include <sound/speech/voicesettings.h>
#include <lcd/lcdsettings.h>
#include <runwindow/runwindow.h>

// The program's own settings in <base>.ini, one record a group: [display]
// the panel's size, [voice] the voice adjustment, [lcd] the wide display,
// [run] the stop request's chime and voice.
// Each key is spelled once, in the table that both reads and writes it.
struct ProgramSettings {
    // The panel's size in percent; an entry that is no number reads as 0,
    // which the panel passes over as it does any size it does not offer.
    int displaySize = 100;
    sound::VoiceSettings voice;
    lcd::LcdSettings lcd;
    RequestSettings request;

    // Every group as the file holds it. A missing file, group or key keeps
    // the default; so does an entry that does not read as its kind, apart
    // from the display size above. Nothing is clamped here.
    static ProgramSettings read(const ProgramIni& ini);

    // One group written in one step, every other entry of the file kept.
    static SaveResult writeDisplaySize(ProgramIni& ini, int percent);
    static SaveResult writeVoice(ProgramIni& ini, const sound::VoiceSettings& voice);
    static SaveResult writeLcd(ProgramIni& ini, const lcd::LcdSettings& lcd);
    static SaveResult writeRequest(ProgramIni& ini, const RequestSettings& request);

    bool operator==(const ProgramSettings&) const = default;
};
