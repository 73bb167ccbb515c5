/*
 * Decodes a whole video file with FFmpeg, so that tests can look at its pictures, its sound and
 * the format of its streams. decodeVideo() opens the file, sends each packet to the decoder of its
 * stream and lets receive() pass the finished frames to takePicture() or takeSound(), which add to
 * one DecodedVideo. Input holds the FFmpeg objects during this and frees them on each way out.
 */
#include "decodedvideo.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace fixtures {

// Samples lie left, right, left, right, so index 7 is the right channel at position 3. The result
// counts such pairs, not seconds; -1 means nothing was louder than level.
qint64 DecodedVideo::firstSoundAbove(float level) const
{
    for (size_t i = 0; i < samples.size(); ++i)
        if (std::fabs(samples[i]) > level)
            return qint64(i / 2);
    return -1;
}

// A pixel counts if one of its colour channels is more than 64 apart, and 8 such pixels make a
// difference, so slight coding noise does not. Both images must have 32 bits per pixel and contain
// r; alpha is ignored.
bool clearlyDiffer(const QImage& a, const QImage& b, const QRect& r)
{
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto* lineA = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* lineB = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = lineA[x], q = lineB[x];
            count += std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                               std::abs(qBlue(p) - qBlue(q))}) > 64;
        }
    }
    return count >= 8;
}

namespace {

struct Input {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    FrameVisitor visit;
    // The pointers start as null, which these calls accept, so decodeVideo() may return after any
    // step.
    ~Input()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        swr_free(&resampler);
        sws_freeContext(scaler);
        avcodec_free_context(&audio);
        avcodec_free_context(&video);
        avformat_close_input(&format);
    }
};

AVCodecContext* openDecoder(const AVStream* stream)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    // avcodec_free_context() also sets context to null, so each failure comes back as null.
    if (!context || avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

void takePicture(Input& in, DecodedVideo& out)
{
    const AVFrame* f = in.frame;
    // Keeps the context while size and format stay the same and makes a new one when they change.
    // The size is not scaled, only the pixel format converted.
    in.scaler =
        sws_getCachedContext(in.scaler, f->width, f->height, AVPixelFormat(f->format), f->width,
                             f->height, AV_PIX_FMT_RGB32, SWS_POINT, nullptr, nullptr, nullptr);
    QImage image(f->width, f->height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    uint8_t* planes[1] = {image.bits()};
    const int strides[1] = {int(image.bytesPerLine())};
    sws_scale(in.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    if (!out.hasAlpha)
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] |= 0xFF000000u;
        }
    out.frameSize = image.size();
    // With a visitor no picture is stored, which keeps memory low for long videos. It gets the
    // number of the picture from 0, as the count goes up afterwards.
    if (in.visit)
        in.visit(out.frameCount, image);
    else
        out.frames.push_back(image);
    ++out.frameCount;
}

void takeSound(Input& in, DecodedVideo& out)
{
    const AVFrame* f = in.frame;
    // Set up once, from the first sound frame. The rate stays the same, so n samples in need room
    // for n pairs of floats.
    if (!in.resampler) {
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        AVChannelLayout layout = f->ch_layout;
        swr_alloc_set_opts2(&in.resampler, &stereo, AV_SAMPLE_FMT_FLT, f->sample_rate, &layout,
                            AVSampleFormat(f->format), f->sample_rate, 0, nullptr);
        swr_init(in.resampler);
    }
    const size_t at = out.samples.size();
    out.samples.resize(at + size_t(f->nb_samples) * 2);
    auto* dest = reinterpret_cast<uint8_t*>(out.samples.data() + at);
    const int got = swr_convert(in.resampler, &dest, f->nb_samples,
                                const_cast<const uint8_t**>(f->extended_data), f->nb_samples);
    // Cuts off unused room; an error, which is negative, adds nothing.
    out.samples.resize(at + size_t(std::max(got, 0)) * 2);
}

void receive(Input& in, AVCodecContext* codec, DecodedVideo& out)
{
    // One packet may give no frame or several. The loop ends when the decoder wants more input or
    // is drained.
    while (avcodec_receive_frame(codec, in.frame) >= 0) {
        if (codec == in.video)
            takePicture(in, out);
        else
            takeSound(in, out);
        av_frame_unref(in.frame);
    }
}

} // namespace

std::optional<DecodedVideo> decodeVideo(const QString& path, const FrameVisitor& visit)
{
    Input in;
    in.visit = visit;
    if (avformat_open_input(&in.format, QFile::encodeName(path).constData(), nullptr, nullptr) <
            0 ||
        avformat_find_stream_info(in.format, nullptr) < 0)
        return std::nullopt;
    const int videoIndex = av_find_best_stream(in.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(in.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0)
        return std::nullopt;
    DecodedVideo out;
    const AVStream* videoStream = in.format->streams[videoIndex];
    in.video = openDecoder(videoStream);
    if (!in.video)
        return std::nullopt;
    out.videoCodec = QString::fromLatin1(avcodec_get_name(videoStream->codecpar->codec_id));
    const auto pixelFormat = AVPixelFormat(videoStream->codecpar->format);
    out.pixelFormat = QString::fromLatin1(av_get_pix_fmt_name(pixelFormat));
    // Must be set before the first picture, as takePicture() decides by it whether to force full
    // opacity.
    out.hasAlpha = av_pix_fmt_desc_get(pixelFormat)->flags & AV_PIX_FMT_FLAG_ALPHA;
    out.framesPerSecond = av_q2d(videoStream->avg_frame_rate);
    if (audioIndex >= 0) {
        in.audio = openDecoder(in.format->streams[audioIndex]);
        if (in.audio)
            out.sampleRate = in.audio->sample_rate;
    }
    in.frame = av_frame_alloc();
    in.packet = av_packet_alloc();
    while (av_read_frame(in.format, in.packet) >= 0) {
        AVCodecContext* codec = in.packet->stream_index == videoIndex   ? in.video
                                : in.packet->stream_index == audioIndex ? in.audio
                                                                        : nullptr;
        if (codec && avcodec_send_packet(codec, in.packet) >= 0)
            receive(in, codec, out);
        av_packet_unref(in.packet);
    }
    // Decoders hold some frames back. A null packet makes them hand these over; without it the end
    // of the video would be missing.
    for (AVCodecContext* codec : {in.video, in.audio})
        if (codec && avcodec_send_packet(codec, nullptr) >= 0)
            receive(in, codec, out);
    return out;
}

} // namespace fixtures
