#include <reslib/digitsettingsdialog.h>

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

qint32 runDigitSettingsDialog(QWidget* owner, qint16 keta, qint16& zeroMode, qint16& shift,
                              qint16& fillZero, const DigitPreviewRenderer&)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(QStringLiteral("デジタル数字の設定"));
    auto* form = new QFormLayout(&dialog);
    auto* zero = new QComboBox(&dialog);
    zero->addItems({QStringLiteral("0 と空白は消灯"), QStringLiteral("0 と空白は 0 を表示"),
                    QStringLiteral("-1 は 0、0 は消灯"), QStringLiteral("空白・0・-1 は 0 を表示")});
    zero->setCurrentIndex(qBound(0, int(zeroMode), 3));
    auto* shiftBox = new QSpinBox(&dialog);
    shiftBox->setRange(0, qMax(0, keta - 1));
    shiftBox->setValue(shift);
    auto* fillBox = new QSpinBox(&dialog);
    fillBox->setRange(0, qMax<int>(0, keta));
    fillBox->setValue(fillZero);
    form->addRow(QStringLiteral("ゼロの表示："), zero);
    form->addRow(QStringLiteral("桁ずらし："), shiftBox);
    form->addRow(QStringLiteral("ゼロ埋め桁数："), fillBox);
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
