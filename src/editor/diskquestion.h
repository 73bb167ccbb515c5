#pragma once

#include <QStringList>

class QWidget;

// The question the editor asks before it writes a file that changed on disk
// since it was read: 再読み込み drops the changes made here and reads the
// files again, 上書き保存 saves what is here, キャンセル leaves both.
namespace diskquestion {

enum class Answer { Reload, Overwrite, Cancel };

// Asks about the files `changed`, by path.
Answer ask(QWidget* parent, const QString& title, const QStringList& changed);

} // namespace diskquestion
