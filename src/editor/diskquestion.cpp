/*
 * Puts the choices about unsaved edits and changed files to the user and turns the pressed button
 * into an answer or a go-ahead. mayWriteLists builds on ask and itself reads the lists again,
 * whichever of the two changing answers comes back. maybeSave touches no file: it passes on what
 * the caller's callback reports.
 */
#include <editor/diskquestion.h>

#include <routefolder/routefolder.h>

#include <QAbstractButton>
#include <QMessageBox>

namespace diskquestion {

Answer ask(QWidget* parent, const QString& title, const QStringList& changed)
{
    QMessageBox box(QMessageBox::Warning, title,
                    QStringLiteral("ディスク上のファイルが変更されています"),
                    QMessageBox::Reset | QMessageBox::Save | QMessageBox::Cancel, parent);
    box.setInformativeText(
        QStringLiteral("ほかのプログラムが書き換えました：\n%1\n\n再読み込みすると、ここでの変更は"
                       "なくなります。上書き保存すると、ここで変えたファイルがディスク上の変更の"
                       "代わりになります。")
            .arg(changed.join(u'\n')));
    box.button(QMessageBox::Reset)->setText(QStringLiteral("再読み込み"));
    box.button(QMessageBox::Save)->setText(QStringLiteral("上書き保存"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Enter pressed without reading must neither drop edits nor write over the other program's
    // work.
    box.setDefaultButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Reset:
        return Answer::Reload;
    case QMessageBox::Save:
        return Answer::Overwrite;
    // Escape and the window's close button end here too, since the box has a Cancel button.
    default:
        return Answer::Cancel;
    }
}

bool mayWriteLists(QWidget* parent, const QString& title, RouteFolder& lists,
                   const std::function<void()>& reloaded)
{
    const QStringList changed = lists.changedOnDisk();
    if (changed.isEmpty())
        return true;
    switch (ask(parent, title, changed)) {
    case Answer::Reload:
        lists.reload();
        reloaded();
        return false;
    case Answer::Cancel:
        return false;
    case Answer::Overwrite:
        // `reloaded` is not called here, so the tab keeps its edits for the save that follows.
        lists.reload();
        return true;
    }
    return false;
}

bool maybeSave(QWidget* parent, const QString& title, const QString& question,
               const std::function<bool()>& save)
{
    const auto answer = QMessageBox::question(
        parent, title, question, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Save)
        return save();
    return answer == QMessageBox::Discard;
}

} // namespace diskquestion
