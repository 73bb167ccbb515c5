#pragma once

#include <widgets/segmentface.h>
#include <widgets/segmenttable.h>

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <cmath>

// Reads a seven-segment picture back: the colour at the middle of each
// segment of each position, laid out as the digit windows lay out their row.
namespace digitpicture {

inline QPoint segmentPixel(QSize size, qint16 keta, qint16 style, int position, int segment)
{
    const QTransform t = segmentface::rowTransform(keta, size);
    const QRectF cell = t.mapRect(QRectF(position * segmentface::cellWidth, 0,
                                         segmentface::cellWidth, segmentface::cellHeight));
    const QPointF c = segmentface::centre(style, segment);
    const QPointF p(cell.left() + c.x() * cell.width() / segmentface::cellWidth,
                    cell.top() + c.y() * cell.height() / segmentface::cellHeight);
    return QPoint(int(std::floor(p.x())), int(std::floor(p.y())));
}

// The text the picture shows, one character per position: the character of
// the segment table whose segments are exactly the lit ones, ' ' when none is
// lit, '?' for a position whose colours are neither lit nor unlit.
inline QString readRow(const QImage& image, QSize size, qint16 keta, qint16 style,
                       const QColor& unlit, const QColor& lit)
{
    static const QString shapes = QStringLiteral("0123456789-");
    QString text;
    for (int pos = 0; pos < keta; ++pos) {
        quint8 bits = 0;
        bool clean = true;
        for (int s = 0; s < segments::count; ++s) {
            const QColor c = image.pixelColor(segmentPixel(size, keta, style, pos, s));
            if (c == lit)
                bits |= quint8(1 << s);
            else if (c != unlit)
                clean = false;
        }
        QChar ch = clean ? QLatin1Char(bits == 0 ? ' ' : '?') : QLatin1Char('?');
        for (QChar shape : shapes) {
            if (clean && bits != 0 && segments::forChar(shape) == bits)
                ch = shape;
        }
        text.append(ch);
    }
    return text;
}

} // namespace digitpicture
