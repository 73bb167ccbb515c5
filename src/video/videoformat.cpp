/*
 * Maps a format to the fixed container, codec and pixel settings its file is made with, and a
 * path's suffix to a format.
 */
#include <video/videoformat.h>

#include <QFileInfo>

namespace video {

FormatInfo formatInfo(Format format)
{
    switch (format) {
    case Format::Mp4H264:
        return {"mp4", "libx264", "yuv420p", "preset=veryfast:tune=zerolatency:crf=20",
                "aac", false,     true};
    case Format::MovProRes4444:
        return {"mov", "prores_aw", "yuva444p10le", "profile=4", "pcm_s16le", true, false, 1};
    }
    return {};
}

std::optional<Format> formatForPath(const QString& path)
{
    // Only what follows the last dot counts: "ride.mov.MP4" gives "mp4", and a name without a dot
    // matches neither format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("mp4"))
        return Format::Mp4H264;
    if (suffix == QLatin1String("mov"))
        return Format::MovProRes4444;
    return std::nullopt;
}

} // namespace video
