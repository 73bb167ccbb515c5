/*
 * Paints one ticket onto a device of any size. draw() whitens the device, then scales the painter
 * so that everything after it works in the ticket picture's own pixels and layout boxes need no
 * conversion. drawText() fits each text into its box and restores the painter, so no font, clip or
 * squeeze leaks into the next item. drawBarcodes() gets its widths and module size from
 * ticketbarcode.
 */
#include <reslib/ticketpainter.h>

#include <reslib/ticketbarcode.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>

namespace {

const QColor ink(Qt::black);
const QColor rule(150, 150, 150);

// The faces a ticket machine's print resembles: a proportional gothic for
// the texts, the fixed-pitch gothic for the number.
QStringList textFamilies()
{
    return {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
            QStringLiteral("sans-serif")};
}

QStringList numberFamilies()
{
    return {QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"), QStringLiteral("monospace")};
}

void drawText(QPainter& painter, const TicketText& item, const QString& value,
              const QStringList& families)
{
    QString text = item.text;
    text.replace(QLatin1String("{}"), value);
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(item.pixelSize);
    font.setBold(item.bold);
    painter.save();
    painter.setFont(font);
    // Set before the squeeze below, so the clip stays at the box's real edges.
    painter.setClipRect(item.box);
    QRectF box(item.box);
    // A text wider than its box is condensed into it, as a ticket printer does.
    const qreal width = QFontMetricsF(font, painter.device()).horizontalAdvance(text);
    // Scaling is anchored at the box's left edge. A text 125 wide in a box of 100 is squeezed by
    // 0.8, and the box is widened to 125 so that it lands on the original 100.
    if (width > box.width()) {
        const qreal squeeze = box.width() / width;
        painter.translate(box.left(), 0);
        painter.scale(squeeze, 1);
        painter.translate(-box.left(), 0);
        box.setWidth(width);
    }
    painter.drawText(box, int(item.align | Qt::AlignVCenter | Qt::TextSingleLine), text);
    painter.restore();
}

void drawBarcodes(QPainter& painter, const QRect& area, const QStringList& codes)
{
    const int count = int(codes.size());
    // The count divides here, so `codes` must not be empty; draw() checks that first. Two codes in
    // an area 208 wide get (208 - 8) / 2 = 100 each.
    const int share = (area.width() - TicketLayout::barcodeGap * (count - 1)) / count;
    for (int i = 0; i < count; ++i) {
        const QList<int> widths = ticketbarcode::itfWidths(codes[i]);
        const int modules = ticketbarcode::moduleCount(widths);
        // Narrower bars keep the quiet zones a reader needs; a code that cannot
        // have them even at one pixel a module is left out rather than printed
        // unreadable.
        const int module = ticketbarcode::moduleWidth(share, modules);
        if (module < 1)
            continue;
        // Centres the symbol in its share: 27 modules at 2 pixels take 54 of 100, leaving 23 on
        // each side, more than the 20 of the quiet zone.
        int x =
            area.left() + i * (share + TicketLayout::barcodeGap) + (share - module * modules) / 2;
        bool isBar = true;
        for (const int w : widths) {
            if (isBar)
                painter.fillRect(QRect(x, area.top(), w * module, area.height()), ink);
            x += w * module;
            isBar = !isBar;
        }
    }
}

} // namespace

namespace ticketpainter {

bool draw(const TicketPlugin& plugin, QPaintDevice* device, const TicketFields& fields)
{
    if (!device || device->width() < 1 || device->height() < 1)
        return false;
    QPainter painter;
    if (!painter.begin(device))
        return false;
    // Done before scaling, so the whole device turns white, including any strip the ticket does
    // not cover.
    painter.fillRect(QRect(0, 0, device->width(), device->height()), Qt::white);

    const PlgInfo& info = plugin.info;
    // The smaller ratio keeps the proportions and fits both ways: a 200 by 100 ticket on a 400 by
    // 300 device is scaled by 2, not 3, and sits at the top left.
    const qreal scale = std::min(qreal(device->width()) / info.PrevWidth,
                                 qreal(device->height()) / info.PrevHeight);
    painter.scale(scale, scale);
    painter.setPen(ink);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const TicketLayout& layout = plugin.layout;
    if (layout.frame) {
        painter.save();
        // A pen of width 0 is cosmetic: the line stays one device pixel thick at any scale.
        painter.setPen(QPen(rule, 0));
        painter.drawRect(QRectF(0.5, 0.5, info.PrevWidth - 1, info.PrevHeight - 1));
        painter.restore();
    }

    const QStringList texts = textFamilies();
    // An index outside the plug-in's list leaves the company out; the rest of the ticket is still
    // printed.
    if (layout.company && fields.corpIndex >= 0 && fields.corpIndex < plugin.companies.size())
        drawText(painter, *layout.company, plugin.companies[fields.corpIndex], texts);
    drawText(painter, layout.title, QString(), texts);
    drawText(painter, layout.number, QString::number(fields.seiriNum), numberFamilies());
    if (layout.date)
        drawText(painter, *layout.date, fields.date, texts);
    if (layout.time)
        drawText(painter, *layout.time, fields.time, texts);
    if (layout.route)
        drawText(painter, *layout.route, QString::number(fields.route), texts);
    if (layout.stop)
        drawText(painter, *layout.stop, fields.stopName, texts);
    if (layout.barcode) {
        // The ticket number serves as the stop here. An empty list leaves the barcode box blank,
        // and draw() still returns true.
        const QStringList codes = ticketbarcode::codes(info, fields.route, fields.seiriNum);
        if (!codes.isEmpty())
            drawBarcodes(painter, *layout.barcode, codes);
    }
    painter.end();
    return true;
}

} // namespace ticketpainter
