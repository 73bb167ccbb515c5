#pragma once

#include <QString>

namespace sound {

// The C libraries behind sounds and speech. None of them is linked: each is
// opened by its versioned soname the first time something needs it (see
// libraryfunctions.h), so that starting the program loads none of them nor
// the forty-odd libraries they bring along.
enum class SoundLibrary {
    Sdl,        // libSDL2-2.0.so.0: the audio device and rate conversion
    SndFile,    // libsndfile.so.1: WAV and MP3 sounds, WAV files written
    FluidSynth, // libfluidsynth.so.3: MIDI sounds
    EspeakNg,   // libespeak-ng.so.1: the announcements' voice
};

// The file `library` is opened from: its soname, unless a test changed it.
QString libraryFileName(SoundLibrary library);

// Why `library` could not be used, naming its file; empty while it has not
// been tried or when it loaded with every function.
QString libraryError(SoundLibrary library);

// Where the dynamic loader would find `library`'s file, without opening it;
// empty when it is not there. A name with a slash is taken as it is; a bare
// name is looked for in the folders of LD_LIBRARY_PATH, then in the folder the
// C library was loaded from and in /usr/local/lib, /usr/lib and /lib. So the
// program can tell at start whether a feature will work without paying for
// the library until the feature is used.
QString foundLibraryPath(SoundLibrary library);

// Opens `library` from `fileName` instead, so that tests can make it
// missing. Only before its first use: false, changing nothing, afterwards.
bool setLibraryFileName(SoundLibrary library, const QString& fileName);

} // namespace sound
