/*
 * Covers places and trip times at two levels: typing works on a bare RunTimesModel, while the
 * other tests open a route from a temporary folder in an EditorWindow and reach the model through
 * its RunTab. Those write a small fare file first, and a run or tape file where needed, because
 * opening the route is what reads them. They then edit cells or stops, and most save through the
 * tab or the window and compare the bytes on disk or what RunData reads from them.
 * MessageBoxAnswers has to exist before a save that may raise a box.
 */
#include <editor/editorwindow.h>
#include <editor/runtab.h>
#include <editor/tapemodel.h>
#include <fare/hy3file.h>
#include <reslib/cp932.h>
#include <reslib/desktopresourcelibrary.h>
#include <reading/kanareader.h>
#include <reading/placenames.h>
#include <routefolder/routefilenames.h>
#include <support/messageboxanswers.h>

#include <QFile>
#include <QProcess>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

// The 時刻 tab of a typed route: places and times typed into its table,
// checked as they are typed, saved into Nrun.csv with the route and read
// again when the route opens.
class RunTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test, so the resource library is in place before a
    // window opens.
    void initTestCase() { reslib::install(std::make_unique<DesktopResourceLibrary>()); }
    void typing_data();
    void typing();
    void typedRouteRunsAfterTheSave();
    void unreadableFileIsNeverWrittenOver_data();
    void unreadableFileIsNeverWrittenOver();
    void outsideChangeAsksBeforeSaving_data();
    void outsideChangeAsksBeforeSaving();
    void placesAndTimesStayWithTheirStops_data();
    void placesAndTimesStayWithTheirStops();
    void timetableTheRunRefusesIsNotSaved_data();
    void timetableTheRunRefusesIsNotSaved();
    void namesReadInTheRegionOfTheStops();
};

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file, so compare the result
// with contents known not to be empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed check returns from this helper alone; the failure is recorded but the calling test runs
// on. The file closes at the end of the call, so its bytes are on disk before a route is opened.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Route 4 of three stops in `dir`; its run file's path.
QString writeRoute(const QTemporaryDir& dir)
{
    std::vector<FareRow> rows(3);
    for (int r = 0; r < 3; ++r) {
        rows[std::size_t(r)].Chimei = QStringLiteral("停留所%1").arg(r + 1);
        rows[std::size_t(r)].SeiriNum = qint16(r + 1);
    }
    // QVERIFY expands to a bare return, which does not compile in a function that returns a
    // QString. The lambda gives it a void function to leave.
    [&] { QVERIFY(Hy3File::writeFile(dir.filePath(QStringLiteral("4.hy3")), rows).ok()); }();
    // Only the path is made here; the run file itself is left for each test to write.
    return dir.filePath(routefilenames::runName(QStringLiteral("4")));
}

} // namespace

void RunTabTest::typing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty with `refused`
    QTest::addColumn<bool>("refused");
    // A trip takes two columns, arrival and then departure, so arrival + 1 is the departure of the
    // same trip.
    const int arrival = RunTimesModel::firstTripColumn;
    // Coordinates are shown with seven decimals whatever was typed.
    QTest::newRow("latitude") << RunTimesModel::latColumn << "42.3151"
                              << "42.3151000" << false;
    QTest::newRow("latitude past the pole") << RunTimesModel::latColumn << "91"
                                            << "" << true;
    QTest::newRow("longitude west") << RunTimesModel::lonColumn << "-70.5"
                                    << "-70.5000000" << false;
    QTest::newRow("radius") << RunTimesModel::radiusColumn << "45"
                            << "45" << false;
    QTest::newRow("no radius of 0") << RunTimesModel::radiusColumn << "0"
                                    << "" << true;
    // Seconds may be left out and the hour may have one digit; the cell shows the full form.
    QTest::newRow("H:MM") << arrival << "6:40"
                          << "06:40:00" << false;
    // Hours run on past 23, so a trip that crosses midnight keeps rising times: 25:05:30 is 90330
    // seconds, later than any time before midnight.
    QTest::newRow("past midnight") << arrival + 1 << "25:05:30"
                                   << "25:05:30" << false;
    QTest::newRow("not a time") << arrival << "6時40分"
                                << "" << true;
    // Empty text is accepted, unlike text that is not a time, and raises no rejection.
    QTest::newRow("emptied") << arrival << ""
                             << "" << false;
}

void RunTabTest::typing()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, refused);
    RunTimesModel model;
    // The stops make the rows and the trip makes the time columns, so both must be there before
    // the cell below is asked for.
    model.setStops({QStringLiteral("港"), QStringLiteral("駅前")});
    QVERIFY(model.addTrip(QStringLiteral("T1")));
    QSignalSpy rejected(&model, &RunTimesModel::inputRejected);
    const QModelIndex cell = model.index(1, column);
    // The return value, the signal and the text shown have to agree: a refused entry returns
    // false, signals once and leaves the cell empty as it was.
    QCOMPARE(model.setData(cell, typed), !refused);
    QCOMPARE(rejected.count(), refused ? 1 : 0);
    QCOMPARE(model.data(cell).toString(), shown);
    // Blanks round a trip's name do not count, so this is T1 a second time and is refused, as is a
    // trip without a name.
    QVERIFY(!model.addTrip(QStringLiteral(" T1 ")));
    QVERIFY(!model.addTrip(QString()));
}

void RunTabTest::typedRouteRunsAfterTheSave()
{
    QTemporaryDir dir;
    std::vector<FareRow> rows(3);
    for (int r = 0; r < 3; ++r) {
        rows[std::size_t(r)].Chimei = QStringLiteral("停留所%1").arg(r + 1);
        rows[std::size_t(r)].SeiriNum = qint16(r + 1);
    }
    const QString fare = dir.filePath(QStringLiteral("4.hy3"));
    QVERIFY(Hy3File::writeFile(fare, rows).ok());
    EditorWindow window;
    QVERIFY(window.openRoute(fare, dir.path()));
    RunTab* tab = window.findChild<RunTab*>();
    QVERIFY(tab);
    QCOMPARE(tab->model().rowCount(), 3);
    // A row is headed by the stop's number, counted from 1, and its name from the fare table.
    QCOMPARE(tab->model().headerData(2, Qt::Vertical).toString(), QStringLiteral("3 停留所3"));
    tab->tripEdit().setText(QStringLiteral("朝"));
    QPushButton* add = nullptr;
    // The button is found by how its caption starts, so changing those first words breaks this
    // test.
    for (QPushButton* button : tab->findChildren<QPushButton*>())
        if (button->text().startsWith(QStringLiteral("便を足す")))
            add = button;
    QVERIFY(add);
    QTest::mouseClick(add, Qt::LeftButton);
    RunTimesModel& model = tab->model();
    // One trip, named by the text in the edit field, has added its two columns.
    QCOMPARE(model.columnCount(), RunTimesModel::firstTripColumn + 2);
    for (int r = 0; r < 3; ++r) {
        // Numbers are passed here, where the typing test passes text; the model has to take both.
        QVERIFY(model.setData(model.index(r, RunTimesModel::latColumn), 42.31 + r * 0.01));
        QVERIFY(model.setData(model.index(r, RunTimesModel::lonColumn), 140.97));
        // The minutes are padded to two digits, which gives 7:00, 7:05 and 7:10 in the departure
        // column.
        QVERIFY(model.setData(model.index(r, RunTimesModel::firstTripColumn + 1),
                              QStringLiteral("7:%1").arg(r * 5, 2, 10, QLatin1Char('0'))));
    }
    // The fare table's change marks the route modified; its save writes the times too.
    window.document().fares().setData(window.document().fares().index(0, 0), QStringLiteral("港"));
    QVERIFY(window.saveRoute());
    const RunData::ReadResult read =
        RunData::readFile(dir.filePath(routefilenames::runName(QStringLiteral("4"))));
    QVERIFY2(read.data, qPrintable(read.error));
    QCOMPARE(read.data->stops.size(), std::size_t(3));
    // The name in the run file follows the fare table at the time of the save, so it is the new 港
    // and not 停留所1.
    QCOMPARE(read.data->stops[0].name, QStringLiteral("港"));
    QCOMPARE(read.data->trips.front().id, QStringLiteral("朝"));
    // Times are held as seconds from midnight: the third stop's 7:10 is 7 * 3600 + 600 = 25800.
    QCOMPARE(read.data->trips.front().departure[2], std::optional<int>(7 * 3600 + 600));
    QVERIFY(read.data->stopsWithoutPosition().isEmpty());

    // Opened again, the tab shows what was saved.
    EditorWindow again;
    // A second window has only the files to go by, so a value held just in the first window's
    // model would be missing here.
    QVERIFY(again.openRoute(fare, dir.path()));
    RunTab* reopened = again.findChild<RunTab*>();
    QCOMPARE(reopened->model()
                 .data(reopened->model().index(1, RunTimesModel::firstTripColumn + 1))
                 .toString(),
             QStringLiteral("07:05:00"));
}

// A run file the tab could not read holds trips the tab does not show: a
// place typed and saved must not put an empty timetable in their place.
void RunTabTest::unreadableFileIsNeverWrittenOver_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray header = "stop,name,lat,lon,radius,arrival:T1,departure:T1\n";
    // 港 in code page 932.
    QTest::newRow("code page 932")
        << header + "1,\x8d\x60,,,,6:40:00,6:40:00\n2,b,,,,,\n3,c,,,,,\n";
    // The quote before b is never closed, so the field runs on to the end of the file.
    QTest::newRow("unclosed quote") << header + "1,a,,,,06:40:00,06:40:00\n2,\"b,,,,,\n3,c,,,,,\n";
    QTest::newRow("a time past 59 minutes") << header + "1,a,,,,06:70:00,,\n2,b,,,,,\n3,c,,,,,\n";
}

void RunTabTest::unreadableFileIsNeverWrittenOver()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString run = writeRoute(dir);
    // This has to come before openRoute, which is when the tab tries to read the file.
    writeFile(run, bytes);
    EditorWindow window;
    // A run file that cannot be read does not keep the route from opening.
    QVERIFY(window.openRoute(dir.filePath(QStringLiteral("4.hy3")), dir.path()));
    RunTab* tab = window.findChild<RunTab*>();
    QVERIFY(tab);
    RunTimesModel& model = tab->model();
    // The cells still take input after the failed read, which is why the save must be the step
    // that refuses.
    QVERIFY(model.setData(model.index(0, RunTimesModel::latColumn), QStringLiteral("42.3")));
    QVERIFY(model.setData(model.index(0, RunTimesModel::lonColumn), QStringLiteral("141")));
    MessageBoxAnswers boxes;
    QVERIFY(!tab->save());
    QCOMPARE(readFile(run), bytes);
    QCOMPARE(boxes.seen.size(), 1);
    // The message has to name the file, so that the user knows which one to mend.
    QVERIFY2(boxes.seen.first().text.contains(run), qPrintable(boxes.seen.first().text));
    // The typed place is not on disk, so it must go on counting as unsaved.
    QVERIFY(model.isModified());
    // Nor with the route.
    window.document().fares().setData(window.document().fares().index(0, 0), QStringLiteral("港"));
    // The route's own save succeeds although the run file is left out of it.
    QVERIFY(window.saveRoute());
    QCOMPARE(readFile(run), bytes);
}

// Nrun.csv changed by another program while the tab has edits: it asks, as
// the route file's guard does.
void RunTabTest::outsideChangeAsksBeforeSaving_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("キャンセル") << int(QMessageBox::Cancel);
    QTest::newRow("再読み込み") << int(QMessageBox::Reset);
    QTest::newRow("上書き保存") << int(QMessageBox::Save);
}

void RunTabTest::outsideChangeAsksBeforeSaving()
{
    QFETCH(int, answer);
    QTemporaryDir dir;
    const QString run = writeRoute(dir);
    // The file has to be there when the route opens, so that the tab has a state to compare the
    // later change with.
    writeFile(run, "stop,name,lat,lon\n1,a,,\n2,b,,\n3,c,,\n");
    EditorWindow window;
    QVERIFY(window.openRoute(dir.filePath(QStringLiteral("4.hy3")), dir.path()));
    RunTab* tab = window.findChild<RunTab*>();
    RunTimesModel& model = tab->model();
    // The tab's edit is a radius and the other program's change is a position, so the result shows
    // whose data was kept.
    QVERIFY(model.setData(model.index(0, RunTimesModel::radiusColumn), QStringLiteral("45")));
    // Another program, not this one: its own write.
    QCOMPARE(QProcess::execute(
                 QStringLiteral("sh"),
                 {QStringLiteral("-c"),
                  QStringLiteral("printf 'stop,name,lat,lon\\n1,a,42,141\\n2,b,,\\n3,c,,\\n' > "
                                 "\"$0\""),
                  run}),
             0);
    // Checked here so that a shell that wrote something else fails at this point and not as a
    // wrong answer from the save.
    const QByteArray theirs = readFile(run);
    QCOMPARE(theirs, QByteArray("stop,name,lat,lon\n1,a,42,141\n2,b,,\n3,c,,\n"));
    MessageBoxAnswers boxes({QMessageBox::StandardButton(answer)});
    // Only overwriting counts as saved. Cancelling and reloading both return false, because
    // nothing of the tab's reached the file.
    QCOMPARE(tab->save(), answer == QMessageBox::Save);
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen.first().text, QStringLiteral("ディスク上のファイルが変更されています"));
    const QModelIndex lat = model.index(0, RunTimesModel::latColumn);
    switch (answer) {
    case QMessageBox::Cancel:
        QCOMPARE(readFile(run), theirs);
        QVERIFY(model.isModified());
        break;
    // Reloading gives up the typed radius and takes the other program's position into the table,
    // so nothing is left to save.
    case QMessageBox::Reset:
        QCOMPARE(readFile(run), theirs);
        QVERIFY(!model.isModified());
        QCOMPARE(model.data(lat).toString(), QStringLiteral("42.0000000"));
        break;
    default: {
        const RunData::ReadResult read = RunData::readFile(run);
        QVERIFY2(read.data, qPrintable(read.error));
        QCOMPARE(read.data->stops[0].radius, std::optional<double>(45));
        QVERIFY(!model.isModified());
        // Saved again unchanged on disk: no question.
        QVERIFY(model.setData(model.index(1, RunTimesModel::radiusColumn), QStringLiteral("50")));
        // After overwriting, the tab must take its own write as the known state of the file, or
        // this save would ask about it again.
        QVERIFY(tab->save());
        QCOMPARE(boxes.seen.size(), 1);
        break;
    }
    }
}

// A stop inserted or removed in the fare table takes its row of places and
// times with it: each stop keeps its own, on the tab and in the saved file.
void RunTabTest::placesAndTimesStayWithTheirStops_data()
{
    // A small script split at blanks: a verb, the first row, its numbers, then any undo and redo
    // steps. After the row, a move gives how many stops and how far, so "move 1 2 -1" takes rows 1
    // and 2 up by one and 10, 20, 30 becomes 20, 30, 10.
    QTest::addColumn<QString>("edit");
    // The latitudes' hundredths (0 for none) and departures' minutes after 6:00.
    QTest::addColumn<QList<int>>("places");
    // -1 stands for a stop without a departure, since 0 is a real value here, 6:00 itself.
    QTest::addColumn<QList<int>>("minutes");
    QTest::newRow("inserted") << "insert 1" << QList<int>{10, 0, 20, 30}
                              << QList<int>{0, -1, 10, 20};
    // Row 3 is just past the last of the three stops, so the new ones go at the end.
    QTest::newRow("two inserted at the end")
        << "insert 3" << QList<int>{10, 20, 30, 0, 0} << QList<int>{0, 10, 20, -1, -1};
    QTest::newRow("removed") << "remove 0" << QList<int>{20, 30} << QList<int>{10, 20};
    // A stop moved takes its times along, out of the trip's order: the save
    // says so, and the file keeps the order it had.
    QTest::newRow("moved down") << "move 0 1 1" << QList<int>{20, 10, 30} << QList<int>{10, 0, 20};
    QTest::newRow("two moved up, undone, redone")
        << "move 1 2 -1 undo redo" << QList<int>{20, 30, 10} << QList<int>{10, 20, 0};
    QTest::newRow("moved up and undone")
        << "move 2 1 -1 undo" << QList<int>{10, 20, 30} << QList<int>{0, 10, 20};
    QTest::newRow("inserted and undone")
        << "insert 1 undo" << QList<int>{10, 20, 30} << QList<int>{0, 10, 20};
    QTest::newRow("removed, undone, redone")
        << "remove 1 undo redo" << QList<int>{10, 30} << QList<int>{0, 20};
    // A stop taken out and put back by undo has its place and times again.
    QTest::newRow("removed and undone")
        << "remove 1 1 undo" << QList<int>{10, 20, 30} << QList<int>{0, 10, 20};
    // Going round twice shows that a redo keeps the places and times for the undo that follows it.
    QTest::newRow("two removed, undone, redone, undone")
        << "remove 0 2 undo redo undo" << QList<int>{10, 20, 30} << QList<int>{0, 10, 20};
}

void RunTabTest::placesAndTimesStayWithTheirStops()
{
    QFETCH(QString, edit);
    QFETCH(QList<int>, places);
    QFETCH(QList<int>, minutes);
    QTemporaryDir dir;
    const QString run = writeRoute(dir);
    // These rows are the starting point of each case: places 10, 20, 30 and minutes 0, 10, 20.
    writeFile(run, "stop,name,lat,lon,departure:T\n1,a,42.1,141,06:00:00\n2,b,42.2,141,06:10:00\n"
                   "3,c,42.3,141,06:20:00\n");
    EditorWindow window;
    QVERIFY(window.openRoute(dir.filePath(QStringLiteral("4.hy3")), dir.path()));
    RunTab* tab = window.findChild<RunTab*>();
    FareModel& fares = window.document().fares();
    const QStringList steps = edit.split(u' ');
    const int row = steps[1].toInt();
    // A remove without a count gets it from the number of stops that should be left. "remove 1
    // undo redo" expects two places, and "undo" does not start with a digit, so 3 - 2 = 1 stop
    // goes.
    if (steps[0] == u"insert")
        fares.insertStops(row, places.size() - 3);
    else if (steps[0] == u"move")
        fares.moveStops(row, steps[2].toInt(), steps[3].toInt());
    else // "remove ROW [COUNT]", COUNT when the stops come back
        fares.removeStops(row, steps.size() > 2 && steps[2][0].isDigit() ? steps[2].toInt()
                                                                         : 3 - places.size());
    // The verb and the numbers match neither word and pass without effect, so the loop can run
    // over the whole script.
    for (const QString& step : steps) {
        if (step == u"undo")
            window.document().undoStack().undo();
        else if (step == u"redo")
            window.document().undoStack().redo();
    }
    // Used on the tab's data and again on the file read back, so both are held to the same lists.
    const auto compareWith = [&](const RunData& data) {
        QCOMPARE(data.stops.size(), std::size_t(places.size()));
        for (qsizetype i = 0; i < places.size(); ++i) {
            const std::optional<GeoPoint>& at = data.stops[std::size_t(i)].position;
            // Rounding takes out the floating point error of the product: 42.1 becomes 4210, less
            // 4200 is 10.
            QCOMPARE(at ? qRound(at->lat * 100) - 4200 : 0, places[i]);
            const std::optional<int>& time = data.trips.front().departure[std::size_t(i)];
            // 6:10 is 22200 seconds; less 21600 for 6:00 and divided by 60, that is 10.
            QCOMPARE(time ? (*time - 6 * 3600) / 60 : -1, minutes[i]);
        }
    };
    compareWith(tab->model().data());
    // A failed comparison leaves only the lambda, so the test has to stop itself before it goes on
    // to save.
    if (QTest::currentTestFailed())
        return;
    // The route's save writes them, each with its stop (whatever it says of
    // the tickets out of order after a move).
    fares.setData(fares.index(0, 0), QStringLiteral("港"));
    const QByteArray before = readFile(run);
    MessageBoxAnswers boxes({QMessageBox::Yes});
    // True also when the times are refused: the route is saved and the run file alone stays as it
    // was.
    QVERIFY(window.saveRoute());
    // Stops without a time do not count for the order. In 0, -1, 10, 20 the -1 would look like a
    // step back, while 0, 10, 20 is in order.
    QList<int> given = minutes;
    given.removeAll(-1);
    if (!std::is_sorted(given.begin(), given.end())) {
        QCOMPARE(readFile(run), before);
        // Other boxes may come up in the same save, so the message is looked for among all that
        // were seen.
        QVERIFY(std::any_of(boxes.seen.begin(), boxes.seen.end(), [](const auto& box) {
            return box.text.contains(QStringLiteral("前の停留所より早く"));
        }));
        return;
    }
    const RunData::ReadResult read = RunData::readFile(run);
    QVERIFY2(read.data, qPrintable(read.error));
    // Reading the file back shows that the blank rows of inserted stops are written too and keep
    // the later stops in step.
    compareWith(*read.data);
}

// Times typed that the run data's reader refuses (and so the simulator and
// this tab on the next opening) are told and not saved: the file keeps
// what it held.
void RunTabTest::timetableTheRunRefusesIsNotSaved_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column"); // 0 arrival, 1 departure of trip T
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("told");
    // The message counts stops from 1, so row 1 is 停留所 2. Its 5:59 comes before the 6:00 of the
    // first stop.
    QTest::newRow("earlier than the stop before")
        << 1 << 1 << "5:59"
        << "便 T の停留所 2 の時刻が前の停留所より早くなっています";
    // The arrival of 6:30 is later than the stop's own departure at 6:20. It is also later than
    // the 6:10 before it, so the order between stops is not what is wrong.
    QTest::newRow("departure before arrival") << 2 << 0 << "6:30"
                                              << "便 T の発車が到着より前です";
}

void RunTabTest::timetableTheRunRefusesIsNotSaved()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, told);
    QTemporaryDir dir;
    const QString run = writeRoute(dir);
    // Each arrival is empty and the departures rise, so the file is readable as it stands and the
    // refusal comes from the typed cell alone.
    const QByteArray bytes = "stop,name,arrival:T,departure:T\n1,a,,06:00:00\n2,b,,06:10:00\n"
                             "3,c,,06:20:00\n";
    writeFile(run, bytes);
    EditorWindow window;
    QVERIFY(window.openRoute(dir.filePath(QStringLiteral("4.hy3")), dir.path()));
    RunTab* tab = window.findChild<RunTab*>();
    RunTimesModel& model = tab->model();
    // The model accepts the cell because the text is a proper time. Its order against other times
    // is judged when the tab saves.
    QVERIFY(model.setData(model.index(row, RunTimesModel::firstTripColumn + column), typed));
    MessageBoxAnswers boxes;
    QVERIFY(!tab->save());
    QCOMPARE(readFile(run), bytes);
    QCOMPARE(boxes.seen.size(), 1);
    QVERIFY2(boxes.seen.first().text.contains(told), qPrintable(boxes.seen.first().text));
    // The refused time stays in the table as an unsaved edit, where it can be corrected.
    QVERIFY(model.isModified());
}

// The 読み column reads a town's closing 町 as the region of the stops
// typed here says: マチ in the north-east, チョウ without positions or in
// Kanto (the national majority).
void RunTabTest::namesReadInTheRegionOfTheStops()
{
    // The readings depend on what is installed on the machine, so without a dictionary the test is
    // skipped and not failed.
    if (!reading::KanaReader::isAvailable())
        QSKIP("MeCab has no dictionary here");
    // MeCab alone reads マチ everywhere; the place names hold both.
    if (reading::PlaceNames::installedPath().isEmpty())
        QSKIP("this build has no place names");
    QTemporaryDir dir;
    std::vector<FareRow> rows(2);
    rows[0].Chimei = QStringLiteral("若葉町");
    rows[1].Chimei = QStringLiteral("港");
    const QString fare = dir.filePath(QStringLiteral("5.hy3"));
    QVERIFY(Hy3File::writeFile(fare, rows).ok());
    // The tape file holds one line that speaks the first stop's name, and its reading is what the
    // test watches. It is written in code page 932 and must be there before the route opens.
    QFile tape(dir.filePath(QStringLiteral("5tp.csv")));
    QVERIFY(tape.open(QIODevice::WriteOnly));
    tape.write(cp932::encodeLossy(QStringLiteral("次は、若葉町です,0,0\r\n")));
    // The object lives to the end of the test, so without this the line could still be in its
    // buffer when the route is read.
    tape.close();
    EditorWindow window;
    QVERIFY(window.openRoute(fare, dir.path()));
    const QAbstractItemModel& readings = window.document().tape();
    // Asks the tape model afresh on each call, so every check below sees the reading as it is at
    // that moment.
    const auto reading = [&readings] {
        return readings.data(readings.index(0, TapeModel::Reading)).toString();
    };
    // No stop has a position yet. The long vowel is written ー in these readings, so チョウ appears as
    // チョー.
    QVERIFY2(reading().contains(u"ワカバチョー"), qPrintable(reading()));
    RunTimesModel& model = window.findChild<RunTab*>()->model();
    // Gives each stop a position, 0.01 degrees of latitude apart, so that all of them lie in one
    // region.
    const auto place = [&model](double lat, double lon) {
        for (int r = 0; r < model.rowCount(); ++r) {
            QVERIFY(model.setData(model.index(r, RunTimesModel::latColumn), lat + r * 0.01));
            QVERIFY(model.setData(model.index(r, RunTimesModel::lonColumn), lon));
        }
    };
    // Nothing is saved in between: typing the positions into the table must be enough to change
    // the reading on the tape.
    place(39.72, 140.10);
    QVERIFY2(reading().contains(u"ワカバマチ"), qPrintable(reading()));
    // Moving the same stops again must turn the reading back, so one worked out for the earlier
    // region may not be kept.
    place(35.69, 139.69);
    QVERIFY2(reading().contains(u"ワカバチョー"), qPrintable(reading()));
}

// The tests open widgets, which need a QApplication, so the main without a GUI would not do here.
QTEST_MAIN(RunTabTest)
#include "runtab_test.moc"
