#pragma once

#include <QString>

class QWidget;

// A modal box that shows a multi-line text with an OK button; the version box.
void showTextDialog(QWidget* owner, const QString& text);
