#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>

// Puts a top-level window's frame at a place. Until the window manager has
// framed the window, Qt takes a position for its inside and the frame's size
// is unknown; so the window is moved now and once more when its frame first
// shows (the first event on it once framed), and never again: a user who
// moves it at once keeps it where it was put. Without a window manager
// nothing frames the window and the first move stays.
class FramePlacement final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FramePlacement)

public:
    // Replaces any placement of `window` still waiting. `target` is asked
    // again when the frame shows, so it can use the frame's size.
    static void place(QWidget* window, std::function<QPoint()> target);

    // True when the window manager has put a frame round `window`.
    static bool isFramed(const QWidget& window);

    // True when `window`'s frame at `place` could still be grabbed by its
    // title bar (a frameless window by its top) on some screen's available
    // area, so that it can be moved back and closed.
    static bool isReachableAt(const QWidget& window, QPoint place);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FramePlacement(QWidget* window, std::function<QPoint()> target);

    QPointer<QWidget> m_window;
    std::function<QPoint()> m_target;
};
