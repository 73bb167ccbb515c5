/*
 * Encodes pictures and stereo sound with FFmpeg into a ".partial" file that takes its real name
 * only once it is complete. create sets up the codecs, converters and file; then addFrame and
 * addSound may alternate, and finish flushes both codecs, writes the trailer and renames. Pictures
 * go through the scaler to the video codec, sound through the resampler and a FIFO to the audio
 * codec, and drain moves the packets of both into the file. The first failure deletes the partial
 * file, and after it, or after finish, further calls return false.
 */
#include <video/videoencoder.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>

#include <video/ffmpegfunctions.h>

namespace video {

namespace {

QString avError(const Ffmpeg& ff, int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    ff.util->av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Codecs whose frames have a fixed size take this many samples from PCM,
// which takes any.
constexpr int pcmFrameSamples = 1024;

} // namespace

// Owns what FFmpeg allocates for one encoder. create fills it step by step and may give up at many
// points, so the destructor has to cope with any of the pointers still being null.
struct Encoder::Codecs {
    explicit Codecs(const Ffmpeg& functions) : ff(functions) {}
    Q_DISABLE_COPY_MOVE(Codecs)

    const Ffmpeg ff;
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // The two streams belong to `format` and are freed with it, so the destructor leaves them
    // alone.
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    // Holds converted samples until there are enough for a whole audio frame.
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    std::vector<uint8_t*> converted; // one plane per channel, or one for both

    ~Codecs()
    {
        ff.codec->av_packet_free(&packet);
        ff.util->av_frame_free(&sound);
        ff.util->av_frame_free(&picture);
        if (fifo)
            ff.util->av_audio_fifo_free(fifo);
        ff.resample->swr_free(&resampler);
        ff.scale->sws_freeContext(scaler);
        ff.codec->avcodec_free_context(&audio);
        ff.codec->avcodec_free_context(&video);
        // The file has to be closed first, since avformat_free_context would drop `pb` without
        // closing it. After finish `pb` is already null, because avio_closep clears it.
        if (format) {
            if (format->pb)
                ff.format->avio_closep(&format->pb);
            ff.format->avformat_free_context(format);
        }
    }
};

// The log level holds for the whole process, not for one encoder. Where the libraries cannot be
// opened this does nothing, and create tells the reason later.
void Encoder::keepLibrariesToErrors()
{
    if (const auto ff = ffmpeg(nullptr))
        ff->util->av_log_set_level(AV_LOG_ERROR);
}

// The partial file lies in the same folder as the final one, so the rename in finish stays within
// one folder: "a.mp4" is written as "a.mp4.partial".
QString Encoder::partialPath(const QString& path)
{
    return path + QStringLiteral(".partial");
}

Encoder::Encoder(const QString& path, const Settings& settings, const Ffmpeg& ff)
    : m_path(path), m_partial(partialPath(path)), m_settings(settings),
      m_codecs(std::make_unique<Codecs>(ff))
{
}

// An encoder dropped before finish takes its partial file with it. After finish m_isOpen is false,
// so discard does nothing and the finished file stays.
Encoder::~Encoder()
{
    if (!m_hasFailed)
        discard();
}

// The checks that need no library come first, and the file is opened nearly last, so a refusal
// before that leaves nothing on the disk. Returning without the encoder destroys it, and Codecs
// then frees whatever had been allocated.
std::unique_ptr<Encoder> Encoder::create(const QString& path, const FormatInfo& info,
                                         const Settings& settings, QString* error)
{
    const auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return std::unique_ptr<Encoder>();
    };
    const QSize size = settings.size;
    if (size.width() < 2 || size.height() < 2 || settings.framesPerSecond < 1 ||
        settings.sampleRate < 8000)
        return refuse(
            QStringLiteral("動画の大きさ %1×%2、毎秒 %3 コマ、音声 %4 Hz では書き出せません。")
                .arg(size.width())
                .arg(size.height())
                .arg(settings.framesPerSecond)
                .arg(settings.sampleRate));
    if (info.needsEvenSize && (size.width() % 2 || size.height() % 2))
        return refuse(
            QStringLiteral("この形式の動画は幅と高さが偶数でなければなりません（%1×%2）。")
                .arg(size.width())
                .arg(size.height()));
    // Without this check a folder of that name would be noticed only by the rename in finish,
    // after all the encoding was done.
    if (QFileInfo(path).isDir())
        return refuse(QStringLiteral("「%1」はフォルダーです。動画のファイル名を指定してください。")
                          .arg(path));
    QString why;
    const auto loaded = ffmpeg(&why);
    if (!loaded)
        return refuse(
            QStringLiteral("動画を書くための FFmpeg のライブラリを開けません（%1）。").arg(why));
    const Ffmpeg& ff = *loaded;
    // Encoders are chosen when FFmpeg is built, so a library that loads well may still lack one of
    // these.
    const AVCodec* videoCodec = ff.codec->avcodec_find_encoder_by_name(info.videoCodec);
    const AVCodec* audioCodec = ff.codec->avcodec_find_encoder_by_name(info.audioCodec);
    for (const auto& [codec, name] :
         {std::pair(videoCodec, info.videoCodec), std::pair(audioCodec, info.audioCodec)})
        if (!codec)
            return refuse(QStringLiteral("この計算機の FFmpeg には符号化器「%1」がありません。"
                                         "別の形式を選んでください。")
                              .arg(QLatin1String(name)));
    const AVPixelFormat pixelFormat = ff.util->av_get_pix_fmt(info.pixelFormat);

    std::unique_ptr<Encoder> encoder(new Encoder(path, settings, ff));
    Codecs& c = *encoder->m_codecs;
    const QByteArray partial = QFile::encodeName(encoder->m_partial);
    const auto cannot = [&](int code) {
        return refuse(
            QStringLiteral("動画ファイル「%1」を作れません: %2").arg(path, avError(ff, code)));
    };
    // The container is given by name because the ".partial" ending tells FFmpeg nothing about the
    // format. No file is opened yet.
    int code = ff.format->avformat_alloc_output_context2(&c.format, nullptr, info.container,
                                                         partial.constData());
    if (code < 0)
        return cannot(code);

    c.video = ff.codec->avcodec_alloc_context3(videoCodec);
    c.video->width = size.width();
    c.video->height = size.height();
    c.video->pix_fmt = pixelFormat;
    // One tick is one frame, so a frame's pts is simply its number: at 30 frames per second, pts
    // 45 is 1.5 seconds.
    c.video->time_base = AVRational{1, settings.framesPerSecond};
    c.video->framerate = AVRational{settings.framesPerSecond, 1};
    // maxThreads caps the count, and 0 means no cap. A setting of 0 lets FFmpeg choose and could
    // go over the cap, so it is replaced too: with a cap of 4, settings of 0 and 8 both give 4,
    // while 2 stays 2.
    c.video->thread_count =
        info.maxThreads > 0 && (settings.threads == 0 || settings.threads > info.maxThreads)
            ? info.maxThreads
            : settings.threads;
    // BT.709 for every size, as editors take HD pictures, and said so in the
    // file.
    c.video->colorspace = AVCOL_SPC_BT709;
    c.video->color_primaries = AVCOL_PRI_BT709;
    c.video->color_trc = AVCOL_TRC_BT709;
    // Limited range; it must agree with the range the scaler is told to produce below, or players
    // would show wrong contrast.
    c.video->color_range = AVCOL_RANGE_MPEG;
    // Such containers keep the codec's headers once in the file header and not in the packets. The
    // flag has effect only when it is set before avcodec_open2.
    if (c.format->oformat->flags & AVFMT_GLOBALHEADER)
        c.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* options = nullptr;
    ff.util->av_dict_parse_string(&options, info.videoOptions, "=", ":", 0);
    // avcodec_open2 leaves the options it did not use in the dictionary, so it is freed after the
    // call whether or not the codec opened.
    code = ff.codec->avcodec_open2(c.video, videoCodec, &options);
    ff.util->av_dict_free(&options);
    if (code < 0)
        return refuse(QStringLiteral("符号化器「%1」を開けません: %2")
                          .arg(QLatin1String(info.videoCodec), avError(ff, code)));

    c.audio = ff.codec->avcodec_alloc_context3(audioCodec);
    // The codec's first listed format is used from here on by the resampler, the FIFO and the
    // sound frame, which must all agree.
    c.audio->sample_fmt = audioCodec->sample_fmts ? audioCodec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
    c.audio->sample_rate = settings.sampleRate;
    c.audio->ch_layout = AV_CHANNEL_LAYOUT_STEREO;
    c.audio->time_base = AVRational{1, settings.sampleRate};
    c.audio->bit_rate = 192000;
    if (c.format->oformat->flags & AVFMT_GLOBALHEADER)
        c.audio->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    code = ff.codec->avcodec_open2(c.audio, audioCodec, nullptr);
    if (code < 0)
        return refuse(QStringLiteral("符号化器「%1」を開けません: %2")
                          .arg(QLatin1String(info.audioCodec), avError(ff, code)));

    c.videoStream = ff.format->avformat_new_stream(c.format, nullptr);
    c.audioStream = ff.format->avformat_new_stream(c.format, nullptr);
    if (!c.videoStream || !c.audioStream)
        return cannot(AVERROR(ENOMEM));
    c.videoStream->time_base = c.video->time_base;
    c.videoStream->avg_frame_rate = c.video->framerate;
    c.audioStream->time_base = c.audio->time_base;
    // Copied only after both codecs are open, since opening fills in the header data that the
    // container needs.
    ff.codec->avcodec_parameters_from_context(c.videoStream->codecpar, c.video);
    ff.codec->avcodec_parameters_from_context(c.audioStream->codecpar, c.audio);

    // The conversion runs in slices on as many threads as the encoder may
    // take, for the one-thread encoders most of all: that costs a few rows,
    // not whole frames.
    c.scaler = ff.scale->sws_alloc_context();
    if (c.scaler) {
        // Width and height serve for source and destination alike, so the picture is not resized,
        // only converted. AV_PIX_FMT_RGB32 is one native 32-bit word per pixel, the layout that
        // addFrame passes in from QImage.
        const QByteArray scaling =
            QStringLiteral("srcw=%1:srch=%2:src_format=%3:dstw=%1:dsth=%2:dst_format=%4:"
                           "sws_flags=neighbor:threads=%5")
                .arg(size.width())
                .arg(size.height())
                .arg(int(AV_PIX_FMT_RGB32))
                .arg(int(pixelFormat))
                .arg(settings.threads)
                .toLatin1();
        AVDictionary* scalerOptions = nullptr;
        ff.util->av_dict_parse_string(&scalerOptions, scaling.constData(), "=", ":", 0);
        const int set = ff.util->av_opt_set_dict(c.scaler, &scalerOptions);
        ff.util->av_dict_free(&scalerOptions);
        // sws_freeContext does not clear the pointer. Setting it to null lets the common check
        // below catch the failure and keeps the destructor from freeing the context twice.
        if (set < 0 || ff.scale->sws_init_context(c.scaler, nullptr, nullptr) < 0) {
            ff.scale->sws_freeContext(c.scaler);
            c.scaler = nullptr;
        }
    }
    if (c.scaler) {
        const int* bt709 = ff.scale->sws_getCoefficients(SWS_CS_ITU709);
        // Full-range RGB in, limited-range YUV out.
        ff.scale->sws_setColorspaceDetails(c.scaler, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Rate and layout are the same on both sides, so only the sample format changes, and each
    // conversion gives as many samples as it takes, with none held back for a flush.
    code = ff.resample->swr_alloc_set_opts2(&c.resampler, &stereo, c.audio->sample_fmt,
                                            settings.sampleRate, &stereo, AV_SAMPLE_FMT_FLT,
                                            settings.sampleRate, 0, nullptr);
    if (code >= 0)
        code = ff.resample->swr_init(c.resampler);
    // The capacity of one second is only a start: the FIFO grows when more is written.
    c.fifo = ff.util->av_audio_fifo_alloc(c.audio->sample_fmt, channels, settings.sampleRate);
    c.picture = ff.util->av_frame_alloc();
    c.sound = ff.util->av_frame_alloc();
    c.packet = ff.codec->av_packet_alloc();
    if (!c.scaler || code < 0 || !c.fifo || !c.picture || !c.sound || !c.packet)
        return cannot(code < 0 ? code : AVERROR(ENOMEM));
    c.picture->format = pixelFormat;
    c.picture->width = size.width();
    c.picture->height = size.height();
    c.sound->format = c.audio->sample_fmt;
    c.sound->sample_rate = settings.sampleRate;
    c.sound->ch_layout = stereo;
    // This sizes the frame's buffer, so encodeAudio must never read more samples into it than
    // that. A frame_size of 0 means the codec takes any length.
    c.sound->nb_samples = c.audio->frame_size > 0 ? c.audio->frame_size : pcmFrameSamples;
    if ((code = ff.util->av_frame_get_buffer(c.picture, 0)) < 0 ||
        (code = ff.util->av_frame_get_buffer(c.sound, 0)) < 0)
        return cannot(code);

    code = ff.format->avio_open(&c.format->pb, partial.constData(), AVIO_FLAG_WRITE);
    if (code < 0)
        return cannot(code);
    // From here on there is a file to remove; discard does nothing before this is set.
    encoder->m_isOpen = true;
    // The muxer may replace the streams' time bases here, which is why drain rescales each packet.
    code = ff.format->avformat_write_header(c.format, nullptr);
    if (code < 0 || c.format->pb->error < 0) {
        encoder->discard();
        return cannot(code < 0 ? code : c.format->pb->error);
    }
    return encoder;
}

// Always returns false, so that callers can write `return fail(...)`. Only the first failure is
// recorded; later ones keep its message.
bool Encoder::fail(const QString& what, int code)
{
    if (m_hasFailed || !m_codecs)
        return false;
    const Ffmpeg& ff = m_codecs->ff;
    m_error = QStringLiteral("動画ファイル「%1」を%2: %3。途中までのファイルは消しました。")
                  .arg(m_path, what, avError(ff, code));
    // The message has to be built before this, because discard destroys m_codecs and with it the
    // function tables `ff` refers to.
    discard();
    m_hasFailed = true;
    return false;
}

void Encoder::discard()
{
    if (!m_isOpen)
        return;
    // Destroying the codecs closes the file, which must come before the removal: Windows does not
    // delete a file that is open.
    m_codecs.reset();
    QFile::remove(m_partial);
    m_isOpen = false;
}

// Empties the codec after each frame sent. EAGAIN means that it wants more input, AVERROR_EOF that
// it has been flushed and is done; both are normal ends.
bool Encoder::drain(AVCodecContext* codec, AVStream* stream)
{
    const Ffmpeg& ff = m_codecs->ff;
    Codecs& c = *m_codecs;
    for (;;) {
        int code = ff.codec->avcodec_receive_packet(codec, c.packet);
        if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
            return true;
        if (code < 0)
            return fail(QStringLiteral("符号化できません"), code);
        // Codec ticks become stream ticks: with 30 frames per second and a stream base of 1/15360,
        // pts 45 becomes 45 × 512 = 23040.
        ff.codec->av_packet_rescale_ts(c.packet, codec->time_base, stream->time_base);
        c.packet->stream_index = stream->index;
        // This takes over the packet's data and leaves the packet blank, so the same one serves
        // for the next round.
        code = ff.format->av_interleaved_write_frame(c.format, c.packet);
        // Output is buffered, so a failed write, such as on a full disk, may show only in
        // pb->error.
        if (code >= 0 && c.format->pb->error < 0)
            code = c.format->pb->error;
        if (code < 0)
            return fail(QStringLiteral("書き終えられません"), code);
    }
}

bool Encoder::addFrame(const QImage& frame)
{
    if (m_hasFailed || !m_isOpen)
        return false;
    const Ffmpeg& ff = m_codecs->ff;
    // There is no FFmpeg error code for this case, so it does the steps of fail by hand with its
    // own message.
    if (frame.size() != m_settings.size) {
        m_error = QStringLiteral("コマの大きさ %1×%2 が動画の大きさと違います。")
                      .arg(frame.width())
                      .arg(frame.height());
        discard();
        m_hasFailed = true;
        return false;
    }
    Codecs& c = *m_codecs;
    // Both keep their pixels as 0xAARRGGBB words, the opaque one with 0xFF.
    const bool isReady =
        frame.format() == QImage::Format_ARGB32 || frame.format() == QImage::Format_RGB32;
    const QImage argb = isReady ? frame : frame.convertToFormat(QImage::Format_ARGB32);
    // The codec may still hold the buffer of the previous frame. In that case the frame gets a new
    // buffer, and the old picture is not overwritten.
    int code = ff.util->av_frame_make_writable(c.picture);
    if (code < 0)
        return fail(QStringLiteral("符号化できません"), code);
    const uint8_t* planes[1] = {argb.constBits()};
    const int strides[1] = {int(argb.bytesPerLine())};
    ff.scale->sws_scale(c.scaler, planes, strides, 0, argb.height(), c.picture->data,
                        c.picture->linesize);
    c.picture->pts = m_framesIn++;
    code = ff.codec->avcodec_send_frame(c.video, c.picture);
    if (code < 0)
        return fail(QStringLiteral("符号化できません"), code);
    return drain(c.video, c.videoStream);
}

// `samples` is interleaved, and `frames` counts samples per channel: 480 frames of stereo are 960
// floats. Any count will do, as the FIFO evens out the difference from the codec's frame size.
bool Encoder::addSound(const float* samples, int frames)
{
    if (m_hasFailed || !m_isOpen)
        return false;
    const Ffmpeg& ff = m_codecs->ff;
    if (frames <= 0)
        return true;
    Codecs& c = *m_codecs;
    uint8_t** converted = nullptr;
    int code = ff.util->av_samples_alloc_array_and_samples(&converted, nullptr, channels, frames,
                                                           c.audio->sample_fmt, 0);
    if (code < 0)
        return fail(QStringLiteral("音声を変換できません"), code);
    const auto* in = reinterpret_cast<const uint8_t*>(samples);
    code = ff.resample->swr_convert(c.resampler, converted, frames, &in, frames);
    // `code` is the number of samples converted at this point, and that many go into the FIFO.
    if (code >= 0)
        code = ff.util->av_audio_fifo_write(c.fifo, reinterpret_cast<void**>(converted), code);
    // Two allocations are freed: the sample block, which holds all channels and starts at
    // converted[0], then the array of pointers to it.
    ff.util->av_freep(&converted[0]);
    ff.util->av_freep(&converted);
    if (code < 0)
        return fail(QStringLiteral("音声を変換できません"), code);
    return encodeAudio(false);
}

// Sends whole frames and leaves the rest for the next call; with `flush` the rest goes too. With
// 2500 samples and a frame size of 1024, two frames go out and 452 samples stay. A flush sends
// those as a short frame if the codec allows it, otherwise with 572 samples of silence after them.
bool Encoder::encodeAudio(bool flush)
{
    const Ffmpeg& ff = m_codecs->ff;
    Codecs& c = *m_codecs;
    const int frameSize = c.audio->frame_size > 0 ? c.audio->frame_size : pcmFrameSamples;
    const bool takesShortLast = c.audio->codec->capabilities &
                                (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE);
    while (ff.util->av_audio_fifo_size(c.fifo) >= frameSize ||
           (flush && ff.util->av_audio_fifo_size(c.fifo) > 0)) {
        int code = ff.util->av_frame_make_writable(c.sound);
        if (code < 0)
            return fail(QStringLiteral("符号化できません"), code);
        const int n = std::min(ff.util->av_audio_fifo_size(c.fifo), frameSize);
        ff.util->av_audio_fifo_read(c.fifo, reinterpret_cast<void**>(c.sound->data), n);
        c.sound->nb_samples = takesShortLast ? n : frameSize;
        if (n < frameSize && !takesShortLast)
            ff.util->av_samples_set_silence(c.sound->data, n, frameSize - n, channels,
                                            c.audio->sample_fmt);
        // Counted in samples, as the audio time base is one sample. Padding counts as well, since
        // it is part of what was sent.
        c.sound->pts = m_samplesOut;
        m_samplesOut += c.sound->nb_samples;
        code = ff.codec->avcodec_send_frame(c.audio, c.sound);
        // Put back to the full size because av_frame_make_writable sizes a new buffer by
        // nb_samples.
        c.sound->nb_samples = frameSize;
        if (code < 0)
            return fail(QStringLiteral("符号化できません"), code);
        if (!drain(c.audio, c.audioStream))
            return false;
    }
    if (flush) {
        // A null frame tells the codec that no more will come; drain then fetches what it still
        // held back.
        const int code = ff.codec->avcodec_send_frame(c.audio, nullptr);
        if (code < 0)
            return fail(QStringLiteral("符号化できません"), code);
        return drain(c.audio, c.audioStream);
    }
    return true;
}

// The order is fixed: both codecs are emptied before the trailer, which ends the packets, and the
// file is closed before it is renamed.
bool Encoder::finish()
{
    if (m_hasFailed || !m_isOpen)
        return false;
    const Ffmpeg& ff = m_codecs->ff;
    Codecs& c = *m_codecs;
    int code = ff.codec->avcodec_send_frame(c.video, nullptr);
    if (code < 0)
        return fail(QStringLiteral("符号化できません"), code);
    if (!drain(c.video, c.videoStream) || !encodeAudio(true))
        return false;
    code = ff.format->av_write_trailer(c.format);
    if (code >= 0 && c.format->pb->error < 0)
        code = c.format->pb->error;
    // Closing writes out what is still buffered, so it can fail too and is checked before the file
    // gets its name.
    if (code >= 0)
        code = ff.format->avio_closep(&c.format->pb);
    if (code < 0)
        return fail(QStringLiteral("書き終えられません"), code);
    // Renamed over whatever held the name: a finished file or nothing.
    if (std::rename(QFile::encodeName(m_partial).constData(),
                    QFile::encodeName(m_path).constData()) != 0)
        return fail(QStringLiteral("名前を付けられません"), AVERROR(errno));
    m_codecs.reset();
    m_isOpen = false;
    return true;
}

} // namespace video
