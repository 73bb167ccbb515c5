#pragma once

#include <QObject>

// Brings back a modal window that the window manager minimised. Some window
// managers (openbox among them) offer a minimise box on every window whatever
// hints it sets; a minimised modal dialog leaves every other window of the
// program blocked with nothing on screen to bring it back on a desktop
// without a task bar. Installed on the application, it watches every window.
class ModalRestorer final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModalRestorer)

public:
    explicit ModalRestorer(QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
