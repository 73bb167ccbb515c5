/*
 * Drives a complete editor window as a user would and checks its tables, preview, message boxes
 * and the files it saves. Before each test init copies the sample route and its announcements into
 * one shared directory, so comparing a copy with the sample tells whether a save took place. A
 * MessageBoxAnswers object has to exist before the step that raises a box; it supplies the answers
 * and records what was shown. Changes from outside are mostly made by a child shell, before the
 * window is told to save or reactivated. Tests remove extra files that would affect later windows,
 * since the directory outlives them.
 */
#include <editor/editorwindow.h>
#include <editor/farecolumns.h>
#include <editor/gtfsimportdialog.h>
#include <editor/nametab.h>
#include <editor/noticetab.h>
#include <editor/patterndialog.h>
#include <editor/readingdialog.h>
#include <editor/routepreview.h>
#include <editor/stopnamesmodel.h>
#include <editor/tapemodel.h>
#include <options/optionrecords.h>
#include <options/settingsfile.h>
#include <reslib/cp932.h>
#include <reslib/desktopresourcelibrary.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>
#include <reading/kanareader.h>
#include <support/messageboxanswers.h>

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

#include <functional>
#include <memory>

namespace {

QByteArray readFile(const QString& path)
{
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixels of the dot strip that are not its background.
int litDots(ChimeiCtl_C2& chimei)
{
    const QImage& strip = chimei.strip();
    // The bottom right pixel is taken as background, so the count holds for whatever colours the
    // strip is drawn in.
    const QRgb back = strip.pixel(strip.width() - 1, strip.height() - 1);
    // Columns are counted as far as both the image and stripWidth reach; the image may be wider
    // than the part in use.
    int lit = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < std::min(strip.width(), chimei.stripWidth()); ++x)
            lit += strip.pixel(x, y) != back;
    return lit;
}

} // namespace

// The slots run in order on one object and share m_dir. A file that init does not replace stays
// there for the tests that follow.
class EditorWindowTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Done once, before the first window is built, and the library is handed over for the whole
    // run.
    void initTestCase() { reslib::install(std::make_unique<DesktopResourceLibrary>()); }
    void init()
    {
        QVERIFY(m_dir.isValid());
        for (const QString& name : {QStringLiteral("1.hy3"), QStringLiteral("1tp.csv")}) {
            // QFile::copy does not overwrite, so the copy the last test may have changed is
            // removed first.
            QFile::remove(m_dir.filePath(name));
            QVERIFY(
                QFile::copy(QStringLiteral(MINATO_SAMPLE_DIR "/") + name, m_dir.filePath(name)));
            // A copy takes over the permissions of its source. From a read-only source tree it
            // could not be opened for writing here.
            QFile::setPermissions(m_dir.filePath(name), QFile::ReadOwner | QFile::WriteOwner);
        }
    }

    void opensARouteAsThePanelShowsIt()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        // "[*]" is Qt's place for the modified mark and stays in windowTitle() in either state, so
        // the title is compared once and isWindowModified() tells the rest.
        QCOMPARE(window.windowTitle(), QStringLiteral("1.hy3[*] - ミナトボード 路線エディター"));
        QVERIFY(!window.isWindowModified());
        QAbstractItemModel& fares = *window.fareView().model();
        QCOMPARE(fares.data(fares.index(0, 0)).toString(), QStringLiteral("みなと駅"));
        QCOMPARE(fares.data(fares.index(1, farecolumns::ofCol(2))).toString(),
                 QStringLiteral("170"));
        // A cell without a fare shows as empty text, not as 0.
        QCOMPARE(fares.data(fares.index(1, farecolumns::ofCol(3))).toString(), QString());
        QCOMPARE(window.document().tape().rowCount(), 19);
        // Columns 17 on wait behind their switch.
        QVERIFY(window.fareView().isColumnHidden(farecolumns::ofCol(17)));
        // Checks both sides of the boundary: 16 is the last column shown without the switch, 17
        // the first one hidden.
        QVERIFY(!window.fareView().isColumnHidden(farecolumns::ofCol(16)));
        window.setColumnsShown(true);
        QVERIFY(!window.fareView().isColumnHidden(farecolumns::ofCol(150)));

        // The first stop's name and fares, then another's.
        RoutePreview& preview = window.preview();
        // Nothing has been selected yet: opening a route is enough to bring its first stop into
        // the preview.
        QCOMPARE(preview.fareWindow(1).Value(), DigitValue(170));
        const int firstDots = litDots(preview.chimei());
        // A blank strip would have no lit dots; the margin makes sure that a name was drawn.
        QVERIFY(firstDots > 100);
        window.fareView().setCurrentIndex(fares.index(3, 0));
        QCOMPARE(preview.chimei().accessibleDescription(), QStringLiteral("市役所前"));
        QCOMPARE(preview.fareWindow(4).Value(), DigitValue(170));
        QCOMPARE(preview.fareWindow(1).Value(), DigitValue(180));
        // The count changes with the name, which shows that the strip was drawn again and not just
        // described anew.
        QVERIFY(litDots(preview.chimei()) != firstDots);
    }

    void editsMarkTheTitleUntilUndoneOrSaved()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        window.fareView().setCurrentIndex(fares.index(2, 0));
        // The edited row is the current one, so the preview has to follow the edit itself without
        // a new selection.
        QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 999));
        QVERIFY(window.isWindowModified());
        QCOMPARE(window.preview().fareWindow(1).Value(), DigitValue(999));
        window.document().undoStack().undo();
        QVERIFY(!window.isWindowModified());
        window.document().undoStack().redo();
        // The redone edit makes the window modified again. Saving then has to move the unmodified
        // point to this state, away from the one that was opened.
        QVERIFY(window.saveRoute());
        QVERIFY(!window.isWindowModified());
        // The sample is what init copied, so a difference means that the edit reached the disk.
        QVERIFY(readFile(route()) != readFile(QStringLiteral(MINATO_SAMPLE_DIR "/1.hy3")));
    }

    // Ctrl+Z undoes the edits of the tab in front: the 名前 tab's own, or
    // the route's.
    void undoFollowsTheTabInFront()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        // An edit of the route is made first, so that undoing in the other tab has something it
        // could wrongly take back.
        QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 999));
        StopNamesModel& names = window.nameTab().model();
        auto* tabs = window.findChild<QTabWidget*>();
        QVERIFY(tabs);
        tabs->setCurrentWidget(&window.nameTab());
        QVERIFY(names.setData(names.index(0, StopNamesModel::English), u"Minato Station"_qs));
        QAction* undo = nullptr;
        // The action is looked up by its shortcut, and the same one is triggered in both tabs.
        // What changes is the history it acts on.
        for (QAction* action : window.findChildren<QAction*>()) {
            if (action->shortcut() == QKeySequence(QKeySequence::Undo))
                undo = action;
        }
        QVERIFY(undo);
        undo->trigger();
        QCOMPARE(names.data(names.index(0, StopNamesModel::English)).toString(), QString());
        QVERIFY(!names.isModified());
        // The name is undone and the fare is still 999: the two histories do not touch each other.
        QCOMPARE(fares.data(fares.index(2, farecolumns::ofCol(1))).toString(), u"999"_qs);
        // Index 0 is the fare tab. The action now undoes the route's edit, which also clears the
        // modified mark.
        tabs->setCurrentIndex(0);
        undo->trigger();
        QVERIFY(fares.data(fares.index(2, farecolumns::ofCol(1))).toString() != u"999"_qs);
        QVERIFY(!window.isWindowModified());
    }

    void noticesUndoneByTheEditMenuAndKeys_data()
    {
        // For "menu" the two key columns stay empty, as the actions are triggered directly.
        QTest::addColumn<QString>("by"); // menu, or the keys of undo and redo
        QTest::addColumn<QKeySequence>("undoKey");
        QTest::addColumn<QKeySequence>("redoKey");
        QTest::newRow("the Edit menu") << "menu" << QKeySequence() << QKeySequence();
        QTest::newRow("Ctrl+Z and Ctrl+Y")
            << "keys" << QKeySequence(Qt::CTRL | Qt::Key_Z) << QKeySequence(Qt::CTRL | Qt::Key_Y);
        // Both ways to redo are tested, because a platform's standard keys may include just one of
        // them.
        QTest::newRow("Ctrl+Z and Ctrl+Shift+Z") << "keys" << QKeySequence(Qt::CTRL | Qt::Key_Z)
                                                 << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
    }

    // With the notices in front, 元に戻す and やり直し of the Edit menu and
    // their keys act on the notices' typing, and on nothing of the route.
    void noticesUndoneByTheEditMenuAndKeys()
    {
        QFETCH(QString, by);
        QFETCH(QKeySequence, undoKey);
        QFETCH(QKeySequence, redoKey);
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 999));
        // Keys and focus need a window that is active, and activation comes from the window system
        // some time after the request, hence the wait.
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.findChild<QTabWidget*>()->setCurrentWidget(&window.noticeTab());
        QPlainTextEdit& field = window.noticeTab().editor();
        // Bringing the tab to the front is enough to put the cursor in the field; the test does
        // not set the focus.
        QVERIFY(field.hasFocus());
        QAction* undo = nullptr;
        QAction* redo = nullptr;
        // The Edit menu is the second in the bar. Its actions are matched by the start of their
        // text because the name of the edit is appended, as in 元に戻す お知らせの入力.
        for (QAction* action : window.menuBar()->actions()[1]->menu()->actions()) {
            undo = action->text().startsWith(u"元に戻す") ? action : undo;
            redo = action->text().startsWith(u"やり直し") ? action : redo;
        }
        QVERIFY(undo && redo);
        // Both are disabled although the route has an edit to undo: they describe the history of
        // the tab in front, which is empty.
        QVERIFY(!undo->isEnabled() && !redo->isEnabled());
        QTest::keyClicks(&field, u"IC ok"_qs);
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), u"元に戻す お知らせの入力"_qs);
        // The keys are sent to the field and not to the window, because a text field handles undo
        // keys itself. They have to end in the same history as the menu.
        const auto act = [&](QAction* action, const QKeySequence& key) {
            if (by == u"menu")
                action->trigger();
            else
                QTest::keySequence(&field, key);
        };
        act(undo, undoKey);
        QCOMPARE(field.toPlainText(), QString());
        QVERIFY(redo->isEnabled() && !undo->isEnabled());
        act(redo, redoKey);
        QCOMPARE(field.toPlainText(), u"IC ok"_qs);
        act(undo, undoKey);
        act(undo, undoKey); // nothing left to undo in the notices
        QCOMPARE(field.toPlainText(), QString());
        // The second undo found the notices' history empty and must not have gone on to the route,
        // whose fare is still 999.
        QCOMPARE(fares.data(fares.index(2, farecolumns::ofCol(1))).toString(), u"999"_qs);
        // The fares' tab in front: the route's edit is undone again.
        window.findChild<QTabWidget*>()->setCurrentIndex(0);
        QVERIFY(undo->isEnabled());
        undo->trigger();
        QVERIFY(fares.data(fares.index(2, farecolumns::ofCol(1))).toString() != u"999"_qs);
    }

    void pastingWordsLeavesCellsAndSaysSo()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        window.fareView().setCurrentIndex(fares.index(0, farecolumns::ofCol(1)));
        // The text is a block of two rows and two columns placed from the current cell. 百円 is not
        // a number, so its cell keeps what it had while 150, 160 and 170 go in around it.
        window.pasteText(QStringLiteral("150\t百円\n160\t170\n"));
        QCOMPARE(fares.data(fares.index(0, farecolumns::ofCol(1))).toInt(), 150);
        QCOMPARE(fares.data(fares.index(0, farecolumns::ofCol(2)), Qt::EditRole).toInt(), 0);
        QCOMPARE(fares.data(fares.index(1, farecolumns::ofCol(2))).toInt(), 170);
        QVERIFY2(window.statusBar()->currentMessage().contains(u"数値でない 1 個"),
                 qPrintable(window.statusBar()->currentMessage()));
        // The paste counts as one step, so a single undo takes back the whole block.
        QCOMPARE(window.document().undoStack().count(), 1);

        window.fareView().selectionModel()->select(
            QItemSelection(fares.index(0, 0), fares.index(1, farecolumns::ofCol(1))),
            QItemSelectionModel::ClearAndSelect);
        // The selection covers the name, the ticket number and the first fare of two rows. Cells
        // are separated by tabs and rows end in CR LF.
        QCOMPARE(window.copiedText(), QStringLiteral("みなと駅\t1\t150\r\n本町一丁目\t2\t160\r\n"));
    }

    void nameWithoutCodePageIsMarkedAndNotSaved()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        window.fareView().setCurrentIndex(fares.index(1, 0));
        // The model accepts the name; it is the preview that marks it and the save that refuses
        // it. U+00A5 has no place in code page 932, unlike the full-width yen sign.
        QVERIFY(fares.setData(fares.index(1, 0), QStringLiteral("円¥町")));
        QVERIFY2(window.preview().problemText().contains(u"U+00A5"),
                 qPrintable(window.preview().problemText()));
        MessageBoxAnswers answers;
        QVERIFY(!window.saveRoute());
        // One box names the character, and the file below is still the sample byte for byte.
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen.first().text.contains(u"U+00A5"));
        QCOMPARE(readFile(route()), readFile(QStringLiteral(MINATO_SAMPLE_DIR "/1.hy3")));
    }

    void descendingTicketsWarnBeforeSaving()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        // Row index 5 gets ticket 1, below the numbers before it. The message counts from one and
        // so speaks of row 6.
        QVERIFY(fares.setData(fares.index(5, farecolumns::ticket), 1));
        {
            // This object lives in its own block so that its answers are gone before the second
            // set is installed.
            MessageBoxAnswers answers({QMessageBox::No});
            QVERIFY(!window.saveRoute());
            QCOMPARE(answers.seen.size(), 1);
            QVERIFY(answers.seen.first().text.contains(u"6 行目"));
        }
        QCOMPARE(readFile(route()), readFile(QStringLiteral(MINATO_SAMPLE_DIR "/1.hy3")));
        // The descending numbers are a warning and not an error: with Yes the same data is
        // written.
        MessageBoxAnswers answers({QMessageBox::Yes});
        QVERIFY(window.saveRoute());
        QVERIFY(readFile(route()) != readFile(QStringLiteral(MINATO_SAMPLE_DIR "/1.hy3")));
    }

    void closingAsksSaveDiscardCancel()
    {
        EditorWindow window;
        window.show();
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        QVERIFY(fares.setData(fares.index(0, 0), QStringLiteral("起点")));
        {
            MessageBoxAnswers answers({QMessageBox::Cancel});
            // Cancel makes close() return false, and the window is still there afterwards with its
            // edit.
            QVERIFY(!window.close());
            QCOMPARE(answers.seen.size(), 1);
            QCOMPARE(answers.seen.first().buttonTexts.size(), 3);
            for (const QString& caption :
                 {QStringLiteral("保存"), QStringLiteral("破棄"), QStringLiteral("キャンセル")})
                QVERIFY(answers.seen.first().buttonTexts.contains(caption));
        }
        QVERIFY(window.isVisible());
        {
            MessageBoxAnswers answers({QMessageBox::Save});
            QVERIFY(window.close());
        }
        // A new document reads the file again, so the check sees what is on disk and not what the
        // window holds in memory.
        RouteDocument reread;
        QVERIFY(reread.open(route()).ok());
        QCOMPARE(reread.fares().stopNames().first(), QStringLiteral("起点"));

        EditorWindow other;
        other.show();
        QVERIFY(other.openRoute(route()));
        // This changes the fares, so that the second window has something to ask about when it is
        // closed.
        other.fillUniform(100);
        MessageBoxAnswers answers({QMessageBox::Discard});
        QVERIFY(other.close());
        QCOMPARE(answers.seen.size(), 1);
        RouteDocument unchanged;
        QVERIFY(unchanged.open(route()).ok());
        QCOMPARE(unchanged.fares().stopNames().first(), QStringLiteral("起点"));
    }

    void damagedRouteSaysWhatAndKeepsTheOpenOne()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        const QString damaged = m_dir.filePath(QStringLiteral("2.hy3"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first 700 bytes keep the start of the file, which announces more rows than follow.
        // The reader has to notice the early end.
        file.write(readFile(route()).first(700));
        file.close();
        MessageBoxAnswers answers;
        QVERIFY(!window.openRoute(damaged));
        QCOMPARE(answers.seen.size(), 1);
        QVERIFY(answers.seen.first().text.contains(u"途中で終わっています"));
        // The failed file must not replace the open route, not even its path, or the next save
        // would go to the wrong file.
        QCOMPARE(window.document().farePath(), route());
        QCOMPARE(readFile(damaged), readFile(route()).first(700));
    }

    void routeFromScratch()
    {
        EditorWindow window;
        // A new route is modified from the start, since nothing of it is on disk yet.
        window.newRoute(m_dir.path(), QStringLiteral("42"));
        QCOMPARE(window.windowTitle(), QStringLiteral("42.hy3[*] - ミナトボード 路線エディター"));
        QVERIFY(window.isWindowModified());
        // One name per line fills the first column and makes the rows: three stops.
        window.pasteText(QStringLiteral("北口\n中町\n南口\n"));
        window.numberTickets(1);
        QVERIFY(window.fillSections(QStringLiteral("150 200")));
        // A text with a word in it is refused as a whole. The fares checked after the save are
        // still those of "150 200".
        QVERIFY(!window.fillSections(QStringLiteral("150 二百")));
        window.makeAnnouncements(AnnouncementPattern());
        const std::vector<TapeLine>& tape = window.document().tape().rows();
        // Three stops give two announcements, one for each stop that lies ahead. The first adds
        // the greeting and the destination, the last says that it is the terminus.
        QCOMPARE(tape.size(), std::size_t(2));
        QCOMPARE(
            tape[0].tape.TapeText,
            QStringLiteral("ご乗車ありがとうございます。このバスは南口行きです。次は、中町です。"));
        QCOMPARE(tape[1].tape.TapeText, QStringLiteral("次は、終点、南口です。"));
        QVERIFY(window.saveRoute());
        const std::vector<RouteRow>& rows = window.document().fares().rows();
        QCOMPARE(rows[2].fare.SeiriNum, qint16(3));
        // Fares go by distance: in the third row col(3) has the first figure, 150, and col(2) the
        // second, 200. col(1) is one step further than the figures reach and repeats the last of
        // them.
        QCOMPARE(rows[2].fare.col(1), qint16(200));
        QCOMPARE(rows[2].fare.col(2), qint16(200));
        QCOMPARE(rows[2].fare.col(3), qint16(150));
        // Saving writes the announcements too, under a name made from the route's: 42 becomes
        // 42tp.csv.
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("42tp.csv"))));
    }

    void everyControlHasAName()
    {
        EditorWindow window;
        window.show();
        QVERIFY(window.openRoute(route()));
        int controls = 0;
        for (int tab = 0; tab < window.tabs().count(); ++tab) {
            // Controls on the pages behind are not visible to the window, so each tab is brought
            // to the front before its widgets are examined.
            window.tabs().setCurrentIndex(tab);
            for (QWidget* widget : window.findChildren<QWidget*>()) {
                if (!qobject_cast<QAbstractButton*>(widget) && !qobject_cast<QComboBox*>(widget) &&
                    !qobject_cast<QAbstractItemView*>(widget) && !qobject_cast<QTabBar*>(widget))
                    continue;
                // Headers belong to their table; Qt's own parts are named qt_.
                if (!widget->isVisibleTo(&window) || qobject_cast<QHeaderView*>(widget) ||
                    widget->objectName().startsWith(u"qt_"))
                    continue;
                ++controls;
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
                QVERIFY(face);
                // The name is asked from the accessibility interface, as a screen reader would get
                // it. A failure prints the widget's class, because there is no name to print.
                QVERIFY2(!face->text(QAccessible::Name).isEmpty(),
                         widget->metaObject()->className());
            }
        }
        // Keeps the test from passing because the filters above let nothing through.
        QVERIFY(controls > 20);
    }

    void keysGoToTheFareTableFromTheStart()
    {
        EditorWindow window;
        // The route is opened before the window is shown, and no tab or table is touched: the
        // focus has to be right by itself.
        QVERIFY(window.openRoute(route()));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::focusWidget(), &window.fareView());
        QCOMPARE(window.fareView().currentIndex(), window.fareView().model()->index(0, 0));
        // The key goes to whichever widget has the focus, so the move to row 1 proves that this
        // was the table.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(window.fareView().currentIndex().row(), 1);
        QCOMPARE(window.tabs().currentIndex(), 0);
    }

    // Each button's tool tip says what it does and, where its caption has an
    // underlined letter, the key that presses it.
    void everyButtonHasATipWithItsKey()
    {
        EditorWindow window;
        window.show();
        QVERIFY(window.openRoute(route()));
        PatternDialog dialog(&window);
        GtfsImportDialog import(m_dir.path(), &window);
        int buttons = 0;
        // A failed check inside the lambda returns from the lambda alone. The failure is recorded
        // and the test goes on with the next window or tab.
        const auto check = [&buttons](QWidget& top) {
            for (QAbstractButton* button : top.findChildren<QAbstractButton*>()) {
                // OK and キャンセル go without.
                const auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget());
                // Buttons that are hidden are skipped; those of other tabs get their turn when
                // their tab is in front.
                if (!button->isVisibleTo(&top) ||
                    (box && box->standardButton(button) != QDialogButtonBox::NoButton))
                    continue;
                ++buttons;
                const QString tip = button->toolTip();
                // A tip of 8 characters or fewer is taken as a repeated caption and not as an
                // explanation.
                QVERIFY2(tip.size() > 8, qPrintable(button->text()));
                // The key is derived from the letter marked with & in the caption: &Y gives Alt+Y,
                // and the tip has to contain it as the platform writes it. Without a marked letter
                // the key is empty and nothing is asked of the tip.
                const QKeySequence key = QKeySequence::mnemonic(button->text());
                if (!key.isEmpty())
                    QVERIFY2(tip.contains(key.toString(QKeySequence::NativeText)), qPrintable(tip));
            }
        };
        for (int tab = 0; tab < window.tabs().count(); ++tab) {
            window.tabs().setCurrentIndex(tab);
            check(window);
            const QKeySequence key = QKeySequence::mnemonic(window.tabs().tabText(tab));
            QVERIFY(window.tabs().tabToolTip(tab).contains(key.toString(QKeySequence::NativeText)));
        }
        // Shown without exec, which would wait for the user and keep the checks from running.
        dialog.show();
        check(dialog);
        import.show();
        check(import);
        QVERIFY(buttons > 20);
    }

    void soundFlagIsEditedFromZeroToThree()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        window.tabs().setCurrentIndex(1);
        window.show();
        QTableView& view = window.tapeView();
        const QModelIndex cell = view.model()->index(2, TapeModel::Sound);
        view.setCurrentIndex(cell);
        // Editing creates the delegate's spin box inside the view, which is why it can be found
        // among the view's children.
        view.edit(cell);
        auto* editor = view.findChild<QSpinBox*>();
        QVERIFY(editor);
        QCOMPARE(editor->maximum(), 3);
        QCOMPARE(editor->minimum(), 0);
        editor->setValue(3);
        // Emitted by hand so that the view takes the value from the editor into the model without
        // depending on focus or keys.
        Q_EMIT view.itemDelegateForColumn(TapeModel::Sound)->commitData(editor);
        QCOMPARE(window.document().tape().rows()[2].tape.SndFlag, qint16(3));
        QVERIFY(window.isWindowModified());
    }

    void previewLooksAsTheSimulatorsOptionsSay()
    {
        // The values are chosen to differ from those of a fresh start, so finding them in the
        // preview means that they came from the file.
        SettingsRecords records;
        records.optionInfo.chimei.ForeColor = 0x00FF00;
        records.optionInfo.chimei.BackColor = 0x202020;
        records.optionInfo.chimei.TsugiwaMode = 2;
        // The records count from 0 and the fare windows from 1: DegitInfo[0] shows in
        // fareWindow(1), DegitInfo[4] in fareWindow(5).
        records.DegitInfo[0].ZeroMode = 1;
        records.DegitInfo[4].FillZero = 3;
        const QString path = m_dir.filePath(QStringLiteral("minatoboard.in4"));
        QVERIFY(SettingsFile::writeFile(path, records).ok());
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QVERIFY(window.usePanelSettings(path));
        // A missing file is reported by false and leaves the settings just applied in force; the
        // checks below run after it.
        QVERIFY(!window.usePanelSettings(m_dir.filePath(QStringLiteral("none.in4"))));
        // A later stop is selected because the first goes without the prefix and would show mode 0
        // whatever the settings say.
        window.fareView().setCurrentIndex(window.fareView().model()->index(5, 0));
        ChimeiCtl_C2& chimei = window.preview().chimei();
        QCOMPARE(chimei.TsugiwaMode(), qint16(2));
        QCOMPARE(chimei.ForeColor(), WinColor(0x00FF00));
        QCOMPARE(window.preview().fareWindow(1).ZeroMode(), qint16(1));
        QCOMPARE(window.preview().fareWindow(5).FillZero(), qint16(3));
        // The zero mode matters to the fare table as well, so it has to reach the document and not
        // just the windows.
        QCOMPARE(window.document().fares().zeroMode(), qint16(1));
        // The first stop still goes without the prefix.
        window.fareView().setCurrentIndex(window.fareView().model()->index(0, 0));
        QCOMPARE(chimei.TsugiwaMode(), qint16(0));
        // init does not clear this file away, so later tests would find the settings next to their
        // route.
        QFile::remove(path);
    }

    // The simulator's first start: its option lists have no selection, so no
    // prefix, and the colours of a fresh options dialog.
    void previewWithoutSettingsLooksAsTheFirstStart()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        // Any stop but the first will do: there a mode of 0 is not explained by the rule for the
        // first stop.
        window.fareView().setCurrentIndex(window.fareView().model()->index(3, 0));
        const OptionInfo fresh = optionrecords::fresh(QDate::currentDate());
        ChimeiCtl_C2& chimei = window.preview().chimei();
        QCOMPARE(chimei.TsugiwaMode(), qint16(0));
        QCOMPARE(chimei.ForeColor(), fresh.chimei.ForeColor);
        QCOMPARE(chimei.BackColor(), fresh.chimei.BackColor);
        QCOMPARE(window.preview().fareWindow(1).DegitForeColor(), fresh.degit.DegitForeColor);
        QCOMPARE(window.preview().fareWindow(16).BackColor(), fresh.degit.BackColor);
        // The four characters from x 27 on, as without the prefix, and
        // nothing of 次 before them.
        const QImage& strip = chimei.strip();
        const QRgb back = strip.pixel(strip.width() - 1, strip.height() - 1);
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < 27; ++x)
                QCOMPARE(strip.pixel(x, y), back);
    }

    // A character outside the BMP is two UTF-16 units, two question marks in
    // the simulator's bytes: one cell, the rest of the name whole.
    void nameOutsideTheBmpIsDrawnAsTheSimulatorDoes()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& fares = *window.fareView().model();
        window.fareView().setCurrentIndex(fares.index(1, 0));
        QVERIFY(fares.setData(fares.index(1, 0), QStringLiteral("??田町")));
        // Held by value, because strip() returns a reference to an image that the next edit
        // redraws. The name with two plain question marks serves as the picture to match.
        const QImage expected = window.preview().chimei().strip();
        QVERIFY(fares.setData(fares.index(1, 0), QStringLiteral("𠮷田町")));
        // The problem is still reported with the full code point, though the drawing shows
        // question marks.
        QVERIFY(window.preview().problemText().contains(u"U+20BB7"));
        QCOMPARE(window.preview().chimei().strip(), expected);
    }

    void readingColumnUsesTheOperatorsReadings()
    {
        // Readings come from MeCab, which needs a dictionary on the machine. Without one there is
        // nothing to test, which is not a failure.
        if (!reading::KanaReader::isAvailable())
            QSKIP("MeCab has no dictionary here");
        QFile readings(m_dir.filePath(QStringLiteral("readings.csv")));
        QVERIFY(readings.open(QIODevice::WriteOnly));
        // Written before the window opens the route. The operator gives hiragana and the column
        // shows katakana, so the check looks for the converted form.
        readings.write("本町三丁目,ほんまちさんちょうめ\n");
        readings.close();
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QAbstractItemModel& tape = *window.tapeView().model();
        const QString reading = tape.data(tape.index(1, TapeModel::Reading)).toString();
        QVERIFY2(reading.contains(u"ホンマチサンチョウメ"), qPrintable(reading));
        // The file would change the readings in the windows of later tests.
        QFile::remove(m_dir.filePath(QStringLiteral("readings.csv")));
    }

    // One line of bytes that are neither UTF-8 nor code page 932: the status
    // bar names it, and the other lines still read.
    void badLineOfReadingsIsNamedInTheStatusBar()
    {
        if (!reading::KanaReader::isAvailable())
            QSKIP("MeCab has no dictionary here");
        QFile readings(m_dir.filePath(QStringLiteral("readings.csv")));
        QVERIFY(readings.open(QIODevice::WriteOnly));
        // The comma gives the bad line its two fields, so it is rejected for its bytes and not for
        // its shape. The good line after it shows that reading goes on.
        readings.write(QByteArray("\x80\x80,\x80\n") +
                       QStringLiteral("本町三丁目,ほんまちさんちょうめ\n").toUtf8());
        readings.close();
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        const QString message = window.statusBar()->currentMessage();
        // Compared at the end, which leaves room for another message in front of it.
        QVERIFY2(
            message.endsWith(
                QStringLiteral(
                    "%1 の 1 行目（ファイルの文字コードで読めない文字があります）は読み方の書式に"
                    "合わないので使いません。")
                    .arg(readings.fileName())),
            qPrintable(message));
        QAbstractItemModel& tape = *window.tapeView().model();
        const QString reading = tape.data(tape.index(1, TapeModel::Reading)).toString();
        QVERIFY2(reading.contains(u"ホンマチサンチョウメ"), qPrintable(reading));
        QFile::remove(readings.fileName());
    }

    // Right-clicks `row`'s reading, takes 「読みを登録…」 and hands its dialog,
    // once it is up, to `answer`; the menu item's text.
    static QString registerFromRow(EditorWindow& window, int row,
                                   const std::function<void(ReadingDialog*)>& answer)
    {
        QString menuText;
        // Set before the click because the menu holds sendEvent until it closes. The shot fires
        // inside that wait, so the references it captured are still valid.
        QTimer::singleShot(0, &window, [&] {
            // With no menu open the text stays empty and no dialog is answered; the caller's
            // checks then fail instead of hanging.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            menuText = menu->actions().front()->text();
            menu->setActiveAction(menu->actions().front());
            // The dialog comes up once the menu has gone.
            auto* poll = new QTimer(&window);
            // The pointer and the callback are captured by value, since the poll goes on after
            // this lambda and its variables are gone.
            connect(poll, &QTimer::timeout, &window, [poll, answer] {
                auto* dialog = qobject_cast<ReadingDialog*>(QApplication::activeModalWidget());
                // Not up yet: the timer asks again in 10 ms.
                if (!dialog)
                    return;
                // Stopped before the answer runs, as that may process events, and another timeout
                // would answer the same dialog twice.
                poll->stop();
                answer(dialog);
                // Whatever the answer checked, the dialog goes.
                if (dialog->isVisible())
                    dialog->reject();
            });
            // Started before Return is pressed, because the dialog may hold the event loop from
            // then on and the poll is what closes it.
            poll->start(10);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QWidget* viewport = window.tapeView().viewport();
        const QAbstractItemModel& tape = *window.tapeView().model();
        const QPoint at =
            window.tapeView().visualRect(tape.index(row, TapeModel::Reading)).center();
        // The event carries the cell's centre twice, in the viewport's coordinates to find the row
        // and in the screen's to place the menu.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &click);
        return menuText;
    }

    // Hovering over a reading tells where each piece came from; a right click
    // on its row registers a corrected reading, which the row reads at once.
    void readingIsExplainedAndFixedFromItsRow()
    {
        if (!reading::KanaReader::isAvailable())
            QSKIP("MeCab has no dictionary here");
        const QString path = m_dir.filePath(QStringLiteral("readings.csv"));
        // The expected file contents below are complete, so the test must start without an older
        // readings.csv.
        QFile::remove(path);
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        window.show();
        // The menu opens at a cell's place on the screen, which needs a window that is really
        // there.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A reading typed in the 名前 tab, saved after the registration.
        StopNamesModel& names = window.nameTab().model();
        QVERIFY(names.setData(names.index(0, StopNamesModel::Reading), u"みなとえき"_qs));
        QAbstractItemModel& tape = *window.tapeView().model();
        // MeCab reads 放出 as the common word, while the place is called はなてん. That makes it a
        // reading worth correcting.
        QVERIFY(tape.setData(tape.index(0, TapeModel::Text), QStringLiteral("次は、放出です。")));
        const QString tip =
            tape.data(tape.index(0, TapeModel::Reading), Qt::ToolTipRole).toString();
        // The tip has one line per piece with the source in brackets, beginning with the first
        // word of the announcement.
        QVERIFY2(tip.startsWith(QStringLiteral("次 → ツギ（MeCab）\n")), qPrintable(tip));
        QVERIFY2(tip.contains(QStringLiteral("放出 → ホーシュツ（MeCab）")), qPrintable(tip));

        const QString menuText = registerFromRow(window, 0, [](ReadingDialog* dialog) {
            const auto fields = dialog->findChildren<QLineEdit*>();
            // A check that fails in here leaves the dialog open; registerFromRow then rejects it,
            // so the test ends instead of waiting.
            QCOMPARE(fields.size(), 2);
            // The name the reading went wrong in is offered.
            QCOMPARE(fields[0]->text(), QStringLiteral("放出"));
            QCOMPARE(fields[1]->text(), QStringLiteral("ホーシュツ"));
            fields[1]->setText(QStringLiteral("はなてん"));
            dialog->accept();
        });

        QCOMPARE(menuText, QStringLiteral("読みを登録(&Y)..."));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // The file keeps the hiragana as typed. The conversion to ハナテン happens when the reading is
        // shown.
        QCOMPARE(written.readAll(), QStringLiteral("放出,はなてん\n").toUtf8());
        // No reload or new selection in between: registering is enough to change the row's
        // reading.
        QCOMPARE(tape.data(tape.index(0, TapeModel::Reading)).toString(),
                 QStringLiteral("ツギワ、ハナテンデス。"));
        QVERIFY(tape.data(tape.index(0, TapeModel::Reading), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("放出 → ハナテン（readings.csv の 1 行目）")));
        // The 名前 tab's save keeps the registered line.
        QVERIFY(window.nameTab().save());
        const QString stop = names.data(names.index(0, StopNamesModel::Name)).toString();
        QCOMPARE(readFile(path),
                 QStringLiteral("放出,はなてん\n%1,みなとえき\n").arg(stop).toUtf8());
        QFile::remove(path);
    }

    // names.csv changed by another program while a name is typed here: the
    // tab asks before it saves; 上書き保存 puts the edit onto their file.
    void outsideChangeOfNamesAsksBeforeSaving_data()
    {
        QTest::addColumn<int>("answer");
        // The answers are stored as int and turned back into buttons in the test. 再読み込み is the
        // caption of the Reset button.
        QTest::newRow("キャンセル") << int(QMessageBox::Cancel);
        QTest::newRow("再読み込み") << int(QMessageBox::Reset);
        QTest::newRow("上書き保存") << int(QMessageBox::Save);
    }
    void outsideChangeOfNamesAsksBeforeSaving()
    {
        QFETCH(int, answer);
        const QString path = m_dir.filePath(QStringLiteral("names.csv"));
        writeFile(path, "name,language,text\n");
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        StopNamesModel& names = window.nameTab().model();
        const QString stop = names.data(names.index(0, StopNamesModel::Name)).toString();
        QVERIFY(names.setData(names.index(0, StopNamesModel::English), u"First"_qs));
        // The path is passed as $0 and quoted, so the shell does not interpret characters in it. A
        // separate process makes the change one the editor had no part in.
        QCOMPARE(QProcess::execute(
                     QStringLiteral("sh"),
                     {QStringLiteral("-c"), QStringLiteral("printf 'x,ko,y\n' >> \"$0\""), path}),
                 0);
        const QByteArray theirs = readFile(path);
        MessageBoxAnswers boxes({QMessageBox::StandardButton(answer)});
        // save() tells whether the edit was written, so reloading counts as false just as
        // cancelling does.
        QCOMPARE(window.nameTab().save(), answer == QMessageBox::Save);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, QStringLiteral("ディスク上のファイルが変更されています"));
        switch (answer) {
        case QMessageBox::Cancel:
            QCOMPARE(readFile(path), theirs);
            QVERIFY(names.isModified());
            break;
        case QMessageBox::Reset:
            QCOMPARE(readFile(path), theirs);
            QVERIFY(!names.isModified());
            // Reloading drops the name typed here; the file has none in English for this stop.
            QCOMPARE(names.data(names.index(0, StopNamesModel::English)).toString(), QString());
            break;
        default:
            // Overwriting does not throw the others' line away: it stays, and the edit is added
            // after it.
            QCOMPARE(readFile(path), theirs + stop.toUtf8() + ",en,First\n");
            QVERIFY(!names.isModified());
            break;
        }
        QFile::remove(path);
    }

    // The notices are typed in their tab, undone there, saved into
    // notices.txt; a change made on disk meanwhile is asked about, and a file
    // with a line in no encoding is shown read-only and never written.
    void noticesAreTypedAndSavedWithTheGuards()
    {
        const QString path = m_dir.filePath(QStringLiteral("notices.txt"));
        // A file left by another test would show up in the field and spoil the exact comparisons.
        QFile::remove(path);
        {
            EditorWindow window;
            QVERIFY(window.openRoute(route()));
            QPlainTextEdit& field = window.noticeTab().editor();
            QVERIFY(!field.isReadOnly());
            field.setFocus();
            field.insertPlainText(u"本日は運休"_qs);
            QTest::keyClick(&field, Qt::Key_Return);
            QTest::keyClicks(&field, u"xyz"_qs);
            // The run of letters is one step of undo and Return another, so xyz goes while the new
            // line stays.
            QTest::keyClick(&field, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(field.toPlainText(), u"本日は運休\n"_qs);
            QTest::keyClicks(&field, u"IC ok"_qs);
            QVERIFY(window.noticeTab().isModified());
            QVERIFY(window.noticeTab().save());
            // The field has no line break at its end; the saved file gets one.
            QCOMPARE(readFile(path), QByteArray("本日は運休\nIC ok\n"));
            QVERIFY(!window.noticeTab().isModified());

            // Too long a line is refused, the file left as it was.
            const auto retype = [&field](const QString& text) {
                // Typed over the selection and not set as a whole, since setPlainText would clear
                // the history and not count as the user's edit.
                field.selectAll();
                field.insertPlainText(text);
            };
            // One character more than a line may have, the shortest text that must be refused.
            retype(QString(NoticesFile::maximumLineLength + 1, u'長'));
            {
                MessageBoxAnswers refused({QMessageBox::Ok});
                QVERIFY(!window.noticeTab().save());
                QCOMPARE(refused.seen.size(), 1);
            }
            QCOMPARE(readFile(path), QByteArray("本日は運休\nIC ok\n"));

            retype(u"運休"_qs);
            // The file now differs from what the tab last saved, which is what save() has to
            // notice before it writes.
            writeFile(path, "theirs\n");
            MessageBoxAnswers asked({QMessageBox::Cancel});
            QVERIFY(!window.noticeTab().save());
            QCOMPARE(asked.seen.size(), 1);
            QCOMPARE(asked.seen.first().text,
                     QStringLiteral("ディスク上のファイルが変更されています"));
            QCOMPARE(readFile(path), QByteArray("theirs\n"));
            // Cancelling keeps the typed text as unsaved, so that the user can still choose what
            // to do with it.
            QVERIFY(window.noticeTab().isModified());
        }
        // The byte 0xFF occurs in no UTF-8 text. The first window is gone by now, so the second
        // opens the file in this state.
        writeFile(path, "一\n\xFF\n");
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QVERIFY(window.noticeTab().editor().isReadOnly());
        MessageBoxAnswers refused({QMessageBox::Ok});
        // The tab refuses although nothing was typed, and the bytes stay as they are: writing the
        // decoded text would replace the unreadable one.
        QVERIFY(!window.noticeTab().save());
        QCOMPARE(readFile(path), QByteArray("一\n\xFF\n"));
        QFile::remove(path);
    }

    // A name the sources read apart is marked in the 読み column, and
    // 「読みを登録…」 offers what each source gave, for one click.
    void doubtfulReadingOffersItsCandidates()
    {
        if (!reading::KanaReader::isAvailable())
            QSKIP("MeCab has no dictionary here");
        const QString path = m_dir.filePath(QStringLiteral("readings.csv"));
        QFile::remove(path);
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAbstractItemModel& tape = *window.tapeView().model();
        // The place names read 大谷 オオヤ and オオタニ, MeCab, which knows the
        // word, オオタニ.
        QVERIFY(tape.setData(tape.index(0, TapeModel::Text), QStringLiteral("大谷")));
        const QString marked = tape.data(tape.index(0, TapeModel::Reading)).toString();
        if (!marked.startsWith(u'？'))
            QSKIP("this build has no place names that read 大谷 otherwise than MeCab");
        QVERIFY(tape.data(tape.index(0, TapeModel::Reading), Qt::ToolTipRole)
                    .toString()
                    .contains(QStringLiteral("？ 大谷 の読みは確かではありません")));

        // The captions are collected in the dialog and checked afterwards in the test itself,
        // where a failed check ends the test.
        QStringList offered;
        registerFromRow(window, 0, [&offered](ReadingDialog* dialog) {
            QPushButton* other = nullptr;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                offered += button->text();
                // A caption consists of the name, the reading and the source in brackets. The
                // source of this one is left open, so the match stops at the bracket.
                if (button->text().startsWith(QStringLiteral("大谷 → オータニ（")))
                    other = button;
            }
            // Nothing else is pressed: the click on a candidate has to register it without a
            // further OK.
            if (other)
                other->click();
        });

        QVERIFY2(offered.contains(QStringLiteral("大谷 → オーヤ（地名辞書）")) &&
                     std::any_of(offered.begin(), offered.end(),
                                 [](const QString& label) {
                                     return label.startsWith(QStringLiteral("大谷 → オータニ（"));
                                 }),
                 qPrintable(offered.join(u'\n')));
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Here the file gets katakana, because the candidate is taken over as it was offered.
        QCOMPARE(written.readAll(), QStringLiteral("大谷,オータニ\n").toUtf8());
        // The mark in front is gone, as the registered reading settles the doubt.
        QCOMPARE(tape.data(tape.index(0, TapeModel::Reading)).toString(),
                 QStringLiteral("オータニ"));
        QFile::remove(path);
    }

    void outsideChangeAsksBeforeSaving_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("キャンセル") << int(QMessageBox::Cancel);
        QTest::newRow("再読み込み") << int(QMessageBox::Reset);
        QTest::newRow("上書き保存") << int(QMessageBox::Save);
    }
    void outsideChangeAsksBeforeSaving()
    {
        QFETCH(int, answer);
        // Holds the route as the other program will write it. It is prepared first, so that the
        // shell can copy it into place in one step later.
        const QString theirs = m_dir.filePath(QStringLiteral("theirs.hy3"));
        const QByteArray original = readFile(route());
        {
            EditorWindow other;
            QVERIFY(other.openRoute(route()));
            QAbstractItemModel& fares = *other.fareView().model();
            // 555 marks their version and 999 the edit made here, so the fare in the end tells
            // which of the two won.
            QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 555));
            QVERIFY(other.saveRoute());
            // QFile::rename does not replace an existing file, and the row before has left one.
            QFile::remove(theirs);
            QVERIFY(QFile::rename(route(), theirs));
            // The original is put back before the window under test opens the route; otherwise it
            // would start from their version.
            writeFile(route(), original);
        }
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        const int tapeRows = window.document().tape().rowCount();
        QAbstractItemModel& fares = *window.fareView().model();
        QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 999));

        // Another program rewrites the route and adds an announcement.
        const QString tape = m_dir.filePath(QStringLiteral("1tp.csv"));
        // The three arguments after the script are $0, $1 and $2: their route, the open route and
        // the announcements. It copies the first onto the second and adds one line to the third.
        QCOMPARE(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"),
                                                          QStringLiteral("cp \"$0\" \"$1\" && "
                                                                         "printf 'x,0,0\\r\\n' >> "
                                                                         "\"$2\""),
                                                          theirs, route(), tape}),
                 0);
        const QByteArray theirRoute = readFile(route());
        const QByteArray theirTape = readFile(tape);

        MessageBoxAnswers boxes({QMessageBox::StandardButton(answer)});
        // The save succeeds only with 上書き保存; with the other two answers nothing of this window is
        // written.
        QCOMPARE(window.saveRoute(), answer == QMessageBox::Save);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen.first().text, QStringLiteral("ディスク上のファイルが変更されています"));
        QCOMPARE(boxes.seen.first().buttonTexts.size(), 3);
        // The announcements were not touched here: they stay theirs whatever
        // the answer.
        QCOMPARE(readFile(tape), theirTape);
        switch (answer) {
        case QMessageBox::Cancel:
            QCOMPARE(readFile(route()), theirRoute);
            QVERIFY(window.isWindowModified());
            break;
        case QMessageBox::Reset:
            QCOMPARE(readFile(route()), theirRoute);
            // Reloading brings in both files: their fare of 555 and one announcement more than
            // before.
            QCOMPARE(window.document().fares().rows()[2].fare.col(1), qint16(555));
            QCOMPARE(window.document().tape().rowCount(), tapeRows + 1);
            QVERIFY(!window.isWindowModified());
            break;
        default:
            QCOMPARE(window.document().fares().rows()[2].fare.col(1), qint16(999));
            // The result is neither their route nor the first one, so the edit was written over
            // theirs.
            QVERIFY(readFile(route()) != theirRoute);
            QVERIFY(readFile(route()) != original);
            // Asked once: the saved file is the known one now.
            QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 998));
            QVERIFY(window.saveRoute());
            // The second save goes through without a question. The count stays at one because the
            // window took note of the file it had written.
            QCOMPARE(boxes.seen.size(), 1);
            break;
        }
    }

    void outsideChangeIsToldOnceWhenTheWindowComesBack()
    {
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        const QString tape = m_dir.filePath(QStringLiteral("1tp.csv"));
        QCOMPARE(QProcess::execute(QStringLiteral("sh"),
                                   {QStringLiteral("-c"),
                                    QStringLiteral("printf 'x,0,0\\r\\n' >> \"$0\""), tape}),
                 0);
        // Two answers are ready because two questions are expected: one when the window comes back
        // and one at the save.
        MessageBoxAnswers boxes({QMessageBox::Cancel, QMessageBox::Cancel});
        QEvent activate(QEvent::WindowActivate);
        // Sent by hand, so the test does not depend on a window system to switch windows.
        QApplication::sendEvent(&window, &activate);
        // The box need not appear during the event itself, so the check is repeated while events
        // are processed.
        QTRY_COMPARE(boxes.seen.size(), 1);
        QVERIFY(boxes.seen.first().informativeText.contains(tape));
        QApplication::sendEvent(&window, &activate);
        // Gives a second box time to appear before the count is checked again.
        QTest::qWait(50);
        QCOMPARE(boxes.seen.size(), 1);
        // Still asked before a save.
        QAbstractItemModel& fares = *window.fareView().model();
        QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 999));
        // The announcements changed on disk and the fares were edited here, yet the question
        // covers the route as a whole. Cancel stops the save.
        QVERIFY(!window.saveRoute());
        QCOMPARE(boxes.seen.size(), 2);
    }

    void untouchedAnnouncementsAreNotWritten()
    {
        // An announcement file that cannot be replaced: a link.
        const QString tape = m_dir.filePath(QStringLiteral("1tp.csv"));
        const QString target = m_dir.filePath(QStringLiteral("shared-tp.csv"));
        QFile::remove(target);
        // The real file moves aside and a link takes its name. Reading works through the link,
        // which the row count below confirms.
        QVERIFY(QFile::rename(tape, target));
        QVERIFY(QFile::link(target, tape));
        const QByteArray before = readFile(target);
        EditorWindow window;
        QVERIFY(window.openRoute(route()));
        QVERIFY(window.document().tape().rowCount() > 0);
        QAbstractItemModel& fares = *window.fareView().model();
        QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 999));
        MessageBoxAnswers boxes;
        QVERIFY(window.saveRoute());
        // The save must not even try the announcements: a refusal for the link would have raised a
        // box.
        QCOMPARE(boxes.seen.size(), 0);
        QVERIFY(QFileInfo(tape).isSymLink());
        QCOMPARE(readFile(target), before);
        QCOMPARE(window.document().fares().rows()[2].fare.col(1), qint16(999));
        // The link goes before its target, and init puts a plain file back under this name for the
        // next test.
        QFile::remove(tape);
        QFile::remove(target);
    }

    void namesInOtherCaseAreOpenedAndSavedAsThey_are()
    {
        // A directory of its own, so that the lower-case copies in m_dir cannot be found in place
        // of these.
        QTemporaryDir dir;
        const QString fare = QDir(dir.path()).filePath(QStringLiteral("1.HY3"));
        const QString tape = QDir(dir.path()).filePath(QStringLiteral("1TP.CSV"));
        QVERIFY(QFile::copy(route(), fare));
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("1tp.csv")), tape));
        EditorWindow window;
        QVERIFY(window.openRoute(fare));
        // The announcements were found as 1TP.CSV although the usual ending is lower-case.
        QVERIFY(window.document().tape().rowCount() > 0);
        QAbstractItemModel& fares = *window.fareView().model();
        QVERIFY(fares.setData(fares.index(2, farecolumns::ofCol(1)), 999));
        TapeModel& tapeModel = window.document().tape();
        // Both files are edited so that both are written; an untouched announcement file would be
        // left alone and prove nothing about its name.
        QVERIFY(tapeModel.setData(tapeModel.index(0, TapeModel::Text),
                                  QStringLiteral("次は、岬です。")));
        QVERIFY(window.saveRoute());
        // Exactly the two names from before: a save under 1.hy3 or 1tp.csv would add a third entry
        // on a case-sensitive file system.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{QStringLiteral("1.HY3"), QStringLiteral("1TP.CSV")}));
        QVERIFY(readFile(fare) != readFile(route()));
        // The announcements are stored in code page 932, so the expected text is encoded before
        // the comparison.
        QVERIFY(readFile(tape).startsWith(*cp932::encode(QStringLiteral("次は、岬です。"))));
    }

private:
    // Replaces the file's contents. A failed check returns from this helper alone, with the
    // failure recorded, and the calling test goes on.
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // The copy that init renews before each test, so tests may save over it.
    QString route() const { return m_dir.filePath(QStringLiteral("1.hy3")); }

    // One directory for all tests, removed with its contents when the test object goes.
    QTemporaryDir m_dir;
};

// The windows need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(EditorWindowTest)
#include "editorwindow_test.moc"
