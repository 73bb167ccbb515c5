/*
 * Builds and runs a modal form for the three digit settings, with a picture that follows the
 * controls when the caller supplies a renderer. The controls start from the caller's values,
 * limited to what `keta` allows, and a change in one of them redraws the picture from all three.
 * The preview takes its values from the controls, and the caller's references are written after
 * acceptance, so Cancel leaves nothing to undo.
 */
#include <reslib/digitsettingsdialog.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>

namespace {

// Both the label's fixed size and the size asked of the renderer, so that the picture fits its
// place.
constexpr QSize previewSize(280, 64);

// A caption with its control as buddy, which also names the control for
// screen readers.
QLabel* caption(const QString& text, QWidget* field, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setBuddy(field);
    // The mnemonic mark and the colon are not part of the spoken name: ゼロの表示(&Z)： becomes
    // ゼロの表示(Z).
    field->setAccessibleName(QString(text).remove(QLatin1Char('&')).remove(QStringLiteral("：")));
    return label;
}

} // namespace

qint32 runDigitSettingsDialog(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                              qint16& fillZero, const DigitPreviewRenderer& preview)
{
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("dlg100"));
    dialog.setWindowTitle(QStringLiteral("デジタル数字の設定"));
    auto* form = new QFormLayout(&dialog);

    auto* zero = new QComboBox(&dialog);
    zero->setObjectName(QStringLiteral("cboZeroMode"));
    // The index of an entry is the ZeroMode value itself, so the order must stay as it is.
    zero->addItems({QStringLiteral("0：0 と空白は消灯"), QStringLiteral("1：0 と空白は 0 を表示"),
                    QStringLiteral("2：-1 は 0、0 は消灯"),
                    QStringLiteral("3：空白・0・-1 は 0 を表示")});
    // A value outside the list goes to the nearer end: 7 selects 3 and −1 selects 0.
    zero->setCurrentIndex(qBound(0, int(zeroMode), 3));
    auto* shiftBox = new QSpinBox(&dialog);
    shiftBox->setObjectName(QStringLiteral("spnShift"));
    // With keta 4 the shift runs from 0 to 3; with keta 0 qMax keeps the range at 0 to 0. The
    // range is set before the value because a spin box forces its value into the current range.
    shiftBox->setRange(0, qMax(0, keta - 1));
    shiftBox->setValue(shift);
    auto* fillBox = new QSpinBox(&dialog);
    fillBox->setObjectName(QStringLiteral("spnFillZero"));
    fillBox->setRange(0, qMax<int>(0, keta));
    fillBox->setValue(fillZero);
    form->addRow(caption(QStringLiteral("ゼロの表示(&Z)："), zero, &dialog), zero);
    form->addRow(caption(QStringLiteral("桁ずらし(&S)："), shiftBox, &dialog), shiftBox);
    form->addRow(caption(QStringLiteral("ゼロ埋め桁数(&F)："), fillBox, &dialog), fillBox);

    if (preview) {
        auto* picture = new QLabel(&dialog);
        picture->setObjectName(QStringLiteral("lblPreview"));
        picture->setAccessibleName(QStringLiteral("プレビュー"));
        picture->setFixedSize(previewSize);
        // Captures by value, so each connection holds its own copies of the control pointers,
        // `keta` and the renderer.
        const auto redraw = [=] {
            picture->setPixmap(QPixmap::fromImage(preview(keta, qint16(zero->currentIndex()),
                                                          qint16(shiftBox->value()),
                                                          qint16(fillBox->value()), previewSize)));
        };
        // The signals report changes only, so the first picture is drawn directly.
        redraw();
        QObject::connect(zero, &QComboBox::currentIndexChanged, picture, redraw);
        QObject::connect(shiftBox, &QSpinBox::valueChanged, picture, redraw);
        QObject::connect(fillBox, &QSpinBox::valueChanged, picture, redraw);
        form->addRow(new QLabel(QStringLiteral("プレビュー："), &dialog), picture);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    zeroMode = qint16(zero->currentIndex());
    shift = qint16(shiftBox->value());
    fillZero = qint16(fillBox->value());
    return 1;
}
