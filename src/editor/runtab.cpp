/*
 * Edits the stop positions and trip times of the open route in step with the fare table, and loads
 * and saves their file. Signals of the fare model become the same insertion, move or removal in
 * m_model, after which setStops copies the names and evens out the lengths. Rows removed with
 * their stops wait in m_taken under the stop's number, so that an undo finds their times again.
 * m_loadedPath, m_disk and m_readError describe the file the table was last matched with, and save
 * consults them before it replaces anything.
 */
#include <editor/runtab.h>
#include <routefolder/routefilenames.h>

#include <editor/diskquestion.h>
#include <editor/routedocument.h>
#include <editor/tooltip.h>
#include <reslib/safesave.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

RunTab::RunTab(RouteDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_model(this)
{
    m_view = new QTableView(this);
    m_view->setModel(&m_model);
    m_view->setAccessibleName(QStringLiteral("時刻の表"));
    // The view offers no accessor for its select-all corner button, so it is looked up among the
    // children and left alone if not found.
    if (auto* corner = m_view->findChild<QAbstractButton*>()) {
        corner->setAccessibleName(QStringLiteral("すべて選択"));
        corner->setToolTip(
            QStringLiteral("表のすべてのセルを選びます（%1）。")
                .arg(QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText)));
    }
    m_trip = new QLineEdit(this);
    m_trip->setPlaceholderText(QStringLiteral("便の名前（例 平日0640）"));
    m_trip->setAccessibleName(QStringLiteral("足す便の名前"));
    const auto button = [this](const QString& caption, const QString& tip) {
        auto* made = new QPushButton(caption, this);
        made->setToolTip(editortips::withKey(caption, tip));
        return made;
    };
    auto* add = button(QStringLiteral("便を足す(&A)"),
                       QStringLiteral("左の名前で便を足し、その着・発の列を作ります。"));
    auto* remove = button(QStringLiteral("選んだ便を消す"),
                          QStringLiteral("選んだセルの便を、着・発の列ごと消します。"));
    auto* save = button(QStringLiteral("時刻を保存(&T)"),
                        QStringLiteral("停留所の位置と便の時刻を Nrun.csv に保存します。"));
    m_where = new QLabel(this);
    m_where->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_trip);
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    buttons->addWidget(save);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view);
    layout->addLayout(buttons);
    layout->addWidget(m_where);

    // A refused name stays in the field to be corrected; addTrip has already given the reason
    // through inputRejected.
    connect(add, &QPushButton::clicked, this, [this] {
        if (m_model.addTrip(m_trip->text()))
            m_trip->clear();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        // Both columns of a trip give the same quotient: offsets 4 and 5 are trip 2. A negative
        // offset means a place column or no current cell, and must be tested before the division,
        // since -1 / 2 is 0 and would remove the first trip.
        const int column = m_view->currentIndex().column() - RunTimesModel::firstTripColumn;
        if (column >= 0)
            m_model.removeTrip(column / 2);
    });
    connect(save, &QPushButton::clicked, this, &RunTab::save);
    connect(&m_model, &RunTimesModel::inputRejected, this, &RunTab::status);
    // Only a different path reloads, so other changes of the route leave unsaved times alone.
    connect(&m_document, &RouteDocument::routeChanged, this, [this] {
        if (path() != m_loadedPath)
            reload();
    });
    // Rows follow the fare table's stops.
    const auto follow = [this] { m_model.setStops(m_document.fares().stopNames()); };
    // The handlers for inserted, moved and removed rows change m_model before they call follow.
    // setStops alone resizes at the end: with the second of five stops gone, it would drop the
    // fifth stop's times and show the second's under the third's name.
    FareModel& fares = m_document.fares();
    connect(&fares, &QAbstractItemModel::dataChanged, this, follow);
    connect(&fares, &QAbstractItemModel::modelReset, this, follow);
    connect(&fares, &QAbstractItemModel::rowsInserted, this,
            [this, follow](const QModelIndex&, int first, int last) {
                // A stop keeps its number through undo and redo, so a returning row is matched
                // with what it held, while a new stop has no entry and gets blank cells. The entry
                // stays in m_taken and is overwritten if the stop is removed again.
                std::vector<std::optional<RunTimesModel::TakenStop>> rows;
                for (int row = first; row <= last; ++row) {
                    const auto taken =
                        m_taken.constFind(m_document.fares().rows()[std::size_t(row)].stop);
                    rows.push_back(taken == m_taken.cend() ? std::nullopt : std::optional(*taken));
                }
                m_model.insertStops(first, rows);
                follow();
            });
    connect(&fares, &FareModel::stopsMoved, this,
            [this, follow](int row, int count, int direction) {
                m_model.moveStops(row, count, direction);
                follow();
            });
    connect(&fares, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                // The numbers must be noted now, while the rows are still in the fare model; once
                // rowsRemoved comes they can no longer be looked up.
                m_leaving.clear();
                for (int row = first; row <= last; ++row)
                    m_leaving.push_back(m_document.fares().rows()[std::size_t(row)].stop);
            });
    connect(&fares, &QAbstractItemModel::rowsRemoved, this,
            [this, follow](const QModelIndex&, int first, int last) {
                // Both lists run in row order from `first`, so taken[i] belongs to the stop
                // m_leaving[i].
                std::vector<RunTimesModel::TakenStop> taken =
                    m_model.removeStops(first, last - first + 1);
                for (std::size_t i = 0; i < taken.size() && i < m_leaving.size(); ++i)
                    m_taken.insert(m_leaving[i], std::move(taken[i]));
                m_leaving.clear();
                follow();
            });
    reload();
}

QString RunTab::path() const
{
    if (!m_document.hasRoute())
        return {};
    // completeBaseName cuts only the last suffix: 12.a.hy3 gives 12.a.
    const QFileInfo fare(m_document.farePath());
    return fare.dir().filePath(routefilenames::runName(fare.completeBaseName()));
}

namespace {

// Files up to this size are known by their bytes, larger ones by size and time.
constexpr qint64 knownBytes = 64 * 1024 * 1024;

} // namespace

void RunTab::reload()
{
    // The rows kept for undo hold times of the data being replaced, so they go with it.
    m_taken.clear();
    m_loadedPath = path();
    m_disk = {};
    m_readError.clear();
    // Stays empty when the file is missing or cannot be read; only the second case sets
    // m_readError.
    RunData data;
    if (!m_loadedPath.isEmpty() && QFileInfo::exists(m_loadedPath)) {
        QFile file(m_loadedPath);
        RunData::ReadResult read;
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            // Taken from the very bytes that are parsed, so that a write by another program right
            // after this read still shows as a change in save.
            m_disk = DiskState::ofBytes(bytes);
            read = RunData::read(bytes);
        } else {
            m_disk = DiskState::of(m_loadedPath, knownBytes);
            read.error = file.errorString();
        }
        if (read.data)
            data = std::move(*read.data);
        else
            m_readError = read.error;
    }
    // The data goes in first; setStops then fits it to the route, dropping surplus rows at the end
    // or adding blank ones, and leaves the model unmodified.
    m_model.setRunData(std::move(data), false);
    m_model.setStops(m_document.fares().stopNames());
    const QString where = QDir::toNativeSeparators(m_loadedPath);
    if (!m_readError.isEmpty())
        Q_EMIT status(QStringLiteral("%1 が読めません：%2").arg(where, m_readError));
    m_where->setText(
        m_loadedPath.isEmpty()
            ? QStringLiteral("系統を開くと、その停留所の位置と便の時刻を編集できます。")
        : m_readError.isEmpty()
            ? where
            : QStringLiteral("%1 が読めません（%2）。読めるように直すまで、このファイルには"
                             "保存しません。")
                  .arg(where, m_readError));
}

void RunTab::take(const RunData& data)
{
    m_loadedPath = path();
    // The state of the file at this moment becomes the base of the import, so save asks only about
    // changes made to the file after it. The data itself goes in as modified, since it is not in
    // the file yet.
    m_disk = DiskState::of(m_loadedPath, knownBytes);
    m_readError.clear();
    m_model.setRunData(data, true);
    m_model.setStops(m_document.fares().stopNames());
}

// True also when there is nothing to write, so that a caller saving the whole route can go on.
bool RunTab::save()
{
    const QString file = path();
    if (file.isEmpty() || !m_model.isModified())
        return true;
    const QString title = QStringLiteral("ミナトボード エディター");
    // m_disk and m_readError speak of m_loadedPath alone, so both tests below require the same
    // path.
    const bool isChanged = file == m_loadedPath && DiskState::of(file, knownBytes) != m_disk;
    if (isChanged) {
        switch (diskquestion::ask(this, title, {QDir::toNativeSeparators(file)})) {
        case diskquestion::Answer::Reload:
            // The reload replaces the user's edits with what the disk holds, so there is nothing
            // left to write and the save counts as not done.
            reload();
            return false;
        case diskquestion::Answer::Cancel:
            return false;
        case diskquestion::Answer::Overwrite:
            break;
        }
    } else if (file == m_loadedPath && !m_readError.isEmpty()) {
        // Its trips and places are not in the table: a save would lose them.
        QMessageBox::warning(this, title,
                             QStringLiteral("%1 は読めないため、時刻を保存しません：%2")
                                 .arg(QDir::toNativeSeparators(file), m_readError));
        return false;
    }
    const QByteArray bytes = m_model.data().write();
    // What the reader refuses, the run refuses too, and the tab would not
    // open again: the file keeps what it held.
    if (const RunData::ReadResult check = RunData::read(bytes); !check.data) {
        QMessageBox::warning(this, title,
                             QStringLiteral("%1 に保存しません。時刻を直してください：%2")
                                 .arg(QDir::toNativeSeparators(file), check.error));
        return false;
    }
    const SaveResult saved = saveAtomically(file, bytes);
    if (!saved.ok()) {
        QMessageBox::warning(
            this, title, QStringLiteral("%1 を保存できません：%2").arg(file, saved.description));
        return false;
    }
    // Cleared only after the write succeeded; a failure above leaves the model modified, and
    // another save tries again.
    m_model.setModified(false);
    m_loadedPath = file;
    // Without the new state the next save would take this write for another program's change.
    m_disk = DiskState::ofBytes(bytes);
    m_readError.clear();
    Q_EMIT status(QStringLiteral("%1 を保存しました").arg(file));
    return true;
}
