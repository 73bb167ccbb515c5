/*
 * Changes Windows line ends in the text to plain ones, then runs a message box from the stack
 * until the user closes it.
 */
#include <widgets/messagebox.h>

namespace msgbox {

QMessageBox::StandardButton show(QWidget* parent, const QString& text, QMessageBox::Icon icon,
                                 QMessageBox::StandardButtons buttons, const QString& title)
{
    QMessageBox box(icon, title,
                    QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), buttons,
                    parent);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace msgbox
