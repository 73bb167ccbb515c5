/*
 * Checks the segment digit control by what it paints. Tests set properties on an M_DegitEm;
 * shown() grabs the widget and has digitpicture read the text back, while picture() gives the
 * stored image for pixel and redraw checks. Some setters redraw at once and others only store, so
 * the order matters: rules first, value last. FareWindow supplies a control that is already on
 * screen, and a fake library answers the settings dialog.
 */
#include "digitpicture.h"
#include "fakelibrary.h"

#include <reslib/wincolorqt.h>
#include <widgets/segmentdigits.h>
#include <widgets/segmenttable.h>

#include <QSignalSpy>
#include <QTest>

// Makes DigitValue known to QVariant, so that it can be the type of a data column and be fetched
// again.
Q_DECLARE_METATYPE(DigitValue)

namespace {

const QSize fareSize(63, 32);

// Reads the widget as painted, not picture(). Count, face and colours are asked from the control,
// so the text is read with whatever is set at the time.
QString shown(M_DegitEm& d)
{
    const QImage image = d.grab().toImage();
    return digitpicture::readRow(image, d.size(), d.Keta(), d.DegitStyle(),
                                 toQColor(d.BaseForeColor()), toQColor(d.DegitForeColor()));
}

// A fare window as the panel holds it: 3 positions, 63 × 32.
struct FareWindow {
    QWidget parent;
    M_DegitEm* digit = new M_DegitEm(&parent);
    FareWindow()
    {
        digit->setGeometry(QRect(QPoint(0, 0), fareSize));
        digit->setKeta(3);
        parent.resize(100, 50);
        parent.show();
        // A failed QVERIFY returns from the constructor only: the failure is recorded, but the
        // body of the test goes on.
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
    }
};

// A parent that counts the mouse presses reaching it. Qt passes a press on to the parent when the
// child ignores it, so a count of 0 means the control kept it.
class PressRecorder final : public QWidget {
public:
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

} // namespace

class M_DegitEmTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void segmentTable();
    void shows_data();
    void shows();
    void facesDiffer();
    void noSegmentCut_data();
    void noSegmentCut();
    void defaultsAndLimits();
    void redrawTriggers();
    void resetDegit_data();
    void resetDegit();
    void ketaZeroDrawsBackground();
    void showSetDlgStoresUnlimited();
    void doubleClickAndPress();
    void paintingCopiesPicture();
    void sharpAtLargerSizes_data();
    void sharpAtLargerSizes();
    void samePictureFromCachedPositions();
};

void M_DegitEmTest::segmentTable()
{
    using namespace segments;
    // The 8 lights every bar and the minus only G. A character without a shape gives 0 and so
    // reads as a blank.
    QCOMPARE(forChar(QLatin1Char('8')), all);
    QCOMPARE(forChar(QLatin1Char('5')), quint8(A | C | D | F | G));
    QCOMPARE(forChar(QLatin1Char('-')), quint8(G));
    QCOMPARE(forChar(QLatin1Char('E')), quint8(A | D | E | F | G));
    QCOMPARE(forChar(QLatin1Char(' ')), quint8(0));
    QCOMPARE(forChar(QChar(0x99C5)), quint8(0)); // 駅
    // Every character's segments lie under the unlit 8.
    for (char16_t c = 0x20; c < 0x7F; ++c)
        QCOMPARE(quint8(forChar(QChar(c)) & ~all), quint8(0));
    // The ten digits are told apart.
    for (char a = '0'; a <= '9'; ++a)
        for (char b = char(a + 1); b <= '9'; ++b)
            QVERIFY(forChar(QLatin1Char(a)) != forChar(QLatin1Char(b)));
}

void M_DegitEmTest::shows_data()
{
    QTest::addColumn<DigitValue>("value");
    QTest::addColumn<int>("zeroMode");
    QTest::addColumn<int>("fillZero");
    QTest::addColumn<int>("shift");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("expected");
    // The cases are repeated for three faces, since the text shown must not depend on the face.
    for (int style = 0; style <= 2; ++style) {
        QTest::addRow("5 fill 2, face %d", style)
            << DigitValue(5) << 0 << 2 << 0 << style << QStringLiteral(" 05");
        // Shift 1 moves the digits one place left and leaves a blank on the right, so the 1 of 120
        // drops out.
        QTest::addRow("120 shift 1, face %d", style)
            << DigitValue(120) << 0 << 0 << 1 << style << QStringLiteral("20 ");
        QTest::addRow("1234, face %d", style)
            << DigitValue(1234) << 0 << 0 << 0 << style << QStringLiteral("234");
        QTest::addRow("-1, face %d", style)
            << DigitValue(-1) << 0 << 0 << 0 << style << QStringLiteral(" -1");
        QTest::addRow("0 mode 0, face %d", style)
            << DigitValue(0) << 0 << 0 << 0 << style << QStringLiteral("   ");
        QTest::addRow("0 mode 3, face %d", style)
            << DigitValue(0) << 3 << 0 << 0 << style << QStringLiteral("  0");
        QTest::addRow("679, face %d", style)
            << DigitValue(679) << 0 << 0 << 0 << style << QStringLiteral("679");
    }
}

void M_DegitEmTest::shows()
{
    QFETCH(DigitValue, value);
    QFETCH(int, zeroMode);
    QFETCH(int, fillZero);
    QFETCH(int, shift);
    QFETCH(int, style);
    QFETCH(QString, expected);
    FareWindow w;
    w.digit->setDegitStyle(qint16(style));
    w.digit->setZeroMode(qint16(zeroMode));
    w.digit->setFillZero(qint16(fillZero));
    w.digit->setShift(qint16(shift));
    // The value goes in last: the setters for ZeroMode and FillZero do not redraw, so a value set
    // before them would be shown without them.
    w.digit->setValue(value);
    QCOMPARE(shown(*w.digit), expected);
}

void M_DegitEmTest::facesDiffer()
{
    QList<QImage> lamps;
    for (int style : {0, 1, 2, 7}) {
        FareWindow w;
        w.digit->setDegitStyle(qint16(style));
        w.digit->ResetDegit(true);
        QCOMPARE(shown(*w.digit), QStringLiteral("888"));
        lamps.append(w.digit->picture());
    }
    QVERIFY(lamps[0] != lamps[1]);
    QVERIFY(lamps[0] != lamps[2]);
    QVERIFY(lamps[1] != lamps[2]);
    QCOMPARE(lamps[3], lamps[0]); // any other style is the classic face
}

// One position measures 21 × 32 pixels in the fare window, 13 × 20 in the clock and 30 × 120 in
// the tall control, so the cell is stretched in different proportions.
void M_DegitEmTest::noSegmentCut_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("keta");
    for (int style = 0; style <= 2; ++style) {
        QTest::addRow("fare window, face %d", style) << style << fareSize << 3;
        QTest::addRow("clock, face %d", style) << style << QSize(26, 20) << 2;
        QTest::addRow("tall, face %d", style) << style << QSize(90, 120) << 3;
    }
}

void M_DegitEmTest::noSegmentCut()
{
    QFETCH(int, style);
    QFETCH(QSize, size);
    QFETCH(int, keta);
    QWidget parent;
    auto* d = new M_DegitEm(&parent);
    d->setGeometry(QRect(QPoint(0, 0), size));
    d->setKeta(qint16(keta));
    d->setDegitStyle(qint16(style));
    d->setBaseForeColor(0x0000FF);
    d->setDegitForeColor(0x00FF00);
    d->ResetDegit(true);
    const QImage image = d->picture();
    const QColor back = toQColor(d->BackColor());
    // The bottom row of the control is empty space: the cut of the stretched
    // picture passes below every bar.
    for (int x = 0; x < size.width(); ++x)
        QCOMPARE(image.pixelColor(x, size.height() - 1), back);
    // The bottom bar is there, and its whole outline lies inside the control.
    const QPoint bottomBar = digitpicture::segmentPixel(size, qint16(keta), qint16(style), 0, 3);
    QCOMPARE(image.pixelColor(bottomBar), toQColor(0x00FF00));
    // The outline is worked out from the geometry and not from pixels: in a control 32 pixels high
    // its bottom must stay above 31, which leaves the last row empty.
    const QRectF outline = segmentface::rowTransform(qint16(keta), size)
                               .map(segmentface::polygon(qint16(style), 3))
                               .boundingRect();
    QVERIFY(outline.bottom() < size.height() - 1);
}

void M_DegitEmTest::defaultsAndLimits()
{
    M_DegitEm d;
    QCOMPARE(d.Value(), DigitValue(0));
    QCOMPARE(d.Keta(), qint16(4));
    QCOMPARE(d.BaseForeColor(), WinColor(0x969696));
    QCOMPARE(d.DegitForeColor(), WinColor(0x72D2F8));
    QCOMPARE(d.BackColor(), WinColor(0x808080));
    QVERIFY(d.UserSet());
    // The count comes first because limits depend on it: with 3 positions FillZero 5 becomes 3 and
    // Shift 9 becomes 2, one less than the count. A negative FillZero or ZeroMode is kept, while a
    // negative Shift becomes 0.
    d.setKeta(3);
    d.setFillZero(5);
    QCOMPARE(d.FillZero(), qint16(3));
    d.setFillZero(-4);
    QCOMPARE(d.FillZero(), qint16(-4));
    d.setZeroMode(7);
    QCOMPARE(d.ZeroMode(), qint16(0));
    d.setZeroMode(-2);
    QCOMPARE(d.ZeroMode(), qint16(-2));
    d.setShift(9);
    QCOMPARE(d.Shift(), qint16(2));
    d.setShift(-2);
    QCOMPARE(d.Shift(), qint16(0));
    d.setKeta(30);
    QCOMPARE(d.Keta(), qint16(30));
    const DigitValue text(QStringLiteral(" x7"));
    d.setValue(text);
    QCOMPARE(d.Value(), text);
}

void M_DegitEmTest::redrawTriggers()
{
    FareWindow w;
    M_DegitEm& d = *w.digit;
    d.setValue(0);
    const qint64 blank = d.picture().cacheKey();
    QCOMPARE(shown(d), QStringLiteral("   "));

    // These three only store their values, so the image keeps its cacheKey. ZeroMode 1 and
    // FillZero 2 take effect when 0 is set again, which gives " 00".
    d.setZeroMode(1);
    d.setFillZero(2);
    d.setUserSet(false);
    QCOMPARE(d.picture().cacheKey(), blank);
    QCOMPARE(shown(d), QStringLiteral("   "));
    d.setValue(0);
    QCOMPARE(shown(d), QStringLiteral(" 00"));

    // Tells whether a change led to a new picture. QImage gives altered data a new cacheKey, so
    // comparing keys finds a redraw even when the pixels come out alike.
    const auto redraws = [&](auto&& change) {
        const qint64 before = d.picture().cacheKey();
        change();
        return d.picture().cacheKey() != before;
    };
    QVERIFY(redraws([&] { d.setShift(1); }));
    QCOMPARE(shown(d), QStringLiteral("00 "));
    QVERIFY(redraws([&] { d.setKeta(4); }));
    QVERIFY(redraws([&] { d.setBaseForeColor(0x101010); }));
    QVERIFY(redraws([&] { d.setDegitForeColor(0x00FF00); }));
    QVERIFY(redraws([&] { d.setBackColor(0x000000); }));
    QVERIFY(redraws([&] { d.setDegitStyle(1); }));
    QVERIFY(redraws([&] { d.setDegitSize(2); }));
    QVERIFY(redraws([&] { d.resize(80, 40); }));
    QVERIFY(!redraws([&] { d.setZeroMode(0); }));
    QVERIFY(!redraws([&] { d.setFillZero(0); }));
    // A plain repaint uses the stored picture and must not build a new one.
    QVERIFY(!redraws([&] {
        d.update();
        QCoreApplication::processEvents();
    }));
}

// The stored column is the value the reset leaves behind. The lamp test replaces the 5 with as
// many 8s as there are positions; the shift acts on the drawing only, so "88 " still stores 888.
void M_DegitEmTest::resetDegit_data()
{
    QTest::addColumn<bool>("lamp");
    QTest::addColumn<int>("shift");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<DigitValue>("stored");
    QTest::newRow("lamp test") << true << 0 << QStringLiteral("888")
                               << DigitValue(QStringLiteral("888"));
    QTest::newRow("lamp test shift 1")
        << true << 1 << QStringLiteral("88 ") << DigitValue(QStringLiteral("888"));
    QTest::newRow("blank") << false << 0 << QStringLiteral("   ") << DigitValue(QString());
}

void M_DegitEmTest::resetDegit()
{
    QFETCH(bool, lamp);
    QFETCH(int, shift);
    QFETCH(QString, expected);
    QFETCH(DigitValue, stored);
    FareWindow w;
    M_DegitEm& d = *w.digit;
    d.setZeroMode(3);
    d.setFillZero(3);
    d.setShift(qint16(shift));
    d.setValue(5);
    d.ResetDegit(lamp);
    // Blank under ZeroMode 3 would show 0: the reset draws with the rules off.
    QCOMPARE(shown(d), expected);
    QCOMPARE(d.Value(), stored);
    // The rules are left out of that one drawing only; the settings themselves must be the same
    // afterwards.
    QCOMPARE(d.Shift(), qint16(shift));
    QCOMPARE(d.ZeroMode(), qint16(3));
    QCOMPARE(d.FillZero(), qint16(3));
}

void M_DegitEmTest::ketaZeroDrawsBackground()
{
    FareWindow w;
    w.digit->setValue(123);
    // A count of 0 is accepted and leaves no position to draw, so even with the value 123 set the
    // picture is background throughout.
    w.digit->setKeta(0);
    const QImage image = w.digit->picture();
    const QColor back = toQColor(w.digit->BackColor());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixelColor(x, y), back);
}

void M_DegitEmTest::showSetDlgStoresUnlimited()
{
    ScopedFakeLibrary lib;
    lib->answerZeroMode = 6;
    lib->answerShift = 3;
    lib->answerFillZero = 7;
    lib->result = 1;
    FareWindow w;
    M_DegitEm& d = *w.digit;
    d.setZeroMode(2);
    d.setFillZero(1);
    d.setShift(1);
    d.setValue(12);
    QCOMPARE(d.ShowSetDlg(), 1);
    QCOMPARE(lib->dlg100Calls.size(), 1);
    const FakeLibrary::Dlg100Call call = lib->dlg100Calls.first();
    QCOMPARE(call.owner, &d);
    QCOMPARE(call.keta, qint16(3));
    QCOMPARE(call.zeroMode, qint16(2));
    QCOMPARE(call.shift, qint16(1));
    QCOMPARE(call.fillZero, qint16(1));
    QCOMPARE(d.ZeroMode(), qint16(6));
    QCOMPARE(d.Shift(), qint16(3));
    QCOMPARE(d.FillZero(), qint16(7));
    // Three blanks shifted in push every digit out: drawn with the values as
    // returned, not as the setters would limit them.
    QCOMPARE(shown(d), QStringLiteral("   "));
    QCOMPARE(d.Value(), DigitValue(12));

    // The result 0 is passed on, yet the answers still count: shift 0 brings the 12 back, and
    // FillZero 7 fills the one free position with a zero.
    lib->result = 0;
    lib->answerShift = 0;
    QCOMPARE(d.ShowSetDlg(), 0);
    QCOMPARE(shown(d), QStringLiteral("012"));
}

void M_DegitEmTest::doubleClickAndPress()
{
    PressRecorder parent;
    auto* d = new M_DegitEm(&parent);
    d->setGeometry(QRect(QPoint(10, 10), fareSize));
    // DblClick has to come even with UserSet off. A single press emits nothing and is not handed
    // on to the parent.
    d->setUserSet(false);
    QSignalSpy spy(d, &M_DegitEm::DblClick);
    QTest::mousePress(d, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(d, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(parent.presses, 0);
    QCOMPARE(spy.count(), 0);
    QTest::mouseDClick(d, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(parent.presses, 0);
    // The Return key raises the same signal as a double click.
    QTest::keyClick(d, Qt::Key_Return);
    QCOMPARE(spy.count(), 2);
}

void M_DegitEmTest::paintingCopiesPicture()
{
    FareWindow w;
    w.digit->setValue(47);
    // Two QImages of different formats compare unequal, so both sides are brought to RGB32 first.
    QCOMPARE(w.digit->grab().toImage().convertToFormat(QImage::Format_RGB32),
             w.digit->picture().convertToFormat(QImage::Format_RGB32));
}

void M_DegitEmTest::sharpAtLargerSizes_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("percent");
    for (int style = 0; style <= 2; ++style)
        for (int percent : {200, 300}) {
            QTest::addRow("face %d at %d %%", style, percent) << style << percent;
        }
}

// A fare window at 200 % and 300 % is drawn at that size: its segment edges
// go straight from one colour to the next, with nothing in between, and it
// reads the same.
void M_DegitEmTest::sharpAtLargerSizes()
{
    QFETCH(int, style);
    QFETCH(int, percent);
    // 63 × 32 becomes 126 × 64 at 200 % and 189 × 96 at 300 %.
    const QSize size = fareSize * percent / 100;
    QWidget parent;
    auto* d = new M_DegitEm(&parent);
    d->setGeometry(QRect(QPoint(0, 0), size));
    d->setKeta(3);
    d->setDegitStyle(qint16(style));
    d->setValue(DigitValue(47));
    parent.resize(size);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const QImage image = d->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // grab() returns device pixels, so this holds at a device pixel ratio of 1.
    QCOMPARE(image.size(), size);
    QCOMPARE(shown(*d), QStringLiteral(" 47"));
    const QList<QRgb> colours = {toQColor(d->BackColor()).rgb(), toQColor(d->BaseForeColor()).rgb(),
                                 toQColor(d->DegitForeColor()).rgb()};
    int edges = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // rgb() of an opaque colour carries alpha 0xFF, so the same is forced on the pixel
            // before comparing.
            const QRgb rgb = image.pixel(x, y) | 0xFF000000;
            QVERIFY2(colours.contains(rgb), qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
            edges += x > 0 && rgb != (image.pixel(x - 1, y) | 0xFF000000);
        }
    // A picture of one flat colour would pass the colour check, so at least one change between
    // neighbours is asked for.
    QVERIFY(edges > 0);
}

// Positions come from cached images; a window drawn after others with other
// colours and values is the same as one drawn fresh.
void M_DegitEmTest::samePictureFromCachedPositions()
{
    // The widget is not shown, so picture() has to be complete without a paint. copy() gives the
    // result its own data before the widget goes.
    const auto draw = [](int value, WinColor lit) {
        QWidget parent;
        auto* d = new M_DegitEm(&parent);
        d->setGeometry(QRect(QPoint(0, 0), fareSize));
        d->setKeta(3);
        d->setDegitForeColor(lit);
        d->setValue(DigitValue(value));
        return d->picture().copy();
    };
    const QImage fresh = draw(380, 0x00FF00);
    // Between the two equal draws the digits of 380 are drawn in another colour, and 83 puts the 3
    // at the right end instead of the left. A cache that mixed up colour or position would give a
    // different picture.
    draw(83, 0x0000FF);
    draw(380, 0x0000FF);
    QCOMPARE(draw(380, 0x00FF00), fresh);
    QVERIFY(draw(380, 0x0000FF) != fresh);
}

QTEST_MAIN(M_DegitEmTest)
#include "segmentdigits_test.moc"
