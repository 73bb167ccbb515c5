/*
 * Builds test sounds as float vectors or raw bytes, puts them on disk, and renders a mixer into
 * memory so that tests can measure it. Generated samples go through one libsndfile helper shared
 * by the WAV and MP3 writers, while the MIDI bytes are put together by hand and written as they
 * are. Sample vectors are interleaved, so a length is frames times channels.
 */
#include "soundfixtures.h"

#include <QFile>

#include <sndfile.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace fixtures {
namespace {

struct SndFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

bool write(const QString& path, const std::vector<float>& samples, int channels, int rate,
           int format)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    std::unique_ptr<SNDFILE, SndFileCloser> file(
        sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info));
    if (!file)
        return false;
    // Counts whole frames only: 7 samples on 2 channels give 3 frames and the last sample is left
    // out. The channel count must not be 0.
    const sf_count_t frames = sf_count_t(samples.size()) / channels;
    return sf_writef_float(file.get(), samples.data(), frames) == frames;
}

} // namespace

std::vector<float> constant(float value, int frames, int channels)
{
    return std::vector<float>(size_t(frames) * size_t(channels), value);
}

std::vector<float> ramp(int frames, float scale)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i) {
        // Counting from i + 1 keeps the first frame above zero, so it differs from silence: 4
        // frames at scale 0.5 give 0.125, 0.25, 0.375 and 0.5.
        const float value = scale * float(i + 1) / float(frames);
        samples.insert(samples.end(), {value, value});
    }
    return samples;
}

std::vector<float> sine(double hertz, float amplitude, int frames, int rate)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        samples.push_back(amplitude *
                          float(std::sin(2.0 * std::numbers::pi * hertz * i / double(rate))));
    return samples;
}

bool writeWav(const QString& path, const std::vector<float>& samples, int channels, int rate,
              Encoding encoding)
{
    return write(path, samples, channels, rate,
                 SF_FORMAT_WAV |
                     (encoding == Encoding::Float ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16));
}

bool writeMp3(const QString& path, const std::vector<float>& monoSamples, int rate)
{
    return write(path, monoSamples, 1, rate, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

QByteArray midiSong()
{
    // Header: format 0, one track, 480 ticks per quarter note.
    QByteArray song("MThd\0\0\0\x06\0\0\0\x01\x01\xE0", 14);
    // The delta time 81 70 is 1 * 128 + 112 = 240 ticks.
    const QByteArray track("\x00\xFF\x51\x03\x07\xA1\x20" // tempo: 500000 us per quarter note
                           "\x00\xC0\x00"                 // program: acoustic grand piano
                           "\x00\x90\x3C\x64"             // note on: middle C
                           "\x81\x70\x80\x3C\x40"         // 240 ticks later, note off
                           "\x00\xFF\x2F\x00",            // end of track
                           23);
    // The track length is a four-byte big-endian number; three zeros and one char hold it only
    // while the track is under 256 bytes.
    song += QByteArray("MTrk\0\0\0", 7) + char(track.size()) + track;
    return song;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

std::vector<float> pull(sound::Mixer& mixer, int frames)
{
    // The buffer is sized in samples but render takes frames. It starts at zero, so whatever
    // render leaves untouched reads as silence.
    std::vector<float> out(size_t(frames) * sound::Mixer::channels);
    mixer.render(out.data(), frames);
    return out;
}

double rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (const float sample : samples)
        sum += double(sample) * sample;
    return samples.empty() ? 0.0 : std::sqrt(sum / double(samples.size()));
}

} // namespace fixtures
