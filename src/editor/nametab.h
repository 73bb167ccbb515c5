#pragma once

#include <editor/stopnamesmodel.h>

#include <QWidget>

class QLabel;
class QTableView;
class RouteDocument;

// The 名前 tab: the route's stop names with their reading, English, 中文 and
// 한국어, for the wide display. Readings go to readings.csv and the other
// names to names.csv of the route's announcement folder, saved by the tab's
// own button; the route's own files are not touched.
class NameTab final : public QWidget {
    Q_OBJECT

public:
    explicit NameTab(RouteDocument& document, QWidget* parent = nullptr);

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
    void reload();

    RouteDocument& m_document;
    StopNamesModel m_model;
    QTableView* m_view = nullptr;
    QLabel* m_where = nullptr;
};
