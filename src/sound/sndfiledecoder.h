#pragma once

#include <sound/decoder.h>

#include <QString>

#include <memory>

namespace sound {

enum class SndFileKind {
    Wave, // RIFF WAVE only (also WAVE_FORMAT_EXTENSIBLE and RF64), as a wave-audio device plays
    Any,  // whatever libsndfile reads, MPEG audio included
};

// Opens `path` for streamed decoding with libsndfile: only a small block is
// decoded at a time. nullptr when the file cannot be read as `kind`, or has
// no frames, more than eight channels or no sample rate, or when libsndfile
// is missing.
std::unique_ptr<Decoder> openSndFile(const QString& path, SndFileKind kind);

} // namespace sound
