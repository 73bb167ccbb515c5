/*
 * Builds the main window of a route editor and carries commands between its tables, the open
 * document and the files on disk. Fill and paste commands change a copy of the fare rows and hand
 * it back to the document's model, whose signals refresh the preview. A change of route loads the
 * lists of its announcement folder, and these supply the dictionary for the readings shown and
 * spoken. A route is replaced only after its unsaved edits were dealt with, and written only after
 * checks and a look at the disk. Lists from an import wait in m_pendingLists for the next save.
 */
#include <editor/editorwindow.h>

#include <editor/diskquestion.h>
#include <editor/farecolumns.h>
#include <editor/farepaste.h>
#include <editor/filltools.h>
#include <editor/gtfsimportdialog.h>
#include <editor/nametab.h>
#include <editor/noticetab.h>
#include <editor/patterndialog.h>
#include <editor/readingdialog.h>
#include <editor/readingsfile.h>
#include <editor/routepreview.h>
#include <editor/runtab.h>
#include <editor/soundflagdelegate.h>
#include <editor/tooltip.h>
#include <editor/tsv.h>
#include <fare/hy3file.h>
#include <options/settingsfile.h>
#include <reslib/cp932.h>
#include <reslib/programplace.h>
#include <reslib/safesave.h>
#include <sound/soundengine.h>
#include <sound/speech/tapevoice.h>
#include <reading/kanareader.h>
#include <reading/readingdictionary.h>
#include <reading/routeregion.h>
#include <routefolder/routefilenames.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextDocument>
#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString appName = QStringLiteral("ミナトボード 路線エディター");

// The rows [first, last] the selection of `view` touches, or the current
// row alone; first is -1 when there is none.
std::pair<int, int> selectedRows(const QTableView& view)
{
    // Selected cells count, not only whole rows, and gaps are filled: cells in rows 2 and 5 give
    // {2, 5}, so callers act on rows 3 and 4 as well. With no selection and no current cell the
    // row of the invalid index is -1, which callers test as first < 0.
    const QModelIndexList selected = view.selectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        const int row = view.currentIndex().row();
        return {row, row};
    }
    int first = selected.first().row();
    int last = first;
    for (const QModelIndex& index : selected) {
        first = std::min(first, index.row());
        last = std::max(last, index.row());
    }
    return {first, last};
}

// `parent` owns the button and is also the context of the connection, so the handler is cut when
// the page goes. The handlers passed in capture the window, so `parent` has to be a widget that
// does not outlive it.
QPushButton* button(const QString& caption, const QString& sentence, QWidget* parent,
                    const std::function<void()>& onClick)
{
    auto* made = new QPushButton(caption, parent);
    made->setToolTip(editortips::withKey(caption, sentence));
    QObject::connect(made, &QPushButton::clicked, parent, onClick);
    return made;
}

} // namespace

// m_reader may be null when no reader can be created, so each use tests it first. It has to exist
// before the body runs, because buildTapeTab looks at it to decide whether to show its notice.
EditorWindow::EditorWindow(QWidget* parent)
    : QMainWindow(parent), m_document(new RouteDocument(this)), m_lists(new RouteFolder(this)),
      m_reader(reading::KanaReader::create())
{
    // The order of the tabs is fixed by numbers used elsewhere: fare 0, tape 1, names 2, times 3,
    // notices 4. Copy and paste test for index 0, askPattern switches to index 1, and most
    // tooltips below are set by number. A tab put in between would shift them.
    m_tabs = new QTabWidget(this);
    const QString fareTab = QStringLiteral("運賃(&R)");
    const QString tapeTab = QStringLiteral("放送(&A)");
    m_tabs->addTab(buildFareTab(), fareTab);
    m_tabs->addTab(buildTapeTab(), tapeTab);
    const QString nameTab = QStringLiteral("名前(&J)");
    m_nameTab = new NameTab(*m_document, *m_lists, this);
    m_tabs->addTab(m_nameTab, nameTab);
    const QString runTab = QStringLiteral("時刻(&M)");
    m_runTab = new RunTab(*m_document, this);
    m_tabs->addTab(m_runTab, runTab);
    m_tabs->setTabToolTip(
        3, editortips::withKey(runTab,
                               QStringLiteral("停留所の位置と便の時刻（Nrun.csv）を編集します。"
                                              "自動運行に使います。")));
    m_tabs->setTabToolTip(
        2, editortips::withKey(
               nameTab, QStringLiteral("液晶表示器に出す停留所名の読み・English・中文・한국어 "
                                       "（readings.csv と names.csv）を編集します。")));
    connect(m_nameTab, &NameTab::status, this, &EditorWindow::showStatus);
    connect(m_runTab, &RunTab::status, this, &EditorWindow::showStatus);
    // The stops' places decide the region the names are read in.
    connect(&m_runTab->model(), &QAbstractItemModel::modelReset, this, &EditorWindow::useRegion);
    connect(&m_runTab->model(), &QAbstractItemModel::dataChanged, this, &EditorWindow::useRegion);
    const QString noticeTab = QStringLiteral("お知らせ(&Q)");
    m_noticeTab = new NoticeTab(*m_lists, this);
    m_tabs->addTab(m_noticeTab, noticeTab);
    m_tabs->setTabToolTip(
        m_tabs->indexOf(m_noticeTab),
        editortips::withKey(noticeTab, QStringLiteral("液晶表示器に出すお知らせ（notices.txt）を"
                                                      "編集します。")));
    connect(m_noticeTab, &NoticeTab::status, this, &EditorWindow::showStatus);
    m_tabs->setTabToolTip(
        0,
        editortips::withKey(
            fareTab, QStringLiteral("停留所ごとの地名・整理券番号・運賃（N.hy3）を編集します。")));
    m_tabs->setTabToolTip(
        1, editortips::withKey(
               tapeTab, QStringLiteral("停留所ごとの車内放送の文（Ntp.csv）を編集します。")));
    setCentralWidget(m_tabs);
    // Comes after all the tabs are made: the undo handling in the menus reaches into m_nameTab and
    // m_noticeTab.
    buildMenus();

    connect(m_document, &RouteDocument::routeChanged, this, &EditorWindow::updateTitle);
    connect(m_document, &RouteDocument::routeChanged, this, &EditorWindow::loadLists);
    connect(m_lists, &RouteFolder::changed, this, &EditorWindow::useReadings);
    connect(&m_document->fares(), &FareModel::inputRejected, this, &EditorWindow::showStatus);
    connect(&m_document->tape(), &TapeModel::inputRejected, this, &EditorWindow::showStatus);
    // The preview draws one row of the fare model, so it has to follow the model (cells changed,
    // table reset, rows removed) as well as the current cell of the view.
    connect(&m_document->fares(), &QAbstractItemModel::dataChanged, this,
            &EditorWindow::updatePreview);
    connect(&m_document->fares(), &QAbstractItemModel::modelReset, this,
            &EditorWindow::updatePreview);
    connect(&m_document->fares(), &QAbstractItemModel::rowsRemoved, this,
            &EditorWindow::updatePreview);
    // This selection model came with the setModel call in buildFareTab. Giving the view another
    // model later would replace it and leave this connection on the old one.
    connect(m_fareView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &EditorWindow::updatePreview);
    // The corner button of each table selects all of it.
    for (QTableView* view : {m_fareView, m_tapeView}) {
        // QTableView has no accessor for its corner button, so it is looked up as a child. If none
        // is found, only the name and the tooltip are missing.
        if (auto* corner = view->findChild<QAbstractButton*>()) {
            corner->setAccessibleName(QStringLiteral("すべて選択"));
            corner->setToolTip(
                QStringLiteral("表のすべてのセルを選びます（%1）。")
                    .arg(QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText)));
        }
    }
    // Typing goes into the fare table from the start, not to the tab bar.
    m_fareView->setFocus();
    resize(1100, 720);
    updateTitle();
    updatePreview();
    // Gives m_readings its first dictionary, an empty one if there is no file. registerReading and
    // listen dereference m_readings without a test, so this has to run before either can be
    // called.
    useReadings();
    // The simulator sits beside the editor and keeps its settings where it
    // would decide to from this folder: beside it, or in the user's
    // configuration folder for an installed copy.
    usePanelSettings(
        SettingsFile::fileName(programplace::settingsFolderHere(QStringLiteral("minatoboard")),
                               QStringLiteral("minatoboard")));
}

// Takes over how the panel shows fares from the simulator's settings file. False means there was
// no such file or it could not be read; nothing is changed then and no message appears, since the
// editor works without it.
bool EditorWindow::usePanelSettings(const QString& settingsPath)
{
    if (!QFileInfo(settingsPath).isFile())
        return false;
    const SettingsFile::ReadResult read = SettingsFile::readFile(settingsPath);
    if (!read.ok())
        return false;
    m_preview->applySettings(read.records);
    // The mode in the file is used directly as an index of the combo box, so it is checked against
    // the number of items. With the four items of buildFareTab, 0 to 3 are taken over, while -1 or
    // 4 leaves the box as it was.
    const qint16 zeroMode = read.records.DegitInfo[0].ZeroMode;
    if (zeroMode >= 0 && zeroMode < m_zeroMode->count())
        m_zeroMode->setCurrentIndex(zeroMode);
    updatePreview();
    showStatus(QStringLiteral("表示の設定は %1 のとおりです").arg(settingsPath));
    return true;
}

EditorWindow::~EditorWindow()
{
    // The stacks and the notices go with the children, once this is no
    // EditorWindow any more: the Edit menu stops following them first.
    m_undoGroup->disconnect(this);
    m_noticeTab->editor().document()->disconnect(this);
    // The current tab can still change while the pages are being taken down, and the handler
    // connected in buildMenus would then use tabs and stacks that may be gone.
    m_tabs->disconnect(this);
}

void EditorWindow::loadLists()
{
    // Without a route the folder is the empty string, so the lists of a route that was open before
    // do not stay loaded.
    const QString folder = m_document->hasRoute() ? m_document->tapeFolder() : QString();
    // routeChanged may come without a change of folder. Returning here keeps the unsaved edits of
    // the names and notices tabs, for instance when another route of the same folder is opened.
    if (folder == m_lists->folder())
        return;
    m_lists->load(folder);
    // Edits typed for the files of the old folder must not be saved into the files of the new one.
    m_nameTab->model().discardEdits();
    m_noticeTab->discardEdits();
}

void EditorWindow::useReadings()
{
    const ReadingsFile* file = m_lists->readings();
    // A new dictionary is made each time instead of changing the old one. The callbacks set in
    // showReadings share ownership of the one they captured, so it stays valid and unchanged until
    // they are replaced.
    m_readings = std::make_shared<const reading::ReadingDictionary>(
        file ? reading::ReadingDictionary(*file) : reading::ReadingDictionary());
    m_readingsProblem = m_lists->readingsProblem();
    if (!file)
        m_readingsProblem += QStringLiteral("。読み方の辞書なしで読み上げます。");
    // Shown on the status bar only, since the editor goes on with an empty dictionary. openRoute
    // repeats the text at the end of its own message.
    if (!m_readingsProblem.isEmpty())
        showStatus(m_readingsProblem);
    showReadings();
}

void EditorWindow::useRegion()
{
    // The region is worked out from the data of the times tab at each change there. Most edits
    // leave it the same, and the test below then spares a new reading of the whole table.
    const reading::namerules::Region region = reading::routeRegion(m_runTab->model().data());
    if (!m_reader || region == m_reader->region())
        return;
    // The region is changed in the reader that the callbacks already share, so the tape model
    // cannot notice it by itself. showReadings sets the callbacks again for that reason.
    m_reader->setRegion(region);
    showReadings();
}

void EditorWindow::showReadings()
{
    if (!m_reader)
        return;
    // What the voice will say: the one reading path, with the operator's
    // readings of the announcement folder.
    // A reading the sources disagree on is marked ？, and its hover names
    // the pieces in doubt: 「読みを登録…」 offers their candidates.
    m_document->tape().setReader([reader = m_reader, readings = m_readings](const QString& text) {
        // The mark goes once in front of the whole reading, however many pieces are in doubt. The
        // tooltip set below has one line for each doubtful piece.
        const QString reading = reader->reading(text, *readings);
        return reading::KanaReader::isUncertain(reader->pieces(text, *readings))
                   ? QStringLiteral("？") + reading
                   : reading;
    });
    m_document->tape().setExplainer(
        [reader = m_reader, readings = m_readings](const QString& text) {
            const auto pieces = reader->pieces(text, *readings);
            QString tip = readingsfile::explanation(pieces);
            for (const reading::ReadingPiece& piece : pieces)
                if (piece.isUncertain)
                    tip += QStringLiteral("\n？ %1 の読みは確かではありません（「読みを登録」で"
                                          "候補から選べます）")
                               .arg(piece.written);
            return tip;
        });
}

QWidget* EditorWindow::buildFareTab()
{
    auto* page = new QWidget(this);
    m_fareView = new QTableView(page);
    m_fareView->setModel(&m_document->fares());
    m_fareView->setAccessibleName(QStringLiteral("運賃表"));
    m_fareView->horizontalHeader()->setDefaultSectionSize(56);
    m_fareView->verticalHeader()->setDefaultSectionSize(22);
    m_fareView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_fareView->setColumnWidth(farecolumns::name, 160);
    m_fareView->setColumnWidth(farecolumns::ticket, 80);

    const QString allColumns = QStringLiteral("列17〜150 も表示する(&C)");
    m_allColumns = new QCheckBox(allColumns, page);
    m_allColumns->setToolTip(editortips::withKey(
        allColumns,
        QStringLiteral("運賃窓 1〜16 の運賃のほかに、データの列 17〜150 も表に出します。")));
    connect(m_allColumns, &QCheckBox::toggled, this, &EditorWindow::setColumnsShown);
    m_zeroMode = new QComboBox(page);
    // The position of an item is the mode number itself, here and in usePanelSettings, so the
    // order must stay. The items go in before the signal is connected: the first one becoming
    // current would otherwise run the handler below before m_preview is made.
    m_zeroMode->addItems(
        {QStringLiteral("0 は表示しない（-1 はそのまま）"), QStringLiteral("空白も 0 と表示"),
         QStringLiteral("-1 を 0、0 を空白と表示"), QStringLiteral("空白・0・-1 を 0 と表示")});
    auto* zeroLabel = new QLabel(QStringLiteral("運賃窓の 0 と -1(&Z)："), page);
    zeroLabel->setBuddy(m_zeroMode);
    // The table and the preview format fares separately, so both have to be told the mode or they
    // would show the same fare differently.
    connect(m_zeroMode, &QComboBox::currentIndexChanged, this, [this](int mode) {
        m_document->fares().setZeroMode(qint16(mode));
        m_preview->setZeroMode(qint16(mode));
    });

    auto* tools = new QHBoxLayout;
    tools->addWidget(button(QStringLiteral("停留所を挿入(&I)"),
                            QStringLiteral("選んだ行の前に空の停留所を 1 つ入れます。"), page,
                            [this] { insertStop(); }));
    tools->addWidget(button(QStringLiteral("停留所を削除(&D)"),
                            QStringLiteral("選んだ行の停留所を削除します。"), page,
                            [this] { removeStops(); }));
    tools->addWidget(button(QStringLiteral("上へ(&U)"),
                            QStringLiteral("選んだ停留所を 1 つ上へ動かします。"), page,
                            [this] { moveStops(-1); }));
    tools->addWidget(button(QStringLiteral("下へ(&W)"),
                            QStringLiteral("選んだ停留所を 1 つ下へ動かします。"), page,
                            [this] { moveStops(1); }));
    tools->addSpacing(16);
    tools->addWidget(
        button(QStringLiteral("均一運賃(&K)..."),
               QStringLiteral("どこから乗っても同じ運賃を、発行済みの整理券すべてに入れます。"),
               page, [this] { askUniform(); }));
    tools->addWidget(
        button(QStringLiteral("区間制(&S)..."),
               QStringLiteral("乗った停留所の数ごとの運賃を並べて、運賃表を埋めます。"), page,
               [this] { askSections(); }));
    tools->addWidget(button(QStringLiteral("整理券番号(&T)..."),
                            QStringLiteral("最初の停留所から整理券番号を 1 ずつ増やして振ります。"),
                            page, [this] { askNumbering(); }));
    tools->addStretch();
    auto* view = new QHBoxLayout;
    view->addWidget(m_allColumns);
    view->addSpacing(16);
    view->addWidget(zeroLabel);
    view->addWidget(m_zeroMode);
    view->addStretch();

    m_preview = new RoutePreview(page);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(tools);
    layout->addLayout(view);
    layout->addWidget(m_fareView, 1);
    layout->addWidget(m_preview);
    // Needs the view with its model and the check box, so it comes after both. The box starts
    // unchecked, which agrees with the hidden columns.
    setColumnsShown(false);
    return page;
}

QWidget* EditorWindow::buildTapeTab()
{
    auto* page = new QWidget(this);
    m_tapeView = new QTableView(page);
    m_tapeView->setModel(&m_document->tape());
    m_tapeView->setAccessibleName(QStringLiteral("放送データ"));
    m_tapeView->setItemDelegateForColumn(TapeModel::Sound, new SoundFlagDelegate(m_tapeView));
    m_tapeView->setColumnWidth(TapeModel::Text, 460);
    m_tapeView->setColumnWidth(TapeModel::Step, 80);
    m_tapeView->setColumnWidth(TapeModel::Sound, 80);
    m_tapeView->horizontalHeader()->setStretchLastSection(true);
    m_tapeView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // A misread name is fixed from its row: the menu key or a right click.
    m_tapeView->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu key can report a point that lies on no row; the current row is meant then. With
    // neither there is nothing to register and no menu opens.
    connect(m_tapeView, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = m_tapeView->indexAt(at).isValid() ? m_tapeView->indexAt(at)
                                                                    : m_tapeView->currentIndex();
        if (!index.isValid())
            return;
        QMenu menu(m_tapeView);
        QAction* add = menu.addAction(QStringLiteral("読みを登録(&Y)..."));
        // Readings are stored through the lists of the route's folder, and without a route
        // loadLists has set no folder.
        add->setEnabled(m_document->hasRoute());
        // The point is in the coordinates of the viewport, not of the view with its headers. A
        // menu that is dismissed returns null, which is not `add`, so nothing happens.
        if (menu.exec(m_tapeView->viewport()->mapToGlobal(at)) == add)
            registerReading(index.row());
    });

    auto* tools = new QHBoxLayout;
    tools->addWidget(
        button(QStringLiteral("放送文を作成(&P)..."),
               QStringLiteral("決まった文と停留所名から、停留所ごとの放送文を作ります。"), page,
               [this] { askPattern(); }));
    tools->addSpacing(16);
    tools->addWidget(button(QStringLiteral("行を挿入(&I)"),
                            QStringLiteral("選んだ行の前に空の放送を 1 行入れます。"), page,
                            [this] { insertAnnouncement(); }));
    tools->addWidget(button(QStringLiteral("行を削除(&D)"),
                            QStringLiteral("選んだ行の放送を削除します。"), page,
                            [this] { removeAnnouncements(); }));
    tools->addWidget(button(QStringLiteral("上へ(&U)"),
                            QStringLiteral("選んだ放送を 1 行上へ動かします。"), page,
                            [this] { moveAnnouncements(-1); }));
    tools->addWidget(button(QStringLiteral("下へ(&W)"),
                            QStringLiteral("選んだ放送を 1 行下へ動かします。"), page,
                            [this] { moveAnnouncements(1); }));
    tools->addSpacing(16);
    tools->addWidget(
        button(QStringLiteral("試聴(&L)"),
               QStringLiteral("選んだ行の放送を、シミュレーターと同じ読みと声で聞きます。"), page,
               [this] { listen(); }));
    tools->addWidget(button(QStringLiteral("停止(&O)"), QStringLiteral("試聴中の放送を止めます。"),
                            page, [this] {
                                // The voice is made at the first 試聴, so there may be none to stop
                                // yet.
                                if (m_voice)
                                    m_voice->stop();
                            }));
    tools->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(tools);
    layout->addWidget(m_tapeView, 1);
    // Checked only once, while the page is built: m_reader is not created again later.
    if (!m_reader)
        layout->addWidget(new QLabel(
            QStringLiteral("MeCab の辞書が見つからないため、読みは表示されません。"), page));
    return page;
}

void EditorWindow::buildMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル(&F)"));
    file->addAction(QStringLiteral("新規(&N)..."), QKeySequence::New, this, &EditorWindow::askNew);
    file->addAction(QStringLiteral("開く(&O)..."), QKeySequence::Open, this,
                    &EditorWindow::askOpen);
    file->addAction(QStringLiteral("保存(&S)"), QKeySequence::Save, this, &EditorWindow::saveRoute);
    file->addSeparator();
    file->addAction(QStringLiteral("放送データのフォルダー(&A)..."), this,
                    &EditorWindow::askTapeFolder);
    file->addAction(QStringLiteral("CSV を読み込む(&I)..."), this, &EditorWindow::askImport);
    file->addAction(QStringLiteral("CSV に書き出す(&E)..."), this, &EditorWindow::askExport);
    file->addAction(QStringLiteral("GTFS-JP から読み込む(&G)..."), this,
                    &EditorWindow::askGtfsImport);
    file->addSeparator();
    file->addAction(QStringLiteral("終了(&X)"), QKeySequence::Quit, this, &QWidget::close);

    QMenu* edit = menuBar()->addMenu(QStringLiteral("編集(&E)"));
    // The 名前 tab keeps its own edits, saved to files of their own: undo
    // works on the tab in front.
    auto* undoGroup = m_undoGroup = new QUndoGroup(this);
    undoGroup->addStack(&m_document->undoStack());
    undoGroup->addStack(&m_nameTab->model().undoStack());
    undoGroup->setActiveStack(&m_document->undoStack());
    // The notices are one text field, whose typing its own document undoes:
    // the menu and the keys undo there, and nothing of the route meanwhile.
    QPlainTextEdit& notices = m_noticeTab->editor();
    // The actions are made by hand because those a QUndoGroup offers know only its stacks, and
    // these must also reach the QTextDocument of the notices.
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence::Undo);
    auto* redo = new QAction(this);
    redo->setShortcuts({QKeySequence(QKeySequence::Redo), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    const auto onNotices = [this] { return m_tabs->currentWidget() == m_noticeTab; };
    // Sets the state and the caption of both actions from whichever history is in front. The
    // editor is captured by reference, so this must not run once the notices tab is gone; the
    // destructor cuts the connections in time. A QTextDocument has no text for its steps, hence
    // the fixed wording for the notices.
    const auto follow = [=, &notices] {
        const QTextDocument& typed = *notices.document();
        const bool isNotices = onNotices();
        const bool canUndo = isNotices ? typed.isUndoAvailable() : undoGroup->canUndo();
        const bool canRedo = isNotices ? typed.isRedoAvailable() : undoGroup->canRedo();
        const QString what = QStringLiteral("お知らせの入力");
        const auto named = [](const QString& verb, const QString& text) {
            return text.isEmpty() ? verb : verb + u' ' + text;
        };
        undo->setEnabled(canUndo);
        redo->setEnabled(canRedo);
        undo->setText(named(QStringLiteral("元に戻す"),
                            isNotices ? (canUndo ? what : QString()) : undoGroup->undoText()));
        redo->setText(named(QStringLiteral("やり直し"),
                            isNotices ? (canRedo ? what : QString()) : undoGroup->redoText()));
    };
    connect(undo, &QAction::triggered, this, [=, &notices] {
        if (onNotices())
            notices.undo();
        else
            undoGroup->undo();
    });
    connect(redo, &QAction::triggered, this, [=, &notices] {
        if (onNotices())
            notices.redo();
        else
            undoGroup->redo();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this, undoGroup, follow](int tab) {
        QWidget* front = m_tabs->widget(tab);
        // A null stack leaves the group with nothing to undo while the notices are in front. The
        // names tab has its own stack; the fare, tape and times tabs share that of the document.
        undoGroup->setActiveStack(front == m_noticeTab ? nullptr
                                  : front == m_nameTab ? &m_nameTab->model().undoStack()
                                                       : &m_document->undoStack());
        // Called directly as well, because the group gives no signal when its state happens to be
        // the same on both tabs, and it knows nothing of the text document.
        follow();
    });
    // The signals are looped over in pairs of the same signature, since one list cannot hold
    // pointers of different types. `follow` takes no argument; Qt drops the one the signal
    // carries.
    for (auto changed : {&QUndoGroup::canUndoChanged, &QUndoGroup::canRedoChanged})
        connect(undoGroup, changed, this, follow);
    for (auto changed : {&QUndoGroup::undoTextChanged, &QUndoGroup::redoTextChanged})
        connect(undoGroup, changed, this, follow);
    for (auto changed : {&QTextDocument::undoAvailable, &QTextDocument::redoAvailable})
        connect(notices.document(), changed, this, follow);
    // Gives the actions their first caption and state; until a signal came they would be blank.
    follow();
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    // Blocks go in and out of the fare table only.
    edit->addAction(QStringLiteral("コピー(&C)"), QKeySequence::Copy, this, [this] {
        if (m_tabs->currentIndex() == 0)
            QApplication::clipboard()->setText(copiedText());
    });
    edit->addAction(QStringLiteral("貼り付け(&P)"), QKeySequence::Paste, this, [this] {
        if (m_tabs->currentIndex() == 0)
            pasteText(QApplication::clipboard()->text());
        else
            showStatus(QStringLiteral("貼り付けは運賃の表でできます"));
    });

    QMenu* fill = menuBar()->addMenu(QStringLiteral("入力補助(&H)"));
    fill->addAction(QStringLiteral("均一運賃(&K)..."), this, &EditorWindow::askUniform);
    fill->addAction(QStringLiteral("区間制(&S)..."), this, &EditorWindow::askSections);
    fill->addAction(QStringLiteral("整理券番号を振る(&T)..."), this, &EditorWindow::askNumbering);
    fill->addAction(QStringLiteral("放送文を作成(&P)..."), this, &EditorWindow::askPattern);
}

void EditorWindow::setColumnsShown(bool allColumns)
{
    // Only the columns beyond the fare windows are touched, starting with the one for window
    // number fareWindows + 1. The name, the ticket and the fares of the windows stay visible in
    // both states.
    for (int column = farecolumns::ofCol(farelimits::fareWindows + 1); column < farecolumns::count;
         ++column)
        m_fareView->setColumnHidden(column, !allColumns);
    // Keeps the box in step when the call did not come from it. setChecked emits toggled, which
    // calls this method once more with the same value; the box then agrees and the calls end.
    if (m_allColumns->isChecked() != allColumns)
        m_allColumns->setChecked(allColumns);
}

void EditorWindow::updateTitle()
{
    const QString file = m_document->hasRoute() ? QFileInfo(m_document->farePath()).fileName()
                                                : QStringLiteral("無題");
    // Qt puts its mark for unsaved changes in place of [*] while the window is set as modified, so
    // the placeholder has to stay in the title.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(file, appName));
    setWindowModified(m_document->isModified());
}

void EditorWindow::updatePreview()
{
    const FareModel& fares = m_document->fares();
    const int row = m_fareView->currentIndex().row();
    // No current cell gives row -1. The upper test guards the index into rows() below, as the view
    // and the model can disagree for a moment while rows are being removed.
    if (row < 0 || row >= fares.rowCount()) {
        m_preview->clear();
        return;
    }
    const QString bad = fares.badCharacter(row);
    const QString problem =
        bad.isEmpty()
            ? QString()
            : QStringLiteral("%1 はコード ページ 932 にない文字です。このままでは保存できません。")
                  .arg(cp932::describeCharacter(bad));
    m_preview->showStop(row, fares.rows()[std::size_t(row)].fare, problem);
}

void EditorWindow::registerReading(int row)
{
    const QAbstractItemModel& tape = m_document->tape();
    const QString text = tape.data(tape.index(row, TapeModel::Text)).toString();
    // Offered: the name the reading is in doubt about, else the one it most
    // likely went wrong in, with the readings the sources gave it.
    std::vector<reading::ReadingPiece> pieces;
    // Without a reader the list stays empty: no doubtful piece and no candidates are found below,
    // and the dialog starts with the whole text of the row and an empty reading.
    if (m_reader)
        pieces = m_reader->pieces(text, *m_readings);
    auto [written, reading] =
        m_reader ? readingsfile::likelyName(pieces, text, m_reader->reading(text, *m_readings))
                 : std::pair<QString, QString>(text, QString());
    const auto doubted = std::find_if(pieces.begin(), pieces.end(),
                                      [](const auto& piece) { return piece.isUncertain; });
    // A piece marked as uncertain wins over the guess of likelyName. If several are marked, the
    // first in the text is offered, and the others can be registered by further calls.
    if (doubted != pieces.end())
        std::tie(written, reading) = std::pair(doubted->written, doubted->kana);
    std::vector<ReadingDialog::Candidate> candidates;
    for (const reading::ReadingPiece& piece : pieces) {
        // Only the first piece written like the chosen name is used, hence the break below. A name
        // that occurs twice in one announcement would otherwise list its candidates twice.
        if (piece.written != written)
            continue;
        for (const reading::ReadingPiece::Candidate& candidate : piece.candidates) {
            // The explanation is written for a piece, not for a candidate. So the piece is copied
            // and given the kana and the source of the candidate, which yields a text for that one
            // reading alone.
            reading::ReadingPiece one = piece;
            one.kana = candidate.kana;
            one.source = candidate.source;
            candidates.push_back({candidate.kana, readingsfile::explanation({one})});
        }
        break;
    }
    ReadingDialog dialog(written, reading, this, candidates);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Through the folder's lists, so that every row and the 名前 tab read
    // with it at once.
    if (const QString error = m_lists->setReading(dialog.written(), dialog.reading());
        !error.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("読みを登録"),
                             QStringLiteral("読みを登録できませんでした。\n%1").arg(error));
        return;
    }
    // A message of success would cover the standing problem with the readings, so it is left out
    // then.
    if (m_readingsProblem.isEmpty())
        showStatus(QStringLiteral("%1 に「%2」を「%3」と登録しました")
                       .arg(m_lists->readingsPath(), dialog.written(), dialog.reading()));
}

void EditorWindow::showStatus(const QString& message)
{
    // The message stays for 10 seconds. askSections reads it back right after fillSections has set
    // it, so it has to be set at once and not be queued.
    statusBar()->showMessage(message, 10000);
}

// Asks about unsaved changes of the route, before it is replaced or the window closes. True means
// the caller may go on: nothing was changed, the save succeeded or the user chose 破棄. A failed
// save counts as a refusal, so the edits stay open.
bool EditorWindow::maybeSave()
{
    if (!m_document->isModified())
        return true;
    QMessageBox box(QMessageBox::Warning, appName,
                    QStringLiteral("%1 は変更されています。保存しますか？")
                        .arg(m_document->hasRoute() ? QFileInfo(m_document->farePath()).fileName()
                                                    : QStringLiteral("無題")),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(QStringLiteral("保存"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("破棄"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("キャンセル"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        return saveRoute();
    case QMessageBox::Discard:
        // Nothing is dropped here. The edits go only when the caller replaces the route, so
        // cancelling the file dialog that follows in askOpen leaves them in place.
        return true;
    default:
        return false;
    }
}

EditorWindow::DiskAnswer EditorWindow::askAboutDisk(const QStringList& changed)
{
    // The box runs its own event loop, in which the window can be activated and start lookAtDisk.
    // The flag keeps a second question from opening over the first, and is put back on every way
    // out.
    const QScopedValueRollback asking(m_isAskingAboutDisk, true);
    return diskquestion::ask(this, appName, changed);
}

// Opens the same files again without asking about edits, since the user has just chosen to lose
// them. An announcement folder that is also the folder of the fare file is passed as empty: for
// /bus/12.hy3 the folder /bus becomes an empty string, while /bus/tape is passed as it is.
void EditorWindow::reloadRoute()
{
    const QString tapeFolder = m_document->tapeFolder();
    openRoute(m_document->farePath(),
              tapeFolder == QFileInfo(m_document->farePath()).path() ? QString() : tapeFolder);
}

void EditorWindow::lookAtDisk()
{
    // Tested again although event() has done so: this call was queued, and a question may have
    // opened in between.
    if (m_isAskingAboutDisk)
        return;
    // Lists changed by another program are read again while nothing here
    // is waiting to be saved into them.
    if (!m_nameTab->model().isModified() && !m_noticeTab->isModified() &&
        !m_lists->changedOnDisk().isEmpty())
        m_lists->reload();
    // The lists are dealt with above without a question. From here on it is about the files of the
    // route, where edits may be at stake.
    const QStringList changed = m_document->changedOnDisk(true);
    if (changed.isEmpty())
        return;
    switch (askAboutDisk(changed)) {
    case DiskAnswer::Reload:
        reloadRoute();
        break;
    case DiskAnswer::Overwrite:
        // The question has just been answered, so the save must not put it again. Its other checks
        // still run and can stop it.
        saveRouteAsking(false);
        break;
    case DiskAnswer::Cancel:
        // Asked again before the next save, not at every return to the front.
        m_document->markDiskSeen();
        break;
    }
}

bool EditorWindow::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !m_isAskingAboutDisk)
        // Once the activation is over: the question is a window of its own.
        QTimer::singleShot(0, this, &EditorWindow::lookAtDisk);
    return QMainWindow::event(event);
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    // Asks for the route, the names and the notices in turn and stops at the first refusal, which
    // keeps the window open. What was saved by an earlier answer stays saved.
    if (maybeSave() && m_nameTab->maybeSave() && m_noticeTab->maybeSave())
        event->accept();
    else
        event->ignore();
}

// Does not ask about unsaved edits: askOpen and askNew do so before they call it, and reloadRoute
// is meant to drop them. Returns false, after telling the user, when the fares cannot be opened;
// announcements that cannot be read only bring a warning.
bool EditorWindow::openRoute(const QString& farePath, const QString& tapeFolder)
{
    const RouteDocument::OpenResult result = m_document->open(farePath, tapeFolder);
    if (!result.ok()) {
        QMessageBox::warning(
            this, appName, QStringLiteral("運賃データを開けませんでした。\n%1").arg(result.error));
        return false;
    }
    // Lists waiting from an import belong to the route just replaced, and would otherwise be
    // written with the next save of this one. A failed open returns above, so the unsaved import
    // keeps its lists.
    m_pendingLists.reset();
    if (!result.tapeError.isEmpty())
        QMessageBox::warning(
            this, appName,
            QStringLiteral("放送データを読めませんでした。放送は空のまま開きます。"
                           "放送を作らないかぎり、このファイルは保存で変わりません。\n%1")
                .arg(result.tapeError));
    // Selects the first stop, so that the preview has a row to show and a paste has a place to
    // begin.
    if (m_document->fares().rowCount() > 0)
        m_fareView->setCurrentIndex(m_document->fares().index(0, 0));
    updatePreview();
    // Replaces whatever the status bar shows, including a problem reported by useReadings, so that
    // problem is added at the end.
    showStatus(QStringLiteral("%1 を開きました（停留所 %2、放送 %3 行）。%4")
                   .arg(m_document->farePath())
                   .arg(m_document->fares().rowCount())
                   .arg(m_document->tape().rowCount())
                   .arg(m_readingsProblem));
    return true;
}

void EditorWindow::newRoute(const QString& folder, const QString& n)
{
    createRoute(folder, n);
    showStatus(QStringLiteral("新しい系統 %1 です。停留所を挿入するか、表から貼り付けてください。")
                   .arg(n));
}

// Shared by newRoute and importTransitRoute, which each show a message of their own. Like
// openRoute it drops the lists of an earlier import, and it leaves the question about unsaved
// edits to its callers.
void EditorWindow::createRoute(const QString& folder, const QString& n)
{
    m_pendingLists.reset();
    m_document->create(folder, n);
    updatePreview();
}

bool EditorWindow::saveRoute()
{
    return saveRouteAsking(true);
}

// Runs the whole save and returns true once the route is written. The order matters: checks come
// first, so that nobody is asked about the disk for a route that cannot be saved, and the disk is
// looked at before anything is written. `asksAboutDisk` is false when the user has already agreed
// to overwrite.
bool EditorWindow::saveRouteAsking(bool asksAboutDisk)
{
    if (!m_document->hasRoute()) {
        askNew();
        if (!m_document->hasRoute())
            return false;
    }
    const savechecks::Findings findings = m_document->checks();
    // Errors end the save, while warnings leave the decision to the user. Any answer but Yes,
    // closing the box included, counts as no.
    if (!findings.errors.isEmpty()) {
        QMessageBox::warning(
            this, appName, QStringLiteral("保存できません。\n%1").arg(findings.errors.join(u'\n')));
        return false;
    }
    if (!findings.warnings.isEmpty() &&
        QMessageBox::question(
            this, appName,
            QStringLiteral("%1\n\nこのまま保存しますか？").arg(findings.warnings.join(u'\n'))) !=
            QMessageBox::Yes)
        return false;
    // True from the start when lookAtDisk calls, as the user chose to overwrite there. Otherwise
    // it becomes true only by the answer below.
    bool isOverwriting = !asksAboutDisk;
    if (const QStringList changed = m_document->changedOnDisk();
        asksAboutDisk && !changed.isEmpty()) {
        switch (askAboutDisk(changed)) {
        case DiskAnswer::Reload:
            reloadRoute();
            // Nothing was saved, so the caller must not go on as if it had been. A window that was
            // closing stays open and shows the files read again.
            return false;
        case DiskAnswer::Cancel:
            return false;
        case DiskAnswer::Overwrite:
            isOverwriting = true;
            break;
        }
    }
    QString saved = QStringLiteral("%1 を保存しました").arg(m_document->farePath());
    if (m_pendingLists) {
        // The route's files and the import's lists, all saved as one.
        const RouteDocument::PendingSave pending = m_document->pendingSave();
        if (!pending.error.isEmpty()) {
            QMessageBox::critical(this, appName, pending.error);
            return false;
        }
        const ImportWriteResult lists = writeImportLists(*m_pendingLists, *m_lists, pending.files);
        if (!lists.ok()) {
            QMessageBox::critical(
                this, appName,
                QStringLiteral("系統を保存できませんでした（どのファイルも変わっていません）。\n%1")
                    .arg(lists.error));
            return false;
        }
        // Only now, with the files written, may the document count as saved. After a failure above
        // it stays modified and m_pendingLists stays set, so the next save tries all of it again.
        m_document->markSaved(pending);
        // The lists were added by this save. Later ones take the plain branch below and do not add
        // them a second time.
        m_pendingLists.reset();
        saved += QStringLiteral("（読み %1 件、名前 %2 件を足しました）")
                     .arg(lists.readingsAdded)
                     .arg(lists.namesAdded);
        // The box opens only when a reading differs from the one already there or an entry was
        // refused. The counts on the status bar are enough otherwise.
        if (!lists.readingsDiffering.isEmpty() || !lists.refused.isEmpty())
            QMessageBox::information(this, appName, lists.notes.join(u'\n'));
    } else if (const QString error = m_document->save(); !error.isEmpty()) {
        QMessageBox::critical(this, appName, error);
        return false;
    }
    // Comes after the write has succeeded, as both failures return above. Without it, the change
    // the user agreed to overwrite could be asked about again.
    if (isOverwriting)
        m_document->takeDiskAsKnown();
    // The times and places of the 時刻 tab, beside the route.
    if (!m_runTab->save())
        saved += QStringLiteral("（時刻は保存できませんでした）");
    // Times that could not be saved are only mentioned in the message. The result is still true,
    // as the route itself is on disk.
    showStatus(saved);
    return true;
}

void EditorWindow::pasteText(const QString& text)
{
    const QList<QStringList> cells = tsv::parse(text);
    if (cells.isEmpty()) {
        showStatus(QStringLiteral("貼り付ける表がクリップボードにありません"));
        return;
    }
    // The current cell is the top left corner of the paste. Without one the block goes below the
    // last stop, from the first column, so that a table can be pasted into a new route.
    QModelIndex at = m_fareView->currentIndex();
    const int row = at.isValid() ? at.row() : m_document->fares().rowCount();
    const int column = at.isValid() ? at.column() : 0;
    const std::vector<FareRow> table = m_document->fares().fareRows();
    // The paste is worked out on a copy and put into the model by one call, instead of cell by
    // cell. The result also counts the cells it could not use, for the message below.
    farepaste::Result pasted = farepaste::paste(table, row, column, cells);
    m_document->fares().setFareRows(pasted.firstRow, std::move(pasted.rows),
                                    QStringLiteral("貼り付け"));
    QStringList notes;
    // The two counts mean different things: a rejected cell was not a number and the old value
    // stays, while a dropped cell fell outside the table.
    if (pasted.rejectedCells > 0)
        notes << QStringLiteral("数値でない %1 個のセルは変更しませんでした")
                     .arg(pasted.rejectedCells);
    if (pasted.droppedCells > 0)
        notes << QStringLiteral("表に入らない %1 個のセルは捨てました").arg(pasted.droppedCells);
    showStatus(notes.isEmpty() ? QStringLiteral("貼り付けました")
                               : notes.join(QStringLiteral("。")));
}

// Copies the smallest rectangle around the selection, since rows of a pasted table must line up.
// With cells (1, 2) and (3, 5) selected, rows 1 to 3 and columns 2 to 5 are copied, 12 cells in
// all.
QString EditorWindow::copiedText() const
{
    const QModelIndexList selected = m_fareView->selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return {};
    int top = selected.first().row(), bottom = top;
    int left = selected.first().column(), right = left;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    return tsv::format(farepaste::copy(m_document->fares().fareRows(), top, left, bottom, right));
}

void EditorWindow::fillUniform(qint16 fare)
{
    // The same steps serve all three fill tools: copy the rows, change the copy, hand it back from
    // row 0 with a caption for the change.
    std::vector<FareRow> rows = m_document->fares().fareRows();
    filltools::uniformFare(rows, fare);
    m_document->fares().setFareRows(0, std::move(rows), QStringLiteral("均一運賃"));
    showStatus(QStringLiteral("発行済みの整理券の運賃をすべて %1 にしました").arg(fare));
}

bool EditorWindow::fillSections(const QString& fares)
{
    // The list is parsed before the table is touched, so one bad entry leaves every fare as it
    // was. The false result lets askSections show the message in a box.
    const std::optional<QList<qint16>> list = filltools::parseFareList(fares);
    if (!list) {
        showStatus(QStringLiteral(
            "運賃は -1（運賃なし）から 32767 までの整数を空白かカンマで区切って入れてください"));
        return false;
    }
    std::vector<FareRow> rows = m_document->fares().fareRows();
    filltools::sectionFares(rows, *list);
    m_document->fares().setFareRows(0, std::move(rows), QStringLiteral("区間制"));
    showStatus(QStringLiteral("乗った停留所の数で運賃を入れました"));
    return true;
}

void EditorWindow::numberTickets(int start)
{
    std::vector<FareRow> rows = m_document->fares().fareRows();
    filltools::numberTickets(rows, start);
    m_document->fares().setFareRows(0, std::move(rows), QStringLiteral("整理券番号"));
    showStatus(QStringLiteral("整理券番号を %1 から振りました").arg(start));
}

void EditorWindow::makeAnnouncements(const AnnouncementPattern& pattern)
{
    const QStringList names = m_document->fares().stopNames();
    // Announcements are made for the stops after the first, so one stop gives none. For 5 stops
    // the message below tells of 4 rows. Returning here also keeps the existing announcements from
    // being replaced by an empty table.
    if (names.size() < 2) {
        showStatus(QStringLiteral("放送文を作るには停留所が 2 つ以上いります"));
        return;
    }
    m_document->tape().setTapeRows(pattern.rows(names), QStringLiteral("放送文を作成"));
    showStatus(QStringLiteral("放送文を %1 行作りました").arg(names.size() - 1));
}

void EditorWindow::askOpen()
{
    // Asked before the file dialog. Cancelling that dialog afterwards gives an empty path and the
    // open route stays.
    if (!maybeSave())
        return;
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("運賃データを開く"), QString(), QStringLiteral("運賃データ (*.hy3)"));
    if (!path.isEmpty())
        openRoute(path);
}

void EditorWindow::askNew()
{
    if (!maybeSave())
        return;
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("新規"),
                                               QStringLiteral("系統番号（数字 5 桁まで）："),
                                               QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    if (!ok)
        return;
    // The text was trimmed above, so spaces around the number do no harm. Only the digits 0 to 9
    // pass, unlike \d, which in other settings can also match full-width ones.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
    if (!digits.match(text).hasMatch()) {
        QMessageBox::warning(this, appName, QStringLiteral("系統番号は 1 から 5 桁の数字です。"));
        return;
    }
    // The panel reads route 00012 from 12.hy3.
    const QString n = routefilenames::number(text);
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("保存するフォルダー"));
    if (folder.isEmpty())
        return;
    const QString existing = routefilenames::farePath(folder, n);
    // A new route is never started over a file that exists. The user can open that file instead,
    // and any other answer ends the command with the open route unchanged.
    if (QFileInfo::exists(existing)) {
        if (QMessageBox::question(
                this, appName, QStringLiteral("%1 は既にあります。開きますか？").arg(existing)) ==
            QMessageBox::Yes)
            openRoute(existing);
        return;
    }
    newRoute(folder, n);
}

void EditorWindow::askTapeFolder()
{
    // The announcement folder belongs to a route, so there is nothing to set without one.
    if (!m_document->hasRoute())
        return;
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("放送データのフォルダー"), m_document->tapeFolder());
    if (folder.isEmpty())
        return;
    if (const QString error = m_document->openTapeFolder(folder); !error.isEmpty())
        QMessageBox::warning(this, appName,
                             QStringLiteral("放送データを読めませんでした。\n%1").arg(error));
    showStatus(QStringLiteral("放送データは %1 です").arg(m_document->tapePath()));
}

void EditorWindow::askImport()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("CSV を読み込む"),
                                                      QString(), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    // No is the default and stands for UTF-8, the encoding askExport writes. Anything but Yes is
    // therefore read as UTF-8.
    const bool cp932 = QMessageBox::question(
                           this, appName,
                           QStringLiteral("コード ページ 932 (Shift_JIS) の CSV ですか？"
                                          "（いいえ：UTF-8）"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    if (const QString error =
            m_document->importCsv(path, cp932 ? FareCsv::Encoding::Cp932 : FareCsv::Encoding::Utf8);
        !error.isEmpty())
        QMessageBox::warning(this, appName,
                             QStringLiteral("CSV を読み込めませんでした。\n%1").arg(error));
    else
        showStatus(QStringLiteral("%1 を読み込みました").arg(path));
}

void EditorWindow::askGtfsImport()
{
    // Suggests the folder of the open route; the string is empty when there is none.
    const QString folder =
        m_document->hasRoute() ? QFileInfo(m_document->farePath()).path() : QString();
    GtfsImportDialog dialog(folder, this);
    // The open route is asked about only once there is a route to replace it.
    if (dialog.exec() != QDialog::Accepted || !dialog.route() || !maybeSave())
        return;
    // Importing writes nothing yet, so this is only a warning: the files found are replaced when
    // the route is saved. Asking now spares the user from working on an import that cannot be kept
    // under that number.
    const QStringList found =
        routefilenames::existingRouteFiles(dialog.folder(), dialog.routeNumber());
    const QString existing = found.join(QStringLiteral("、"));
    if (!found.isEmpty() &&
        QMessageBox::question(this, appName,
                              QStringLiteral("%1 は既にあります。読み込んだ路線を保存すると"
                                             "置き換わります。続けますか？")
                                  .arg(existing)) != QMessageBox::Yes)
        return;
    // The route and the times are passed by reference and pointer into the dialog, which lives
    // until this call returns. Without times the pointer is null.
    importTransitRoute(*dialog.route(), dialog.folder(), dialog.routeNumber(),
                       dialog.runData() ? &*dialog.runData() : nullptr);
}

bool EditorWindow::importTransitRoute(const TransitRoute& route, const QString& folder,
                                      const QString& n, const RunData* run)
{
    // The import is converted and checked before createRoute, so a route that cannot be read in
    // leaves the open one untouched.
    auto import = std::make_unique<RouteImport>(RouteImport::make(route));
    if (!import->ok()) {
        QMessageBox::warning(this, appName,
                             QStringLiteral("この路線は読み込めません。\n%1").arg(import->error));
        return false;
    }
    // Has to come before the rows are set, as it starts an empty route in their place. It also
    // drops the lists of an earlier import that was never saved.
    createRoute(folder, n);
    m_document->fares().setFareRows(0, import->rows, QStringLiteral("GTFS-JP から読み込む"));
    m_document->tape().setTapeRows(import->tape, QStringLiteral("GTFS-JP から読み込む"));
    if (m_document->fares().rowCount() > 0)
        m_fareView->setCurrentIndex(m_document->fares().index(0, 0));
    updatePreview();
    // The status bar tells the import while the box is up.
    showStatus(QStringLiteral("GTFS-JP から系統 %1 を読み込みました（未保存）").arg(n));
    // What the lists will take, and what not and why, against them as they are.
    loadLists();
    // A trial run that only fills the summary. It needs m_lists to be on the folder of the new
    // route, which loadLists ensures; that call returns at once if the folder is loaded already.
    const ImportWriteResult lists = previewImportLists(*import, *m_lists);
    QStringList summary = import->notes;
    summary << QString()
            << QStringLiteral("読みと他の言語の名前は、保存するときに放送データのフォルダーの "
                              "readings.csv と names.csv に足します（今ある行が優先されます）。");
    if (!lists.ok())
        summary << lists.error;
    else if (!lists.refused.isEmpty())
        summary << QStringLiteral("ファイルに書けない読みと名前（理由）：") << lists.refused;
    QMessageBox::information(this, appName, summary.join(u'\n'));
    // Kept for saveRouteAsking, which writes the lists with the route. `import` is empty after the
    // move, so everything read from it has to come before.
    m_pendingLists = std::move(import);
    // Without times the tab is left as it is after createRoute.
    if (run)
        m_runTab->take(*run);
    return true;
}

void EditorWindow::askExport()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("CSV に書き出す"),
                                                      QString(), QStringLiteral("CSV (*.csv)"));
    if (path.isEmpty())
        return;
    if (const QString error = m_document->exportCsv(path, FareCsv::Encoding::Utf8);
        !error.isEmpty())
        QMessageBox::critical(this, appName,
                              QStringLiteral("CSV を書き出せませんでした。\n%1").arg(error));
    else
        showStatus(QStringLiteral("%1 に書き出しました（UTF-8）").arg(path));
}

void EditorWindow::askUniform()
{
    bool ok = false;
    // The dialog keeps the number between lowestFare and highestFare. The cast below relies on
    // both limits fitting into a qint16.
    const int fare = QInputDialog::getInt(
        this, QStringLiteral("均一運賃"), QStringLiteral("発行済みの整理券すべての運賃："), 200,
        farecolumns::lowestFare, farecolumns::highestFare, 10, &ok);
    if (ok)
        fillUniform(qint16(fare));
}

void EditorWindow::askSections()
{
    bool ok = false;
    // The example in the field shows the rule given in the prompt: 0 or 1 stops cost 170, 2 cost
    // 190, 3 cost 210, and 4 or more cost 230.
    const QString fares = QInputDialog::getText(
        this, QStringLiteral("区間制"),
        QStringLiteral("乗った停留所の数 0, 1, 2, ... ごとの運賃（空白かカンマで区切る。"
                       "最後の運賃はそれより先にも使います）："),
        QLineEdit::Normal, QStringLiteral("170 170 190 210 230"), &ok);
    // fillSections has just put its reason on the status bar, and the box repeats that text.
    // Nothing may show another status message in between.
    if (ok && !fillSections(fares))
        QMessageBox::warning(this, appName, statusBar()->currentMessage());
}

void EditorWindow::askNumbering()
{
    bool ok = false;
    // The start may be negative; the limits are those of a signed 16-bit number.
    const int start = QInputDialog::getInt(
        this, QStringLiteral("整理券番号"),
        QStringLiteral("最初の停留所の整理券番号（次からは 1 ずつ増えます）："), 1, -32768, 32767,
        1, &ok);
    if (ok)
        numberTickets(start);
}

void EditorWindow::askPattern()
{
    PatternDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        makeAnnouncements(dialog.pattern());
        m_tabs->setCurrentIndex(1);
    }
}

void EditorWindow::insertStop()
{
    // The new stop goes in front of the first selected row, or at the end when nothing is
    // selected. With rows 3 to 5 selected it becomes row 3 and the old ones move down.
    const auto [first, last] = selectedRows(*m_fareView);
    const int at = first < 0 ? m_document->fares().rowCount() : first;
    // The table has a fixed greatest number of stops, so a full one is refused here with a
    // message.
    if (m_document->fares().rowCount() >= farelimits::rows) {
        showStatus(QStringLiteral("停留所は %1 までです").arg(farelimits::rows));
        return;
    }
    m_document->fares().insertStops(at, 1);
    // Puts the cursor on the name of the new stop, ready for typing.
    m_fareView->setCurrentIndex(m_document->fares().index(at, farecolumns::name));
}

void EditorWindow::removeStops()
{
    const auto [first, last] = selectedRows(*m_fareView);
    // Both ends are included: rows 2 to 5 are 5 - 2 + 1 = 4 stops. With nothing selected first is
    // -1 and nothing is removed.
    if (first >= 0)
        m_document->fares().removeStops(first, last - first + 1);
}

void EditorWindow::moveStops(int direction)
{
    const auto [first, last] = selectedRows(*m_fareView);
    if (first < 0)
        return;
    const int column = std::max(m_fareView->currentIndex().column(), 0);
    const int count = last - first + 1;
    // The undo stack tells whether the model made the move: its index stays the same when no step
    // was added, as for a block already at the edge. The selection must not shift then.
    const int before = m_document->undoStack().index();
    m_document->fares().moveStops(first, count, direction);
    if (m_document->undoStack().index() == before)
        return;
    // Moves the selection along with the stops, so that pressing the button again carries the same
    // block further. Stops 3 and 4 moved up by -1 are selected as rows 2 and 3 afterwards.
    const QModelIndex top = m_document->fares().index(first + direction, column);
    m_fareView->selectionModel()->select(
        QItemSelection(m_document->fares().index(first + direction, 0),
                       m_document->fares().index(last + direction, farecolumns::count - 1)),
        QItemSelectionModel::ClearAndSelect);
    // Set after the selection and with NoUpdate, since setCurrentIndex of the view would shrink
    // the selection to one cell. The column from before the move is kept.
    m_fareView->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
}

void EditorWindow::insertAnnouncement()
{
    // As in insertStop, the new row goes before the selection or at the end, but there is no limit
    // to test here.
    const auto [first, last] = selectedRows(*m_tapeView);
    const int at = first < 0 ? m_document->tape().rowCount() : first;
    m_document->tape().insertTapeRows(at, 1);
    m_tapeView->setCurrentIndex(m_document->tape().index(at, TapeModel::Text));
}

void EditorWindow::removeAnnouncements()
{
    const auto [first, last] = selectedRows(*m_tapeView);
    if (first >= 0)
        m_document->tape().removeTapeRows(first, last - first + 1);
}

void EditorWindow::moveAnnouncements(int direction)
{
    const auto [first, last] = selectedRows(*m_tapeView);
    if (first < 0)
        return;
    // Recognizes a refused move in the same way as moveStops. Both tables record their steps on
    // the one stack of the document.
    const int before = m_document->undoStack().index();
    m_document->tape().moveTapeRows(first, last - first + 1, direction);
    if (m_document->undoStack().index() == before)
        return;
    // Selects the rows at their new place, because the next move takes its range from the
    // selection.
    m_tapeView->selectionModel()->select(
        QItemSelection(m_document->tape().index(first + direction, 0),
                       m_document->tape().index(last + direction, TapeModel::ColumnCount - 1)),
        QItemSelectionModel::ClearAndSelect);
}

void EditorWindow::listen()
{
    const int row = m_tapeView->currentIndex().row();
    if (row < 0) {
        showStatus(QStringLiteral("試聴する放送の行を選んでください"));
        return;
    }
    // Made at the first use and then kept. The voice is created on this engine, so the engine must
    // not be replaced while there is a voice.
    if (!m_engine)
        m_engine = std::make_unique<sound::SoundEngine>();
    // Also entered after an earlier attempt failed or the voice was lost, so a later press tries
    // again.
    if (!m_voice) {
        m_voice = sound::TapeVoice::create(*m_engine);
        // espeak-ng loads with the first text: should it fail there, say so.
        if (m_voice) {
            m_voice->setLostHandler([this] {
                // The handler is called by the voice itself, so destroying the voice right there
                // would pull it away under its own call. The queued call runs later from the
                // window's event loop, and is dropped if the window is gone by then.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        m_voice.reset();
                        showStatus(
                            QStringLiteral("音声合成を使えません（espeak-ng を読み込めません）"));
                    },
                    Qt::QueuedConnection);
            });
        }
    }
    if (!m_voice) {
        showStatus(
            QStringLiteral("音声合成を使えません（espeak-ng または MeCab の辞書がありません）"));
        return;
    }
    const QString& text = m_document->tape().rows()[std::size_t(row)].tape.TapeText;
    // Set before each text, not only when the voice is made: the dictionary and the stops may have
    // changed since. The voice then speaks with the same readings and region as the table shows.
    m_voice->setReadings(*m_readings);
    m_voice->setRegion(reading::routeRegion(m_runTab->model().data()));
    m_voice->speak(text);
    showStatus(QStringLiteral("試聴：%1").arg(text));
}
