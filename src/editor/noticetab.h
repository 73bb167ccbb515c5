#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class RouteFolder;

// The お知らせ tab: the route's notices (notices.txt of the announcement
// folder), a few lines the wide display shows beside the fares. Typed in a
// plain text field with its own undo, saved by the tab's button through the
// route folder, guarded as the 名前 tab is: a file changed on disk since it
// was read is asked about, and one that could not be read (or holds a line
// in no encoding the editor can show) is named and never written.
class NoticeTab final : public QWidget {
    Q_OBJECT

public:
    explicit NoticeTab(RouteFolder& lists, QWidget* parent = nullptr);

    QPlainTextEdit& editor() { return *m_editor; }
    bool isModified() const;
    // Writes the file; false, with a message box, when it fails.
    bool save();
    // Asks 保存 / 破棄 / キャンセル for unsaved notices; true when the caller
    // may go on.
    bool maybeSave();
    // Shows the file as the route folder holds it, dropping any edit.
    void discardEdits();

Q_SIGNALS:
    void status(const QString& message);

private:
    // The folder was read or saved: the file's text, unless edits wait.
    void follow();
    // The file and what could not be read of it, under the field.
    void showWhere();

    RouteFolder& m_lists;
    QPlainTextEdit* m_editor = nullptr;
    QLabel* m_where = nullptr;
};
