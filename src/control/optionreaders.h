#pragma once

#include <fare/infonumbersettings.h>
#include <fare/stepsoundsettings.h>
#include <fare/ticketdate.h>
#include <options/optioninfo.h>
#include <panel/backlightoptions.h>
#include <routefolder/tapedata.h>

// The decisions the control panel takes from the options, read from the
// settings file's records. A check box counts as ticked when its value is not
// 0 (a grey box is 2), an option button as selected when not 0 (-1); a list's
// value is its selected index, -1 for none.
namespace optionreaders {

// The four info numbers and their fare windows; Combo4(3) is the window of
// the column value, Combo4(4) its column.
InfoNumberSettings infoNumbers(const OptDegit& degit);

// The stepping sound: the one sound, or the sound by the value of a column.
StepSoundSettings stepSound(const OptSound& sound);

// The sound before an announcement.
PreSoundSettings preSound(const OptSound& sound);

// The ticket date the preview prints: today, the route set's date, or else
// the fixed date (also when no button is selected).
ticketdate::Source ticketDateSource(const OptSeiriPrev& seiriPrev);

// The ticket date a route set fixes: the fixed date when that button is
// selected, else today.
ticketdate::Source routeSetDateSource(const OptSeiriPrev& seiriPrev);

// What backlight state `state` shows (0 OFF, 1 ON1, 2 ON2; others are taken
// as the nearest). The user's picture needs both the individual setting and
// the user choice of that state.
BacklightOptions backlightPicture(const OptPanel& panel, int state);

} // namespace optionreaders
