/*
 * Lets the user pick a stop pattern from a transit feed and reads its route. Control runs in two
 * rounds: loadFeed fills the pattern list, then startRoute reads the selected trip and accepts the
 * dialog once a route is there. Both hand their work to runInBackground, which keeps one current
 * reading in m_thread and gives each its own cancel flag. Workers write into shared result objects
 * and leave the widgets alone; the results are taken over on the dialog's thread after the worker
 * has finished. The route and run data are filled in just before acceptance.
 */
#include <editor/gtfsimportdialog.h>

#include <transit/feedruns.h>

#include <editor/tooltip.h>
#include <widgets/formrow.h>
#include <routefolder/routefilenames.h>

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

namespace {

// The trip id that names a pattern, kept in the first column.
constexpr int tripIdRole = Qt::UserRole + 1;
// What the search looks in, kept in the first column: the route's names,
// the headsign and every stop of the pattern.
constexpr int searchRole = Qt::UserRole + 2;

} // namespace

GtfsImportDialog::GtfsImportDialog(const QString& folder, QWidget* parent)
    : QDialog(parent), m_feed(new QLineEdit(this)), m_search(new QLineEdit(this)),
      m_patterns(new QTableView(this)), m_model(new QStandardItemModel(0, 6, this)),
      m_filter(new QSortFilterProxyModel(this)), m_number(new QLineEdit(this)),
      m_folder(new QLineEdit(folder, this)), m_progress(new QProgressBar(this)),
      m_stop(new QPushButton(QStringLiteral("中止(&T)"), this)),
      m_import(new QPushButton(QStringLiteral("読み込む(&I)"), this)), m_status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("GTFS-JP から読み込む"));
    m_feed->setPlaceholderText(
        QStringLiteral("zip ファイルかフォルダーを入力するか選んでください"));
    // A typed path is read once the field is left or Enter pressed.
    connect(m_feed, &QLineEdit::editingFinished, this, [this] {
        // editingFinished comes on Enter and again when the field loses focus, so a path equal to
        // the one last loaded is not read a second time.
        if (!m_feed->text().isEmpty() && m_feed->text() != m_feedPath)
            loadFeed(m_feed->text());
    });
    auto* chooseZip = new QPushButton(QStringLiteral("zip を選ぶ(&Z)..."), this);
    auto* chooseFolderFeed = new QPushButton(QStringLiteral("フォルダーを選ぶ(&D)..."), this);
    chooseZip->setToolTip(editortips::withKey(
        chooseZip->text(), QStringLiteral("GTFS-JP のフィードを zip ファイルのまま選びます。")));
    chooseFolderFeed->setToolTip(editortips::withKey(
        chooseFolderFeed->text(),
        QStringLiteral("zip を展開した GTFS-JP のフィードのフォルダーを選びます。")));
    connect(chooseZip, &QPushButton::clicked, this, [this] { chooseFeed(true); });
    connect(chooseFolderFeed, &QPushButton::clicked, this, [this] { chooseFeed(false); });

    m_model->setHorizontalHeaderLabels({QStringLiteral("系統"), QStringLiteral("路線名"),
                                        QStringLiteral("方向"), QStringLiteral("行先・区間"),
                                        QStringLiteral("停留所"), QStringLiteral("便")});
    m_filter->setSourceModel(m_model);
    // The filter looks at one column only, which is enough because the first column's searchRole
    // text holds everything that can be searched for.
    m_filter->setFilterKeyColumn(0);
    m_filter->setFilterRole(searchRole);
    m_filter->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_search->setPlaceholderText(QStringLiteral("路線名・停留所名の一部"));
    m_search->setClearButtonEnabled(true);
    // A fixed string takes the typed text literally, so characters such as brackets or dots in a
    // stop name do not act as a pattern.
    connect(m_search, &QLineEdit::textChanged, m_filter,
            &QSortFilterProxyModel::setFilterFixedString);
    m_patterns->setModel(m_filter);
    m_patterns->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_patterns->setSelectionMode(QAbstractItemView::SingleSelection);
    m_patterns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_patterns->verticalHeader()->hide();
    m_patterns->horizontalHeader()->setStretchLastSection(false);
    m_patterns->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_patterns->setMinimumSize(720, 280);
    m_patterns->setAccessibleName(QStringLiteral("停車パターン"));
    // This has to come after setModel, which gives the view a new selection model; a connection to
    // the earlier one would miss the selections.
    connect(m_patterns->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &GtfsImportDialog::updateButtons);
    // A double click takes the same path as the import button, so startRoute itself checks whether
    // importing is allowed.
    connect(m_patterns, &QTableView::doubleClicked, this, &GtfsImportDialog::startRoute);

    // The validator also decides when importing is possible: an empty field is not acceptable
    // input, so updateButtons keeps the import button disabled until there is at least one digit.
    m_number->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,5}")), this));
    m_number->setPlaceholderText(QStringLiteral("数字 5 桁まで"));
    connect(m_number, &QLineEdit::textChanged, this, &GtfsImportDialog::updateButtons);
    connect(m_folder, &QLineEdit::textChanged, this, &GtfsImportDialog::updateButtons);
    auto* chooseTarget = new QPushButton(QStringLiteral("参照(&B)..."), this);
    chooseTarget->setToolTip(editortips::withKey(
        chooseTarget->text(),
        QStringLiteral("作る運賃データと放送データを保存するフォルダーを選びます。")));
    connect(chooseTarget, &QPushButton::clicked, this, &GtfsImportDialog::chooseFolder);

    m_progress->setVisible(false);
    m_progress->setAccessibleName(QStringLiteral("読み込みの進み具合"));
    m_stop->setVisible(false);
    m_stop->setToolTip(
        editortips::withKey(m_stop->text(), QStringLiteral("フィードの読み込みを止めます。")));
    m_import->setToolTip(editortips::withKey(
        m_import->text(), QStringLiteral("選んだ停車パターンの停留所と運賃を、その系統番号の"
                                         "新しい系統として読み込みます。")));
    connect(m_stop, &QPushButton::clicked, this, &GtfsImportDialog::stopReading);
    m_status->setWordWrap(true);

    auto* feedRow = new QHBoxLayout;
    feedRow->addWidget(m_feed, 1);
    feedRow->addWidget(chooseZip);
    feedRow->addWidget(chooseFolderFeed);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folder, 1);
    folderRow->addWidget(chooseTarget);
    auto* form = new QFormLayout;
    addFieldRow(*form, QStringLiteral("フィード(&F)："), feedRow, m_feed);
    form->addRow(QStringLiteral("検索(&S)："), m_search);
    auto* patternsLabel = new QLabel(QStringLiteral("停車パターン(&P)："), this);
    patternsLabel->setBuddy(m_patterns);
    form->addRow(patternsLabel, m_patterns);
    form->addRow(QStringLiteral("系統番号(&N)："), m_number);
    addFieldRow(*form, QStringLiteral("保存するフォルダー(&O)："), folderRow, m_folder);

    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_stop);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(m_import, QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    // The import button starts a reading; only its end accepts the dialog.
    disconnect(buttons, &QDialogButtonBox::accepted, nullptr, nullptr);
    connect(m_import, &QPushButton::clicked, this, &GtfsImportDialog::startRoute);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(progressRow);
    layout->addWidget(m_status);
    layout->addWidget(buttons);
    updateButtons();
}

// Only the flag is set, without waiting for the thread. The flag and the results are held by
// shared pointers, so the worker can go on using them after the dialog is gone, and the completion
// handler is disconnected along with the dialog.
GtfsImportDialog::~GtfsImportDialog()
{
    // A reading still going on stops at its next check; the thread deletes itself.
    if (m_cancel)
        *m_cancel = true;
}

QString GtfsImportDialog::routeNumber() const
{
    return routefilenames::number(m_number->text().trimmed());
}

QString GtfsImportDialog::folder() const
{
    return m_folder->text();
}

// `archive` chooses between the zip file dialog and the folder dialog. Cancelling either gives an
// empty path and leaves the present list as it is.
void GtfsImportDialog::chooseFeed(bool archive)
{
    const QString path =
        archive ? QFileDialog::getOpenFileName(this, QStringLiteral("GTFS-JP フィードを開く"),
                                               QString(), QStringLiteral("GTFS フィード (*.zip)"))
                : QFileDialog::getExistingDirectory(this,
                                                    QStringLiteral("GTFS-JP フィードのフォルダー"));
    if (!path.isEmpty())
        loadFeed(path);
}

void GtfsImportDialog::chooseFolder()
{
    const QString path = QFileDialog::getExistingDirectory(
        this, QStringLiteral("保存するフォルダー"), m_folder->text());
    if (!path.isEmpty())
        m_folder->setText(path);
    updateButtons();
}

void GtfsImportDialog::loadFeed(const QString& path)
{
    // The path is remembered apart from the field, since startRoute must read the feed the listed
    // patterns came from even if the field's text has been edited since.
    m_feedPath = path;
    if (m_feed->text() != path)
        m_feed->setText(path);
    // The old patterns go before the reading starts, so that none of their trip ids can be chosen
    // together with the new path.
    m_model->removeRows(0, m_model->rowCount());
    m_status->setText(QStringLiteral("停車パターンを調べています…"));
    // The worker fills this object and the completion handler reads it after the thread has
    // finished, so the two never use it at the same time and no lock is needed.
    auto result = std::make_shared<GtfsFeed::PatternsResult>();
    runInBackground(
        [path, result](const GtfsFeed::Progress& progress) {
            *result = GtfsFeed(path).patterns(progress);
        },
        [this, result] {
            for (const StopPattern& pattern : result->patterns) {
                // A feed may leave the short name out; the route id then stands in for it, both in
                // the list and in the search text. The direction column falls back to the
                // direction id in the same way.
                const QString number =
                    pattern.routeShortName.isEmpty() ? pattern.routeId : pattern.routeShortName;
                const QString towards = patternTowards(pattern);
                QList<QStandardItem*> row{new QStandardItem(number),
                                          new QStandardItem(pattern.routeLongName),
                                          new QStandardItem(pattern.direction.isEmpty()
                                                                ? pattern.directionId
                                                                : pattern.direction),
                                          new QStandardItem(towards),
                                          new QStandardItem(QString::number(pattern.stopCount)),
                                          new QStandardItem(QString::number(pattern.tripCount))};
                // The trip id is all that startRoute needs to find the pattern again, so sorting
                // or filtering the rows cannot mix up the choice.
                row.first()->setData(pattern.tripId, tripIdRole);
                // The names are joined by line breaks so that the end of one and the start of the
                // next cannot together match a search.
                row.first()->setData(
                    QStringList{number, pattern.routeLongName, pattern.headsign}.join(u'\n') +
                        u'\n' + pattern.stops.join(u'\n'),
                    searchRole);
                row.first()->setToolTip(QStringLiteral("便 %1").arg(pattern.tripId));
                m_model->appendRow(row);
            }
            m_patterns->resizeColumnsToContents();
            const QString error = result->error.message();
            // An error takes the place of the pattern count, while warnings are added below either
            // of them, one to a line.
            QStringList status{
                error.isEmpty() ? QStringLiteral("停車パターン %1 件").arg(result->patterns.size())
                                : error};
            for (const FeedError& warning : result->warnings)
                status << QStringLiteral("警告：%1").arg(warning.message());
            m_status->setText(status.join(u'\n'));
            updateButtons();
            Q_EMIT patternsListed(error);
        });
}

void GtfsImportDialog::startRoute()
{
    // The index belongs to the filter model, which passes custom roles through from the source
    // model, so the trip id can be read from it without mapping.
    const QModelIndexList selected = m_patterns->selectionModel()->selectedRows(0);
    if (selected.isEmpty() || !m_import->isEnabled())
        return;
    // The folder can be typed, so it is checked before the reading rather than after a long wait.
    // The dialog stays open and keeps the selection.
    if (!QFileInfo(folder()).isDir()) {
        m_status->setText(
            QStringLiteral(
                "保存するフォルダー %1 がありません。作ってから入力するか、参照で選んでください。")
                .arg(folder()));
        return;
    }
    const QString tripId = selected.first().data(tripIdRole).toString();
    m_status->setText(QStringLiteral("便 %1 の路線を読み込んでいます…").arg(tripId));
    auto result = std::make_shared<GtfsFeed::RouteResult>();
    auto runs = std::make_shared<FeedRuns>();
    // The path is copied because the worker runs beside the dialog and must not read its members,
    // which another loadFeed may change meanwhile.
    const QString path = m_feedPath;
    runInBackground(
        [path, tripId, result, runs](const GtfsFeed::Progress& progress) {
            *result = GtfsFeed(path).route(tripId, progress);
            // The run data are read only once the route itself has been; without a route the
            // handler ignores them.
            if (result->route)
                *runs = FeedRuns::read(path, tripId);
        },
        [this, result, runs] {
            if (result->route) {
                // Both results are moved into the members before accept(), so route() and
                // runData() are already filled when code waiting for acceptance runs.
                m_route = std::move(result->route);
                m_runData = std::move(runs->data);
                accept();
                return;
            }
            const QString error = result->error.message();
            m_status->setText(error);
            updateButtons();
            Q_EMIT routeFailed(error);
        });
}

// Brings the buttons and the progress bar in line with the current state. A non-null m_thread
// means a reading is going on, so this has to be called after each change of m_thread as well as
// after changes to the inputs.
void GtfsImportDialog::updateButtons()
{
    const bool reading = m_thread != nullptr;
    m_import->setEnabled(!reading && m_patterns->selectionModel()->hasSelection() &&
                         m_number->hasAcceptableInput() && !m_folder->text().isEmpty());
    m_progress->setVisible(reading);
    m_stop->setVisible(reading);
}

void GtfsImportDialog::runInBackground(std::function<void(const GtfsFeed::Progress&)> work,
                                       std::function<void()> done)
{
    // Any earlier reading is given up first. Each reading then has a new flag, since resetting a
    // shared one would let the cancelled worker carry on.
    stopReading();
    auto cancel = std::make_shared<std::atomic_bool>(false);
    m_cancel = cancel;
    QPointer<GtfsImportDialog> self(this);
    const GtfsFeed::Progress progress = [self, cancel](qint64 read, qint64 total) {
        // Posted to the application, which outlives the dialog; `self` is
        // looked at on the window's thread only.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, read, total] {
                if (self)
                    self->showProgress(read, total);
            },
            Qt::QueuedConnection);
        // Called on the worker's thread; the atomic flag is what the dialog's thread uses to reach
        // it. The answer turns false once this reading is cancelled.
        return !*cancel;
    };
    QThread* thread = QThread::create([work = std::move(work), progress] { work(progress); });
    m_thread = thread;
    // The thread is its own receiver here, so it is deleted after finishing even when the dialog
    // no longer exists.
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &QThread::finished, this, [this, thread, cancel, done = std::move(done)] {
        // A replaced or stopped reading still finishes at some point. It is then no longer the one
        // in m_thread, and its result must not overwrite that of the newer reading.
        if (m_thread != thread)
            return;
        // Cleared before done() runs, because done() calls updateButtons, which would otherwise
        // still see a reading going on and keep the import button disabled.
        m_thread = nullptr;
        m_progress->setValue(m_progress->maximum());
        if (!*cancel)
            done();
        else
            m_status->setText(QStringLiteral("読み込みを中止しました。"));
        updateButtons();
    });
    // The bar counts in thousandths rather than in the reader's own 64-bit amounts, which might
    // not fit the bar's int range.
    m_progress->setRange(0, 1000);
    m_progress->setValue(0);
    updateButtons();
    thread->start();
}

void GtfsImportDialog::showProgress(qint64 done, qint64 total)
{
    // 1500 of 6000 gives 250. A total of 0 leaves the bar where it is and avoids a division by
    // zero; the minimum holds the value at 1000 if more is read than announced.
    if (total > 0)
        m_progress->setValue(int(qMin<qint64>(1000, done * 1000 / total)));
}

// Cancels without blocking the window. m_thread is cleared before updateButtons so that the
// progress bar and the stop button disappear at once, while the worker may still be running.
void GtfsImportDialog::stopReading()
{
    if (m_cancel)
        *m_cancel = true;
    if (m_thread) {
        // Its end is no longer waited for; it finishes on its own.
        m_thread = nullptr;
        updateButtons();
        m_status->setText(QStringLiteral("読み込みを中止しました。"));
    }
}
