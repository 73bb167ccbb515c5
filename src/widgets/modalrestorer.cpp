#include <widgets/modalrestorer.h>

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

ModalRestorer::ModalRestorer(QObject* parent) : QObject(parent) {}

bool ModalRestorer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowStateChange || !watched->isWidgetType())
        return false;
    auto* window = static_cast<QWidget*>(watched);
    if (!window->isWindow() || !window->isModal() || !window->isMinimized())
        return false;
    // Restored once the state change has been handled everywhere, so that
    // nothing after this filter sees a half-undone change.
    QTimer::singleShot(0, this, [window = QPointer<QWidget>(window)]() {
        if (!window || !window->isVisible() || !window->isMinimized())
            return;
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        window->show();
        window->raise();
        window->activateWindow();
    });
    return false;
}
