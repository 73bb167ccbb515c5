#pragma once

#include <editor/diskquestion.h>
#include <editor/routedocument.h>
#include <routefolder/announcementpattern.h>
#include <routefolder/routefolder.h>
#include <transit/routeimport.h>

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class NameTab;
class RunTab;
class NoticeTab;
class QAction;
class QCheckBox;
class QComboBox;
class QTabWidget;
class QUndoGroup;
class QTableView;
class RoutePreview;

namespace reading {
class KanaReader;
class ReadingDictionary;
} // namespace reading

namespace sound {
class SoundEngine;
class TapeVoice;
} // namespace sound

// The route editor's window. Data flows from the route's files into the
// RouteDocument, whose two table models the 運賃 and 放送 tabs show; every
// edit becomes a command on the document's undo stack, and the selected
// stop goes to the preview's dot display and fare windows. The reading
// column and 試聴 branch off the announcement rows to MeCab and the voice.
class EditorWindow final : public QMainWindow {
    Q_OBJECT

public:
    explicit EditorWindow(QWidget* parent = nullptr);
    ~EditorWindow() override;

    RouteDocument& document() { return *m_document; }
    QTableView& fareView() { return *m_fareView; }
    QTableView& tapeView() { return *m_tapeView; }
    RoutePreview& preview() { return *m_preview; }
    QTabWidget& tabs() { return *m_tabs; }
    NameTab& nameTab() { return *m_nameTab; }
    NoticeTab& noticeTab() { return *m_noticeTab; }

    // Each reports failures in a message box and says what it did in the
    // status bar; false when nothing was done.
    bool openRoute(const QString& farePath, const QString& tapeFolder = {});
    void newRoute(const QString& folder, const QString& n);
    bool saveRoute();
    // A tab-separated block at the current cell of the fare table.
    void pasteText(const QString& text);
    // The selected block of the fare table, tab-separated.
    QString copiedText() const;
    void fillUniform(qint16 fare);
    bool fillSections(const QString& fares);
    void numberTickets(int start);
    void makeAnnouncements(const AnnouncementPattern& pattern);
    void setColumnsShown(bool allColumns);
    // The simulator's settings file, for the preview to look as the panel
    // does; false when it cannot be read, and the defaults stay.
    bool usePanelSettings(const QString& settingsPath);
    // A route read from a GTFS-JP feed as a new, unsaved route `n` in
    // `folder`; its readings and other-language names go into the
    // announcement folder's readings.csv and names.csv at the next save.
    // Shows what the import reports; false when the route was refused.
    // `run`, the trips' times and the stops' places, goes into the 時刻 tab,
    // and into Nrun.csv beside the route at the next save.
    bool importTransitRoute(const TransitRoute& route, const QString& folder, const QString& n,
                            const RunData* run = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the front, the window looks for outside changes.
    bool event(QEvent* event) override;

private:
    void buildMenus();
    QWidget* buildFareTab();
    QWidget* buildTapeTab();
    void updateTitle();
    void updatePreview();
    // Asks 保存 / 破棄 / キャンセル when there are unsaved changes; true
    // when the caller may go on.
    bool maybeSave();
    // A file of the route changed on disk: 再読み込み opens the route again
    // (losing the changes here), 上書き保存 saves what is here, キャンセル
    // leaves both. `changed` names the files.
    using DiskAnswer = diskquestion::Answer;
    DiskAnswer askAboutDisk(const QStringList& changed);
    bool saveRouteAsking(bool asksAboutDisk);
    void reloadRoute();
    void lookAtDisk();
    void askOpen();
    void askNew();
    void askTapeFolder();
    void askImport();
    void askGtfsImport();
    // A new empty route, as newRoute() makes it, without telling the status bar.
    void createRoute(const QString& folder, const QString& n);
    void askExport();
    void askUniform();
    void askSections();
    void askNumbering();
    void askPattern();
    void insertStop();
    void removeStops();
    void moveStops(int direction);
    void insertAnnouncement();
    void removeAnnouncements();
    void moveAnnouncements(int direction);
    void listen();
    void showStatus(const QString& message);
    // The lists of the announcement folder, read again when that folder
    // changes; the operator's readings then serve the reading column and 試聴.
    void loadLists();
    void useReadings();
    // The reader takes the region of the run data's stops (routeRegion).
    void useRegion();
    // The 読み column and its hovers read again.
    void showReadings();
    // 読みを登録 for announcement `row`: a written form and its reading into
    // the announcement folder's readings.csv.
    void registerReading(int row);

    RouteDocument* m_document;
    // readings.csv and names.csv of the announcement folder, for every tab.
    RouteFolder* m_lists;
    QTabWidget* m_tabs = nullptr;
    QUndoGroup* m_undoGroup = nullptr; // the Edit menu's stacks
    QTableView* m_fareView = nullptr;
    QTableView* m_tapeView = nullptr;
    RoutePreview* m_preview = nullptr;
    NameTab* m_nameTab = nullptr;
    RunTab* m_runTab = nullptr;
    NoticeTab* m_noticeTab = nullptr;
    QCheckBox* m_allColumns = nullptr;
    QComboBox* m_zeroMode = nullptr;
    std::shared_ptr<reading::KanaReader> m_reader;
    std::shared_ptr<const reading::ReadingDictionary> m_readings;
    QString m_readingsProblem; // what was wrong with it, told after the route's own news
    std::unique_ptr<sound::SoundEngine> m_engine;
    std::unique_ptr<sound::TapeVoice> m_voice;
    // The readings and names of a feed import, written at its first save.
    std::unique_ptr<RouteImport> m_pendingLists;
    bool m_isAskingAboutDisk = false; // the question itself takes the front
};
