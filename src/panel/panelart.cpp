#include <panel/panelart.h>

#include <widgets/fonts.h>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace panelart {

namespace {

constexpr QSize pictureSize{638, 246};

// Fare windows as the panel places them: upper row y 140, lower row y 192.
constexpr int upperX[8] = {75, 142, 210, 277, 344, 411, 479, 546};
constexpr int lowerX[8] = {75, 142, 209, 276, 344, 411, 478, 545};
constexpr QSize fareWindow{63, 32};
const QRect stopNameDisplay(123, 32, 432, 56);

QFont pixelFont(const QString& face, int pixels, bool bold)
{
    QFont f = fonts::font(face, 10, bold);
    f.setPixelSize(pixels);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

} // namespace

// A hexagon with pointed ends; segments a to g in the usual order (a top,
// then clockwise, g the middle bar).
QPolygonF segment(const QRectF& cell, int which)
{
    const double w = cell.width(), h = cell.height();
    const double t = w * 0.21;   // stroke thickness
    const double gap = t * 0.18; // space between neighbouring segments
    const double left = cell.left(), top = cell.top();
    const double midY = top + h / 2;
    auto horizontal = [&](double y) {
        const double x0 = left + t / 2 + gap, x1 = left + w - t / 2 - gap;
        return QPolygonF({QPointF(x0, y), QPointF(x0 + t / 2, y - t / 2),
                          QPointF(x1 - t / 2, y - t / 2), QPointF(x1, y),
                          QPointF(x1 - t / 2, y + t / 2), QPointF(x0 + t / 2, y + t / 2)});
    };
    auto vertical = [&](double x, double y0, double y1) {
        y0 += gap;
        y1 -= gap;
        return QPolygonF({QPointF(x, y0), QPointF(x + t / 2, y0 + t / 2),
                          QPointF(x + t / 2, y1 - t / 2), QPointF(x, y1),
                          QPointF(x - t / 2, y1 - t / 2), QPointF(x - t / 2, y0 + t / 2)});
    };
    const double xl = left + t / 2, xr = left + w - t / 2;
    const double yt = top + t / 2, yb = top + h - t / 2;
    switch (which) {
    case 0:
        return horizontal(yt);
    case 1:
        return vertical(xr, yt, midY);
    case 2:
        return vertical(xr, midY, yb);
    case 3:
        return horizontal(yb);
    case 4:
        return vertical(xl, midY, yb);
    case 5:
        return vertical(xl, yt, midY);
    default:
        return horizontal(midY);
    }
}

namespace {

// An unlit fare window: a black bezel around a grey field with three grey 8s.
void drawFareWindow(QPainter& p, const QRect& r)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x20, 0x20));
    p.drawRect(r.adjusted(-2, -2, 2, 2));
    p.setBrush(QColor(0x80, 0x80, 0x80));
    p.drawRect(r);
    p.setBrush(QColor(0x96, 0x96, 0x96));
    const double cellWidth = r.width() / 3.0;
    for (int d = 0; d < 3; ++d) {
        const QRectF cell(r.left() + d * cellWidth + cellWidth * 0.16, r.top() + 3,
                          cellWidth * 0.68, r.height() - 6);
        for (int s = 0; s < 7; ++s)
            p.drawPolygon(segment(cell, s));
    }
}

void drawText(QPainter& p, const QRect& box, const QString& text, const QFont& font,
              const QColor& color, Qt::Alignment align = Qt::AlignCenter)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(box, int(align), text);
}

} // namespace

void drawPicture(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);

    // The rounded border: a grey rim with a light upper edge and a dark lower
    // one, so the face looks set into a moulded frame.
    const QRectF outer(0.5, 0.5, pictureSize.width() - 1, pictureSize.height() - 1);
    QLinearGradient rim(0, 0, 0, pictureSize.height());
    rim.setColorAt(0, QColor(0xB4, 0xB4, 0xB4));
    rim.setColorAt(1, QColor(0x78, 0x78, 0x78));
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.setBrush(rim);
    p.drawRoundedRect(outer, 7, 7);

    const QRectF face = outer.adjusted(5, 5, -5, -5);
    QLinearGradient faceFill(0, face.top(), 0, face.bottom());
    faceFill.setColorAt(0, QColor(0xE2, 0xE2, 0xE0));
    faceFill.setColorAt(1, QColor(0xCE, 0xCE, 0xCC));
    p.setPen(QPen(QColor(0x68, 0x68, 0x68), 1));
    p.setBrush(faceFill);
    p.drawRoundedRect(face, 4, 4);
    p.setRenderHint(QPainter::Antialiasing, false);

    // The stop-name field: dark grey inside a black frame, the display on top.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(stopNameDisplay.adjusted(-6, -6, 6, 6));
    p.setBrush(QColor(0x48, 0x48, 0x48));
    p.drawRect(stopNameDisplay.adjusted(-3, -3, 3, 3));
    // Unlit dots of the display, so the field reads as a dot matrix.
    p.setBrush(QColor(0x58, 0x58, 0x58));
    for (int y = stopNameDisplay.top() + 1; y + 2 <= stopNameDisplay.bottom(); y += 3)
        for (int x = stopNameDisplay.left() + 1; x + 2 <= stopNameDisplay.right(); x += 3)
            p.drawRect(x, y, 2, 2);

    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QColor ink(0x1C, 0x1C, 0x1C);
    drawText(p, QRect(562, 30, 72, 60), QStringLiteral("です"), pixelFont(fonts::gothic, 32, true),
             ink);

    drawText(p, QRect(stopNameDisplay.left() - 20, 97, stopNameDisplay.width() + 40, 16),
             QStringLiteral("こども運賃は大人の半額です（5円の端数は10円に切り上げます）"),
             pixelFont(fonts::pGothic, 12, false), ink);

    // The headings at the left: 整理券 over the label row, 運 and 賃 beside
    // the two rows of fares.
    drawText(p, QRect(12, 120, 58, 20), QStringLiteral("整理券"),
             pixelFont(fonts::gothic, 15, true), ink);
    drawText(p, QRect(16, 137, 46, 38), QStringLiteral("運"), pixelFont(fonts::mincho, 34, true),
             ink);
    drawText(p, QRect(16, 189, 46, 38), QStringLiteral("賃"), pixelFont(fonts::mincho, 34, true),
             ink);

    // A thin rule between the stop-name part and the fare part.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0xA8, 0xA8, 0xA6));
    p.drawLine(12, 116, 625, 116);
    p.setPen(QColor(0xF2, 0xF2, 0xF0));
    p.drawLine(12, 117, 625, 117);

    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 8; ++i) {
        drawFareWindow(p, QRect(QPoint(upperX[i], 140), fareWindow));
        drawFareWindow(p, QRect(QPoint(lowerX[i], 192), fareWindow));
    }
}

QImage picture(qreal devicePerPanel)
{
    const QSize device(int(std::ceil(pictureSize.width() * devicePerPanel)),
                       int(std::ceil(pictureSize.height() * devicePerPanel)));
    QImage img(device, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(devicePerPanel, devicePerPanel);
    drawPicture(p);
    return img;
}

} // namespace panelart
