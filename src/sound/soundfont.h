#pragma once

#include <QString>

namespace sound {

// The General MIDI soundfont to render MIDI files with, looked for at run
// time: FluidSynth's own default first, then the usual names under the
// soundfont folders of the distribution, then any .sf2/.sf3 there. Empty when
// none is installed.
QString findSoundFont();

} // namespace sound
