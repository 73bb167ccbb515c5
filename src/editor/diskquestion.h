#pragma once

#include <QStringList>

#include <functional>

class QWidget;
class RouteFolder;

// The question the editor asks before it writes a file that changed on disk
// since it was read: 再読み込み drops the changes made here and reads the
// files again, 上書き保存 saves what is here, キャンセル leaves both.
namespace diskquestion {

enum class Answer { Reload, Overwrite, Cancel };

// Asks about the files `changed`, by path.
Answer ask(QWidget* parent, const QString& title, const QStringList& changed);

// Before a tab writes files of the route folder: asks when any of them
// changed on disk. 再読み込み reads them again and calls `reloaded`, for the
// tab to drop its edits; 上書き保存 reads them again too, so that the edits
// go onto the files as they are now and the lines another program changed
// for other entries stay. True when the save may go on.
bool mayWriteLists(QWidget* parent, const QString& title, RouteFolder& lists,
                   const std::function<void()>& reloaded);

// Asks 保存 / 破棄 / キャンセル about unsaved edits; true when the caller may
// go on (after `save` succeeded, for 保存).
bool maybeSave(QWidget* parent, const QString& title, const QString& question,
               const std::function<bool()>& save);

} // namespace diskquestion
