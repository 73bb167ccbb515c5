#pragma once

#include <QString>
#include <QtGlobal>

// The one way the program plays sounds: `path` on the alias named by the
// executable's base name and `suffix` ("S1" to "S4"). A new sound on an alias
// cuts off the one before; different aliases overlap. With `wait` the call
// returns when the sound has ended, then waits `pause` milliseconds; windows
// keep painting meanwhile. Failures are silent.
//
// An empty path, or one that names no file, sends nothing and leaves the
// alias playing. So does a path with a double quote in it (it would end the
// quoted path inside the command) or with a character code page 932 lacks.
// A file not ending in WAV, MP3 or MID (in any case) closes the alias and
// plays nothing. A negative pause counts as 0.
void PlaySnd(const QString& path, const QString& suffix, bool wait, qint16 pause);

// Readies what a later PlaySnd of `path` needs, so that it starts promptly:
// for a MIDI file, the synthesizer and its soundfont, loaded in the
// background. Anything else, or a path that names no file: nothing happens.
void PrepareSnd(const QString& path);

// Closes the aliases "S1" to "S4", in this order.
void CloseSnd();

namespace sound {

// The alias for `suffix`: the executable's base name followed by `suffix`.
QString soundAlias(const QString& suffix);

} // namespace sound
