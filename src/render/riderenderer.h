#pragma once

#include <QColor>
#include <QImage>
#include <QTime>
#include <QtGlobal>

#include <functional>
#include <vector>

class ChimeiCtl_C2;
class LcdWindow;
class QWidget;
namespace sound {
class Mixer;
}
namespace video {
class Encoder;
}

namespace render {

// What a frame shows: the display panel at the left, the wide display to its
// right, each at its own size and top-aligned, on `background` (transparent
// for a format with alpha, or the wide display's key colour).
struct Scene {
    QWidget* panel = nullptr;       // or nullptr
    ChimeiCtl_C2* chimei = nullptr; // the panel's dot line, paced by the video
    LcdWindow* lcd = nullptr;       // or nullptr
    QColor background = Qt::transparent;

    // Both displays side by side, rounded up to even sizes, which every
    // codec takes.
    QSize frameSize() const;
};

// Draws a ride into a video frame by frame at the video's own clock: frame k
// stands for k ÷ fps seconds in, whatever the time it takes to draw. Before
// each frame the displays' clocks are pushed on to that moment (the dot
// line's scroll, the wide display's turns and pages and its clock) and what
// the windows would show then is drawn offscreen; the mixer gives the sound
// of the frame's span. Whatever the displays are told between two runTo()
// calls (a step, a route set) shows from the next frame, and its sound
// starts with that frame's first sample.
//
// The displays go back to their timers when the renderer goes.
class RideRenderer final {
public:
    // What it cost so far, in nanoseconds of this process's time.
    struct Costs {
        qint64 frames = 0;
        qint64 drawNs = 0;
        qint64 encodeNs = 0;
        qint64 mixNs = 0;
    };

    // `mixer` may be nullptr for silence; `clockStart` is the time of day
    // the wide display shows at the first frame.
    RideRenderer(const Scene& scene, sound::Mixer* mixer, video::Encoder& encoder,
                 QTime clockStart = QTime(0, 0));
    ~RideRenderer();
    Q_DISABLE_COPY_MOVE(RideRenderer)

    // Draws and writes every frame before `ms`; false when the encoder failed
    // (see its error()) or the render was cancelled.
    bool runTo(qint64 ms);
    // The moment of the next frame, in milliseconds.
    qint64 clockMs() const;
    qint64 framesDrawn() const { return m_next; }

    // Ends the render at the next frame; what has been written is not a video.
    void cancel() { m_isCancelled = true; }
    bool isCancelled() const { return m_isCancelled; }

    // The time of day the wide display shows at the video's `ms`, in place
    // of the clock start's steady count: a run faster than real time.
    void setTimeOfDay(std::function<QTime(qint64 ms)> timeOfDay)
    {
        m_timeOfDay = std::move(timeOfDay);
    }

    // Called with the video's time after every tenth of a second of it.
    void setProgressListener(std::function<void(qint64 ms)> listener)
    {
        m_progress = std::move(listener);
    }

    const Costs& costs() const { return m_costs; }

private:
    qint64 frameNs(qint64 k) const;
    qint64 frameSample(qint64 k) const;
    bool drawNext();

    const Scene m_scene;
    sound::Mixer* const m_mixer;
    video::Encoder& m_encoder;
    const QTime m_clockStart;
    const int m_fps;
    const int m_rate;
    QImage m_frame;
    std::vector<float> m_sound;
    qint64 m_next = 0;
    bool m_isCancelled = false;
    std::function<void(qint64)> m_progress;
    std::function<QTime(qint64)> m_timeOfDay;
    Costs m_costs;
};

} // namespace render
