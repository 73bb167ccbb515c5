#pragma once

#include <app/renderrequest.h>
#include <routefolder/rundata.h>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// ファイル ▸ 動画に書き出す…: the file and the ride to write into it, as
// --render takes them. The route and section start as the control panel's
// last route set; `trips` are that route's, from its run data, for a run by
// its timetable, and routeChanged() asks for another route's. Its 開始時刻
// is --start, read by the same rule and meaning the same in each way of
// stepping; left empty, each one's default.
class VideoExportDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VideoExportDialog)

public:
    explicit VideoExportDialog(const RenderRequest& start, const std::vector<RunTrip>& trips = {},
                               QWidget* parent = nullptr);

    RenderRequest request() const;
    // The trips of the route in the dialog: the one chosen stays chosen
    // where the route has it, and a trip typed stays as typed.
    void setTrips(const std::vector<RunTrip>& trips);

Q_SIGNALS:
    // The route typed is a route number: its trips are wanted.
    void routeChanged(const QString& route);

private:
    void choosePath();
    void chooseTrack();
    // Writes only over a file the user said may go.
    void acceptIfMayWrite();
    void showRunRows();
    void updateOk();
    // What 開始時刻 gives: nullopt when empty or no time.
    std::optional<qint64> typedStart() const;

    // What the dialog does not ask for comes from here.
    const RenderRequest m_start;
    QLineEdit* m_path = nullptr;
    // The file the save dialog already asked about writing over.
    QString m_confirmedPath;
    QLineEdit* m_route = nullptr;
    QLineEdit* m_section = nullptr;
    QSpinBox* m_hold = nullptr;
    QSpinBox* m_length = nullptr;
    QComboBox* m_displays = nullptr;
    QComboBox* m_panelSize = nullptr;
    QComboBox* m_lcdSize = nullptr;
    QComboBox* m_fps = nullptr;
    QCheckBox* m_keyed = nullptr;
    QCheckBox* m_lateNight = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QComboBox* m_stepping = nullptr; // -1 for the hold, else a RunRequest::Mode
    QComboBox* m_trip = nullptr;
    QComboBox* m_speed = nullptr;
    QLineEdit* m_track = nullptr;
    QPushButton* m_trackBrowse = nullptr;
    QLineEdit* m_startTime = nullptr;
};
