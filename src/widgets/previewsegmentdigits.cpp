#include <widgets/previewsegmentdigits.h>

#include <reslib/wincolorqt.h>
#include <widgets/digittext.h>
#include <widgets/segmentface.h>
#include <widgets/segmenttable.h>

#include <QPainter>

#include <cmath>

namespace {

// One size step: the face's size in points, and the control's width per
// position and height in pixels.
struct SizeStep {
    double points;
    int width;
    int height;
};

constexpr SizeStep sizeSteps[] = {
    {18, 13, 20},
    {24, 17, 26},
    {27, 19, 29},
    {14, 11, 15},
};

const SizeStep& sizeStep(qint16 degitSize)
{
    return sizeSteps[(degitSize >= 1 && degitSize <= 3) ? degitSize : 0];
}

} // namespace

M_Degit::M_Degit(QWidget* parent) : SegmentDigitsBase(parent)
{
    // The thin, spaced-out variant only suits the old Windows text output;
    // here the digits are bold with no extra spacing.
    m_bold = true;
    m_extraSpacing = 0;
    resizeToSteps();
    DrawDegit(DigitValue(QStringLiteral("0")));
}

void M_Degit::setKeta(qint16 keta)
{
    storeKeta((keta <= 0 || keta >= 16) ? 4 : keta);
    resizeToSteps();
    DrawDegit();
}

void M_Degit::setDegitSize(qint16 size)
{
    storeDegitSize((size >= 1 && size <= 3) ? size : 0);
    resizeToSteps();
    DrawDegit();
}

void M_Degit::resizeToSteps()
{
    const SizeStep& step = sizeStep(DegitSize());
    setFixedSize(Keta() * step.width, step.height);
}

void M_Degit::DrawDegit()
{
    DrawDegit(Value());
}

void M_Degit::DrawDegit(const DigitValue& value)
{
    const SizeStep& step = sizeStep(DegitSize());
    const qreal dpr = devicePixelRatioF();
    QImage picture(size().expandedTo(QSize(1, 1)) * dpr, QImage::Format_RGB32);
    picture.setDevicePixelRatio(dpr);
    picture.fill(toQColor(BackColor()));

    // A character cell is one position wide and as high as the face's em at
    // 96 dots per inch, printed from y −1 so its empty bottom is cut off.
    const qreal cellHeight = step.points * 96.0 / 72.0;
    const int advance = step.width + m_extraSpacing;
    const QString lit = digittext::litTextUnpadded(value, Keta(), ZeroMode(), FillZero(), Shift());
    const int litWidth = int(std::nearbyint(double(lit.size()) * advance));
    const QColor unlit = toQColor(BaseForeColor()), litColor = toQColor(DegitForeColor());
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < Keta(); ++i) {
            segmentface::drawPosition(p, QRectF(i * advance, -1, step.width, cellHeight),
                                      DegitStyle(), m_bold, segments::all, unlit);
        }
        const int x = width() - litWidth;
        for (int i = 0; i < lit.size(); ++i) {
            segmentface::drawPosition(p, QRectF(x + i * advance, -1, step.width, cellHeight),
                                      DegitStyle(), m_bold, segments::forChar(lit.at(i)), litColor);
        }
    }
    m_picture = std::move(picture);
    setAccessibleDescription(lit.trimmed());
    update();
}

void M_Degit::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}
