#pragma once

#include <editor/stopnamesmodel.h>

#include <QWidget>

class QLabel;
class QTableView;
class RouteDocument;
class RouteFolder;

// The 名前 tab: the route's stop names with their reading, English, 中文 and
// 한국어, for the wide display, as the route folder's lists hold them.
// Readings go to readings.csv and the other names to names.csv of the
// route's announcement folder, saved by the tab's own button, guarded as the
// route's files are: a file changed on disk since it was read is asked about,
// and one that could not be read is named, with its line, and never written.
class NameTab final : public QWidget {
    Q_OBJECT

public:
    NameTab(RouteDocument& document, RouteFolder& lists, QWidget* parent = nullptr);

    StopNamesModel& model() { return m_model; }
    QTableView& view() { return *m_view; }
    // Writes both files; false, with a message box, when one fails.
    bool save();
    // Asks 保存 / 破棄 / キャンセル for unsaved names; true when the caller
    // may go on.
    bool maybeSave();

Q_SIGNALS:
    // What the tab did or refused, for the status bar.
    void status(const QString& message);

private:
    QStringList stops() const;
    // The files and what could not be read of them, under the table.
    void showWhere();

    RouteDocument& m_document;
    RouteFolder& m_lists;
    StopNamesModel m_model;
    QTableView* m_view = nullptr;
    QLabel* m_where = nullptr;
};
