#include <editor/editorwindow.h>
#include <editor/runtab.h>
#include <editor/tapemodel.h>
#include <fare/hy3file.h>
#include <reslib/cp932.h>
#include <reslib/desktopresourcelibrary.h>
#include <reading/kanareader.h>
#include <reading/placenames.h>
#include <routefolder/routefilenames.h>

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The 時刻 tab of a typed route: places and times typed into its table,
// checked as they are typed, saved into Nrun.csv with the route and read
// again when the route opens.
class RunTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { reslib::install(std::make_unique<DesktopResourceLibrary>()); }
    void typing_data();
    void typing();
    void typedRouteRunsAfterTheSave();
    void namesReadInTheRegionOfTheStops();
};

void RunTabTest::typing_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // empty with `refused`
    QTest::addColumn<bool>("refused");
    const int arrival = RunTimesModel::firstTripColumn;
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
    QTest::newRow("H:MM") << arrival << "6:40"
                          << "06:40:00" << false;
    QTest::newRow("past midnight") << arrival + 1 << "25:05:30"
                                   << "25:05:30" << false;
    QTest::newRow("not a time") << arrival << "6時40分"
                                << "" << true;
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
    model.setStops({QStringLiteral("港"), QStringLiteral("駅前")});
    QVERIFY(model.addTrip(QStringLiteral("T1")));
    QSignalSpy rejected(&model, &RunTimesModel::inputRejected);
    const QModelIndex cell = model.index(1, column);
    QCOMPARE(model.setData(cell, typed), !refused);
    QCOMPARE(rejected.count(), refused ? 1 : 0);
    QCOMPARE(model.data(cell).toString(), shown);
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
    QCOMPARE(tab->model().headerData(2, Qt::Vertical).toString(), QStringLiteral("3 停留所3"));
    tab->tripEdit().setText(QStringLiteral("朝"));
    QPushButton* add = nullptr;
    for (QPushButton* button : tab->findChildren<QPushButton*>())
        if (button->text().startsWith(QStringLiteral("便を足す")))
            add = button;
    QVERIFY(add);
    QTest::mouseClick(add, Qt::LeftButton);
    RunTimesModel& model = tab->model();
    QCOMPARE(model.columnCount(), RunTimesModel::firstTripColumn + 2);
    for (int r = 0; r < 3; ++r) {
        QVERIFY(model.setData(model.index(r, RunTimesModel::latColumn), 42.31 + r * 0.01));
        QVERIFY(model.setData(model.index(r, RunTimesModel::lonColumn), 140.97));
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
    QCOMPARE(read.data->stops[0].name, QStringLiteral("港"));
    QCOMPARE(read.data->trips.front().id, QStringLiteral("朝"));
    QCOMPARE(read.data->trips.front().departure[2], std::optional<int>(7 * 3600 + 600));
    QVERIFY(read.data->stopsWithoutPosition().isEmpty());

    // Opened again, the tab shows what was saved.
    EditorWindow again;
    QVERIFY(again.openRoute(fare, dir.path()));
    RunTab* reopened = again.findChild<RunTab*>();
    QCOMPARE(reopened->model()
                 .data(reopened->model().index(1, RunTimesModel::firstTripColumn + 1))
                 .toString(),
             QStringLiteral("07:05:00"));
}

// The 読み column reads a town's closing 町 as the region of the stops
// typed here says: マチ in the north-east, チョウ without positions or in
// Kanto (the national majority).
void RunTabTest::namesReadInTheRegionOfTheStops()
{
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
    QFile tape(dir.filePath(QStringLiteral("5tp.csv")));
    QVERIFY(tape.open(QIODevice::WriteOnly));
    tape.write(cp932::encodeLossy(QStringLiteral("次は、若葉町です,0,0\r\n")));
    tape.close();
    EditorWindow window;
    QVERIFY(window.openRoute(fare, dir.path()));
    const QAbstractItemModel& readings = window.document().tape();
    const auto reading = [&readings] {
        return readings.data(readings.index(0, TapeModel::Reading)).toString();
    };
    QVERIFY2(reading().contains(u"ワカバチョー"), qPrintable(reading()));
    RunTimesModel& model = window.findChild<RunTab*>()->model();
    const auto place = [&model](double lat, double lon) {
        for (int r = 0; r < model.rowCount(); ++r) {
            QVERIFY(model.setData(model.index(r, RunTimesModel::latColumn), lat + r * 0.01));
            QVERIFY(model.setData(model.index(r, RunTimesModel::lonColumn), lon));
        }
    };
    place(39.72, 140.10);
    QVERIFY2(reading().contains(u"ワカバマチ"), qPrintable(reading()));
    place(35.69, 139.69);
    QVERIFY2(reading().contains(u"ワカバチョー"), qPrintable(reading()));
}

QTEST_MAIN(RunTabTest)
#include "runtab_test.moc"
