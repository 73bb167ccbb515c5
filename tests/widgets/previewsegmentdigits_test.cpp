/*
 * Checks the segment digit preview by reading its picture back as text. Each test sets properties
 * on an M_Degit; shown() then samples the pixel at the centre of each segment, gathers the lit
 * ones into a bit pattern and looks for the character that has it. The sizes and offsets for
 * sampling are kept here as separate numbers, so a change of the drawing geometry needs the same
 * change in step() and shown().
 */
#include "fakelibrary.h"

#include <reslib/wincolorqt.h>
#include <widgets/previewsegmentdigits.h>
#include <widgets/segmentface.h>
#include <widgets/segmenttable.h>

#include <QTest>

#include <cmath>

namespace {

struct Step {
    double points;
    int width;
    int height;
};

Step step(int degitSize)
{
    switch (degitSize) {
    case 1:
        return {24, 17, 26};
    case 2:
        return {27, 19, 29};
    case 3:
        return {14, 11, 15};
    // Size 0 and any unknown size share this step: four positions of 13 pixels make the 52 × 20
    // picture.
    default:
        return {18, 13, 20};
    }
}

// The text the preview shows, position by position from the left.
QString shown(const M_Degit& d)
{
    const Step s = step(d.DegitSize());
    const QImage image = d.picture();
    const QColor lit = toQColor(d.DegitForeColor()), unlit = toQColor(d.BaseForeColor());
    const QColor back = toQColor(d.BackColor());
    // Points become pixels at 96 dpi: 18 points give 24 pixels. That is more than the 20 rows of
    // the picture, so the cell runs past the bottom edge.
    const qreal cellHeight = s.points * 96 / 72;
    QString text;
    for (int pos = 0; pos < d.Keta(); ++pos) {
        quint8 bits = 0;
        for (int seg = 0; seg < segments::count; ++seg) {
            const QPointF c = segmentface::centre(d.DegitStyle(), seg);
            // Cell units are scaled to pixels and moved right by whole positions: at size 0,
            // position 2 starts at x = 26. The cell begins one pixel above the picture.
            const QPoint p(
                int(std::floor(pos * s.width + c.x() * s.width / segmentface::cellWidth)),
                int(std::floor(-1 + c.y() * cellHeight / segmentface::cellHeight)));
            // Thin bars at the small sizes cover no pixel whole: the nearest
            // of the three colours tells.
            const QColor color = image.pixelColor(p);
            const auto distance = [&](const QColor& c) {
                return qAbs(c.red() - color.red()) + qAbs(c.green() - color.green()) +
                       qAbs(c.blue() - color.blue());
            };
            const int toLit = distance(lit), toUnlit = distance(unlit), toBack = distance(back);
            // A centre nearest to the background means no bar was found there, so the whole text
            // is given up as "?".
            if (toBack < toLit && toBack < toUnlit)
                return QStringLiteral("?");
            if (toLit < toUnlit)
                bits |= quint8(1 << seg);
        }
        // No lit segment reads as a blank; a pattern that matches neither a digit nor the minus
        // stays "?".
        QChar ch = QLatin1Char(bits ? '?' : ' ');
        for (QChar shape : QStringLiteral("0123456789-"))
            if (bits && segments::forChar(shape) == bits)
                ch = shape;
        text.append(ch);
    }
    return text;
}

} // namespace

class M_DegitTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void previewShows123_data();
    void previewShows123();
    void sizeSteps_data();
    void sizeSteps();
    void ketaLimits();
    void shiftDoesNotRedraw();
    void creationDrawsZeroText();
    void resetDegitKeepsShiftOff();
    void showSetDlgStoresUnlimited();
};

void M_DegitTest::previewShows123_data()
{
    QTest::addColumn<int>("degitSize");
    QTest::addColumn<int>("style");
    for (int size = 0; size <= 3; ++size)
        for (int style = 0; style <= 2; ++style)
            QTest::addRow("size %d face %d", size, style) << size << style;
}

void M_DegitTest::previewShows123()
{
    QFETCH(int, degitSize);
    QFETCH(int, style);
    M_Degit d;
    d.setValue(DigitValue(QStringLiteral("123")));
    d.setUserSet(false);
    d.setDegitSize(qint16(degitSize));
    d.setDegitStyle(qint16(style));
    // The two greys are 144 apart in summed channel difference and the lit colour is at least 430
    // from both, which leaves room for blended thin bars.
    d.setBackColor(0x202020);
    d.setBaseForeColor(0x505050);
    d.setDegitForeColor(0x00FFFF);
    QCOMPARE(shown(d), QStringLiteral(" 123"));
    // The bottom row is background: no bar is cut.
    const QImage image = d.picture();
    for (int x = 0; x < image.width(); ++x)
        QCOMPARE(image.pixelColor(x, image.height() - 1), toQColor(0x202020));
}

void M_DegitTest::sizeSteps_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QSize>("size");
    QTest::newRow("0") << 0 << 0 << QSize(52, 20);
    QTest::newRow("1") << 1 << 1 << QSize(68, 26);
    QTest::newRow("2") << 2 << 2 << QSize(76, 29);
    QTest::newRow("3") << 3 << 3 << QSize(44, 15);
    QTest::newRow("5 is 0") << 5 << 0 << QSize(52, 20);
    QTest::newRow("-1 is 0") << -1 << 0 << QSize(52, 20);
}

void M_DegitTest::sizeSteps()
{
    QFETCH(int, set);
    QFETCH(int, stored);
    QFETCH(QSize, size);
    M_Degit d;
    // Starting from 2 shows that 5 and -1 go to 0 and do not just keep the size set before.
    d.setDegitSize(2);
    d.setDegitSize(qint16(set));
    QCOMPARE(d.DegitSize(), qint16(stored));
    QCOMPARE(d.size(), size);
    QCOMPARE(d.picture().size(), size);
}

void M_DegitTest::ketaLimits()
{
    M_Degit d;
    QCOMPARE(d.size(), QSize(52, 20));
    d.setKeta(6);
    QCOMPARE(d.size(), QSize(78, 20));
    d.setKeta(0);
    QCOMPARE(d.Keta(), qint16(4));
    QCOMPARE(d.size(), QSize(52, 20));
    // Going from 6 to 20 gives 4, so a refused count neither keeps the old value nor is cut to the
    // highest allowed; 15 is still taken.
    d.setKeta(6);
    d.setKeta(20);
    QCOMPARE(d.Keta(), qint16(4));
    QCOMPARE(d.size(), QSize(52, 20));
    d.setKeta(15);
    QCOMPARE(d.Keta(), qint16(15));
}

void M_DegitTest::shiftDoesNotRedraw()
{
    M_Degit d;
    d.setValue(12);
    const qint64 before = d.picture().cacheKey();
    d.setShift(1);
    QCOMPARE(d.Shift(), qint16(1));
    QCOMPARE(d.picture().cacheKey(), before);
    QCOMPARE(shown(d), QStringLiteral("  12"));
    // Setting the same value again still redraws, and only then does the stored shift move 12 one
    // place left.
    d.setValue(12);
    QCOMPARE(shown(d), QStringLiteral(" 12 "));
}

void M_DegitTest::creationDrawsZeroText()
{
    M_Degit d;
    QCOMPARE(d.Value(), DigitValue(0));
    QCOMPARE(shown(d), QStringLiteral("    "));
    d.setZeroMode(1);
    d.setBackColor(0x808080);
    QCOMPARE(shown(d), QStringLiteral("   0"));
}

void M_DegitTest::resetDegitKeepsShiftOff()
{
    M_Degit d;
    d.setShift(1);
    // The lamp test fills all four positions with 8, although shift 1 stays stored.
    d.ResetDegit(true);
    QCOMPARE(d.Shift(), qint16(1));
    QCOMPARE(shown(d), QStringLiteral("8888"));
}

void M_DegitTest::showSetDlgStoresUnlimited()
{
    ScopedFakeLibrary lib;
    lib->answerZeroMode = 9;
    lib->answerShift = -3;
    lib->answerFillZero = 6;
    M_Degit d;
    d.setValue(7);
    QCOMPARE(d.ShowSetDlg(), 1);
    QCOMPARE(lib->dlg100Calls.first().keta, qint16(4));
    QCOMPARE(d.ZeroMode(), qint16(9));
    QCOMPARE(d.Shift(), qint16(-3));
    QCOMPARE(d.FillZero(), qint16(6));
    // FillZero 6 pads the 7 across all four positions, and shift -3 moves nothing.
    QCOMPARE(shown(d), QStringLiteral("0007"));
}

QTEST_MAIN(M_DegitTest)
#include "previewsegmentdigits_test.moc"
