#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// Answers the next message box that opens with `button` and remembers what it
// said, so a test never hangs on a modal box.
class MessageBoxWatcher final {
public:
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool seen = false;
    QStringList buttonTexts;

    void answerNext(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        QTimer::singleShot(0, [this, button]() {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                answerNext(button);
                return;
            }
            seen = true;
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            for (QAbstractButton* b : box->buttons())
                buttonTexts << b->text();
            box->button(button)->click();
        });
    }
};
