#include <widgets/previewsegmentdigits.h>

#include <reslib/resourcelibrary.h>
#include <reslib/wincolorqt.h>
#include <widgets/digittext.h>
#include <widgets/segmentface.h>
#include <widgets/segmenttable.h>

#include <QMouseEvent>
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

M_Degit::M_Degit(QWidget* parent) : QWidget(parent)
{
    // The thin, spaced-out variant only suits the old Windows text output;
    // here the digits are bold with no extra spacing.
    m_bold = true;
    m_extraSpacing = 0;
    resizeToSteps();
    DrawDegit(DigitValue(QStringLiteral("0")));
}

void M_Degit::setValue(const DigitValue& value)
{
    m_value = value;
    DrawDegit();
}

void M_Degit::setKeta(qint16 keta)
{
    m_keta = (keta <= 0 || keta >= 16) ? 4 : keta;
    resizeToSteps();
    DrawDegit();
}

void M_Degit::setZeroMode(qint16 zeroMode)
{
    m_zeroMode = zeroMode >= 4 ? 0 : zeroMode;
}

void M_Degit::setFillZero(qint16 fillZero)
{
    m_fillZero = qMin(fillZero, m_keta);
}

void M_Degit::setShift(qint16 shift)
{
    m_shift = qMax<qint16>(0, qMin<qint16>(shift, qint16(m_keta - 1)));
}

void M_Degit::setBaseForeColor(WinColor color)
{
    m_baseForeColor = color;
    DrawDegit();
}

void M_Degit::setDegitForeColor(WinColor color)
{
    m_degitForeColor = color;
    DrawDegit();
}

void M_Degit::setBackColor(WinColor color)
{
    m_backColor = color;
    DrawDegit();
}

void M_Degit::setDegitStyle(qint16 style)
{
    m_degitStyle = style;
    DrawDegit();
}

void M_Degit::setDegitSize(qint16 size)
{
    m_degitSize = (size >= 1 && size <= 3) ? size : 0;
    resizeToSteps();
    DrawDegit();
}

void M_Degit::ResetDegit(bool nMode)
{
    const qint16 shift = m_shift, zeroMode = m_zeroMode, fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(DigitValue(nMode ? QString(m_keta, QLatin1Char('8')) : QString()));
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

qint32 M_Degit::ShowSetDlg()
{
    qint16 zeroMode = m_zeroMode, shift = m_shift, fillZero = m_fillZero;
    const qint32 result = reslib::library().Call_dlg100(this, m_keta, zeroMode, shift, fillZero);
    // The dialog's values are taken as they come, without the setters' limits.
    m_zeroMode = zeroMode;
    m_shift = shift;
    m_fillZero = fillZero;
    DrawDegit();
    return result;
}

void M_Degit::resizeToSteps()
{
    const SizeStep& step = sizeStep(m_degitSize);
    setFixedSize(m_keta * step.width, step.height);
}

void M_Degit::DrawDegit()
{
    DrawDegit(m_value);
}

void M_Degit::DrawDegit(const DigitValue& value)
{
    const SizeStep& step = sizeStep(m_degitSize);
    const qreal dpr = devicePixelRatioF();
    QImage picture(size().expandedTo(QSize(1, 1)) * dpr, QImage::Format_RGB32);
    picture.setDevicePixelRatio(dpr);
    picture.fill(toQColor(m_backColor));

    // A character cell is one position wide and as high as the face's em at
    // 96 dots per inch, printed from y −1 so its empty bottom is cut off.
    const qreal cellHeight = step.points * 96.0 / 72.0;
    const int advance = step.width + m_extraSpacing;
    const QString lit = digittext::litTextUnpadded(value, m_keta, m_zeroMode, m_fillZero, m_shift);
    const int litWidth = int(std::nearbyint(double(lit.size()) * advance));
    const QColor unlit = toQColor(m_baseForeColor), litColor = toQColor(m_degitForeColor);
    {
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < m_keta; ++i) {
            segmentface::drawPosition(p, QRectF(i * advance, -1, step.width, cellHeight),
                                      m_degitStyle, m_bold, segments::all, unlit);
        }
        const int x = width() - litWidth;
        for (int i = 0; i < lit.size(); ++i) {
            segmentface::drawPosition(p, QRectF(x + i * advance, -1, step.width, cellHeight),
                                      m_degitStyle, m_bold, segments::forChar(lit.at(i)), litColor);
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

void M_Degit::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void M_Degit::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    Q_EMIT DblClick();
}
