#pragma once

#include <app/renderrequest.h>

#include <QString>
#include <QTimer>
#include <QtGlobal>

#include <functional>

class Application;

// Keeps a program that shows no window from hanging on a box nobody sees:
// while it lives, each message box that opens is answered with its default
// button (or closed), and its text kept.
class UnseenBoxes final {
public:
    UnseenBoxes();
    Q_DISABLE_COPY_MOVE(UnseenBoxes)
    const QString& texts() const { return m_texts; }

private:
    QTimer m_timer;
    QString m_texts;
};

// How a ride was written.
struct RenderOutcome {
    bool isWritten = false;
    bool isCancelled = false;
    // Why not, in Japanese, as the windows show it; the message boxes the
    // run raised meanwhile (answered with their default) are added.
    QString message;
    qint64 frames = 0;
    qint64 videoMs = 0;
    // Nanoseconds of this process spent drawing, mixing and encoding.
    qint64 drawNs = 0;
    qint64 mixNs = 0;
    qint64 encodeNs = 0;
};

// Writes the ride of `request` into its file through the application's own
// windows, drawn offscreen at the video's clock: the route set as the
// operator makes it on the keypad (its sound, its lamp test held for the
// video's time), then データ送り every hold until the last stop; or, with
// `request.run`, the run engine told the run's time before each frame, its
// events reaching the windows as in a run on the screen, to the terminus. The panel's
// size and the wide display's size are restored afterwards. `progress`
// hears the video's time and the whole length, and may return false to
// cancel. Sound comes from the process's sound engine, which the caller
// makes one without an audio device for the time of the render.
RenderOutcome renderRide(Application& app, const RenderRequest& request,
                         const std::function<bool(qint64 doneMs, qint64 totalMs)>& progress = {});
