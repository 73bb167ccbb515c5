/*
 * Exercises the fare table and announcement models as Qt item models: what their cells show, which
 * input they refuse, and how edits travel through a shared undo stack. Each test builds its own
 * QUndoStack first, hands it to the models, then loads made-up rows with resetRows, which itself
 * adds no undo step. Edits then go through setData or the row commands, and the results are read
 * back through data() for what a view sees and rows() for what is stored. Table-driven tests take
 * their cases from the function of the same name ending in _data, which Qt Test runs first.
 */
#include <editor/farecolumns.h>
#include <editor/faremodel.h>
#include <editor/filltools.h>
#include <editor/savechecks.h>
#include <editor/tapemodel.h>

#include <QAbstractItemModelTester>
#include <QBrush>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include <functional>

namespace {

// Stops "停1".. with tickets 1, 2, 3... and Col(c) = 10 × row + c; row 0's
// name keeps read bytes.
std::vector<RouteRow> stops(int count)
{
    // The values differ by cell, so a misplaced row or column shows up: row 1, Col 3 holds 13 and
    // row 2, Col 2 holds 22.
    std::vector<RouteRow> rows(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r) {
        FareRow& fare = rows[std::size_t(r)].fare;
        fare.Chimei = QStringLiteral("停%1").arg(r + 1);
        fare.SeiriNum = qint16(r + 1);
        for (int c = 1; c <= 150; ++c)
            fare.setCol(c, qint16(10 * r + c));
    }
    // Only row 0 gets read bytes, so tests can follow them through edits and moves; the guard
    // keeps an empty list from being indexed.
    if (count > 0)
        rows[0].nameBytes = QByteArray("\x92\xe2\x31");
    return rows;
}

// The sound number cycles through 1, 2, 3, 0, and the step flag is set on each row. Every line
// carries raw bytes, so a test can tell an edited line, which loses them, from an untouched one.
std::vector<TapeLine> announcements(int count)
{
    std::vector<TapeLine> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back(
            {{QStringLiteral("放送%1").arg(i), 1, qint16(i % 4)}, QByteArray("raw\r\n")});
    return rows;
}

using Edit = std::function<void(FareModel&, TapeModel&)>;

} // namespace

// Lets a std::function travel inside a QVariant, which addColumn and QFETCH need. It has to stand
// at global scope, outside the unnamed namespace, because it specialises a Qt template.
Q_DECLARE_METATYPE(Edit)

class FareModelTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs structural changes under Qt's own model checker, which follows the models' signals and
    // fails the test when they disagree with the row counts or indexes.
    void passesTheModelTester()
    {
        QUndoStack undo;
        FareModel fares(undo);
        TapeModel tape(undo);
        // The testers are attached before any rows are loaded, so the resets are watched as well
        // as the edits.
        QAbstractItemModelTester fareTester(&fares,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester tapeTester(&tape,
                                            QAbstractItemModelTester::FailureReportingMode::QtTest);
        fares.resetRows(stops(6));
        tape.resetRows(announcements(4));
        // The name, the ticket number and Col 1 to 150 make 152 columns.
        QCOMPARE(fares.columnCount(), 152);
        // The row count goes 6, 8, 9, 6: two stops go in at the top, one at index 8, just past the
        // last row, and three come out of the middle.
        fares.insertStops(0, 2);
        fares.insertStops(8, 1);
        fares.removeStops(3, 3);
        fares.moveStops(1, 2, 1);
        fares.moveStops(1, 2, -1);
        fares.setData(fares.index(0, 0), QStringLiteral("新"));
        tape.insertTapeRows(4, 2);
        tape.removeTapeRows(0, 1);
        tape.moveTapeRows(0, 2, 1);
        tape.setData(tape.index(0, TapeModel::Step), Qt::Unchecked, Qt::CheckStateRole);
        // An empty list removes every remaining line, so undoing this has to build the rows up
        // from nothing.
        tape.setTapeRows({}, QStringLiteral("空"));
        // Walking the whole stack back and then forward again makes each command emit its row
        // signals in both directions under the testers.
        while (undo.canUndo())
            undo.undo();
        while (undo.canRedo())
            undo.redo();
        fares.setZeroMode(3);
        fares.resetRows({});
    }

    // The zero mode decides how 0 and -1 look in a fare window: mode 0 blanks 0 but prints -1,
    // mode 1 prints 0, mode 2 blanks 0 and prints -1 as 0, and mode 3 also prints -1 as 0.
    void fareWindowsShowAsThePanel_data()
    {
        QTest::addColumn<int>("zeroMode");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0 blank") << 0 << 0 << QString();
        QTest::newRow("-1 kept") << 0 << -1 << QStringLiteral("-1");
        QTest::newRow("fare") << 0 << 170 << QStringLiteral("170");
        QTest::newRow("mode 1 zero") << 1 << 0 << QStringLiteral("0");
        QTest::newRow("mode 2 -1 as 0") << 2 << -1 << QStringLiteral("0");
        QTest::newRow("mode 2 zero blank") << 2 << 0 << QString();
        QTest::newRow("mode 3 -1 as 0") << 3 << -1 << QStringLiteral("0");
    }
    void fareWindowsShowAsThePanel()
    {
        QFETCH(int, zeroMode);
        QFETCH(int, value);
        QFETCH(QString, shown);
        QUndoStack undo;
        FareModel model(undo);
        std::vector<RouteRow> rows = stops(1);
        // The same value goes into a fare window, Col 1, and a column past the windows, Col 17, so
        // one case shows that the zero mode touches only the former.
        rows[0].fare.setCol(1, qint16(value));
        rows[0].fare.setCol(17, qint16(value));
        model.resetRows(rows);
        model.setZeroMode(qint16(zeroMode));
        QCOMPARE(model.data(model.index(0, farecolumns::ofCol(1))).toString(), shown);
        // The edit role gives the stored number whatever is displayed. With mode 2 and -1 the cell
        // shows "0", yet an editor opens on -1.
        QCOMPARE(model.data(model.index(0, farecolumns::ofCol(1)), Qt::EditRole).toInt(), value);
        // Columns past the fare windows are plain numbers.
        QCOMPARE(model.data(model.index(0, farecolumns::ofCol(17))).toInt(), value);
    }

    // A fare cell is grey while its column number exceeds the highest ticket issued at that stop
    // or above. With tickets 1, 2, 3, row 0 greys from Col 2 on and row 1 from Col 3 on.
    void cellsOfTicketsNotIssuedAreGreyed()
    {
        QUndoStack undo;
        FareModel model(undo);
        model.resetRows(stops(3));
        // Any valid background counts as grey here; the colour itself is not compared.
        const auto greyed = [&](int row, int c) {
            return model.data(model.index(row, farecolumns::ofCol(c)), Qt::BackgroundRole)
                .isValid();
        };
        QVERIFY(!greyed(0, 1));
        QVERIFY(greyed(0, 2));
        QVERIFY(!greyed(1, 2));
        QVERIFY(greyed(1, 3));
        QVERIFY(!model.data(model.index(0, farecolumns::ofCol(17)), Qt::BackgroundRole).isValid());
        // Three tickets issued at the first stop ungrey the cells below it too.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(model.index(0, farecolumns::ticket), 3));
        QVERIFY(!greyed(0, 3));
        QVERIFY(!greyed(1, 3));
        QVERIFY(!changed.isEmpty());
        // A ticket edit in row 0 can change the shading of the rows beneath, so dataChanged has to
        // reach the last row, index 2, or views would keep stale cells there.
        QVERIFY(changed.last().at(1).toModelIndex().row() == 2);
        undo.undo();
        QVERIFY(greyed(1, 3));
    }

    // A name with a character the code page lacks is accepted and marked, not refused.
    // badCharacter names the offending character and gives an empty string for a name that can be
    // written.
    void nameCodePageLacksIsMarked()
    {
        QUndoStack undo;
        FareModel model(undo);
        model.resetRows(stops(2));
        QVERIFY(model.setData(model.index(1, 0), QStringLiteral("港¥橋")));
        QVERIFY(model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
        QVERIFY(model.data(model.index(1, 0), Qt::ToolTipRole).toString().contains(u"U+00A5"));
        QCOMPARE(model.badCharacter(1), QStringLiteral("¥"));
        QCOMPARE(model.badCharacter(0), QString());
        undo.undo();
        QCOMPARE(model.badCharacter(1), QString());
    }

    // 40000 lies above the 16-bit maximum of 32767 and -32769 is one below the minimum. Text that
    // isn't a number and an empty string are refused too, so clearing a cell does not store 0.
    void refusesNumbersOutsideSixteenBits_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("too large") << QVariant(40000);
        QTest::newRow("too small") << QVariant(-32769);
        QTest::newRow("words") << QVariant(QStringLiteral("百円"));
        QTest::newRow("empty") << QVariant(QString());
    }
    void refusesNumbersOutsideSixteenBits()
    {
        QFETCH(QVariant, value);
        QUndoStack undo;
        FareModel model(undo);
        model.resetRows(stops(2));
        QSignalSpy rejected(&model, &FareModel::inputRejected);
        QVERIFY(!model.setData(model.index(1, farecolumns::ofCol(3)), value));
        QVERIFY(!model.setData(model.index(1, farecolumns::ticket), value));
        // Each refusal emits its own signal, and the undo stack stays empty because nothing was
        // changed.
        QCOMPARE(rejected.count(), 2);
        QCOMPARE(undo.count(), 0);
        QCOMPARE(model.rows()[1].fare.col(3), qint16(13));
    }

    void refusesFaresBelowNoFare_data()
    {
        QTest::addColumn<int>("value");
        QTest::newRow("-2") << -2;
        QTest::newRow("-5") << -5;
        QTest::newRow("-32768") << -32768;
    }
    // Fare windows have a tighter lower limit than the 16-bit range: -1 is the lowest value that
    // can be typed. The stored 13, from 10 × 1 + 3, must survive the refusal.
    void refusesFaresBelowNoFare()
    {
        QFETCH(int, value);
        QUndoStack undo;
        FareModel model(undo);
        model.resetRows(stops(2));
        QSignalSpy rejected(&model, &FareModel::inputRejected);
        QVERIFY(!model.setData(model.index(1, farecolumns::ofCol(3)), value));
        QCOMPARE(rejected.count(), 1);
        QVERIFY(rejected.at(0).at(0).toString().contains(QStringLiteral("運賃の範囲")));
        QCOMPARE(model.rows()[1].fare.col(3), qint16(13));
        // -1 is no fare; a ticket number and the columns past the windows
        // take any 16-bit value.
        QVERIFY(model.setData(model.index(1, farecolumns::ofCol(3)), -1));
        QVERIFY(model.setData(model.index(1, farecolumns::ticket), value));
        QVERIFY(model.setData(model.index(1, farecolumns::ofCol(17)), value));
    }

    // The limit on typed fares does not apply to loaded rows: resetRows keeps -15157 as it is, and
    // the model marks the cell while the save check reports it as a warning.
    void marksFaresBelowNoFareFromAFile()
    {
        std::vector<RouteRow> rows = stops(2);
        rows[1].fare.setCol(2, -15157);
        QUndoStack undo;
        FareModel model(undo);
        model.resetRows(rows);
        // Row 1 issues ticket 2, so Col 2 is not grey there for lack of a ticket; the background
        // can only come from the bad value.
        const QModelIndex bad = model.index(1, farecolumns::ofCol(2));
        QVERIFY(bad.data(Qt::BackgroundRole).isValid());
        QVERIFY(bad.data(Qt::ToolTipRole).toString().contains(QStringLiteral("-15157")));
        QVERIFY(!model.index(1, farecolumns::ofCol(1)).data(Qt::BackgroundRole).isValid());
        const savechecks::Findings found = savechecks::checkRoute(rows);
        QCOMPARE(found.warnings.size(), 1);
        QVERIFY(found.warnings.first().contains(QStringLiteral("運賃2 の値 -15157")));
    }

    // Each case is an edit that must change something and push exactly one undo step on four stops
    // and three announcements.
    void undoAndRedoEachCommand_data()
    {
        QTest::addColumn<Edit>("edit");
        QTest::newRow("name") << Edit(
            [](FareModel& f, TapeModel&) { f.setData(f.index(0, 0), QStringLiteral("駅前")); });
        // The spaces around the number must not stop it from being read; the cell held 22 before.
        QTest::newRow("fare") << Edit([](FareModel& f, TapeModel&) {
            f.setData(f.index(2, farecolumns::ofCol(2)), QStringLiteral(" 250 "));
        });
        QTest::newRow("ticket") << Edit(
            [](FareModel& f, TapeModel&) { f.setData(f.index(1, farecolumns::ticket), 9); });
        // The fill tools work on a copy of the fare rows, and setFareRows puts the whole copy back
        // as a single step.
        QTest::newRow("uniform") << Edit([](FareModel& f, TapeModel&) {
            std::vector<FareRow> rows = f.fareRows();
            filltools::uniformFare(rows, 200);
            f.setFareRows(0, rows, QStringLiteral("均一運賃"));
        });
        QTest::newRow("sections") << Edit([](FareModel& f, TapeModel&) {
            std::vector<FareRow> rows = f.fareRows();
            filltools::sectionFares(rows, {100, 120});
            f.setFareRows(0, rows, QStringLiteral("区間制"));
        });
        QTest::newRow("numbering") << Edit([](FareModel& f, TapeModel&) {
            std::vector<FareRow> rows = f.fareRows();
            filltools::numberTickets(rows, 5);
            f.setFareRows(0, rows, QStringLiteral("整理券番号"));
        });
        // Three blank rows are written from index 3, the last of the four stops, so two of them
        // fall past the end. Undo must restore the original four rows exactly.
        QTest::newRow("rows past the end") << Edit([](FareModel& f, TapeModel&) {
            f.setFareRows(3, std::vector<FareRow>(3), QStringLiteral("貼り付け"));
        });
        QTest::newRow("insert") << Edit([](FareModel& f, TapeModel&) { f.insertStops(1, 2); });
        QTest::newRow("remove") << Edit([](FareModel& f, TapeModel&) { f.removeStops(0, 2); });
        // Rows 2 and 3 go up one place together, giving the order 0, 2, 3, 1.
        QTest::newRow("move up") << Edit([](FareModel& f, TapeModel&) { f.moveStops(2, 2, -1); });
        QTest::newRow("move down") << Edit([](FareModel& f, TapeModel&) { f.moveStops(0, 2, 1); });
        QTest::newRow("tape text") << Edit([](FareModel&, TapeModel& t) {
            t.setData(t.index(1, TapeModel::Text), QStringLiteral("次は、駅です。"));
        });
        QTest::newRow("tape step") << Edit([](FareModel&, TapeModel& t) {
            t.setData(t.index(1, TapeModel::Step), Qt::Unchecked, Qt::CheckStateRole);
        });
        QTest::newRow("tape sound")
            << Edit([](FareModel&, TapeModel& t) { t.setData(t.index(1, TapeModel::Sound), 3); });
        QTest::newRow("tape rows") << Edit([](FareModel&, TapeModel& t) {
            t.setTapeRows({{QStringLiteral("一"), 1, 1}}, QStringLiteral("放送文を作成"));
        });
        QTest::newRow("tape insert")
            << Edit([](FareModel&, TapeModel& t) { t.insertTapeRows(0, 1); });
        QTest::newRow("tape remove")
            << Edit([](FareModel&, TapeModel& t) { t.removeTapeRows(1, 2); });
        QTest::newRow("tape move")
            << Edit([](FareModel&, TapeModel& t) { t.moveTapeRows(1, 1, -1); });
    }
    void undoAndRedoEachCommand()
    {
        QFETCH(Edit, edit);
        QUndoStack undo;
        FareModel fares(undo);
        TapeModel tape(undo);
        fares.resetRows(stops(4));
        tape.resetRows(announcements(3));
        // Plain auto makes copies of the rows. References into the models would follow the edit
        // and leave nothing to compare with.
        const auto faresBefore = fares.rows();
        const auto tapeBefore = tape.rows();
        edit(fares, tape);
        QCOMPARE(undo.count(), 1);
        const auto faresAfter = fares.rows();
        const auto tapeAfter = tape.rows();
        // Without this check an edit that did nothing would pass the undo comparisons below.
        QVERIFY(faresAfter != faresBefore || tapeAfter != tapeBefore);
        undo.undo();
        QVERIFY(fares.rows() == faresBefore);
        QVERIFY(tape.rows() == tapeBefore);
        undo.redo();
        QVERIFY(fares.rows() == faresAfter);
        QVERIFY(tape.rows() == tapeAfter);
    }

    // A name's original bytes survive a fare edit, travel with the row when it moves, are dropped
    // when the name changes and come back on undo.
    void editsKeepReadBytesOnlyOfUnchangedNames()
    {
        QUndoStack undo;
        FareModel model(undo);
        model.resetRows(stops(2));
        model.setData(model.index(0, farecolumns::ofCol(1)), 5);
        QVERIFY(model.rows()[0].nameBytes.has_value());
        // The stop with the read bytes is now at index 1, which is why the checks below look
        // there.
        model.moveStops(0, 1, 1);
        QVERIFY(model.rows()[1].nameBytes.has_value());
        model.setData(model.index(1, 0), QStringLiteral("改名"));
        QVERIFY(!model.rows()[1].nameBytes.has_value());
        undo.undo();
        QVERIFY(model.rows()[1].nameBytes.has_value());
        // Setting the same value is no change and no step.
        const int steps = undo.count();
        model.setData(model.index(1, farecolumns::ofCol(2)), model.rows()[1].fare.col(2));
        QCOMPARE(undo.count(), steps);
    }

    // A new stop gets an empty name and copies the ticket number and fares of the stop above it,
    // here ticket 2 from row 1. The former row 2 moves down to row 3.
    void insertedStopChangesNoTicketOrFare()
    {
        QUndoStack undo;
        FareModel model(undo);
        model.resetRows(stops(3));
        model.insertStops(2, 1);
        const FareRow& made = model.rows()[2].fare;
        QCOMPARE(made.Chimei, QString());
        QCOMPARE(made.SeiriNum, qint16(2));
        QCOMPARE(made.Col, model.rows()[1].fare.Col);
        QCOMPARE(model.rows()[3].fare.Chimei, QStringLiteral("停3"));
    }

    // Covers what is particular to the announcement columns: the step is a check box, the reading
    // cannot be edited, and the sound refuses 4 and text.
    void tapeColumns()
    {
        QUndoStack undo;
        TapeModel model(undo);
        model.resetRows(announcements(2));
        QCOMPARE(model.data(model.index(0, TapeModel::Step), Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        QVERIFY(model.flags(model.index(0, TapeModel::Step)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(0, TapeModel::Reading)) & Qt::ItemIsEditable));
        QSignalSpy rejected(&model, &TapeModel::inputRejected);
        QVERIFY(!model.setData(model.index(0, TapeModel::Sound), 4));
        QVERIFY(!model.setData(model.index(0, TapeModel::Sound), QStringLiteral("a")));
        QCOMPARE(rejected.count(), 2);
        QVERIFY(model.setData(model.index(0, TapeModel::Sound), 0));
        QCOMPARE(model.rows()[0].tape.SndFlag, qint16(0));
        // Changing a field drops the raw bytes of that line only; its neighbour keeps them.
        QVERIFY(!model.rows()[0].lineBytes.has_value());
        QVERIFY(model.rows()[1].lineBytes.has_value());

        // With no reader set, the reading column gives an invalid QVariant, not an empty string.
        QCOMPARE(model.data(model.index(0, TapeModel::Reading)), QVariant());
        int calls = 0;
        model.setReader([&calls](const QString& text) {
            ++calls;
            return QStringLiteral("ヨミ:") + text;
        });
        QCOMPARE(model.data(model.index(1, TapeModel::Reading)).toString(),
                 QStringLiteral("ヨミ:放送2"));
        // The second look at the same cell must come from a stored reading, so the count stays at
        // 1. It would also be higher if setReader converted every line at once.
        model.data(model.index(1, TapeModel::Reading));
        QCOMPARE(calls, 1);
    }
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc output is included below
// because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(FareModelTest)
#include "faremodel_test.moc"
