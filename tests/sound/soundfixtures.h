#pragma once

#include <sound/mixer.h>

#include <QByteArray>
#include <QString>

#include <vector>

// Small sound files built in the tests, and a way to hear what the mixer
// would play.
namespace fixtures {

enum class Encoding { Float, Pcm16 };

// Interleaved frames: `frames` frames of `value` on every channel.
std::vector<float> constant(float value, int frames, int channels = 2);

// Stereo frames rising from 1/frames to 1 (times `scale`), so that the
// position in the sound can be read back from a sample.
std::vector<float> ramp(int frames, float scale = 0.5f);

// Mono sine.
std::vector<float> sine(double hertz, float amplitude, int frames, int rate);

bool writeWav(const QString& path, const std::vector<float>& samples, int channels, int rate,
              Encoding encoding = Encoding::Float);
bool writeMp3(const QString& path, const std::vector<float>& monoSamples, int rate);

// A Standard MIDI File: middle C on a piano for a quarter of a second.
QByteArray midiSong();
bool writeFile(const QString& path, const QByteArray& bytes);

// `frames` stereo frames rendered by `mixer`.
std::vector<float> pull(sound::Mixer& mixer, int frames);

// Root mean square of `samples`.
double rms(const std::vector<float>& samples);

} // namespace fixtures
