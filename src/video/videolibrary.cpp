/*
 * Reaches FFmpeg's five libraries at run time and hands out their functions as one set. Each
 * accessor ties a library's name and header version to a single process-wide loader, and
 * withLibrary() picks among them by enum value. ffmpeg() yields the set only when none of the five
 * loaders reports an error.
 */
#include <video/videolibrary.h>

#include <video/ffmpegfunctions.h>

namespace video {
namespace {

// Each named by the major version of the headers it was built against.
QByteArray soname(const char* name, int major)
{
    // For example, "avutil" with major 58 gives "libavutil.so.58".
    return QByteArray("lib") + name + ".so." + QByteArray::number(major);
}

// Never destroyed: a video may still be written while statics are torn down.
template <class Functions> reslib::RuntimeLibrary<Functions>& library(const char* name, int major)
{
    // There is one static for each Functions type, and the arguments count only on its first call,
    // so two libraries must not share a Functions type.
    static auto* const loaded =
        new reslib::RuntimeLibrary<Functions>(soname(name, major).constData());
    return *loaded;
}

auto& avUtil()
{
    return library<AvUtilFunctions>("avutil", LIBAVUTIL_VERSION_MAJOR);
}
auto& avCodec()
{
    return library<AvCodecFunctions>("avcodec", LIBAVCODEC_VERSION_MAJOR);
}
auto& avFormat()
{
    return library<AvFormatFunctions>("avformat", LIBAVFORMAT_VERSION_MAJOR);
}
auto& swScale()
{
    return library<SwScaleFunctions>("swscale", LIBSWSCALE_VERSION_MAJOR);
}
auto& swResample()
{
    return library<SwResampleFunctions>("swresample", LIBSWRESAMPLE_VERSION_MAJOR);
}

// Calls `use` with the RuntimeLibrary of `which`.
template <class Use> auto withLibrary(VideoLibrary which, Use&& use)
{
    switch (which) {
    case VideoLibrary::AvUtil:
        return use(avUtil());
    case VideoLibrary::AvCodec:
        return use(avCodec());
    case VideoLibrary::AvFormat:
        return use(avFormat());
    case VideoLibrary::SwScale:
        return use(swScale());
    case VideoLibrary::SwResample:
        break;
    }
    // SwResample breaks out of the switch to land here, so no path ends without a value.
    return use(swResample());
}

} // namespace

QString libraryFileName(VideoLibrary which)
{
    return withLibrary(which, [](const auto& loaded) { return loaded.fileName(); });
}

bool setLibraryFileName(VideoLibrary which, const QString& fileName)
{
    return withLibrary(which, [&](auto& loaded) { return loaded.setFileName(fileName); });
}

std::optional<Ffmpeg> ffmpeg(QString* error)
{
    Ffmpeg f{avUtil().functions(), avCodec().functions(), avFormat().functions(),
             swScale().functions(), swResample().functions()};
    for (const VideoLibrary which :
         {VideoLibrary::AvUtil, VideoLibrary::AvCodec, VideoLibrary::AvFormat,
          VideoLibrary::SwScale, VideoLibrary::SwResample}) {
        // Errors are read only after functions() was called on all five. The first in this order
        // wins: with AvCodec and SwScale both failing, the message is AvCodec's.
        const QString why = withLibrary(which, [](const auto& loaded) { return loaded.error(); });
        if (!why.isEmpty()) {
            if (error)
                *error = why;
            return std::nullopt;
        }
    }
    return f;
}

} // namespace video
