#include <app/riderender.h>

#include <app/application.h>
#include <app/frmctl.h>
#include <app/runcontroller.h>
#include <fare/keypadentry.h>
#include <fare/routesetsequence.h>
#include <panel/form1.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <widgets/chimeictl_c2.h>
#include <lcd/lcdwindow.h>
#include <render/displayschedule.h>
#include <render/riderenderer.h>
#include <run/runengine.h>
#include <run/track.h>
#include <video/videoencoder.h>

#include <QApplication>
#include <QCheckBox>
#include <QDateTime>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

void press(frmCtl& ctl, int key)
{
    ctl.CommandButton1[size_t(key)]->click();
}

constexpr qint64 dayMs = 24 * 3600 * 1000;

// The run by the video's clock: before each frame the engine is told the
// run's time at the frame's moment, so that each frame shows what the run
// has done by then and its sounds start with it. A timetable's clock starts
// once its route set has shown (the lamp test is part of the video); a
// track's first fix is at the first frame, or `run.start` is the time of
// day of that frame, the footage's first moment, and the route set is
// already made there. False in `isRendering`
// when the render failed; an error in Japanese when the run cannot start.
QString runRide(Application& app, const RunRequest& run, render::RideRenderer& renderer,
                qint64& totalMs, bool& isRendering)
{
    const qint64 limitMs = totalMs;
    RunEngine& engine = app.runController().engine();
    engine.setPushedClock(true);
    const auto unpush = qScopeGuard([&engine, &renderer] {
        engine.stop();
        engine.setPushedClock(false);
        renderer.setTimeOfDay({});
    });
    // Over footage the displays are at work from its first moment: the
    // route set's lamp test is left out of the video.
    if (run.mode == RunRequest::Mode::Gps)
        app.controlPanel().setLampTestWait([](int) {});
    // The wide display's clock is the run's: none until the run has one,
    // whatever it showed before, and never the machine's.
    bool isStarted = false;
    bool isTrack = false;
    qint64 firstFix = 0, t0 = 0, runStart = 0;
    const auto runAt = [&](qint64 ms) {
        return runStart + qint64(std::llround(double(ms - t0) * run.speed));
    };
    renderer.setTimeOfDay([&](qint64 ms) {
        if (!isStarted)
            return QTime();
        if (isTrack)
            return QDateTime::fromMSecsSinceEpoch(firstFix + runAt(ms)).time();
        return timeOfDay(runAt(ms));
    });
    const QString error = app.startRun(run, {});
    if (!error.isEmpty())
        return error;
    isTrack = engine.mode() == RunEngine::Mode::Track;
    qint64 trackMs = 0;
    if (isTrack) {
        // The engine read it already; this reading only gives its times.
        const Track::ReadResult read = Track::readFile(run.track);
        if (read.track && !read.track->fixes.empty()) {
            firstFix = read.track->fixes.front().time;
            trackMs = read.track->fixes.back().time - firstFix;
        }
    }
    t0 = isTrack ? 0 : renderer.clockMs();
    runStart = engine.runTime();
    if (isTrack && run.start) {
        const QDate day = QDateTime::fromMSecsSinceEpoch(firstFix).date();
        runStart = QDateTime(day, QTime(0, 0)).addMSecs(*run.start).toMSecsSinceEpoch() - firstFix;
    }
    isStarted = true;
    // A track that ends before the terminus ends the video once its fix is
    // lost; a timetable ends at its terminus within the day.
    const qint64 lastRunMs = isTrack ? trackMs + RunEngine::lostAfter : engine.runTime() + dayMs;
    // The length the progress is told: to the track's end or the terminus's
    // departure time, and the second after it.
    const std::optional<qint64> terminus =
        isTrack ? std::optional<qint64>(trackMs)
                : engine.departureAt(app.controlPanel().data().DataCount() - 1);
    if (limitMs <= 0 && terminus)
        totalMs = t0 + qint64(double(*terminus - runStart) / run.speed) + 1000;
    while (isRendering && engine.isRunning() && (limitMs <= 0 || renderer.clockMs() < limitMs)) {
        const qint64 at = renderer.clockMs();
        if (runAt(at) > lastRunMs)
            break;
        engine.advanceTo(runAt(at));
        isRendering = renderer.runTo(at + 1);
    }
    // The terminus's sounds ring out, and a second of it stays.
    sound::SoundEngine* sounds = sound::soundEngine();
    const qint64 rungOut = renderer.clockMs() + 60'000;
    while (isRendering && sounds && sounds->mixer().isAnyPlaying() &&
           renderer.clockMs() < rungOut && (limitMs <= 0 || renderer.clockMs() < limitMs))
        isRendering = renderer.runTo(renderer.clockMs() + 1);
    const qint64 end = renderer.clockMs() + 1000;
    isRendering = isRendering && renderer.runTo(limitMs > 0 ? std::min(end, limitMs) : end);
    return {};
}

} // namespace

UnseenBoxes::UnseenBoxes()
{
    m_timer.setInterval(50);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        m_texts += (m_texts.isEmpty() ? QString() : QStringLiteral("\n")) + box->text();
        if (QAbstractButton* answer = box->defaultButton())
            answer->click();
        else
            box->reject();
    });
    m_timer.start();
}

RenderOutcome renderRide(Application& app, const RenderRequest& request,
                         const std::function<bool(qint64, qint64)>& progress)
{
    using Displays = RenderRequest::Displays;
    RenderOutcome outcome;
    const auto format = video::formatForPath(request.path);
    if (!format) {
        outcome.message =
            QStringLiteral("動画のファイル名は .mp4（H.264）か .mov（透過つき ProRes 4444）で"
                           "終わるものにしてください: %1")
                .arg(request.path);
        return outcome;
    }
    sound::SoundEngine* engine = sound::soundEngine();
    frmCtl& ctl = app.controlPanel();
    Form1& panel = app.displayPanel();
    LcdWindow& lcd = app.lcdDisplay();
    const int oldPercent = panel.displaySize();
    const QSize oldLcdSize = lcd.size();
    const bool hasPanel = request.displays != Displays::Lcd;
    const bool hasLcd = request.displays != Displays::Panel;
    if (hasPanel)
        panel.setDisplaySize(request.panelPercent);
    if (hasLcd)
        lcd.resize(request.lcdSize);

    const video::FormatInfo info = video::formatInfo(*format);
    const QColor key = QColor::fromRgb(QRgb(lcd.settings().keyColour));
    const render::Scene scene{hasPanel ? &panel : nullptr, hasPanel ? panel.ChimeiCtl : nullptr,
                              hasLcd ? &lcd : nullptr,
                              info.hasAlpha && !request.isKeyed ? QColor(Qt::transparent) : key};
    sound::Mixer* mixer = engine ? &engine->mixer() : nullptr;
    QString error;
    auto encoder =
        video::Encoder::create(request.path, info,
                               {scene.frameSize(), request.framesPerSecond,
                                mixer ? mixer->sampleRate() : 48000, QThread::idealThreadCount()},
                               &error);
    const auto restore = [&] {
        ctl.setLampTestWait({});
        if (hasPanel)
            panel.setDisplaySize(oldPercent);
        if (hasLcd)
            lcd.resize(oldLcdSize);
    };
    if (!encoder) {
        restore();
        outcome.message = error;
        return outcome;
    }

    UnseenBoxes boxes;
    // Left as the ride had it, as the displays show it at its end.
    ctl.Check2->setChecked(request.isLateNight);
    // The keypad's entry sounds its keys before the video starts; a run
    // enters its route itself.
    if (!request.run) {
        press(ctl, KeypadEntry::routeKey);
        for (QChar c : request.route)
            press(ctl, c.digitValue());
        press(ctl, KeypadEntry::sectionKey);
        for (QChar c : request.section)
            press(ctl, c.digitValue());
    }
    if (mixer) {
        std::vector<float> discard(2 * 4800);
        for (int i = 0; i < 100 && mixer->isAnyPlaying(); ++i)
            mixer->render(discard.data(), 4800);
    }

    bool isRendering = true;
    {
        render::RideRenderer renderer(scene, mixer, *encoder, request.start);
        qint64 totalMs = request.lengthSeconds * 1000;
        renderer.setProgressListener([&](qint64 ms) {
            if (progress && !progress(ms, totalMs))
                renderer.cancel();
        });
        bool isLampTested = false;
        ctl.setLampTestWait([&](int ms) {
            isLampTested = true;
            const qint64 until = renderer.clockMs() + ms;
            isRendering =
                isRendering && renderer.runTo(totalMs > 0 ? std::min(until, totalMs) : until);
        });
        // A sound played to its end holds the ride for its length of video.
        if (engine)
            engine->setPlayWait([&](const std::function<bool()>& isSounding) {
                while (isRendering && isSounding() &&
                       (totalMs <= 0 || renderer.clockMs() < totalMs))
                    isRendering = renderer.runTo(renderer.clockMs() + 1);
            });
        if (request.run) {
            const QString error = runRide(app, *request.run, renderer, totalMs, isRendering);
            ctl.setLampTestWait({});
            if (!error.isEmpty()) {
                outcome.message = error;
                isRendering = false;
            }
        } else {
            const auto apply = [&ctl](render::DisplayEvent::Kind kind) {
                switch (kind) {
                case render::DisplayEvent::Kind::RouteSet:
                    return ctl.Command1[1]->click();
                case render::DisplayEvent::Kind::Forward:
                    return ctl.Command2[1]->click();
                }
            };
            // The route set comes first; how many steps follow it depends on the
            // fare data it reads.
            apply(render::DisplayEvent::Kind::RouteSet);
            ctl.setLampTestWait({});
            if (!isLampTested) {
                outcome.message = QStringLiteral("系統 %1・区間 %2 を系統設定できませんでした。")
                                      .arg(request.route, request.section);
                isRendering = false;
            }
            const DataIo& data = ctl.data();
            render::DisplaySchedule schedule = render::manualStepping(
                data.DataCount() - data.SectionNo() + 1, request.holdSeconds * 1000,
                RouteSetSequence::lampTestMilliseconds);
            schedule = render::cutAt(schedule, totalMs);
            totalMs = schedule.lengthMs;
            for (size_t i = 1; i < schedule.events.size() && isRendering; ++i) {
                isRendering = renderer.runTo(schedule.events[i].atMs);
                if (isRendering)
                    apply(schedule.events[i].kind);
            }
            isRendering = isRendering && renderer.runTo(schedule.lengthMs);
        }
        if (engine)
            engine->setPlayWait({});
        outcome.isCancelled = renderer.isCancelled();
        outcome.frames = renderer.framesDrawn();
        outcome.videoMs = renderer.clockMs();
        outcome.drawNs = renderer.costs().drawNs;
        outcome.mixNs = renderer.costs().mixNs;
        outcome.encodeNs = renderer.costs().encodeNs;
    }
    restore();
    if (isRendering && encoder->finish()) {
        outcome.isWritten = true;
    } else if (outcome.isCancelled) {
        outcome.message =
            QStringLiteral("動画の書き出しを中止しました。途中までのファイルは消しました。");
    } else if (outcome.message.isEmpty()) {
        outcome.message = encoder->error();
    }
    encoder.reset();
    if (!boxes.texts().isEmpty())
        outcome.message +=
            (outcome.message.isEmpty() ? QString() : QStringLiteral("\n")) + boxes.texts();
    return outcome;
}
