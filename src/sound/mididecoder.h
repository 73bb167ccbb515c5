#pragma once

#include <sound/decoder.h>

#include <QByteArray>
#include <QString>

#include <memory>

namespace sound {

class SynthCache;

// Opens a Standard MIDI File for rendering with FluidSynth at `sampleRate`,
// stereo, with a synthesizer from `synths` (loading a soundfont is slow, so
// synthesizers are reused). The file is read at once (MIDI files are small;
// more than 4 MiB is refused); the audio is rendered block by block as the
// mixer asks. nullptr when the file is not MIDI or no soundfont can be loaded.
std::unique_ptr<Decoder> openMidi(const QString& path, int sampleRate,
                                  const std::shared_ptr<SynthCache>& synths);

} // namespace sound
