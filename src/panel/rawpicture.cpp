/*
 * Stores a picture as a short header followed by its bare pixel lines, and lays a QImage back over
 * such bytes. encode writes the four header words that view later checks, so the two must change
 * together. fromResource only finds the bytes and leaves all checking of them to view.
 */
#include <panel/rawpicture.h>

#include <QResource>

#include <cstring>

namespace {

// The shifts put 'M' in the lowest byte, so a little-endian machine stores the four letters in
// reading order.
constexpr quint32 tag = quint32('M') | quint32('B') << 8 | quint32('P') << 16 | quint32('X') << 24;
constexpr quint32 maxSide = 4096;
constexpr qint64 headerSize = 4 * sizeof(quint32);
constexpr QImage::Format format = QImage::Format_ARGB32_Premultiplied;

bool isSideInRange(quint32 side)
{
    return side >= 1 && side <= maxSide;
}

} // namespace

namespace rawpicture {

QByteArray encode(const QImage& picture)
{
    if (picture.isNull() || !isSideInRange(quint32(picture.width())) ||
        !isSideInRange(quint32(picture.height())))
        return {};
    const QImage pixels = picture.convertToFormat(format);
    const quint32 header[4] = {tag, quint32(pixels.width()), quint32(pixels.height()),
                               quint32(format)};
    const qint64 line = qint64(pixels.width()) * 4;
    QByteArray bytes(headerSize + line * pixels.height(), Qt::Uninitialized);
    std::memcpy(bytes.data(), header, headerSize);
    for (int y = 0; y < pixels.height(); ++y)
        std::memcpy(bytes.data() + headerSize + y * line, pixels.constScanLine(y), size_t(line));
    return bytes;
}

QImage view(const uchar* bytes, qint64 size)
{
    if (!bytes || size < headerSize)
        return {};
    quint32 header[4];
    std::memcpy(header, bytes, headerSize);
    const auto [readTag, width, height, readFormat] = header;
    // The size must match exactly: a 2 × 3 picture takes 16 + 2 × 3 × 4 = 40 bytes, and 39 or 41
    // are refused.
    if (readTag != tag || !isSideInRange(width) || !isSideInRange(height) ||
        readFormat != quint32(format) || size != headerSize + qint64(width) * height * 4)
        return {};
    const uchar* pixels = bytes + headerSize;
    const QImage picture(pixels, int(width), int(height), int(width) * 4, format);
    // Painting reads the pixels a quint32 at a time; bytes that are not on a
    // four-byte boundary are copied to a picture of its own.
    return reinterpret_cast<quintptr>(pixels) % alignof(quint32) == 0 ? picture : picture.copy();
}

QImage fromResource(const QString& path)
{
    const QResource resource(path);
    // For a compressed resource data() gives the packed bytes, which cannot be used as pixels in
    // place.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    return view(resource.data(), resource.size());
}

} // namespace rawpicture
