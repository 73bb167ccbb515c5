#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <zbar.h>

#include <algorithm>
#include <initializer_list>
#include <memory>

// Reads pictures with ZBar, as the fare box at the exit reads printed
// tickets: every symbology on, Interleaved 2 of 5 from two digits up.
namespace barcodescan {

struct Found {
    QString data;
    // Leftmost x of the symbol, to tell the left code from the right.
    int left = 0;
    bool isI25 = false;
};

// Every symbol ZBar finds in `image`, left to right.
inline QList<Found> scan(const QImage& image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    QByteArray pixels;
    for (int y = 0; y < gray.height(); ++y)
        pixels.append(reinterpret_cast<const char*>(gray.constScanLine(y)), gray.width());

    const std::unique_ptr<zbar::zbar_image_scanner_t, decltype(&zbar::zbar_image_scanner_destroy)>
        scanner(zbar::zbar_image_scanner_create(), &zbar::zbar_image_scanner_destroy);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 1);
    zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_I25, zbar::ZBAR_CFG_MIN_LEN, 2);
    const std::unique_ptr<zbar::zbar_image_t, decltype(&zbar::zbar_image_destroy)> frame(
        zbar::zbar_image_create(), &zbar::zbar_image_destroy);
    zbar::zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
    zbar::zbar_image_set_size(frame.get(), unsigned(gray.width()), unsigned(gray.height()));
    zbar::zbar_image_set_data(frame.get(), pixels.constData(), unsigned(pixels.size()), nullptr);
    if (zbar::zbar_scan_image(scanner.get(), frame.get()) < 0)
        qFatal("zbar could not scan the picture");

    QList<Found> found;
    for (const zbar::zbar_symbol_t* s = zbar::zbar_image_first_symbol(frame.get()); s;
         s = zbar::zbar_symbol_next(s)) {
        Found f;
        f.data = QString::fromLatin1(zbar::zbar_symbol_get_data(s));
        f.isI25 = zbar::zbar_symbol_get_type(s) == zbar::ZBAR_I25;
        f.left = image.width();
        for (unsigned i = 0; i < zbar::zbar_symbol_get_loc_size(s); ++i)
            f.left = std::min(f.left, zbar::zbar_symbol_get_loc_x(s, i));
        found << f;
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.left < b.left; });
    return found;
}

// What was read, as "I25:0580" or "other:..." for any other symbology, left
// to right.
inline QStringList readings(const QImage& image)
{
    QStringList out;
    for (const Found& f : scan(image))
        out << (f.isI25 ? QStringLiteral("I25:") : QStringLiteral("other:")) + f.data;
    return out;
}

// The readings of Interleaved 2 of 5 codes holding `data`, left to right.
inline QStringList i25(std::initializer_list<const char*> data)
{
    QStringList out;
    for (const char* d : data)
        out << QStringLiteral("I25:") + QString::fromLatin1(d);
    return out;
}

} // namespace barcodescan
