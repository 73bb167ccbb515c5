#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures kept as their pixels, ready to paint, so that showing one costs no
// decoding. The layout, in the byte order of the machine that made it (the
// build host, which is the machine that runs the program):
//
//     quint32 tag        'M' 'B' 'P' 'X'
//     quint32 width      1 to 4096
//     quint32 height     1 to 4096
//     quint32 format     QImage::Format_ARGB32_Premultiplied
//     height lines of width × 4 bytes, each pixel one quint32 0xAARRGGBB
//
// The header keeps the pixels on a four-byte boundary when the bytes start on
// one.
namespace rawpicture {

// The bytes of `picture` in the layout above; empty for a null picture or one
// out of the size range.
QByteArray encode(const QImage& picture);

// A picture over `bytes` without copying them: they must outlive it and every
// copy of it, and painting into it makes a copy first. A null picture when
// the bytes are not a whole picture in the layout above.
QImage view(const uchar* bytes, qint64 size);

// The picture in the compiled-in resource at `path` (":/…"), over the
// resource's bytes. A null picture when there is no such resource, when it
// was compressed, or when its bytes are not a picture.
QImage fromResource(const QString& path);

} // namespace rawpicture
