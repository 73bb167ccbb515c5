#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// What the operator chose to run.
struct RunChoice {
    enum class Mode { Manual, Timetable, Gps };
    Mode mode = Mode::Manual;
    int trip = -1;               // of the trips given to setRoute
    std::optional<qint64> start; // the run clock's start, ms of the service day
    double speed = 1;
    QString track; // GPX or NMEA file
    QString live;  // a receiver, when no track is given
};

// How the stop request sounds: the chime (the program's own, or a sound
// file of the user's) and whether the voice says 「次、止まります。」.
struct RequestSettings {
    QString chime; // empty for the program's own
    bool isSpoken = true;
    friend bool operator==(const RequestSettings&, const RequestSettings&) = default;
};

// The window 「自動運行」: how the route steps (手動, 時刻表 or GPS), with
// the trip, the clock's start and speed, the track or receiver, pause and
// jump; the stop request (降車ボタン) and the doors; and what the run says.
// It only shows what it is handed and tells what was pressed.
class RunWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RunWindow)

public:
    static const QList<double>& speeds();

    explicit RunWindow(QWidget* parent = nullptr);

    // The route's stops, and its trips as their lists show them.
    void setRoute(const QStringList& stops, const QStringList& trips);
    void setRunning(bool running, bool paused);
    void setClock(const QString& text);
    void setStatus(const QString& text);
    void setRequestLit(bool lit);
    // The numbered messages' texts, as the tips of their buttons; empty for a key without one.
    void setMessages(const QStringList& texts);
    QPushButton& messageButton(int index) { return *m_messages[std::size_t(index)]; }
    RunChoice choice() const;
    RequestSettings requestSettings() const;
    void setRequestSettings(const RequestSettings& settings);
    // The controls set to `choice`, for a run started elsewhere (the command line).
    void showChoice(const RunChoice& choice);

    QComboBox& modeBox() { return *m_mode; }
    QComboBox& tripBox() { return *m_trip; }
    QComboBox& speedBox() { return *m_speed; }
    QLineEdit& startEdit() { return *m_start; }
    QLineEdit& trackEdit() { return *m_track; }
    QPushButton& startButton() { return *m_startButton; }
    QPushButton& requestButton() { return *m_request; }
    QLabel& statusLabel() { return *m_status; }

Q_SIGNALS:
    // The window comes on the screen: its route is to be handed in afresh.
    void shown();
    void startRequested(const RunChoice& choice);
    void pauseToggled();
    void manualRequested();
    void jumpRequested(int stop);
    void speedChosen(double speed);
    void stopRequestPressed();
    void doorPressed(int door);    // 0 front, 1 middle
    void messageChosen(int index); // 0 to 9, the keys 1 to 0
    // The stop request's chime or voice was changed.
    void requestSettingsChosen(const RequestSettings& settings);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void updateControls();

    QComboBox* m_mode;
    QComboBox* m_trip;
    QLineEdit* m_start;
    QComboBox* m_speed;
    QLineEdit* m_track;
    QLineEdit* m_live;
    QPushButton* m_startButton;
    QPushButton* m_pause;
    QPushButton* m_manual;
    QComboBox* m_jumpStop;
    QPushButton* m_jump;
    QPushButton* m_request;
    QLineEdit* m_chime;
    QCheckBox* m_spoken;
    std::array<QPushButton*, 10> m_messages{};
    QLabel* m_clock;
    QLabel* m_status;
    bool m_running = false;
};
