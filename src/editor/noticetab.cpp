/*
 * Shows the notices text held by the route folder in a plain text field and writes it back on
 * request. The field's own document carries the modified flag: a reload and a successful save
 * clear it, and follow() and maybeSave() decide by it. Text comes in through discardEdits(), at
 * construction, on the folder's signal while nothing is edited, or when the question about a
 * changed file calls for a reload. It goes out through save().
 */
#include <editor/noticetab.h>

#include <editor/diskquestion.h>
#include <routefolder/routefolder.h>

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

NoticeTab::NoticeTab(RouteFolder& lists, QWidget* parent) : QWidget(parent), m_lists(lists)
{
    m_editor = new QPlainTextEdit(this);
    m_editor->setAccessibleName(QStringLiteral("お知らせ"));
    // The Tab key moves on to the next control instead of typing a tab character into a notice.
    m_editor->setTabChangesFocus(true);
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The tab brought to the front takes typing into the field.
    setFocusProxy(m_editor);
    m_editor->setPlaceholderText(
        QStringLiteral("液晶表示器に出すお知らせ（%1 行まで、1 行 %2 文字まで）")
            .arg(NoticesFile::maximumLines)
            .arg(NoticesFile::maximumLineLength));
    m_where = new QLabel(this);
    m_where->setWordWrap(true);
    const QString caption = QStringLiteral("お知らせを保存(&V)");
    auto* save = new QPushButton(caption, this);
    // The shortcut shown is worked out from the caption itself, so &V reads as Alt+V and follows
    // along if the caption gets another letter.
    save->setToolTip(
        QStringLiteral("お知らせを notices.txt（放送データのフォルダー）に保存します（%1）。")
            .arg(QKeySequence::mnemonic(caption).toString(QKeySequence::NativeText)));
    connect(save, &QPushButton::clicked, this, &NoticeTab::save);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_where, 1);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addLayout(buttons);
    connect(&m_lists, &RouteFolder::changed, this, &NoticeTab::follow);
    discardEdits();
}

bool NoticeTab::isModified() const
{
    return m_editor->document()->isModified();
}

void NoticeTab::follow()
{
    // Waiting edits win over newer text from the folder; the field and the label below it then
    // stay as they are.
    if (!isModified())
        discardEdits();
}

void NoticeTab::discardEdits()
{
    const NoticesFile* file = m_lists.notices();
    // No file and a file without showable text both end up as an empty field. showWhere() makes
    // the field read-only in both cases, so that emptiness cannot be edited and taken for the
    // file's contents.
    const std::optional<QString> text = file ? file->text() : std::nullopt;
    m_editor->setPlainText(text.value_or(QString()));
    m_editor->document()->setModified(false);
    showWhere();
}

void NoticeTab::showWhere()
{
    const NoticesFile* file = m_lists.notices();
    const bool hasText = file && file->text();
    m_editor->setReadOnly(m_lists.folder().isEmpty() || !hasText);
    QStringList lines;
    if (m_lists.folder().isEmpty()) {
        lines << QStringLiteral(
            "系統を開くと、その放送データのフォルダーの notices.txt を編集できます。");
    } else {
        lines << m_lists.noticesPath();
        if (const QString problem = m_lists.noticesProblem(); !problem.isEmpty())
            lines << problem;
        if (file && !hasText)
            lines << QStringLiteral(
                "文字コードの違う行があるので、直すまでここでは編集できません。");
    }
    m_where->setText(lines.join(u'\n'));
}

bool NoticeTab::save()
{
    // Asked before anything is written. A reload from here drops the edits, and a refusal ends the
    // save with the file unwritten.
    if (!diskquestion::mayWriteLists(this, QStringLiteral("お知らせの保存"), m_lists, [this] {
            discardEdits();
            Q_EMIT status(QStringLiteral("notices.txt を読み直しました"));
        }))
        return false;
    QString error;
    if (!m_lists.notices() || !m_lists.notices()->text()) {
        error = QStringLiteral("%1。直すまで保存しません。")
                    .arg(m_lists.noticesProblem().isEmpty()
                             ? QStringLiteral("%1 を読めません").arg(m_lists.noticesPath())
                             : m_lists.noticesProblem());
    } else {
        // The text goes into a copy, so one that setText() refuses leaves the folder's own notices
        // as they were.
        NoticesFile changed = *m_lists.notices();
        error = changed.setText(m_editor->toPlainText());
        if (error.isEmpty())
            error = m_lists.saveNotices(changed);
    }
    if (!error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("お知らせの保存"), error);
        return false;
    }
    // Cleared only after the write succeeded. Until then a changed() from the folder finds edits
    // waiting and follow() does nothing, so the label is refreshed here.
    m_editor->document()->setModified(false);
    showWhere();
    Q_EMIT status(QStringLiteral("お知らせを保存しました"));
    return true;
}

bool NoticeTab::maybeSave()
{
    return !isModified() ||
           diskquestion::maybeSave(this, QStringLiteral("お知らせの保存"),
                                   QStringLiteral("お知らせの変更を保存しますか？"),
                                   [this] { return save(); });
}
