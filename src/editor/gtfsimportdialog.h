#pragma once

#include <transit/gtfsfeed.h>

#include <routefolder/rundata.h>

#include <QDialog>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class QThread;

// ファイル ▸ 「GTFS-JP から読み込む…」: type or choose a feed (a zip or a
// folder), find a stop pattern in the list by typing any part of its route
// names, headsign or any of its stops, give the route number and the
// folder (typed or chosen), and read that pattern's
// route. Feeds are read on a thread of their own, with progress and a
// button that stops the reading; the window stays usable meanwhile.
class GtfsImportDialog final : public QDialog {
    Q_OBJECT

public:
    explicit GtfsImportDialog(const QString& folder, QWidget* parent = nullptr);
    ~GtfsImportDialog() override;

    // Lists the patterns of the feed at `path` (in the background).
    void loadFeed(const QString& path);

    // After acceptance: the route read, its number and folder.
    const std::optional<TransitRoute>& route() const { return m_route; }
    // The times of the pattern's trips and the places of its stops; nullopt
    // when the feed gives none that can be read.
    const std::optional<RunData>& runData() const { return m_runData; }
    QString routeNumber() const;
    QString folder() const;

    QLineEdit& feedEdit() { return *m_feed; }
    QLineEdit& folderEdit() { return *m_folder; }
    QLineEdit& searchEdit() { return *m_search; }
    QLineEdit& numberEdit() { return *m_number; }
    QTableView& patternView() { return *m_patterns; }
    QPushButton& importButton() { return *m_import; }
    QPushButton& stopButton() { return *m_stop; }

Q_SIGNALS:
    // The patterns are listed, or the feed could not be read (`error` set).
    void patternsListed(const QString& error);
    // Reading the chosen route ended without a route (`error` says why).
    void routeFailed(const QString& error);

private:
    void chooseFeed(bool archive);
    void chooseFolder();
    void startRoute();
    void updateButtons();
    // Runs `work` on a thread; `done` runs here afterwards unless the
    // dialog is gone.
    void runInBackground(std::function<void(const GtfsFeed::Progress&)> work,
                         std::function<void()> done);
    void showProgress(qint64 done, qint64 total);
    void stopReading();

    QLineEdit* m_feed;
    QLineEdit* m_search;
    QTableView* m_patterns;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_filter;
    QLineEdit* m_number;
    QLineEdit* m_folder;
    QProgressBar* m_progress;
    QPushButton* m_stop;
    QPushButton* m_import;
    QLabel* m_status;
    QString m_feedPath;
    std::optional<TransitRoute> m_route;
    std::optional<RunData> m_runData;
    QThread* m_thread = nullptr;
    // Shared with the thread, which may outlive a cancelled reading.
    std::shared_ptr<std::atomic_bool> m_cancel;
};
