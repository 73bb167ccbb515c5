#pragma once

#include <QImage>
#include <QString>

#include <optional>
#include <vector>

namespace fixtures {

// A video file read back whole through FFmpeg's libraries: every picture as
// ARGB32 (alpha 255 where the file has none) and the sound as interleaved
// stereo floats at the file's rate.
struct DecodedVideo {
    QString videoCodec;
    QString pixelFormat;
    bool hasAlpha = false;
    double framesPerSecond = 0;
    std::vector<QImage> frames;
    int sampleRate = 0;
    std::vector<float> samples;

    qint64 soundFrames() const { return qint64(samples.size() / 2); }
    // The first stereo frame whose left or right sample exceeds `level` in size,
    // or -1.
    qint64 firstSoundAbove(float level) const;
};

// nullopt when the file cannot be opened or has no picture.
std::optional<DecodedVideo> decodeVideo(const QString& path);

} // namespace fixtures
