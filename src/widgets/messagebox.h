#pragma once

#include <reslib/apptitle.h>

#include <QMessageBox>
#include <QString>

// Message boxes of the program. A box that sets no title of its own carries
// the application's title.
namespace msgbox {

// Modal box; returns the button pressed.
QMessageBox::StandardButton show(QWidget* parent, const QString& text,
                                 QMessageBox::Icon icon = QMessageBox::NoIcon,
                                 QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                 const QString& title = appTitle);

} // namespace msgbox
