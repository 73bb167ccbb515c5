/*
 * Holds one lazily made RuntimeLibrary for each sound and speech library and gives out its
 * function table. The public functions that take a SoundLibrary go through withLibrary(), which
 * picks the matching object, while sdl(), sndFile(), fluidSynth() and espeak() go straight to
 * theirs. Both routes share the same static objects, so a file name set through one is the name
 * the other loads from.
 */
#include <sound/soundlibrary.h>

#include <sound/libraryfunctions.h>

namespace sound {
namespace {

// Never destroyed: sounds may still be closed while statics are torn down.
reslib::RuntimeLibrary<SdlFunctions>& sdlLibrary()
{
    static auto* const library = new reslib::RuntimeLibrary<SdlFunctions>("libSDL2-2.0.so.0");
    return *library;
}

reslib::RuntimeLibrary<SndFileFunctions>& sndFileLibrary()
{
    static auto* const library = new reslib::RuntimeLibrary<SndFileFunctions>("libsndfile.so.1");
    return *library;
}

reslib::RuntimeLibrary<FluidSynthFunctions>& fluidSynthLibrary()
{
    static auto* const library =
        new reslib::RuntimeLibrary<FluidSynthFunctions>("libfluidsynth.so.3");
    return *library;
}

reslib::RuntimeLibrary<EspeakFunctions>& espeakLibrary()
{
    static auto* const library = new reslib::RuntimeLibrary<EspeakFunctions>("libespeak-ng.so.1");
    return *library;
}

// Calls `use` with the RuntimeLibrary of `library`.
template <class Use> auto withLibrary(SoundLibrary library, Use&& use)
{
    // Each library has its own table type, so `use` must be a generic callable, and it must return
    // the same type for all four because the return type is deduced once.
    switch (library) {
    case SoundLibrary::Sdl:
        return use(sdlLibrary());
    case SoundLibrary::SndFile:
        return use(sndFileLibrary());
    case SoundLibrary::FluidSynth:
        return use(fluidSynthLibrary());
    case SoundLibrary::EspeakNg:
        break;
    }
    return use(espeakLibrary());
}

} // namespace

QString libraryFileName(SoundLibrary library)
{
    return withLibrary(library, [](const auto& loaded) { return loaded.fileName(); });
}

QString libraryError(SoundLibrary library)
{
    return withLibrary(library, [](const auto& loaded) { return loaded.error(); });
}

QString foundLibraryPath(SoundLibrary library)
{
    // Asks for the current name first, so a name changed by setLibraryFileName() is the one looked
    // for.
    return reslib::foundLibraryPath(libraryFileName(library));
}

bool setLibraryFileName(SoundLibrary library, const QString& fileName)
{
    return withLibrary(library, [&](auto& loaded) { return loaded.setFileName(fileName); });
}

const SdlFunctions* sdl()
{
    return sdlLibrary().functions();
}

const SndFileFunctions* sndFile()
{
    return sndFileLibrary().functions();
}

const FluidSynthFunctions* fluidSynth()
{
    return fluidSynthLibrary().functions();
}

// The result can be null, so callers test it before calling through it.
const EspeakFunctions* espeak()
{
    return espeakLibrary().functions();
}

} // namespace sound
