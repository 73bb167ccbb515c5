/*
 * Lists the FFmpeg functions the program calls and gathers them into tables of pointers, so that a
 * missing library or function is reported by ffmpeg() and need not stop the program. Each list
 * macro applies the macro X it is given to one function name per line, and MINATO_FUNCTION_TABLE
 * makes a type from each list. An Ffmpeg holds one pointer to each table, and callers write
 * ff.codec->avcodec_open2(...) where they would otherwise call the function directly. A new call
 * needs its name in the list of the library that exports it.
 */
#pragma once

#include <reslib/runtimelibrary.h>

#include <QString>

#include <optional>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

// One table of function pointers for each of FFmpeg's libraries, typed from
// the library's own header and named after the function (see
// reslib/runtimelibrary.h).

#define MINATO_AVUTIL_FUNCTIONS(X)                                                                 \
    X(av_strerror)                                                                                 \
    X(av_log_set_level)                                                                            \
    X(av_get_pix_fmt)                                                                              \
    X(av_dict_parse_string)                                                                        \
    X(av_dict_free)                                                                                \
    X(av_opt_set_dict)                                                                             \
    X(av_frame_alloc)                                                                              \
    X(av_frame_free)                                                                               \
    X(av_frame_get_buffer)                                                                         \
    X(av_frame_make_writable)                                                                      \
    X(av_freep)                                                                                    \
    X(av_samples_alloc_array_and_samples)                                                          \
    X(av_samples_set_silence)                                                                      \
    X(av_audio_fifo_alloc)                                                                         \
    X(av_audio_fifo_free)                                                                          \
    X(av_audio_fifo_read)                                                                          \
    X(av_audio_fifo_size)                                                                          \
    X(av_audio_fifo_write)

// The packet functions stand here because libavcodec exports them, in spite of their av_ prefix;
// looked up in libavutil they would not be found. avcodec_send_frame and avcodec_receive_packet
// belong together: one frame may give no packet or several, so the receiving side has to loop.
#define MINATO_AVCODEC_FUNCTIONS(X)                                                                \
    X(avcodec_find_encoder_by_name)                                                                \
    X(avcodec_alloc_context3)                                                                      \
    X(avcodec_free_context)                                                                        \
    X(avcodec_open2)                                                                               \
    X(avcodec_parameters_from_context)                                                             \
    X(avcodec_send_frame)                                                                          \
    X(avcodec_receive_packet)                                                                      \
    X(av_packet_alloc)                                                                             \
    X(av_packet_free)                                                                              \
    X(av_packet_rescale_ts)

// avformat_free_context does not close a file opened with avio_open, so avio_closep has to come
// before it. Packets may be written only between avformat_write_header and av_write_trailer.
#define MINATO_AVFORMAT_FUNCTIONS(X)                                                               \
    X(avformat_alloc_output_context2)                                                              \
    X(avformat_free_context)                                                                       \
    X(avformat_new_stream)                                                                         \
    X(avformat_write_header)                                                                       \
    X(av_interleaved_write_frame)                                                                  \
    X(av_write_trailer)                                                                            \
    X(avio_open)                                                                                   \
    X(avio_closep)

// The context is allocated and initialised in two steps because options such as the thread count
// have to be set in between. sws_freeContext takes the pointer by value, so the caller must clear
// its own copy if it goes on using the variable.
#define MINATO_SWSCALE_FUNCTIONS(X)                                                                \
    X(sws_alloc_context)                                                                           \
    X(sws_init_context)                                                                            \
    X(sws_getCoefficients)                                                                         \
    X(sws_setColorspaceDetails)                                                                    \
    X(sws_freeContext)                                                                             \
    X(sws_scale)

// swr_alloc_set_opts2 only allocates and configures; swr_init must follow before the first
// swr_convert. Unlike sws_freeContext, swr_free takes the address of the pointer and sets it to
// null.
#define MINATO_SWRESAMPLE_FUNCTIONS(X)                                                             \
    X(swr_alloc_set_opts2)                                                                         \
    X(swr_init)                                                                                    \
    X(swr_convert)                                                                                 \
    X(swr_free)

namespace video {

// The function types come from the headers used to build the program, and the encoder also reads
// fields of FFmpeg's structs directly. The libraries opened at run time must therefore have the
// same major versions as those headers, or the field offsets may not match.
MINATO_FUNCTION_TABLE(AvUtilFunctions, MINATO_AVUTIL_FUNCTIONS)
MINATO_FUNCTION_TABLE(AvCodecFunctions, MINATO_AVCODEC_FUNCTIONS)
MINATO_FUNCTION_TABLE(AvFormatFunctions, MINATO_AVFORMAT_FUNCTIONS)
MINATO_FUNCTION_TABLE(SwScaleFunctions, MINATO_SWSCALE_FUNCTIONS)
MINATO_FUNCTION_TABLE(SwResampleFunctions, MINATO_SWRESAMPLE_FUNCTIONS)

// All five, loaded.
struct Ffmpeg {
    // These are null only in an Ffmpeg made by default. The encoder calls through them without a
    // check, so ffmpeg() has to set all five. They are borrowed: each copy of Ffmpeg shares the
    // same tables, and an encoder still uses its copy while it is being destroyed, so the tables
    // must outlive every encoder.
    const AvUtilFunctions* util = nullptr;
    const AvCodecFunctions* codec = nullptr;
    const AvFormatFunctions* format = nullptr;
    const SwScaleFunctions* scale = nullptr;
    const SwResampleFunctions* resample = nullptr;
};

// FFmpeg's libraries, opened at the first call; nullopt when one of them or
// one of its functions is missing, with `error` naming it.
std::optional<Ffmpeg> ffmpeg(QString* error);

} // namespace video
