/*
 * Builds a modal message box on the stack and blocks in exec() until it is closed; the dialog, as
 * parent, deletes its widgets on return.
 */
#include <reslib/textdialog.h>

#include <reslib/apptitle.h>

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

void showTextDialog(QWidget* owner, const QString& text)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(appTitle);
    auto* layout = new QVBoxLayout(&dialog);
    // Works on a copy, so the caller's text keeps its CR LF breaks.
    auto* label = new QLabel(
        QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed(), &dialog);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    layout->addWidget(label);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    dialog.exec();
}
