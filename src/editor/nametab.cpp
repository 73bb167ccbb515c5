/*
 * Shows the readings and translated names of the route's stops in an editable table and saves them
 * to the lists of the broadcast data folder. The stops come from the document's fare table: any
 * change there sends the full list of names to the model again. The label below the table follows
 * the folder. Saving, by the button or through maybeSave, takes the one path through save().
 */
#include <editor/nametab.h>

#include <editor/diskquestion.h>
#include <editor/routedocument.h>
#include <routefolder/routefolder.h>

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

NameTab::NameTab(RouteDocument& document, RouteFolder& lists, QWidget* parent)
    : QWidget(parent), m_document(document), m_lists(lists), m_model(lists, this)
{
    m_view = new QTableView(this);
    m_view->setModel(&m_model);
    m_view->setAccessibleName(QStringLiteral("名前の表"));
    m_view->horizontalHeader()->setDefaultSectionSize(200);
    m_view->horizontalHeader()->setStretchLastSection(true);
    // QTableView has no accessor for its corner button, so it is looked up as a child; the test
    // covers a view in which none is found.
    if (auto* corner = m_view->findChild<QAbstractButton*>()) {
        corner->setAccessibleName(QStringLiteral("すべて選択"));
        corner->setToolTip(
            QStringLiteral("表のすべてのセルを選びます（%1）。")
                .arg(QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText)));
    }
    m_where = new QLabel(this);
    m_where->setWordWrap(true);
    const QString caption = QStringLiteral("名前を保存(&V)");
    auto* save = new QPushButton(caption, this);
    // The shortcut shown is worked out from the caption's own mnemonic, so the two stay in step
    // when the caption changes.
    save->setToolTip(QStringLiteral("読みを readings.csv に、English・中文・한국어 を names.csv "
                                    "に保存します（どちらも放送データのフォルダー、%1）。")
                         .arg(QKeySequence::mnemonic(caption).toString(QKeySequence::NativeText)));
    connect(save, &QPushButton::clicked, this, &NameTab::save);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_where, 1);
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);

    connect(&m_model, &StopNamesModel::inputRejected, this, &NameTab::status);
    connect(&m_lists, &RouteFolder::changed, this, &NameTab::showWhere);
    // Rows follow the fare table's names as they are typed.
    const auto follow = [this] { m_model.setStops(stops()); };
    // Each signal rebuilds the whole list, so edits, resets, insertions, removals and moves need
    // no separate handling.
    FareModel& fares = m_document.fares();
    connect(&fares, &QAbstractItemModel::dataChanged, this, follow);
    connect(&fares, &QAbstractItemModel::modelReset, this, follow);
    connect(&fares, &QAbstractItemModel::rowsInserted, this, follow);
    connect(&fares, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(&fares, &QAbstractItemModel::rowsMoved, this, follow);
    // The connections only cover later changes, so the present stops and folder are taken over
    // once here.
    m_model.setStops(stops());
    showWhere();
}

// One name for each row in route order, with blank and repeated names kept.
QStringList NameTab::stops() const
{
    QStringList names;
    for (const RouteRow& row : m_document.fares().rows())
        names << row.fare.Chimei;
    return names;
}

// Without a folder there are no paths to show, so a hint takes their place. Otherwise the two
// paths come first, followed by a line for each list that reports a problem.
void NameTab::showWhere()
{
    if (m_lists.folder().isEmpty()) {
        m_where->setText(QStringLiteral("系統を開くと、その放送データのフォルダーの "
                                        "readings.csv と names.csv を編集できます。"));
        return;
    }
    QStringList lines{QStringLiteral("%1 と %2").arg(m_lists.readingsPath(), m_lists.namesPath())};
    for (const QString& problem : {m_lists.readingsProblem(), m_lists.namesProblem()})
        if (!problem.isEmpty())
            lines << problem;
    m_where->setText(lines.join(u'\n'));
}

bool NameTab::save()
{
    // The question comes before any writing, and a refusal leaves save() with false. The function
    // passed along drops the table's edits and reports that the lists were read again.
    if (!diskquestion::mayWriteLists(this, QStringLiteral("名前の保存"), m_lists, [this] {
            m_model.discardEdits();
            Q_EMIT status(QStringLiteral("readings.csv と names.csv を読み直しました"));
        }))
        return false;
    const QString error = m_model.save();
    if (!error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("名前の保存"), error);
        return false;
    }
    Q_EMIT status(QStringLiteral("名前を保存しました"));
    return true;
}

// True when there is nothing to save, without asking; otherwise the answer comes from the
// question, which is given save() to call.
bool NameTab::maybeSave()
{
    return !m_model.isModified() ||
           diskquestion::maybeSave(this, QStringLiteral("名前の保存"),
                                   QStringLiteral("名前の変更を保存しますか？"),
                                   [this] { return save(); });
}
