/*
 * Moves a window at once and, if it has no frame yet, leaves a helper object behind that watches
 * its events for one. The helper is a child of the window, which lets place find an earlier one
 * and lets the window's destruction remove it. On the first watched event with a frame present, it
 * detaches itself, schedules its deletion and moves the window to a newly asked target.
 */
#include <widgets/frameplacement.h>

#include <reslib/windowreach.h>

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>

void FramePlacement::place(QWidget* window, std::function<QPoint()> target)
{
    for (FramePlacement* waiting :
         window->findChildren<FramePlacement*>(QString(), Qt::FindDirectChildrenOnly))
        delete waiting;
    window->move(target());
    if (isFramed(*window))
        return;
    new FramePlacement(window, std::move(target));
}

bool FramePlacement::isFramed(const QWidget& window)
{
    return window.frameGeometry() != window.geometry();
}

bool FramePlacement::isReachableAt(const QWidget& window, QPoint place)
{
    // Without a frame the difference is 0, so the minimum height stands in for the title bar.
    const int titleBar = std::max(window.geometry().top() - window.frameGeometry().top(),
                                  windowreach::framelessTitleBar);
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return windowreach::isReachable(QRect(place, window.frameGeometry().size()), titleBar, areas);
}

FramePlacement::FramePlacement(QWidget* window, std::function<QPoint()> target)
    : QObject(window), m_window(window), m_target(std::move(target))
{
    window->installEventFilter(this);
    // The window's own surface hears of the frame first (expose, configure).
    if (QWindow* handle = window->windowHandle())
        handle->installEventFilter(this);
}

bool FramePlacement::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Expose:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Paint:
    case QEvent::PlatformSurface:
        if (m_window && isFramed(*m_window)) {
            // The filters go before the move, whose own Move event would otherwise enter this
            // branch again.
            m_window->removeEventFilter(this);
            if (QWindow* handle = m_window->windowHandle())
                handle->removeEventFilter(this);
            // Deferred, as the object is still running its own event filter and needs m_target on
            // the next line.
            deleteLater();
            m_window->move(m_target());
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
