#pragma once

#include <video/videoformat.h>

#include <QImage>
#include <QSize>
#include <QString>

#include <memory>

struct AVCodecContext;
struct AVStream;

namespace video {

struct Ffmpeg;

// Writes pictures and sound into one video file through FFmpeg's libraries,
// at the video's own clock: frame k is shown from k ÷ fps seconds, and the
// sound runs on from sample 0 at the same moment, whatever the time it takes
// to encode. Pictures come as QImages of the video's size (any format; the
// alpha channel is kept where the format has one); sound as interleaved
// stereo float samples at the encoder's rate.
//
// The file is written under a partial name (the path with ".partial"
// added) and takes its own name only once finish() has written all of it,
// so a file under the asked name is always whole. A failure (the folder
// refuses the file, the disk fills, the machine's FFmpeg lacks a codec)
// removes the partial file and leaves the message in error(); so does
// destroying an encoder that was not finished. Whatever stood under the
// asked name before stays until finish() replaces it.
class Encoder final {
public:
    struct Settings {
        QSize size;
        int framesPerSecond = 30;
        int sampleRate = 48000;
        // Encoder threads; 0 lets FFmpeg choose by the cores this process
        // may use.
        int threads = 0;
    };

    static constexpr int channels = 2;

    // FFmpeg's libraries tell their statistics on standard error; a program
    // that speaks there itself keeps them to their errors. For the whole
    // process.
    static void keepLibrariesToErrors();

    // The partial name a file is written under until it is finished.
    static QString partialPath(const QString& path);

    // nullptr when the file cannot be started, with `error` (in Japanese, as
    // the windows show it) saying why.
    static std::unique_ptr<Encoder> create(const QString& path, const FormatInfo& format,
                                           const Settings& settings, QString* error);
    ~Encoder();
    Q_DISABLE_COPY_MOVE(Encoder)

    // The next frame; false once anything has failed (see error()).
    bool addFrame(const QImage& frame);
    // `frames` more stereo frames of sound; false once anything has failed.
    bool addSound(const float* samples, int frames);
    // Flushes the codecs, writes the index and gives the file its name;
    // false when that (or anything before) failed, the partial file removed.
    bool finish();

    QString error() const { return m_error; }
    qint64 framesWritten() const { return m_framesIn; }
    const Settings& settings() const { return m_settings; }

private:
    struct Codecs;

    Encoder(const QString& path, const Settings& settings, const Ffmpeg& ff);
    bool fail(const QString& what, int code);
    bool encodeVideo(bool flush);
    bool encodeAudio(bool flush);
    bool drain(AVCodecContext* codec, AVStream* stream);
    void discard();

    const QString m_path;
    const QString m_partial;
    const Settings m_settings;
    std::unique_ptr<Codecs> m_codecs; // with FFmpeg's functions; gone once closed
    qint64 m_framesIn = 0;
    qint64 m_samplesOut = 0;
    bool m_isOpen = false;
    bool m_hasFailed = false;
    QString m_error;
};

} // namespace video
