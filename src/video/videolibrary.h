#pragma once

#include <QString>

namespace video {

// FFmpeg's libraries. None of them is linked: each is opened by its
// versioned soname when the first video is written, so that starting the
// program loads none of them nor the hundred-odd libraries they bring along.
enum class VideoLibrary { AvUtil, AvCodec, AvFormat, SwScale, SwResample };

// The file `library` is opened from: its soname, unless a test changed it.
QString libraryFileName(VideoLibrary library);

// Opens `library` from `fileName` instead, so that tests can make it
// missing. Only before its first use: false, changing nothing, afterwards.
bool setLibraryFileName(VideoLibrary library, const QString& fileName);

} // namespace video
