#pragma once

#include <app/commandline.h>
#include <options/optioninfo.h>
#include <routefolder/cannedmessages.h>
#include <routefolder/rundata.h>
#include <run/runengine.h>
#include <runwindow/runwindow.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class frmCtl;
class LivePositionSource;
class QAction;

// Runs the current route by itself: reads its run data (Nrun.csv beside
// N.hy3), drives the run engine by the choices of the window 「自動運行」 or
// of the command line, and turns what the engine tells into the control
// panel's steps, chimes, spoken messages and the stop lamp. Also the stop
// request and the doors by the operator's keys, in every mode.
class RunController final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunController)

public:
    RunController(frmCtl& ctl, std::function<OptionInfo()> options, QObject* parent = nullptr);
    ~RunController() override;

    // F10 the window, F11 the stop request, F2 and F3 the front and middle
    // doors, Ctrl+1 to Ctrl+0 the numbered messages.
    const QList<QAction*>& keys() const { return m_keys; }
    RunWindow& window() { return *m_window; }
    // The stop request's chime and voice, kept in <base>.ini by the application.
    void setRequestSettings(const RequestSettings& settings);
    RunEngine& engine() { return m_engine; }
    // The trip of the timetable run going or ended at its terminus, whose
    // times the wide display shows; nullptr in any other run or none.
    const RunTrip* timetableTrip() const
    {
        return m_trip && m_engine.mode() == RunEngine::Mode::Timetable ? &*m_trip : nullptr;
    }

    // Sets the route and starts the run the command line asks for; a
    // message in Japanese when it cannot.
    QString startFromCommandLine(const RunRequest& request);

Q_SIGNALS:
    // The operator changed the stop request's chime or voice.
    void requestSettingsChosen(const RequestSettings& settings);
    // The stop lamp goes on or off.
    void requestLit(bool lit);
    // The run reached its terminus.
    void runEnded();
    // timetableTrip() changed.
    void timetableTripChanged();

private:
    // The run data of the route set now; nullopt with `error` set.
    std::optional<RunData> readRunData(QString& error) const;
    void refreshWindow();
    QString start(const RunChoice& choice);
    void stopRun();
    void setTimetableTrip(std::optional<RunTrip> trip);
    void happened(const RunEvent& event);
    void pressStopRequest();
    void pressDoor(int door);
    void setDoors(std::array<bool, 2> open);
    void setRequest(bool lit);
    void playChime(int chime);
    void say(const QString& text);
    // The route's numbered messages (CannedMessages), read afresh.
    CannedMessages messages() const;
    void playMessage(int index);
    // Its sound file, else its text in the voice.
    void play(const CannedMessages::Message& message);
    void showClock();
    QString stopName(int stop) const;

    frmCtl& m_ctl;
    std::function<OptionInfo()> m_options;
    RunEngine m_engine;
    RunWindow* m_window;                  // a child of no one: deleted here
    LivePositionSource* m_live = nullptr; // a child
    std::optional<RunData> m_data;
    // A route was set since the window last listed its trips.
    bool m_isWindowStale = false;
    std::optional<RunTrip> m_trip; // a copy: m_data is read afresh while a run goes on
    QList<QAction*> m_keys;
    QTimer m_clockTimer;
    std::array<bool, 2> m_doorsOpen{};
    bool m_requested = false;
    QString m_chimeFolder;
    RequestSettings m_requestSettings;
};
