/*
 * Drives the modal digit settings dialog from inside its own event loop and checks what comes back
 * to the caller. Each dialog test queues its actions with onDialog, then makes the blocking call;
 * the actions find the widgets by object name, edit them and press a button, which lets the call
 * return. The order matters, since nothing could be queued once the call blocks. The last test
 * needs no dialog and examines the rendered sample picture directly.
 */
#include <reslib/desktopresourcelibrary.h>
#include <reslib/digitsettingsdialog.h>
#include <widgets/digitpreview.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs `act` on the modal dialog as soon as it is open; a dialog that `act`
// left open (a failed check) is cancelled, so no test hangs.
void onDialog(std::function<void(QDialog*)> act)
{
    // The zero timer fires once the dialog's event loop runs, after onDialog has returned, so
    // `act` is captured by copy. A failed check inside `act` leaves just that function, which is
    // why the visibility test below is still reached.
    QTimer::singleShot(0, [act] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        act(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

void press(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

QImage previewOf(QDialog* dialog)
{
    return dialog->findChild<QLabel*>(QStringLiteral("lblPreview"))->pixmap().toImage();
}

} // namespace

class DigitSettingsDialogTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void okReturnsEditedValues();
    void cancelLeavesValues();
    void rangesFollowKeta();
    void previewFollowsEdits();
    void previewPicture();
};

void DigitSettingsDialogTest::okReturnsEditedValues()
{
    // With 3 positions the edits use the highest shift (2) and fill (3) the spin boxes accept, and
    // all three results differ from their starting values.
    QWidget owner;
    qint16 zeroMode = 1, shift = 0, fillZero = 0;
    onDialog([](QDialog* d) {
        d->findChild<QComboBox*>(QStringLiteral("cboZeroMode"))->setCurrentIndex(3);
        d->findChild<QSpinBox*>(QStringLiteral("spnShift"))->setValue(2);
        d->findChild<QSpinBox*>(QStringLiteral("spnFillZero"))->setValue(3);
        press(d, QDialogButtonBox::Ok);
    });
    QCOMPARE(runDigitSettingsDialog(&owner, 3, zeroMode, shift, fillZero, renderDigitPreview), 1);
    QCOMPARE(zeroMode, qint16(3));
    QCOMPARE(shift, qint16(2));
    QCOMPARE(fillZero, qint16(3));
}

void DigitSettingsDialogTest::cancelLeavesValues()
{
    // Starting values are non-zero and two of them are edited before Cancel, so writing the edits
    // back, or resetting the arguments, would fail the comparisons.
    qint16 zeroMode = 2, shift = 1, fillZero = 2;
    onDialog([](QDialog* d) {
        QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("cboZeroMode"))->currentIndex(), 2);
        d->findChild<QComboBox*>(QStringLiteral("cboZeroMode"))->setCurrentIndex(0);
        d->findChild<QSpinBox*>(QStringLiteral("spnShift"))->setValue(0);
        press(d, QDialogButtonBox::Cancel);
    });
    QCOMPARE(runDigitSettingsDialog(nullptr, 3, zeroMode, shift, fillZero, {}), 0);
    QCOMPARE(zeroMode, qint16(2));
    QCOMPARE(shift, qint16(1));
    QCOMPARE(fillZero, qint16(2));
}

void DigitSettingsDialogTest::rangesFollowKeta()
{
    qint16 zeroMode = 0, shift = 0, fillZero = 0;
    onDialog([](QDialog* d) {
        auto* shiftBox = d->findChild<QSpinBox*>(QStringLiteral("spnShift"));
        auto* fillBox = d->findChild<QSpinBox*>(QStringLiteral("spnFillZero"));
        // The limits come from the 3 positions passed in: a shift leaves at least one position,
        // hence 2, while a fill may cover them all, hence 3.
        QCOMPARE(shiftBox->maximum(), 2);
        QCOMPARE(fillBox->maximum(), 3);
        QCOMPARE(d->findChild<QComboBox*>(QStringLiteral("cboZeroMode"))->count(), 4);
        QVERIFY(!shiftBox->accessibleName().isEmpty());
        QVERIFY(!fillBox->accessibleName().isEmpty());
        // QSpinBox clamps 9 to its maximum, so OK returns a shift of 2.
        shiftBox->setValue(9);
        press(d, QDialogButtonBox::Ok);
    });
    QCOMPARE(runDigitSettingsDialog(nullptr, 3, zeroMode, shift, fillZero, {}), 1);
    QCOMPARE(shift, qint16(2));
}

void DigitSettingsDialogTest::previewFollowsEdits()
{
    DesktopResourceLibrary library(renderDigitPreview);
    qint16 zeroMode = 0, shift = 0, fillZero = 0;
    onDialog([](QDialog* d) {
        const QImage before = previewOf(d);
        QVERIFY(!before.isNull());
        // QImage equality also depends on the pixel format, and a pixmap may convert to a
        // different one, so both sides are brought to RGB32.
        QCOMPARE(before.convertToFormat(QImage::Format_RGB32),
                 renderDigitPreview(3, 0, 0, 0, before.size()));
        d->findChild<QComboBox*>(QStringLiteral("cboZeroMode"))->setCurrentIndex(1);
        d->findChild<QSpinBox*>(QStringLiteral("spnFillZero"))->setValue(2);
        // The setters emit their signals synchronously, so the label must show the new picture
        // already, with no event processing in between. The expected call has zero mode 1, shift 0
        // and fill 2.
        const QImage after = previewOf(d);
        QVERIFY(after != before);
        QCOMPARE(after.convertToFormat(QImage::Format_RGB32),
                 renderDigitPreview(3, 1, 0, 2, after.size()));
        press(d, QDialogButtonBox::Ok);
    });
    QCOMPARE(library.Call_dlg100(nullptr, 3, zeroMode, shift, fillZero), 1);
    QCOMPARE(zeroMode, qint16(1));
    QCOMPARE(fillZero, qint16(2));
}

void DigitSettingsDialogTest::previewPicture()
{
    const QSize size(280, 64);
    // An empty size yields a null image; the later size and colour checks rely on a real one.
    QVERIFY(renderDigitPreview(3, 0, 0, 0, QSize()).isNull());
    const QImage zeroOff = renderDigitPreview(3, 0, 0, 0, size);
    QCOMPARE(zeroOff.size(), size);
    QCOMPARE(renderDigitPreview(3, 0, 0, 0, size), zeroOff);
    // Each setting shows in the samples.
    QVERIFY(renderDigitPreview(3, 1, 0, 0, size) != zeroOff);
    QVERIFY(renderDigitPreview(3, 0, 1, 0, size) != zeroOff);
    QVERIFY(renderDigitPreview(3, 0, 0, 2, size) != zeroOff);
    // The lit colour appears only where something is lit.
    const auto litPixels = [](const QImage& image) {
        int n = 0;
        // Each comparison adds 1 or 0, so the sum is the number of pixels in exactly the lit
        // colour; blended edge pixels do not count.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixelColor(x, y) == QColor(248, 210, 114);
        return n;
    };
    const int showingZero = litPixels(renderDigitPreview(3, 1, 0, 0, size));
    QVERIFY(litPixels(zeroOff) > 0);
    QVERIFY(showingZero > litPixels(zeroOff));
}

QTEST_MAIN(DigitSettingsDialogTest)
#include "digitsettingsdialog_test.moc"
