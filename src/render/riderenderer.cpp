/*
 * Renders the displays and their sound into an encoder, one frame at a time. The constructor puts
 * the displays on a pushed clock and the destructor releases them; in between, runTo() repeats
 * drawNext(), which advances the displays, paints them, mixes the matching samples and hands both
 * to the encoder. Picture and sound times both derive from the frame number m_next, which keeps
 * them in step.
 */
#include <render/riderenderer.h>

#include <sound/mixer.h>
#include <widgets/chimeictl_c2.h>
#include <lcd/lcdwindow.h>
#include <video/videoencoder.h>

#include <QElapsedTimer>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace render {

namespace {

int even(int n)
{
    return n + (n & 1);
}

// The window as it shows on the screen: a window cut to a shape leaves the
// background around it.
void drawWindow(QPainter& p, QWidget* window, QPoint at)
{
    const QRegion shape = window->mask().isEmpty() ? QRegion(window->rect()) : window->mask();
    window->render(&p, at, shape);
}

} // namespace

QSize Scene::frameSize() const
{
    const QSize a = panel ? panel->size() : QSize();
    const QSize b = lcd ? lcd->size() : QSize();
    // The floor of 2 keeps the frame from being empty when there is no display.
    return {even(std::max(a.width() + b.width(), 2)), even(std::max({a.height(), b.height(), 2}))};
}

RideRenderer::RideRenderer(const Scene& scene, sound::Mixer* mixer, video::Encoder& encoder,
                           QTime clockStart)
    : m_scene(scene), m_mixer(mixer), m_encoder(encoder), m_clockStart(clockStart),
      m_fps(encoder.settings().framesPerSecond), m_rate(encoder.settings().sampleRate),
      // In the encoder's own layout, so that no frame is converted again;
      // opaque where nothing shows through.
      m_frame(encoder.settings().size,
              scene.background.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32)
{
    if (m_scene.chimei)
        m_scene.chimei->setPushedClock(m_fps);
    if (m_scene.lcd)
        m_scene.lcd->setPushedClock(true);
}

// The displays are touched here once more, so they must outlive the renderer.
RideRenderer::~RideRenderer()
{
    if (m_scene.chimei)
        m_scene.chimei->setPushedClock(0);
    if (m_scene.lcd)
        m_scene.lcd->setPushedClock(false);
}

// Computed from the frame number rather than summed, so rounding does not build up: at 30 fps
// frame 1 is at 33333333 ns and frame 3 at exactly 100000000.
qint64 RideRenderer::frameNs(qint64 k) const
{
    return k * 1'000'000'000 / m_fps;
}

qint64 RideRenderer::frameSample(qint64 k) const
{
    return k * m_rate / m_fps;
}

qint64 RideRenderer::clockMs() const
{
    return frameNs(m_next) / 1'000'000;
}

bool RideRenderer::runTo(qint64 ms)
{
    const qint64 progressEvery = std::max<qint64>(1, m_fps / 10);
    // A frame exactly at `ms` is left for the next call: at 30 fps runTo(100) from the start draws
    // frames 0 to 2.
    while (frameNs(m_next) < ms * 1'000'000) {
        if (m_isCancelled || !drawNext())
            return false;
        if (m_progress && m_next % progressEvery == 0)
            m_progress(clockMs());
    }
    // Catches a cancel made by the progress listener after the last frame.
    return !m_isCancelled;
}

bool RideRenderer::drawNext()
{
    QElapsedTimer timer;
    timer.start();
    const qint64 k = m_next;
    // Frame 0 shows the displays as they stand; later steps are differences of absolute times, so
    // they add up to frameNs(k).
    if (k > 0) {
        const qint64 step = frameNs(k) - frameNs(k - 1);
        if (m_scene.chimei)
            m_scene.chimei->advanceClock(step);
        if (m_scene.lcd)
            m_scene.lcd->advanceClock(step);
    }
    if (m_scene.lcd)
        m_scene.lcd->showTime(m_timeOfDay ? m_timeOfDay(frameNs(k) / 1'000'000)
                                          : m_clockStart.addMSecs(int(frameNs(k) / 1'000'000)));
    m_frame.fill(m_scene.background);
    {
        // The painter has to end before the encoder gets the image, hence the block.
        QPainter p(&m_frame);
        if (m_scene.panel)
            drawWindow(p, m_scene.panel, QPoint(0, 0));
        if (m_scene.lcd)
            drawWindow(p, m_scene.lcd, QPoint(m_scene.panel ? m_scene.panel->width() : 0, 0));
    }
    m_costs.drawNs += timer.nsecsElapsed();

    timer.restart();
    // The count may vary by one where the rate does not divide evenly: 44100 Hz at 24 fps gives
    // 1837 and 1838 in turn.
    const int samples = int(frameSample(k + 1) - frameSample(k));
    // Two floats per sample, zeroed so that a missing mixer gives silence.
    m_sound.assign(size_t(samples) * 2, 0.0f);
    if (m_mixer)
        m_mixer->render(m_sound.data(), samples);
    m_costs.mixNs += timer.nsecsElapsed();

    timer.restart();
    // Sound is not added once its picture has failed.
    const bool written = m_encoder.addFrame(m_frame) && m_encoder.addSound(m_sound.data(), samples);
    m_costs.encodeNs += timer.nsecsElapsed();
    ++m_next;
    ++m_costs.frames;
    return written;
}

} // namespace render
