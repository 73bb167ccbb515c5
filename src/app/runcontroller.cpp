/*
 * Drives a bus ride by timetable, recorded GPS track or live receiver, and ties the run engine to
 * the operator's window, the displays, the doors, the stop request and the sounds. A run begins in
 * start(), which reads the route's run data anew and hands it to the engine; what the engine
 * reports then comes back through happened(), which steps the fare rows, moves the doors and
 * writes the status. Keys and window buttons reach the same methods as the engine's events, so the
 * lamp and the doors have one state each however they were changed. The route must be set in the
 * control panel first, because the run data is found by its number and checked against its rows.
 */
#include <app/runcontroller.h>
#include <routefolder/routefilenames.h>

#include <app/frmctl.h>
#include <reslib/safesave.h>
#include <sound/playsnd.h>
#include <gpslive/livepositionsource.h>
#include <run/chimes.h>
#include <run/track.h>
#include <runwindow/runwindow.h>

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// Indexed like m_doorsOpen and the argument of pressDoor(): 0 is the front door, 1 the middle one.
const QString doorNames[2] = {QStringLiteral("前扉"), QStringLiteral("中扉")};

} // namespace

// The window is made without a parent, so the destructor has to delete it; the actions and the
// live source are children of this object.
RunController::RunController(frmCtl& ctl, std::function<OptionInfo()> options, QObject* parent)
    : QObject(parent), m_ctl(ctl), m_options(std::move(options)), m_window(new RunWindow)
{
    const auto key = [this](QKeySequence sequence, auto slot) {
        auto* action = new QAction(this);
        action->setShortcut(sequence);
        // With this context the key works only while a window holding the action is active, so any
        // further window that should answer the keys needs the action added to it too.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, slot);
        m_keys.append(action);
        m_window->addAction(action);
    };
    key(QKeySequence(Qt::Key_F10), [this] {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    });
    key(QKeySequence(Qt::Key_F11), [this] { pressStopRequest(); });
    key(QKeySequence(Qt::Key_F2), [this] { pressDoor(0); });
    key(QKeySequence(Qt::Key_F3), [this] { pressDoor(1); });
    // Messages count from 0 but keys from 1: message 0 is Ctrl+1, message 8 is Ctrl+9, and the
    // remainder by 10 puts message 9 on Ctrl+0.
    for (int i = 0; i < CannedMessages::count; ++i)
        key(QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_0 + (i + 1) % 10)),
            [this, i] { playMessage(i); });

    // showClock() stops the timer once it finds the window hidden, so a run still going needs it
    // started again here. The lists are left alone during a run, as refreshWindow() returns at
    // once then.
    connect(m_window, &RunWindow::shown, this, [this] {
        refreshWindow();
        if (m_engine.isRunning())
            m_clockTimer.start();
        showClock();
    });
    connect(m_window, &RunWindow::startRequested, this, [this](const RunChoice& choice) {
        const QString error = start(choice);
        m_window->setStatus(error);
    });
    // The engine alone holds the paused state; the window is told what the engine says after the
    // change rather than keeping its own toggle.
    connect(m_window, &RunWindow::pauseToggled, this, [this] {
        if (m_engine.isPaused())
            m_engine.resume();
        else
            m_engine.pause();
        m_window->setRunning(m_engine.isRunning(), m_engine.isPaused());
        showClock();
    });
    connect(m_window, &RunWindow::manualRequested, this, [this] {
        stopRun();
        m_window->setStatus(QStringLiteral("手動に戻しました。"));
    });
    connect(m_window, &RunWindow::jumpRequested, &m_engine, &RunEngine::jumpTo);
    connect(m_window, &RunWindow::speedChosen, this, [this](double speed) {
        m_engine.setSpeed(speed);
        showClock();
    });
    connect(m_window, &RunWindow::stopRequestPressed, this, &RunController::pressStopRequest);
    connect(m_window, &RunWindow::doorPressed, this, &RunController::pressDoor);
    connect(m_window, &RunWindow::messageChosen, this, &RunController::playMessage);
    connect(m_window, &RunWindow::requestSettingsChosen, this,
            [this](const RequestSettings& settings) {
                // Kept here as well as passed on, since setRequest() reads this copy when the next
                // request lights.
                m_requestSettings = settings;
                Q_EMIT requestSettingsChosen(settings);
            });
    connect(&m_engine, &RunEngine::happened, this, &RunController::happened);
    // The lamp follows the engine's signal, not the key press, so a request made during a run is
    // known to the engine before it shows.
    connect(&m_engine, &RunEngine::stopRequested, this, [this] { setRequest(true); });
    connect(&m_engine, &RunEngine::notice, m_window, &RunWindow::setStatus);
    // The clock shown ticks only while the window is there to show it.
    m_clockTimer.setInterval(1000);
    connect(&m_clockTimer, &QTimer::timeout, this, &RunController::showClock);
    // New route data is being read, so a run over the old stops cannot go on.
    connect(&ctl, &frmCtl::announcementsRead, this, [this] {
        if (m_engine.isRunning())
            stopRun();
        // A run that reached its terminus is no longer stopped above but still has its trip, which
        // happened() leaves set; it is cleared here for that case.
        setTimetableTrip(std::nullopt);
        // Until the data is read again, stopName() gives an empty name instead of one from the
        // former route.
        m_data.reset();
        m_isWindowStale = true;
    });
    // The route set's first stop shows once its fares are read: the window
    // open meanwhile lists the new route's trips and stops from then on.
    connect(&ctl, &frmCtl::rowShown, this, [this] {
        if (m_isWindowStale && m_window->isVisible())
            refreshWindow();
    });
    m_chimeFolder =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/chimes");
}

RunController::~RunController()
{
    // Deleting the window also removes its connections to this object and the engine.
    delete m_window;
}

// Reads the run data of the route now set, or fills `error` and returns nothing. The checks go
// from the cheapest to the last one that needs both files: a route set, a file there, a file that
// reads, and as many stops as fare rows.
std::optional<RunData> RunController::readRunData(QString& error) const
{
    const QString route = m_ctl.data().RouteNo();
    if (m_ctl.data().DataCount() <= 0 || route.isEmpty()) {
        error = QStringLiteral("先に系統を設定してください。");
        return std::nullopt;
    }
    // Beside N.hy3, in any letter case as the route's other files.
    const QString path = routefilenames::find(
        m_options().dataPath.FareDataDir, routefilenames::runName(routefilenames::number(route)));
    if (!QFileInfo::exists(path)) {
        error = QStringLiteral(
                    "系統 %1 の経路データ %2 がありません（GTFS-JP から読み込むと作られます）。")
                    .arg(route, QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    RunData::ReadResult read = RunData::readFile(path);
    if (!read.data) {
        error = QStringLiteral("経路データ %1 が読めません。\n%2")
                    .arg(QDir::toNativeSeparators(path), read.error);
        return std::nullopt;
    }
    // A stop's index in the run data is used directly as a fare row by runStep(), so the two lists
    // must match in length. With 30 stops and 29 rows the last stop would have no row to show.
    if (int(read.data->stops.size()) != m_ctl.data().DataCount()) {
        error = QStringLiteral("経路データ %1 の停留所 %2 か所が運賃データの %3 行と合いません。")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(read.data->stops.size())
                    .arg(m_ctl.data().DataCount());
        return std::nullopt;
    }
    // The move is written out because a member of a local is not moved by itself on return;
    // without it every stop and trip would be copied.
    return std::move(read.data);
}

// Lists the route's stops, trips and messages in the window. During a run it does nothing, so
// m_data is not replaced under the run, and a stale mark stays for a later call. When the data
// cannot be read the lists are emptied and the error shown.
void RunController::refreshWindow()
{
    if (m_engine.isRunning())
        return;
    m_isWindowStale = false;
    QString error;
    m_data = readRunData(error);
    QStringList stops, trips;
    if (m_data) {
        for (std::size_t i = 0; i < m_data->stops.size(); ++i)
            stops << QStringLiteral("%1 %2").arg(i + 1).arg(m_data->stops[i].name);
        for (const RunTrip& trip : m_data->trips) {
            const std::optional<int> first = trip.firstDeparture();
            trips << QStringLiteral("%1 発（%2）")
                         .arg(first ? formatRunTime(*first).left(5) : QStringLiteral("--:--"),
                              trip.id);
        }
    }
    m_window->setRoute(stops, trips);
    QStringList texts;
    // A message with no words, only a sound, is listed by the sound's file name.
    for (const CannedMessages::Message& message : messages().messages)
        texts << (message.text.isEmpty() ? QFileInfo(message.sound).fileName() : message.text);
    m_window->setMessages(texts);
    m_window->setStatus(error);
}

// Starts the chosen run from the row now showing and returns an empty string, or an error text
// with no run left going. The former run is stopped first, so even a choice that fails ends it.
QString RunController::start(const RunChoice& choice)
{
    stopRun();
    QString error;
    m_data = readRunData(error);
    if (!m_data)
        return error;
    const int startRow = m_ctl.data().DataPos();
    std::optional<RunTrip> timed;
    if (choice.mode == RunChoice::Mode::Timetable) {
        if (m_data->trips.empty())
            return QStringLiteral("経路データに便がありません。");
        // A window that has not listed this route's trips yet runs the first.
        const std::size_t trip = choice.trip < 0 || std::size_t(choice.trip) >= m_data->trips.size()
                                     ? 0
                                     : std::size_t(choice.trip);
        error = m_engine.startTimetable(*m_data, m_data->trips[trip], startRow, choice.start,
                                        choice.speed);
        // Only kept aside here: the trip is announced further down, once the engine has accepted
        // the run.
        timed = m_data->trips[trip];
    } else if (!choice.track.isEmpty()) {
        Track::ReadResult track = Track::readFile(choice.track);
        if (!track.track)
            return QStringLiteral("GPS の記録 %1 が読めません。\n%2")
                .arg(choice.track, track.error);
        error = m_engine.startTrack(*m_data, std::move(*track.track), startRow, choice.speed);
    } else if (!choice.live.isEmpty()) {
        // The engine starts before the receiver is opened, so that it is already running when the
        // first position arrives. For the same reason the signals are connected before open().
        error = m_engine.startLive(*m_data, startRow);
        if (error.isEmpty()) {
            m_live = new LivePositionSource(this);
            connect(m_live, &LivePositionSource::positionRead, &m_engine, &RunEngine::livePosition);
            connect(m_live, &LivePositionSource::failed, this, [this](const QString& why) {
                m_window->setStatus(why + QStringLiteral(" 今の停留所のまま待ちます。"));
                m_engine.liveLost();
            });
            error = m_live->open(choice.live);
        }
    } else {
        return QStringLiteral("GPS の記録か受信機を指定してください。");
    }
    // The receiver may fail to open after the engine has started; stopRun() then undoes both.
    if (!error.isEmpty()) {
        stopRun();
        return error;
    }
    // A request lit before the run is handed to the new engine, so that it can be cleared by the
    // run's events. If the engine signals it back, setRequest() finds the lamp lit already and
    // plays no second chime.
    if (m_requested)
        m_engine.requestStop();
    setTimetableTrip(std::move(timed));
    m_window->setRunning(true, false);
    if (m_window->isVisible())
        m_clockTimer.start();
    showClock();
    return {};
}

// Sets the route first, since readRunData() looks at the route and rows in the control panel, then
// turns the request into the choice the window would have made and goes through start().
QString RunController::startFromCommandLine(const RunRequest& request)
{
    if (!m_ctl.runRouteSet(request.route, request.section))
        return QStringLiteral("系統 %1 を設定できませんでした。").arg(request.route);
    QString error;
    m_data = readRunData(error);
    if (!m_data)
        return error;
    RunChoice choice;
    choice.mode =
        request.mode == RunRequest::Mode::Gps ? RunChoice::Mode::Gps : RunChoice::Mode::Timetable;
    choice.start = request.start;
    choice.speed = request.speed;
    choice.track = request.track;
    choice.live = request.live;
    if (choice.mode == RunChoice::Mode::Timetable) {
        // No trip named means the first of the route; a named one must be found by trip().
        const RunTrip* trip = request.trip.isEmpty()
                                  ? (m_data->trips.empty() ? nullptr : &m_data->trips.front())
                                  : m_data->trip(request.trip);
        if (!trip) {
            // The text may fit several trips, such as a departure time shared by two; the answer
            // then lists their IDs instead of picking one.
            if (const auto leaving = m_data->tripsFor(request.trip); leaving.size() > 1) {
                QStringList ids;
                for (const RunTrip* t : leaving)
                    ids << t->id;
                return QStringLiteral("%1 に出る便が %2 つあります。便の ID で選んでください：%3")
                    .arg(request.trip)
                    .arg(leaving.size())
                    .arg(ids.join(QStringLiteral("、")));
            }
            QStringList known;
            for (const RunTrip& t : m_data->trips)
                known << t.id;
            return QStringLiteral("便「%1」が経路データにありません。便：%2")
                .arg(request.trip, known.join(QStringLiteral("、")));
        }
        // The pointer becomes an index before refreshWindow() replaces m_data and leaves it
        // dangling. The index still holds afterwards, as the same file is read again: the fourth
        // trip is 3 each time.
        choice.trip = int(trip - m_data->trips.data());
    }
    // The lists are filled before showChoice(), so that the window has the trip to select.
    refreshWindow();
    m_window->showChoice(choice);
    return start(choice);
}

// Also called with nothing running, as start() does each time; deleting a null m_live is harmless.
// The request lamp and the doors keep their state.
void RunController::stopRun()
{
    m_engine.stop();
    delete m_live;
    m_live = nullptr;
    m_clockTimer.stop();
    m_window->setRunning(false, false);
    setTimetableTrip(std::nullopt);
}

// Signals on every change except from none to none. Replacing one trip by another through start()
// therefore signals twice: once when stopRun() clears it, once for the new one.
void RunController::setTimetableTrip(std::optional<RunTrip> trip)
{
    if (!trip && !m_trip)
        return;
    m_trip = std::move(trip);
    Q_EMIT timetableTripChanged();
}

// Empty for a stop outside the data, so events and clock texts can ask without checking first.
QString RunController::stopName(int stop) const
{
    if (!m_data || stop < 0 || std::size_t(stop) >= m_data->stops.size())
        return {};
    return m_data->stops[std::size_t(stop)].name;
}

// Turns each engine event into what the operator sees and hears.
void RunController::happened(const RunEvent& event)
{
    using Kind = RunEvent::Kind;
    const QString name = stopName(event.stop);
    switch (event.kind) {
    case Kind::Step:
        m_ctl.runStep(event.stop);
        break;
    case Kind::Arrival:
        m_window->setStatus(QStringLiteral("%1 に着きました。").arg(name));
        break;
    case Kind::Passed:
        m_window->setStatus(QStringLiteral("%1 を通過しました。").arg(name));
        break;
    case Kind::Departure:
        break;
    // At a stop the front doors let riders off and the middle ones on.
    case Kind::DoorOpen:
        setDoors({true, true});
        break;
    case Kind::DoorClose:
        setDoors({false, false});
        break;
    case Kind::RequestCleared:
        setRequest(false);
        break;
    case Kind::Terminus:
        // The run ended by itself, so stopRun() is not called: the trip and the live source stay
        // until the next start or return to manual.
        m_clockTimer.stop();
        m_window->setRunning(false, false);
        m_window->setStatus(QStringLiteral("終点 %1 に着きました。").arg(name));
        Q_EMIT runEnded();
        break;
    case Kind::OffRoute:
        m_window->setStatus(QStringLiteral("経路から %1 m 離れています。停留所を送りません。")
                                .arg(qRound(event.metres)));
        break;
    case Kind::BackOnRoute:
        m_window->setStatus(QStringLiteral("経路に戻りました。"));
        break;
    case Kind::FixLost:
        m_window->setStatus(QStringLiteral("GPS の位置が届きません。今の停留所のまま待ちます。"));
        break;
    case Kind::FixBack:
        m_window->setStatus(QStringLiteral("GPS の位置がまた届いています。"));
        break;
    }
    // Redrawn at once, as the next tick may be up to a second away.
    showClock();
}

void RunController::pressStopRequest()
{
    if (m_requested)
        return;
    if (m_engine.isRunning())
        m_engine.requestStop(); // lights the lamp through stopRequested
    else
        setRequest(true);
}

// The one place the lamp changes. The early return keeps a repeated request from chiming or
// signalling again.
void RunController::setRequest(bool lit)
{
    if (lit == m_requested)
        return;
    m_requested = lit;
    m_window->setRequestLit(lit);
    Q_EMIT requestLit(lit);
    if (lit) {
        if (m_requestSettings.chime.isEmpty())
            playChime(int(Chime::StopRequest));
        else
            PlaySnd(m_requestSettings.chime, QStringLiteral("S4"), false, 0);
        if (m_requestSettings.isSpoken)
            say(QStringLiteral("次、止まります。"));
    }
}

// For settings that come from outside the window: they are shown there, and requestSettingsChosen
// is not emitted, as that tells of a choice made in the window.
void RunController::setRequestSettings(const RequestSettings& settings)
{
    m_requestSettings = settings;
    m_window->setRequestSettings(settings);
}

void RunController::pressDoor(int door)
{
    std::array<bool, 2> open = m_doorsOpen;
    open[std::size_t(door)] = !open[std::size_t(door)];
    setDoors(open);
}

// Moves the doors to `open`, with chime, message and status only if something changes. Callers
// either flip one door or set both alike, so one call never opens one door while closing the
// other, and a single `opening` serves for all that moved.
void RunController::setDoors(std::array<bool, 2> open)
{
    if (open == m_doorsOpen)
        return;
    const bool opening = (open[0] && !m_doorsOpen[0]) || (open[1] && !m_doorsOpen[1]);
    // Only doors that really moved are named: with the front one already open, a DoorOpen event
    // reports just the middle one.
    QStringList moved;
    for (int door = 0; door < 2; ++door)
        if (open[std::size_t(door)] != m_doorsOpen[std::size_t(door)])
            moved << doorNames[door];
    m_doorsOpen = open;
    playChime(int(opening ? Chime::DoorOpen : Chime::DoorClose));
    const CannedMessages words = messages();
    play(opening ? words.doorOpen : words.doorClose);
    // The doors open: the request has been answered.
    if (opening)
        setRequest(false);
    m_window->setStatus(QStringLiteral("%1が%2").arg(moved.join(QStringLiteral("と")),
                                                     opening ? QStringLiteral("開きました。")
                                                             : QStringLiteral("閉まりました。")));
}

void RunController::playChime(int chime)
{
    // Indexed by the value of Chime, so the order must stay that of the enum, and a new chime
    // needs its name here.
    static const char* const files[] = {"request.wav", "dooropen.wav", "doorclose.wav"};
    const QString path = m_chimeFolder + u'/' + QLatin1String(files[chime]);
    // Each chime is made once and then played from the cache. After a change to chimeWav() an old
    // file goes on being played until it is removed.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(m_chimeFolder);
        // A cache that takes no file leaves the chime out, as every sound fails silently.
        if (!saveAtomically(path, chimeWav(Chime(chime))).ok())
            return;
    }
    PlaySnd(path, QStringLiteral("S4"), false, 0);
}

// Reads the route's messages afresh at each call, so an edited file is heard at the next press.
// Without a route, or with a file that does not read, the defaults stand in.
CannedMessages RunController::messages() const
{
    const QString route = m_ctl.data().RouteNo();
    if (route.isEmpty())
        return CannedMessages::defaults();
    const QString path =
        routefilenames::find(m_options().dataPath.TapeDataDir,
                             routefilenames::messagesName(routefilenames::number(route)));
    CannedMessages::ReadResult read = CannedMessages::readFile(path);
    if (!read.messages) {
        m_window->setStatus(QStringLiteral("放送の文 %1 が読めません。\n%2")
                                .arg(QDir::toNativeSeparators(path), read.error));
        return CannedMessages::defaults();
    }
    return *read.messages;
}

void RunController::playMessage(int index)
{
    // `index` must lie within the list; the shortcuts pass 0 to count - 1. The list read here is a
    // temporary that lives until play() returns.
    play(messages().messages[std::size_t(index)]);
}

// A sound file goes before the words; a message with neither stays silent.
void RunController::play(const CannedMessages::Message& message)
{
    if (!message.sound.isEmpty())
        PlaySnd(message.sound, QStringLiteral("S3"), false, 0);
    else if (!message.text.isEmpty())
        say(message.text);
}

void RunController::say(const QString& text)
{
    m_ctl.speakText(text);
}

// Writes the run's time, or the next stop over GPS. It also stops its own timer when the window is
// hidden; the window's `shown` signal starts it again.
void RunController::showClock()
{
    if (!m_window->isVisible()) {
        m_clockTimer.stop();
        return;
    }
    if (!m_engine.isRunning() && m_engine.mode() == RunEngine::Mode::None)
        return;
    // The engine counts in milliseconds and formatRunTime() takes seconds: 29,100,000 becomes
    // 29,100, which is 8:05 in the morning.
    const qint64 t = m_engine.runTime();
    QString text;
    if (m_engine.mode() == RunEngine::Mode::Timetable) {
        text = QStringLiteral("運行時計 %1　×%2")
                   .arg(formatRunTime(int(t / 1000)))
                   .arg(m_engine.speed());
        // The departure is left out when the current stop has none.
        if (const std::optional<qint64> next = m_engine.departureAt(m_engine.row()))
            text += QStringLiteral("　%1 発 %2")
                        .arg(stopName(m_engine.row()), formatRunTime(int(*next / 1000)));
    } else {
        text = QStringLiteral("GPS　次：%1").arg(stopName(m_engine.row()));
    }
    if (m_engine.isPaused())
        text += QStringLiteral("（一時停止中）");
    m_window->setClock(text);
}
