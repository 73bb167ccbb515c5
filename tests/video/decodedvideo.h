#pragma once

#include <QImage>
#include <QString>

#include <functional>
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
    std::vector<QImage> frames; // unless a visitor took them
    int frameCount = 0;
    QSize frameSize;
    int sampleRate = 0;
    std::vector<float> samples;

    qint64 soundFrames() const { return qint64(samples.size() / 2); }
    // The first stereo frame whose left or right sample exceeds `level` in size,
    // or -1.
    qint64 firstSoundAbove(float level) const;
};

// Whether some pixels of `r` differ clearly between the two pictures, as a
// changed character or digit does; coding noise stays far below.
bool clearlyDiffer(const QImage& a, const QImage& b, const QRect& r);

// Each picture in turn, numbered from 0, for a long video that would not fit
// in memory whole.
using FrameVisitor = std::function<void(int k, const QImage& frame)>;

// nullopt when the file cannot be opened or has no picture. With a visitor
// the pictures go to it rather than into `frames`.
std::optional<DecodedVideo> decodeVideo(const QString& path, const FrameVisitor& visit = {});

} // namespace fixtures
