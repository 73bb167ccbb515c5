// Draws the built-in panel picture (638 × 246) and the window icon and writes
// them as panel.png and icon.png into the folder given on the command line.
// The program is run by hand when the artwork changes; the pictures it wrote
// are kept in assets/ and compiled into the application as their pixels (see
// rawpictures.cpp); it shows them at 100 % and draws the same picture by code
// at other sizes.

#include <panel/panelart.h>
#include <reslib/safesave.h>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTextStream>

namespace {

// The window icon: a small fare display, amber stop name over green fares.
QImage iconPicture()
{
    constexpr int side = 64;
    QImage img(side, side, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    QLinearGradient rim(0, 0, 0, side);
    rim.setColorAt(0, QColor(0xE4, 0xE4, 0xE2));
    rim.setColorAt(1, QColor(0xB8, 0xB8, 0xB6));
    p.setBrush(rim);
    p.drawRoundedRect(QRectF(2, 6, 60, 52), 7, 7);

    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(8, 12, 48, 16));
    p.setBrush(QColor(0xFF, 0xA0, 0x30));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 15; ++x)
            if ((x + y) % 3 != 0 || y == 1 || y == 2)
                p.drawEllipse(QRectF(9.2 + x * 3.1, 13.5 + y * 3.4, 2.2, 2.2));

    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            const QRectF window(8 + col * 17, 32 + row * 12, 14, 10);
            p.setBrush(QColor(0x30, 0x30, 0x30));
            p.drawRect(window);
            p.setBrush(QColor(0x40, 0xE0, 0x40));
            const QRectF cell = window.adjusted(3.5, 1.5, -3.5, -1.5);
            for (int s = 0; s < 7; ++s)
                if (s != (col + row) % 7)
                    p.drawPolygon(panelart::segment(cell, s));
        }
    return img;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (argc != 2) {
        err << "usage: panel_artwork OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const std::pair<QString, QImage> pictures[] = {
        {QStringLiteral("panel.png"), panelart::picture(1)},
        {QStringLiteral("icon.png"), iconPicture()}};
    for (const auto& [name, picture] : pictures) {
        QByteArray png;
        QBuffer buffer(&png);
        const SaveResult saved = picture.save(&buffer, "PNG")
                                     ? saveAtomically(out.filePath(name), png)
                                     : SaveResult{SaveResult::WriteFailed, QStringLiteral("PNG")};
        if (!saved.ok()) {
            err << "cannot write " << out.filePath(name) << ": " << saved.description << '\n';
            return 1;
        }
    }
    return 0;
}
