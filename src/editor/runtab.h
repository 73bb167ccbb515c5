#pragma once

#include <editor/runtimesmodel.h>
#include <routefolder/diskstate.h>

#include <QHash>
#include <QWidget>

#include <vector>

class QLabel;
class QLineEdit;
class QTableView;
class RouteDocument;

// The 時刻 tab: where the route's stops are and when its trips serve them,
// for running the route by itself (時刻表 or GPS). Kept in Nrun.csv beside
// N.hy3, saved by the tab's own button and with the route.
class RunTab final : public QWidget {
    Q_OBJECT

public:
    explicit RunTab(RouteDocument& document, QWidget* parent = nullptr);

    RunTimesModel& model() { return m_model; }
    QTableView& view() { return *m_view; }
    QLineEdit& tripEdit() { return *m_trip; }
    // The file of the route open now; empty while none is.
    QString path() const;
    // Writes the file when anything changed; false, with a message box, when it
    // fails, when the file could not be read (it holds what the tab does not
    // show) or when it changed on disk and the user keeps it.
    bool save();
    // Run data read from elsewhere (a GTFS-JP import), unsaved.
    void take(const RunData& data);

Q_SIGNALS:
    void status(const QString& message);

private:
    void reload();

    RouteDocument& m_document;
    RunTimesModel m_model;
    QTableView* m_view = nullptr;
    QLineEdit* m_trip = nullptr;
    QLabel* m_where = nullptr;
    QString m_loadedPath;
    // The file as read, to see another program's change before a save.
    DiskState m_disk;
    // Why the file could not be read; empty when it was, or is missing.
    QString m_readError;
    // The rows of stops taken out of the route, by stop, for their undo.
    QHash<quint64, RunTimesModel::TakenStop> m_taken;
    std::vector<quint64> m_leaving;
};
