/*
 * Draws seven-segment digits as polygons laid out in a cell of cellWidth by cellHeight units and
 * scaled to the wanted size. polygon gives the outline of one bar, drawPosition paints the bars
 * picked by a bit mask, and rowTransform spreads the cells over a control. drawRow paints a row
 * straight onto a painter; rowPicture builds an image of it and keeps finished positions in
 * QPixmapCache, so that equal ones can be copied instead of drawn again.
 */
#include <widgets/segmentface.h>

#include <widgets/segmenttable.h>

#include <QPainter>
#include <QPixmapCache>

#include <cmath>

namespace segmentface {

namespace {

enum class Bars { Pointed, Square };

// The bars' centre lines run along the sides of a box: left L, right R, top T,
// middle M, bottom B; `thickness` across, `gap` cut at each end.
struct Face {
    // In cell units, except slant, which is the sideways shift per unit of height.
    qreal left, right, top, bottom, thickness, gap, slant;
    Bars bars;
};

const Face& face(qint16 style)
{
    static constexpr Face classic{3.0, 11.0, 2.5, 18.1, 2.0, 0.35, 0.12, Bars::Pointed};
    static constexpr Face blocky{2.9, 11.1, 2.6, 17.9, 2.4, 0.5, 0.0, Bars::Square};
    static constexpr Face narrow{4.2, 9.8, 2.4, 18.3, 1.5, 0.3, 0.0, Bars::Pointed};
    switch (style) {
    case 1:
        return blocky;
    case 2:
        return narrow;
    default:
        return classic;
    }
}

QPolygonF horizontal(const Face& f, qreal y, qreal h)
{
    // A pointed bar is a hexagon with its tips on the centre line; h is half the thickness.
    const qreal x1 = f.left + f.gap, x2 = f.right - f.gap;
    // Square bars: the horizontal ones take the corners.
    if (f.bars == Bars::Square)
        return QPolygonF(QRectF(f.left - h, y - h, f.right - f.left + 2 * h, 2 * h));
    return QPolygonF(
        {{x1, y}, {x1 + h, y - h}, {x2 - h, y - h}, {x2, y}, {x2 - h, y + h}, {x1 + h, y + h}});
}

QPolygonF vertical(const Face& f, qreal x, qreal y1, qreal y2, qreal h)
{
    // A square upright stops a further h short at both ends to clear the horizontal bars. In the
    // bold blocky face h is 1.2, so the upper bars start at 2.6 + 0.5 + 1.2 = 4.3, which is 0.5
    // below the top bar's edge at 3.8.
    y1 += f.gap;
    y2 -= f.gap;
    if (f.bars == Bars::Square)
        return QPolygonF(QRectF(x - h, y1 + h, 2 * h, y2 - y1 - 2 * h));
    return QPolygonF(
        {{x, y1}, {x + h, y1 + h}, {x + h, y2 - h}, {x, y2}, {x - h, y2 - h}, {x - h, y1 + h}});
}

// What a cached position image depends on, packed as the key's characters:
// building a text key from numbers would cost more than the copy it saves.
struct CellKey {
    double width, height, phase;
    QRgb unlit, lit;
    qint16 style;
    quint16 bits;
    // Spelled out, so that no unset padding bytes reach the key.
    quint32 unused = 0;
};
// Padding would hold undefined bytes and make the keys of equal cells differ. The fields fill 24 +
// 16 = 40 bytes exactly.
static_assert(sizeof(CellKey) == 3 * sizeof(double) + 4 * sizeof(quint32));

QString cellKey(const CellKey& k)
{
    QString key = QStringLiteral("minato-seg:");
    // The 40 bytes go in as 20 raw characters, with the length given because zeros may occur among
    // them.
    key.append(reinterpret_cast<const QChar*>(&k), qsizetype(sizeof k / sizeof(QChar)));
    return key;
}

} // namespace

QPolygonF polygon(qint16 style, int segment, bool bold)
{
    const Face& f = face(style);
    const qreal h = (bold ? f.thickness : f.thickness * 0.75) / 2;
    const qreal middle = (f.top + f.bottom) / 2;
    QPolygonF p;
    // Segments run clockwise from the top: 0 top, 1 and 2 right, 3 bottom, 4 and 5 left, then 6 in
    // the middle. The numbers must match the bit order of the masks that drawPosition reads.
    switch (segment) {
    case 0:
        p = horizontal(f, f.top, h);
        break;
    case 1:
        p = vertical(f, f.right, f.top, middle, h);
        break;
    case 2:
        p = vertical(f, f.right, middle, f.bottom, h);
        break;
    case 3:
        p = horizontal(f, f.bottom, h);
        break;
    case 4:
        p = vertical(f, f.left, middle, f.bottom, h);
        break;
    case 5:
        p = vertical(f, f.left, f.top, middle, h);
        break;
    case 6:
        p = horizontal(f, middle, h);
        break;
    default:
        return {};
    }
    // Points above the middle move right and those below it left. In the classic face the middle
    // is at 10.3, so a point at 2.5 moves 7.8 × 0.12 = 0.94 to the right.
    if (f.slant != 0) {
        for (QPointF& pt : p)
            pt.rx() += (middle - pt.y()) * f.slant;
    }
    return p;
}

QPointF centre(qint16 style, int segment, bool bold)
{
    const QPolygonF p = polygon(style, segment, bold);
    QPointF sum;
    for (const QPointF& pt : p)
        sum += pt;
    // An unknown segment has no points; the check avoids dividing by 0.
    return p.isEmpty() ? QPointF() : sum / qreal(p.size());
}

QTransform rowTransform(qint16 keta, QSize size)
{
    if (keta <= 0)
        return {};
    // The row is made 14% taller than the control, and the clip in drawRow and rowPicture cuts off
    // its bottom: a height of 50 gives 57.
    const qreal pictureHeight = std::nearbyint(size.height() * 1.14);
    return QTransform::fromScale((size.width() - 1) / (keta * cellWidth),
                                 pictureHeight / cellHeight);
}

void drawPosition(QPainter& painter, const QRectF& cell, qint16 style, bool bold, quint8 bits,
                  const QColor& color)
{
    if (bits == 0)
        return;
    painter.save();
    painter.translate(cell.topLeft());
    painter.scale(cell.width() / cellWidth, cell.height() / cellHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int s = 0; s < segments::count; ++s) {
        if (bits & (1 << s))
            painter.drawPolygon(polygon(style, s, bold));
    }
    painter.restore();
}

void drawRow(QPainter& painter, QSize size, qint16 keta, qint16 style, const QString& lit,
             const QColor& unlit, const QColor& litColor)
{
    if (keta <= 0)
        return;
    const QTransform t = rowTransform(keta, size);
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), size));
    for (int i = 0; i < keta; ++i) {
        const QRectF cell = t.mapRect(QRectF(i * cellWidth, 0, cellWidth, cellHeight));
        drawPosition(painter, cell, style, true, segments::all, unlit);
        if (i < lit.size())
            drawPosition(painter, cell, style, true, segments::forChar(lit.at(i)), litColor);
    }
    painter.restore();
}

QImage rowPicture(QSize size, qreal dpr, qint16 keta, qint16 style, const QString& lit,
                  const QColor& unlit, const QColor& litColor, const QColor& back)
{
    const QSize device = (size.expandedTo(QSize(1, 1)) * dpr);
    QImage picture(device, QImage::Format_RGB32);
    picture.fill(back);
    if (keta > 0) {
        QPainter p(&picture);
        p.setClipRect(QRect(QPoint(0, 0), size * dpr));
        // Cells are worked out in device pixels, so the picture's own ratio is set only after
        // painting; set earlier, it would make the painter scale a second time.
        const QTransform t = rowTransform(keta, size) * QTransform::fromScale(dpr, dpr);
        for (int i = 0; i < keta; ++i) {
            const QRectF cell = t.mapRect(QRectF(i * cellWidth, 0, cellWidth, cellHeight));
            const quint8 bits = i < lit.size() ? segments::forChar(lit.at(i)) : quint8(0);
            // Slanted bars reach a little past their cell; the image leaves
            // room for that on both sides.
            const int margin = int(std::ceil(cell.width() * 0.25)) + 1;
            const int left = int(std::floor(cell.left()));
            // A cell starting at 24.75 gives left 24 and phase 0.75. The phase is part of the key,
            // as it moves the bars within the image.
            const qreal phase = cell.left() - left;
            const QString key = cellKey(
                {cell.width(), cell.height(), phase, unlit.rgba(), litColor.rgba(), style, bits});
            QPixmap image;
            if (!QPixmapCache::find(key, &image)) {
                QImage drawn(int(std::ceil(cell.width() + phase)) + 2 * margin,
                             int(std::ceil(cell.height())), QImage::Format_ARGB32_Premultiplied);
                drawn.fill(Qt::transparent);
                {
                    QPainter cp(&drawn);
                    const QRectF at(margin + phase, 0, cell.width(), cell.height());
                    drawPosition(cp, at, style, true, segments::all, unlit);
                    drawPosition(cp, at, style, true, bits, litColor);
                }
                image = QPixmap::fromImage(std::move(drawn));
                // The local image is drawn below even if the cache does not keep it.
                QPixmapCache::insert(key, image);
            }
            // Takes the margin off again, so that the cell itself lands at its own left edge.
            p.drawPixmap(left - margin, int(std::floor(cell.top())), image);
        }
    }
    picture.setDevicePixelRatio(dpr);
    return picture;
}

} // namespace segmentface
