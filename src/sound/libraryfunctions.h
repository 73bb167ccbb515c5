/*
 * Lists the C functions of SDL, libsndfile, FluidSynth and espeak-ng that the sound code calls
 * through pointers, and turns each list into a struct with its own accessor. A list is a macro
 * that applies its argument X to each name, so a function has to stand in the list before it can
 * be called through the table. Callers fetch the table, check it for null and call through it, as
 * AudioDevice::open() does. The lists are undefined at the end, so they can be expanded only
 * inside this header.
 */
#pragma once

#include <reslib/runtimelibrary.h>
#include <sound/soundlibrary.h>

#include <SDL.h>
#include <espeak-ng/espeak_ng.h>
#include <fluidsynth.h>
#include <sndfile.h>

// One table of function pointers for each of the sound libraries, typed from
// the library's own header and named after the function. A table is loaded
// at its first use from any thread (two threads asking at once both wait for
// the one load) and kept until the process ends; the library is never
// unloaded. Its accessor returns nullptr when the library or any of the
// functions is missing, after a warning naming the library, and so from then
// on: the feature that needed it fails as it does when its files are missing.

#define MINATO_SDL_FUNCTIONS(X)                                                                    \
    X(SDL_SetHint)                                                                                 \
    X(SDL_InitSubSystem)                                                                           \
    X(SDL_QuitSubSystem)                                                                           \
    X(SDL_OpenAudioDevice)                                                                         \
    X(SDL_CloseAudioDevice)                                                                        \
    X(SDL_GetAudioDeviceStatus)                                                                    \
    X(SDL_PauseAudioDevice)                                                                        \
    X(SDL_LockAudioDevice)                                                                         \
    X(SDL_UnlockAudioDevice)                                                                       \
    X(SDL_NewAudioStream)                                                                          \
    X(SDL_FreeAudioStream)                                                                         \
    X(SDL_AudioStreamPut)                                                                          \
    X(SDL_AudioStreamGet)                                                                          \
    X(SDL_AudioStreamAvailable)                                                                    \
    X(SDL_AudioStreamFlush)                                                                        \
    X(SDL_AudioStreamClear)

// The counts differ in unit: sf_readf_float and sf_seek work in frames, sf_write_short in single
// samples, so 100 stereo frames are written with a count of 200. sf_strerror also takes a null
// handle, which is how the reason for a failed open is read.
#define MINATO_SNDFILE_FUNCTIONS(X)                                                                \
    X(sf_open)                                                                                     \
    X(sf_open_virtual)                                                                             \
    X(sf_close)                                                                                    \
    X(sf_strerror)                                                                                 \
    X(sf_readf_float)                                                                              \
    X(sf_seek)                                                                                     \
    X(sf_write_short)

// Order matters with these: the settings must outlive the synthesizer made from them, and a player
// must be deleted before its synthesizer. A string from fluid_settings_dupstr is released with
// fluid_free. The player can report that it is done while notes are still dying away, which the
// active voice count shows.
#define MINATO_FLUIDSYNTH_FUNCTIONS(X)                                                             \
    X(new_fluid_settings)                                                                          \
    X(delete_fluid_settings)                                                                       \
    X(fluid_settings_setnum)                                                                       \
    X(fluid_settings_dupstr)                                                                       \
    X(fluid_free)                                                                                  \
    X(new_fluid_synth)                                                                             \
    X(delete_fluid_synth)                                                                          \
    X(fluid_synth_sfload)                                                                          \
    X(fluid_synth_system_reset)                                                                    \
    X(fluid_synth_get_active_voice_count)                                                          \
    X(fluid_synth_write_float)                                                                     \
    X(new_fluid_player)                                                                            \
    X(delete_fluid_player)                                                                         \
    X(fluid_player_add_mem)                                                                        \
    X(fluid_player_play)                                                                           \
    X(fluid_player_stop)                                                                           \
    X(fluid_player_get_status)

// espeak-ng keeps its state for the whole process, so these calls take no instance handle and
// voice and parameters are shared by all callers. The data path is set before
// espeak_ng_Initialize, and the callback before synthesis. espeak_ng_ClearErrorContext frees the
// context a failed initialisation may fill in.
#define MINATO_ESPEAK_FUNCTIONS(X)                                                                 \
    X(espeak_ng_InitializePath)                                                                    \
    X(espeak_ng_Initialize)                                                                        \
    X(espeak_ng_ClearErrorContext)                                                                 \
    X(espeak_ng_InitializeOutput)                                                                  \
    X(espeak_ng_SetVoiceByName)                                                                    \
    X(espeak_ng_GetSampleRate)                                                                     \
    X(espeak_ng_SetParameter)                                                                      \
    X(espeak_ng_Synthesize)                                                                        \
    X(espeak_SetSynthCallback)

namespace sound {

// The struct names must match forward declarations such as the one in audiodevice.h, which spares
// that header SDL's own. One missing name costs the whole table: without SDL_AudioStreamClear,
// sdl() is null and AudioDevice cannot open, although it never calls that function.
MINATO_FUNCTION_TABLE(SdlFunctions, MINATO_SDL_FUNCTIONS)
MINATO_FUNCTION_TABLE(SndFileFunctions, MINATO_SNDFILE_FUNCTIONS)
MINATO_FUNCTION_TABLE(FluidSynthFunctions, MINATO_FLUIDSYNTH_FUNCTIONS)
MINATO_FUNCTION_TABLE(EspeakFunctions, MINATO_ESPEAK_FUNCTIONS)

const SdlFunctions* sdl();
// A caller may keep the returned pointer without owning it, as AudioDevice does in m_sdl. Each
// library has its own table, so one that is missing leaves the other accessors working.
const SndFileFunctions* sndFile();
const FluidSynthFunctions* fluidSynth();
const EspeakFunctions* espeak();

} // namespace sound

#undef MINATO_ESPEAK_FUNCTIONS
#undef MINATO_FLUIDSYNTH_FUNCTIONS
#undef MINATO_SNDFILE_FUNCTIONS
#undef MINATO_SDL_FUNCTIONS
