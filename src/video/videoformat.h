#pragma once

#include <QString>

#include <optional>

namespace video {

// The kinds of file a ride is written into. Each names its container, its
// picture and sound codecs (as FFmpeg's encoder names) and the picture's
// pixel format, so that what a machine lacks can be told by name.
enum class Format {
    Mp4H264,       // H.264 and AAC in MP4: for ordinary editors and players
    MovProRes4444, // ProRes 4444 with its alpha channel and PCM in MOV: for compositing
};

struct FormatInfo {
    const char* container = "";  // FFmpeg's muxer name
    const char* videoCodec = ""; // FFmpeg's encoder name
    const char* pixelFormat = "";
    // The picture encoder's options, as "key=value:key=value".
    const char* videoOptions = "";
    const char* audioCodec = "";
    bool hasAlpha = false;
    // Whether the picture's width and height must be even (chroma halved).
    bool needsEvenSize = false;
    // The most encoder threads worth their memory, 0 for any. An encoder that
    // threads by whole frames keeps one more frame and its packet in flight per
    // thread: at 1920 x 1080 in 10-bit 4:4:4 with alpha that is over 16 MB for
    // each, and more through the allocator's spread, so the alpha format
    // encodes on one.
    int maxThreads = 0;
};

FormatInfo formatInfo(Format format);

// "mp4" or "mov": the format a file name asks for by its suffix, in any case;
// nullopt for any other.
std::optional<Format> formatForPath(const QString& path);

} // namespace video
