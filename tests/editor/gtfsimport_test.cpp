/*
 * Drives the GTFS import from both ends: first the dialog that lists the patterns in a feed and
 * reads the chosen one, then the editor window that turns a read route into an unsaved document.
 * Tests write a small feed into their own temporary directory, so they share only the resource
 * library installed at the start. The dialog answers through signals, so a test sets a spy, starts
 * the load or import, waits, and then looks at widgets and results. The last test skips the
 * dialog, reads the feed directly and follows the route through import, save and the name tab.
 */
#include <transit/feedfiles.h>

#include <editor/editorwindow.h>
#include <editor/gtfsimportdialog.h>
#include <editor/nametab.h>
#include <editor/stopnamesmodel.h>
#include <reslib/desktopresourcelibrary.h>
#include <transit/feedruns.h>

#include <support/messageboxanswers.h>

#include <QApplication>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

class GtfsImportTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the resource library is in place before any
    // dialog or window is built.
    void initTestCase() { reslib::install(std::make_unique<DesktopResourceLibrary>()); }

    // Two trips on two routes give two patterns, so each filter below can be seen to keep one and
    // drop the other.
    void findsAPatternAndReadsItsRoute()
    {
        QTemporaryDir dir;
        FeedFiles files = baseFeed();
        files[QStringLiteral("routes.txt")] =
            "route_id,route_short_name,route_long_name\nR1,1,港線\nR2,2,山線\n";
        files[QStringLiteral("trips.txt")] =
            "route_id,trip_id,direction_id,trip_headsign\nR1,T1,0,\nR2,T2,0,\n";
        // T2 runs S4 to S2 and so never calls at S3, which leaves the middle stop searched for
        // below to T1 alone.
        files[QStringLiteral("stop_times.txt")] = "trip_id,stop_id,stop_sequence\n"
                                                  "T1,S1,1\nT1,S2,2\nT1,S3,3\nT1,S4,4\n"
                                                  "T2,S4,1\nT2,S2,2\n";
        writeFeed(dir.filePath(QStringLiteral("feed")), files);

        GtfsImportDialog dialog(dir.path());
        dialog.show();
        // The spy has to exist before the load starts. Its wait counts only signals that arrive
        // while it is waiting, so the listing must come from the event loop after loadFeed has
        // returned.
        QSignalSpy listed(&dialog, &GtfsImportDialog::patternsListed);
        dialog.loadFeed(dir.filePath(QStringLiteral("feed")));
        QVERIFY(listed.wait(10000));
        // The signal's first argument is the error text; empty means the feed was read. The bad
        // feed test below looks at the same argument for the file name.
        QCOMPARE(listed.first().first().toString(), QString());
        QTableView& view = dialog.patternView();
        QCOMPARE(view.model()->rowCount(), 2);
        // A stop in the middle of a pattern finds it.
        dialog.searchEdit().setText(QStringLiteral("市役所前"));
        QCOMPARE(view.model()->rowCount(), 1);
        QCOMPARE(view.model()->index(0, 3).data().toString(), QStringLiteral("港 → 駅前"));
        // No stop on T2 carries this text in the rows checked here; the match comes from the
        // route's long name, 山線.
        dialog.searchEdit().setText(QStringLiteral("山"));
        QCOMPARE(view.model()->rowCount(), 1);
        QCOMPARE(view.model()->index(0, 3).data().toString(), QStringLiteral("駅前 → 本町"));
        QCOMPARE(view.model()->index(0, 2).data().toString(), QStringLiteral("往"));
        // A filtered row is not a selected one: the button stays disabled until a row is selected
        // and a number is typed.
        QVERIFY(!dialog.importButton().isEnabled());
        view.selectRow(0);
        QTest::keyClicks(&dialog.numberEdit(), QStringLiteral("0042"));
        QVERIFY(dialog.importButton().isEnabled());
        // A folder typed that is not there is told, and nothing is read.
        dialog.folderEdit().clear();
        QTest::keyClicks(&dialog.folderEdit(), dir.filePath(QStringLiteral("none")));
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QTest::mouseClick(&dialog.importButton(), Qt::LeftButton);
        // The wait is meant to run out: 200 ms without an accepted signal shows that the dialog
        // stayed open, and the same spy then serves the second attempt.
        QVERIFY(!accepted.wait(200));
        dialog.folderEdit().setText(dir.path());
        QTest::mouseClick(&dialog.importButton(), Qt::LeftButton);
        QVERIFY(accepted.wait(10000));
        QVERIFY(dialog.route());
        // The filter was still on when row 0 was selected, so the view's first row has to lead
        // back to T2 and not to the first pattern of the feed.
        QCOMPARE(dialog.route()->pattern.tripId, QStringLiteral("T2"));
        // Leading zeros are dropped: 0042 was typed and 42 comes back.
        QCOMPARE(dialog.routeNumber(), QStringLiteral("42"));
    }

    // Takes the keyboard path, with no call to loadFeed: typing the path and pressing Return must
    // start the same listing.
    void aTypedFeedIsRead()
    {
        QTemporaryDir dir;
        writeFeed(dir.filePath(QStringLiteral("feed")), baseFeed());
        GtfsImportDialog dialog(dir.path());
        dialog.show();
        QSignalSpy listed(&dialog, &GtfsImportDialog::patternsListed);
        dialog.feedEdit().setFocus();
        QTest::keyClicks(&dialog.feedEdit(), dir.filePath(QStringLiteral("feed")));
        QTest::keyClick(&dialog.feedEdit(), Qt::Key_Return);
        QVERIFY(listed.wait(10000));
        QCOMPARE(dialog.patternView().model()->rowCount(), 1);
    }

    // A feed that cannot be read still ends in patternsListed, with an error naming the file and
    // no rows, so a caller waiting on that signal is not left hanging.
    void aBadFeedIsTold()
    {
        QTemporaryDir dir;
        writeFeed(dir.path(), {{QStringLiteral("feed.zip"), "not a zip"}});
        GtfsImportDialog dialog(dir.path());
        QSignalSpy listed(&dialog, &GtfsImportDialog::patternsListed);
        dialog.loadFeed(dir.filePath(QStringLiteral("feed.zip")));
        QVERIFY(listed.wait(10000));
        QVERIFY(listed.first().first().toString().contains(QStringLiteral("feed.zip")));
        QCOMPARE(dialog.patternView().model()->rowCount(), 0);
    }

    void aRouteOverTheLimitIsRefusedInTheDialog()
    {
        QTemporaryDir dir;
        FeedFiles files = baseFeed();
        QByteArray times = "trip_id,stop_id,stop_sequence\n";
        // The trip cycles through S1 to S4 a hundred times, with sequence numbers 0 to 399, so it
        // has 400 calls though only four different stops.
        for (int i = 0; i < 400; ++i)
            times += "T1,S" + QByteArray::number(i % 4 + 1) + "," + QByteArray::number(i) + "\n";
        files[QStringLiteral("stop_times.txt")] = times;
        writeFeed(dir.filePath(QStringLiteral("feed")), files);
        GtfsImportDialog dialog(dir.path());
        QSignalSpy listed(&dialog, &GtfsImportDialog::patternsListed);
        dialog.loadFeed(dir.filePath(QStringLiteral("feed")));
        QVERIFY(listed.wait(10000));
        // Listing does not apply the limit: the pattern appears with its full count of 400, and
        // the refusal comes only when the import is tried.
        QCOMPARE(dialog.patternView().model()->index(0, 4).data().toString(), u"400"_qs);
        dialog.patternView().selectRow(0);
        QTest::keyClicks(&dialog.numberEdit(), QStringLiteral("3"));
        QSignalSpy failed(&dialog, &GtfsImportDialog::routeFailed);
        QTest::mouseClick(&dialog.importButton(), Qt::LeftButton);
        QVERIFY(failed.wait(10000));
        QVERIFY(failed.first().first().toString().contains(u"301"_qs));
        // After routeFailed the dialog must hold no route, since route() is how the result is
        // picked up.
        QVERIFY(!dialog.route());
    }

    void importOpensAnUnsavedRouteAndSavesItsReadings()
    {
        QTemporaryDir dir;
        FeedFiles files = baseFeed();
        // Three kinds of reading are set up: a plain one for 港, one with a middle dot and brackets
        // for 本町, and Latin text for 市役所前, which is not kana and must be refused.
        files.insert(QStringLiteral("translations.txt"),
                     "trans_id,lang,translation\n港,ja-Hrkt,みなと\n港,en,Port\n"
                     "本町,ja-Hrkt,ほん・まち（ひがし）\n市役所前,ja-Hrkt,city hall\n");
        files.insert(QStringLiteral("fare_attributes.txt"), "fare_id,price\nA,190\n");
        writeFeed(dir.filePath(QStringLiteral("feed")), files);
        const GtfsFeed::RouteResult read =
            GtfsFeed(dir.filePath(QStringLiteral("feed"))).route(QStringLiteral("T1"));
        QVERIFY(read.route);

        EditorWindow window;
        QStringList told;
        // Connected before the import so that messages replaced a moment later in the status bar
        // are still collected.
        connect(window.statusBar(), &QStatusBar::messageChanged, this,
                [&told](const QString& message) { told << message; });
        {
            MessageBoxAnswers answers;
            const FeedRuns runs =
                FeedRuns::read(dir.filePath(QStringLiteral("feed")), QStringLiteral("T1"));
            QVERIFY(runs.data);
            // The run data goes in by pointer, so runs has to stay alive for the whole call.
            QVERIFY(window.importTransitRoute(*read.route, dir.path(), QStringLiteral("7"),
                                              &*runs.data));
            QCOMPARE(answers.seen.size(), 1);
            const QString summary = answers.seen.first().text;
            QVERIFY(summary.contains(QStringLiteral("停留所 4")));
            // What the lists cannot take is listed with the reason.
            QVERIFY2(
                summary.contains(QStringLiteral("市役所前（city hall）：読みはひらがなかカタカナ")),
                qPrintable(summary));
            // The summary lists a refused reading as the stop name followed by a bracket, so this
            // text would appear only if the reading for 本町 had been turned down.
            QVERIFY(!summary.contains(QStringLiteral("本町（")));
        }
        // Only the import is told, never the invitation to fill an empty route.
        QCOMPARE(told.filter(QStringLiteral("系統")),
                 QStringList{QStringLiteral("GTFS-JP から系統 7 を読み込みました（未保存）")});
        QVERIFY(window.document().isModified());
        QCOMPARE(window.document().fares().rowCount(), 4);
        // The price of 190 from fare_attributes.txt has to reach column 1 of the last of the four
        // fare rows.
        QCOMPARE(window.document().fares().rows()[3].fare.col(1), qint16(190));
        QCOMPARE(window.document().tape().rowCount(), 3);
        // Import changes only the document in memory. These checks must come before saveRoute,
        // which writes both files; the run file takes its name from route number 7.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("readings.csv"))));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("7run.csv"))));
        {
            MessageBoxAnswers answers;
            QVERIFY(window.saveRoute());
        }
        QVERIFY(!window.document().isModified());
        // The run data beside the route, one line a stop.
        const RunData::ReadResult run = RunData::readFile(dir.filePath(QStringLiteral("7run.csv")));
        QVERIFY2(run.data, qPrintable(run.error));
        QCOMPARE(run.data->stops.size(), std::size_t(4));
        QFile readings(dir.filePath(QStringLiteral("readings.csv")));
        QVERIFY(readings.open(QIODevice::ReadOnly));
        // Every published reading the file can hold, 「・」 and brackets too.
        QCOMPARE(readings.readAll(), QByteArray("港,みなと\n本町,ほん・まち（ひがし）\n"));
        QFile names(dir.filePath(QStringLiteral("names.csv")));
        QVERIFY(names.open(QIODevice::ReadOnly));
        QCOMPARE(names.readAll(), QByteArray("name,language,text\n港,en,Port\n"));
        // Closed because the same QFile is opened again after the tab has saved, and opening one
        // that is already open fails.
        names.close();
        // The 名前 tab shows the lists the save wrote, and its own save keeps them.
        StopNamesModel& tab = window.nameTab().model();
        QCOMPARE(tab.data(tab.index(0, StopNamesModel::Reading)).toString(), u"みなと"_qs);
        QCOMPARE(tab.data(tab.index(0, StopNamesModel::English)).toString(), u"Port"_qs);
        // Row 3 is 駅前, which had no English name, so the save should add one line to names.csv and
        // leave the 港 line as it was.
        QVERIFY(tab.setData(tab.index(3, StopNamesModel::English), u"Station"_qs));
        QVERIFY(window.nameTab().save());
        // The first readAll left the position at the end, so it goes back to the start to compare
        // the whole content again.
        readings.seek(0);
        QCOMPARE(readings.readAll(), QByteArray("港,みなと\n本町,ほん・まち（ひがし）\n"));
        QVERIFY(names.open(QIODevice::ReadOnly));
        QCOMPARE(names.readAll(), QByteArray("name,language,text\n港,en,Port\n駅前,en,Station\n"));
    }
};

// Supplies main with a QApplication, which the widgets need. The moc output is included after it
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(GtfsImportTest)
#include <transit/feedruns.h>
#include "gtfsimport_test.moc"
