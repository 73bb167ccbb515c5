/*
 * Paints four sample values side by side in equal columns, passing each through digittext::litText
 * and drawing the result with segmentface::drawRow, so the picture follows the same text rules as
 * that function.
 */
#include <widgets/digitpreview.h>

#include <reslib/wincolorqt.h>
#include <widgets/digittext.h>
#include <widgets/fonts.h>
#include <widgets/segmentface.h>

#include <QPainter>

#include <array>

namespace {

struct Sample {
    DigitValue value;
    QString caption;
};

} // namespace

QImage renderDigitPreview(qint16 keta, qint16 zeroMode, qint16 shift, qint16 fillZero, QSize size)
{
    if (size.isEmpty())
        return {};
    const std::array<Sample, 4> samples = {{
        {DigitValue(5), QStringLiteral("5")},
        {DigitValue(0), QStringLiteral("0")},
        {DigitValue(-1), QStringLiteral("-1")},
        {DigitValue(QString()), QStringLiteral("空白")},
    }};
    const QColor back = toQColor(0x808080), unlit = toQColor(0x969696), lit = toQColor(0x72D2F8);

    QImage image(size, QImage::Format_RGB32);
    image.fill(toQColor(0x404040));
    QPainter p(&image);
    const QFont font = fonts::font(fonts::gothic, 9);
    p.setFont(font);
    const int captionHeight = QFontMetrics(font).height() + 2;
    const int columnWidth = size.width() / int(samples.size());
    const int margin = qMax(2, columnWidth / 12);
    for (int c = 0; c < int(samples.size()); ++c) {
        const QRect column(c * columnWidth, 0, columnWidth, size.height());
        const QRect window = column.adjusted(margin, margin, -margin, -margin - captionHeight);
        // An image too small for the margins and caption leaves no window; the caption is still
        // drawn.
        if (!window.isEmpty()) {
            p.fillRect(window, back);
            p.save();
            p.translate(window.topLeft());
            // litText takes fillZero before shift, the reverse of this function's own parameters;
            // all are qint16, so a swap would compile unnoticed.
            segmentface::drawRow(
                p, window.size(), keta, 0,
                digittext::litText(samples[size_t(c)].value, keta, zeroMode, fillZero, shift),
                unlit, lit);
            p.restore();
        }
        p.setPen(Qt::white);
        // QRect::bottom() is top + height - 1, hence the + 1: the caption starts on the row just
        // below the window and leaves one margin beneath it.
        p.drawText(QRect(column.left(), column.bottom() - captionHeight - margin + 1,
                         column.width(), captionHeight),
                   Qt::AlignCenter, samples[size_t(c)].caption);
    }
    return image;
}
