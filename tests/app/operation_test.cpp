/*
 * Runs the whole application in a temporary folder and works its control panel with simulated
 * clicks and keys, then checks what came out in the panel's data, the fare windows, the stop-name
 * strip, the wide display, message boxes and recorded sound commands. Most tests follow one path:
 * writeRoute() puts a fare file in the folder, showKeypad() applies the options and shows the
 * keypad, pressKeys() enters route and section, Command1[1] loads the file and Command2[1] steps
 * one row on. The application is new for each test, but the folder is shared, so files written by
 * one test are still there for the next.
 */
#include <support/commandlog.h>
#include <support/messageboxanswers.h>

#include <app/application.h>
#include <app/frmctl.h>
#include <control/digitlist.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <reslib/twips.h>
#include <reslib/wincolorqt.h>
#include <sound/commandsink.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/segmentdigits.h>
#include <lcd/lcdwindow.h>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

namespace {

// Rows named 停留所1, 停留所2, ... whose fare in window i of row r is `fare(r, i)`.
std::vector<FareRow> makeRows(int count, const std::function<qint16(int, int)>& fare)
{
    std::vector<FareRow> rows(static_cast<size_t>(count));
    for (int r = 1; r <= count; ++r) {
        // Rows are numbered from 1, as in the stop names, while the vector counts from 0.
        FareRow& row = rows[size_t(r - 1)];
        row.Chimei = QStringLiteral("停留所%1").arg(r);
        row.SeiriNum = qint16(r);
        // Columns 1 to 16 are the fare windows. Column 17 keeps its default here;
        // stepSoundByColumn() fills it itself.
        for (int i = 1; i <= 16; ++i)
            row.setCol(i, fare(r, i));
    }
    return rows;
}

// Gives windows 1 to 10 a different fare in every row, so a wrong row or window shows up as a
// wrong number: row 2, window 3 gives 100 + 20 + 3 = 123. From window 11 on, values repeat those
// of the next row (row 1, window 11 and row 2, window 1 are both 121).
qint16 risingFare(int r, int i)
{
    return qint16(100 + 10 * r + i);
}

} // namespace

class OperationTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before every test function. A QVERIFY that fails here keeps that test from
    // running.
    void init()
    {
        // The list belongs to the test object and outlives each application, so commands of the
        // test before have to be dropped.
        m_commands.clear();
        // The sink goes in before the application is built, so commands sent during start-up are
        // already recorded instead of played.
        sound::installCommandSink(std::make_unique<CommandLog>(&m_commands));
        QVERIFY(m_dir.isValid());
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->start();
        // The route folder takes effect when Command4 closes the options, not when the text is
        // set.
        options().page0.Text2[0]->setText(m_dir.path());
        options().Command4->click();
        // The file stays empty: the tests only need a path that exists, since sound commands are
        // recorded as text.
        QFile soundFile(m_dir.filePath(QStringLiteral("key.wav")));
        QVERIFY(soundFile.open(QIODevice::WriteOnly));
    }

    // Runs after each test, so the old application is gone before init() builds the next one.
    // Assigning over it in init() would have both alive for a moment.
    void cleanup() { m_app.reset(); }

    void listsRoute00012LoadsFile12AndShowsTheRouteAsEntered()
    {
        // The file is 12.hy3 although the lists will spell 00012: leading zeros are not part of
        // the file name.
        writeRoute(QStringLiteral("12"), makeRows(3, risingFare));
        // Sends the route number to a fare window. The combo box counts from 0, so index 15 is
        // window 16, which is checked below.
        options().page2.Check3[2]->setChecked(true);
        options().page2.Combo4[2]->setCurrentIndex(15);
        options().Command4->click();
        // One digit per list, the highest place first.
        const int digits[5] = {0, 0, 0, 1, 2};
        for (int k = 0; k < 5; ++k)
            ctl().List2[size_t(k)]->setCurrentRow(digits[k]);
        QTest::mouseClick(ctl().Command1[0], Qt::LeftButton);

        QCOMPARE(ctl().data().RouteNo(), QStringLiteral("00012"));
        QCOMPARE(ctl().data().DataCount(), qint16(3));
        // Compared as text, not as the number 12, so the leading zeros have to be there as well.
        QCOMPARE(degit(16).Value(), DigitValue(QStringLiteral("00012")));
        // Row 1, window 1: 100 + 10 + 1 = 111.
        QCOMPARE(degit(1).Value(), DigitValue(111));
        QVERIFY(ctl().Command2[0]->isEnabled());
        QVERIFY(ctl().Command2[1]->isEnabled());
        QVERIFY(ctl().Check1->isEnabled());
    }

    void nothingSelectedLoadsFile0AtSection1()
    {
        // With no digit chosen in the lists, the click has to end up at 0.hy3. SectionNo counts
        // from 1 and DataPos from 0, so section 1 is position 0.
        writeRoute(QStringLiteral("0"), makeRows(4, risingFare));
        QTest::mouseClick(ctl().Command1[0], Qt::LeftButton);
        QCOMPARE(ctl().data().DataCount(), qint16(4));
        QCOMPARE(ctl().data().SectionNo(), qint16(1));
        QCOMPARE(ctl().data().DataPos(), qint16(0));
    }

    void keypadEntryAndRefusedDigits()
    {
        showKeypad();
        // Key 10 starts the route and key 11 the section; 0 to 9 are digits. The route takes five
        // digits, so the 3 after 0, 0, 0, 1, 2 is refused, and the section takes three, so the 7
        // after 4, 5, 6 is refused.
        pressKeys({10, 0, 0, 0, 1, 2, 3, 11, 4, 5, 6, 7});
        QCOMPARE(ctl().Label2[0]->text(), QStringLiteral("00012"));
        QCOMPARE(ctl().Label2[2]->text(), QStringLiteral("456"));
        // Every key sounds the reset sound, refused digits and word keys too.
        QCOMPARE(opensOn("S1"), 12);
    }

    void digitsBeforeTheRouteKeyFillTheSection()
    {
        showKeypad();
        // Neither key 10 nor key 11 has been pressed yet, so this checks where digits go at the
        // start.
        pressKeys({1, 2});
        QCOMPARE(ctl().Label2[2]->text(), QStringLiteral("12"));
        QCOMPARE(ctl().Label2[0]->text(), QString());
    }

    void sectionMustBeSmallerThanTheRowCount()
    {
        // With three rows, section 3 is refused and section 2 is the largest one accepted.
        writeRoute(QStringLiteral("7"), makeRows(3, risingFare));
        showKeypad();
        pressKeys({10, 7, 11, 3});
        // Has to exist before the click, because the box opens and is answered inside it.
        MessageBoxAnswers boxes;
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), 1);
        const MessageBoxAnswers::Seen box = boxes.seen[0];
        QCOMPARE(box.text, QStringLiteral("指定した区間はデータの数よりも多いです...\n"
                                          "  解決法：正しい区間を入力して下さい."));
        QCOMPARE(box.title, QStringLiteral("ミナトボードRir4"));
        QCOMPARE(box.icon, QMessageBox::NoIcon);
        // No route has been loaded yet in this test, so stepping must stay off after the refusal.
        QVERIFY(!ctl().Command2[1]->isEnabled());

        // Key 11 starts the section afresh, giving 2 and not 32, while route 7 stays entered.
        // Section 2 is position 1.
        pressKeys({11, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QCOMPARE(ctl().data().DataPos(), qint16(1));
        QVERIFY(ctl().Command2[1]->isEnabled());
    }

    void emptyFileAndMissingFileKeepThePreviousRoute()
    {
        // The long route is loaded first and the short one over it, so that rows left from the
        // long one would be found.
        writeRoute(QStringLiteral("20"), makeRows(20, risingFare));
        writeRoute(QStringLiteral("5"), makeRows(5, risingFare));
        writeRoute(QStringLiteral("8"), {});
        showKeypad();
        pressKeys({10, 2, 0});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        // Key 10 starts the route afresh, so this is route 5 and not 205.
        pressKeys({10, 5});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QCOMPARE(ctl().data().DataCount(), qint16(5));
        // Rows 6 to 20 held fares of route 20 a moment ago. Loading has to reset them, not just
        // lower the row count.
        for (int r = 6; r <= 301; ++r)
            QVERIFY(ctl().data().table().row(r) == FareRow());

        MessageBoxAnswers boxes;
        pressKeys({10, 8});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text,
                 QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります..."));

        // There is no 99.hy3. The text differs from that of the empty file, and `boxes` keeps both
        // answers in order.
        pressKeys({10, 9, 9});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), 2);
        QCOMPARE(boxes.seen[1].text, QStringLiteral("指定した系統のデータがありません..."));

        // Stepping still works on route 5 after both refusals: row 2, window 3 is 100 + 20 + 3 =
        // 123.
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QCOMPARE(ctl().data().DataPos(), qint16(1));
        QCOMPARE(degit(3).Value(), DigitValue(123));
    }

    void stepsStayWithinTheRowsAndSkipWindowsBelowTheSection()
    {
        writeRoute(QStringLiteral("3"), makeRows(7, risingFare));
        showKeypad();
        pressKeys({10, 3, 11, 5});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        // Section 5 is position 4, which is row 5. Windows 1 to 4 lie before the section and show
        // 0; window 5 shows 100 + 50 + 5 = 155.
        QCOMPARE(ctl().data().DataPos(), qint16(4));
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(degit(i).Value(), DigitValue(0));
        QCOMPARE(degit(5).Value(), DigitValue(155));

        // From position 4 the last of the seven rows, position 6, is two steps away, so the third
        // click must change nothing. Row 7, window 5 is 100 + 70 + 5 = 175.
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QCOMPARE(ctl().data().DataPos(), qint16(6));
        QCOMPARE(degit(5).Value(), DigitValue(175));
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(degit(i).Value(), DigitValue(0));

        // Six clicks reach the first row and two more must not go below position 0.
        for (int k = 0; k < 8; ++k)
            QTest::mouseClick(ctl().Command2[0], Qt::LeftButton);
        QCOMPARE(ctl().data().DataPos(), qint16(0));
    }

    void lateNightDoublesOnTheNextStep()
    {
        // Window 2 holds -1 in every row, and row 2 has a fare of its own, so a doubled 210 cannot
        // be mistaken for a doubled 100.
        writeRoute(QStringLiteral("4"), makeRows(3, [](int r, int i) -> qint16 {
                       if (i == 2)
                           return -1;
                       return r == 2 ? 210 : 100;
                   }));
        showKeypad();
        pressKeys({10, 4});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        // Ticking late night does not redraw the row already shown: window 1 stays at 100 until
        // the next step.
        ctl().Check2->setChecked(true);
        QCOMPARE(degit(1).Value(), DigitValue(100));
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        // Row 2 doubles from 210 to 420, while -1 is left as it is and does not become -2.
        QCOMPARE(degit(1).Value(), DigitValue(420));
        QCOMPARE(degit(2).Value(), DigitValue(-1));
    }

    void stepSoundByColumn()
    {
        std::vector<FareRow> rows = makeRows(3, risingFare);
        // The vector counts from 0, so row 2 gets the value 4 and row 3 the value 2 in column 17.
        rows[1].setCol(17, 4);
        rows[2].setCol(17, 2);
        writeRoute(QStringLiteral("6"), rows);
        frmOption::Page4& sounds = options().page4;
        sounds.Option2[1]->setChecked(true);
        // The two options exclude each other, so choosing the second has to release the first.
        QVERIFY(!sounds.Option2[0]->isChecked());
        // Index 16 is column 17, the one filled above.
        sounds.Combo1->setCurrentIndex(16);
        for (int k = 8; k <= 10; ++k)
            sounds.txtSelectSound[size_t(k)]->setText(m_dir.filePath(QStringLiteral("key.wav")));
        options().Command4->click();
        showKeypad();
        pressKeys({10, 6});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);

        // The first step reaches row 2, whose 4 opens no sound on S2. The fare 121 shows that the
        // step itself took place. The second step reaches row 3, whose 2 opens one.
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QCOMPARE(opensOn("S2"), 0);
        QCOMPARE(degit(1).Value(), DigitValue(121));
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QCOMPARE(opensOn("S2"), 1);
    }

    void displayClearBlanksAndRestores()
    {
        writeRoute(QStringLiteral("2"), makeRows(3, risingFare));
        showKeypad();
        pressKeys({10, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);

        QTest::mouseClick(ctl().Check1, Qt::LeftButton);
        QVERIFY(ctl().Check1->isChecked());
        // A blank window holds empty text, which is not the same as the number 0 shown before the
        // section.
        QCOMPARE(degit(1).Value(), DigitValue(QString()));
        QVERIFY(!ctl().Frame1[0]->isEnabled());
        QVERIFY(!ctl().Frame1[1]->isEnabled());
        QVERIFY(!ctl().Command2[1]->isEnabled());
        QVERIFY(!ctl().Check2->isEnabled());

        // The second click brings back the row that was showing, row 2 with 100 + 20 + 1 = 121,
        // without another step.
        QTest::mouseClick(ctl().Check1, Qt::LeftButton);
        QVERIFY(ctl().Frame1[1]->isEnabled());
        QVERIFY(ctl().Command2[1]->isEnabled());
        QCOMPARE(degit(1).Value(), DigitValue(121));
    }

    // The wide display shows the rows the panel shows, with the same fares
    // and the route folder's names and notices, and blanks and comes back
    // with it.
    void theWideDisplayFollowsThePanel()
    {
        // Window 3 is -1 in every row, so a negative fare is compared as well.
        writeRoute(QStringLiteral("2"), makeRows(5, [](int r, int i) -> qint16 {
                       return i == 3 ? qint16(-1) : risingFare(r, i);
                   }));
        // The folder for names and notices is only typed in here; it is applied when showKeypad()
        // clicks Command4.
        options().page0.Text2[1]->setText(m_dir.path());
        QFile names(m_dir.filePath(QStringLiteral("names.csv")));
        QVERIFY(names.open(QIODevice::WriteOnly));
        names.write(QStringLiteral("name,language,text\n停留所2,en,Stop Two\n").toUtf8());
        names.close();
        QFile notices(m_dir.filePath(QStringLiteral("notices.txt")));
        QVERIFY(notices.open(QIODevice::WriteOnly));
        // The file starts with an empty line, which must not become a notice: the check below
        // expects exactly one.
        notices.write(QStringLiteral("\n運休のお知らせ\n").toUtf8());
        notices.close();
        // Run after each change to compare both displays. A QCOMPARE that fails in here leaves
        // only the lambda, so the test goes on, but it still counts as failed.
        const auto sameAsPanel = [this] {
            const lcd::LcdScene& scene = m_app->lcdDisplay().scene();
            QCOMPARE(scene.fares.size(), size_t(5));
            for (int i = 1; i <= 5; ++i) {
                const DigitValue shown = degit(i).Value();
                // The wide display writes a fare of 0 and a blank window alike as empty text;
                // other numbers, -1 included, appear as digits.
                QCOMPARE(scene.fares[size_t(i - 1)].fare, shown.isNumber() && shown.number() != 0
                                                              ? QString::number(shown.number())
                                                              : QString());
            }
            QCOMPARE(scene.turns.front().name, ctl().data().currentRow().Chimei);
            QCOMPARE(scene.notices, QStringList{QStringLiteral("運休のお知らせ")});
        };
        showKeypad();
        pressKeys({10, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        sameAsPanel();
        // Late night takes effect with the step that follows, so the fares are compared once more
        // when doubled.
        ctl().Check2->setChecked(true);
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        sameAsPanel();
        QVERIFY(m_app->lcdDisplay().scene().lateNight);
        // The step went to row 2, the only stop with an English name in names.csv. The last turn
        // carries that name, the first one the Japanese name checked in sameAsPanel().
        QCOMPARE(m_app->lcdDisplay().scene().turns.back().name, QStringLiteral("Stop Two"));

        QTest::mouseClick(ctl().Check1, Qt::LeftButton);
        QVERIFY(m_app->lcdDisplay().scene().isBlank());
        QTest::mouseClick(ctl().Check1, Qt::LeftButton);
        sameAsPanel();
    }

    // Each of the wide display's windows takes its own panel window's zero
    // rule: -1 under rule 2 shows as 0 in window 3 alone.
    void theWideDisplayTakesEachWindowsZeroRule()
    {
        writeRoute(QStringLiteral("2"), makeRows(5, [](int r, int i) -> qint16 {
                       return i == 1 || i == 3 ? qint16(-1) : risingFare(r, i);
                   }));
        // Only window 3 gets the rule. Window 1 holds the same -1 without it, so a rule applied to
        // all windows would show.
        degit(3).setZeroMode(2);
        showKeypad();
        pressKeys({10, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        const lcd::LcdScene& scene = m_app->lcdDisplay().scene();
        QCOMPARE(scene.fares.size(), size_t(5));
        // The list counts from 0: entries 0 and 2 are windows 1 and 3.
        QCOMPARE(scene.fares[0].fare, QStringLiteral("-1"));
        QCOMPARE(scene.fares[2].fare, QStringLiteral("0"));
    }

    // 次は chosen in the options reaches the wide display as the dialog
    // closes, as it reaches the panel, not only at the next step.
    void prefixOptionReachesTheWideDisplayAtOnce()
    {
        writeRoute(QStringLiteral("2"), makeRows(3, risingFare));
        showKeypad();
        pressKeys({10, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QCOMPARE(m_app->lcdDisplay().scene().turns.front().prefix, QString());
        // The click on the panel's Command4 does not return until the options close, so the choice
        // is queued first and runs while they are open. The captured references stay valid because
        // of that.
        QTimer::singleShot(0, [&]() {
            options().page3.Combo6->setCurrentIndex(2);
            QTest::mouseClick(options().Command4, Qt::LeftButton);
        });
        QTest::mouseClick(ctl().Command4, Qt::LeftButton);
        // No step lies between closing the options and this check.
        QCOMPARE(m_app->lcdDisplay().scene().turns.front().prefix, QStringLiteral("次は"));
    }

    void settingsResendTheStopNameEvenWhileCleared()
    {
        writeRoute(QStringLiteral("2"), makeRows(3, risingFare));
        showKeypad();
        pressKeys({10, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QTest::mouseClick(ctl().Check1, Qt::LeftButton);
        QCOMPARE(litDots(), 0);

        bool panelsDisabled = false;
        // Runs while the options are open, the only time both panels are expected to be disabled.
        // The result is kept and checked after the click returns.
        QTimer::singleShot(0, [&]() {
            panelsDisabled = !ctl().isEnabled() && !m_app->displayPanel().isEnabled();
            QTest::mouseClick(options().Command4, Qt::LeftButton);
        });
        QTest::mouseClick(ctl().Command4, Qt::LeftButton);
        QVERIFY(panelsDisabled);
        QVERIFY(!options().isVisible());
        QVERIFY(ctl().isEnabled());
        QVERIFY(m_app->displayPanel().isEnabled());
        // The name is sent again although Check1 is still ticked, so the strip is lit where it had
        // no dots before.
        QVERIFY(litDots() > 0);
        // Fares are not redrawn: the windows stay blank.
        QCOMPARE(degit(1).Value(), DigitValue(QString()));
    }

    void doubleClickSwitchesTheEntryFrame()
    {
        QVERIFY(ctl().Frame1[0]->isVisible());
        // The point has to lie on the frame's bare background; a double-click on one of its labels
        // does not switch.
        QTest::mouseDClick(ctl().Frame1[0], Qt::LeftButton, {}, QPoint(120, 160));
        // EntryMode 0 goes with the keypad, Frame1[1], and 1 with the digit lists, Frame1[0].
        QCOMPARE(ctl().EntryMode, qint16(0));
        QVERIFY(ctl().Frame1[1]->isVisible());
        QVERIFY(!ctl().Frame1[0]->isVisible());
        QTest::mouseDClick(ctl().Frame1[1], Qt::LeftButton, {}, QPoint(5, 160));
        QCOMPARE(ctl().EntryMode, qint16(1));
        QVERIFY(ctl().Frame1[0]->isVisible());
    }

    void aStepHandledInsideAStepLeavesTheNewestStopName()
    {
        writeRoute(QStringLiteral("2"), makeRows(4, risingFare));
        showKeypad();
        pressKeys({10, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        // The second step waits in the queue and runs inside the first one's
        // display update.
        QMetaObject::invokeMethod(ctl().Command2[1], "click", Qt::QueuedConnection);
        // This direct click goes to row 2 and the queued one to row 3. If the outer step finished
        // with its own row, the older name 停留所2 would be left on the strip.
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QCOMPARE(ctl().data().DataPos(), qint16(2));
        // Row 3, window 1: 100 + 30 + 1 = 131.
        QCOMPARE(degit(1).Value(), DigitValue(131));
        QCOMPARE(shownName(), QStringLiteral("停留所3"));
    }

    void aClearHandledInsideAStepKeepsTheDisplayBlank()
    {
        writeRoute(QStringLiteral("2"), makeRows(4, risingFare));
        showKeypad();
        pressKeys({10, 2});
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        // Queued, so that the clear arrives while the step below is updating the display. A direct
        // click would be over before the step began.
        QMetaObject::invokeMethod(ctl().Check1, "click", Qt::QueuedConnection);
        QTest::mouseClick(ctl().Command2[1], Qt::LeftButton);
        QVERIFY(ctl().Check1->isChecked());
        // The interrupted step must not go on to draw its name or fares over the cleared display.
        QCOMPARE(litDots(), 0);
        QCOMPARE(degit(1).Value(), DigitValue(QString()));
    }

    void aFolderNamedLikeAFareFileIsNoFareFile()
    {
        // A check for the name alone would find this entry. The folder stays in m_dir for later
        // tests, so no other test can use route 31.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("31.hy3")));
        showKeypad();
        pressKeys({10, 3, 1});
        MessageBoxAnswers boxes;
        QTest::mouseClick(ctl().Command1[1], Qt::LeftButton);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].text, QStringLiteral("指定した系統のデータがありません..."));
    }

    void labelsAndChosenDigitsStayPut()
    {
        // A double-click on a label of the frame is not one on its background.
        QTest::mouseDClick(ctl().Label5, Qt::LeftButton);
        QVERIFY(ctl().Frame1[0]->isVisible());
        // Ctrl+click cannot unchoose a digit.
        DigitList* list = ctl().List2[4];
        // Ctrl+click on a selected item normally deselects it in Qt's toggling lists, so the digit
        // is chosen first and the same cell is clicked. The cell's rectangle is in viewport
        // coordinates, hence the click on the viewport.
        list->setCurrentRow(3);
        const QRect cell = list->visualItemRect(list->item(3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        QCOMPARE(list->selectedDigit(), QStringLiteral("3"));
    }

    void theKeyboardReachesTheKeypad()
    {
        // The space key on the focused frame has to do what a double-click on its background does.
        ctl().Frame1[0]->setFocus();
        QTest::keyClick(ctl().Frame1[0], Qt::Key_Space);
        QVERIFY(ctl().Frame1[1]->isVisible());
        QCOMPARE(ctl().EntryMode, qint16(0));
    }

    void closingTheDisplayPanelDoesNotEndTheRun()
    {
        // close() returns false when the window refuses to close.
        QVERIFY(!m_app->displayPanel().close());
        QVERIFY(m_app->displayPanel().isVisible());
    }

    void previewToggleWidensThePanel()
    {
        QTest::mouseClick(ctl().Check4, Qt::LeftButton);
        // The preview adds 594 - 353 = 241 pixels of width. The button's text and tip change with
        // it.
        QCOMPARE(ctl().width(), 594);
        QCOMPARE(ctl().height(), 173);
        QCOMPARE(ctl().Check4->text(), QStringLiteral("<<"));
        QCOMPARE(ctl().Check4->toolTip(), QStringLiteral("整理券プレビューを隠します"));
        QTest::mouseClick(ctl().Check4, Qt::LeftButton);
        QCOMPARE(ctl().width(), 353);
        QCOMPARE(ctl().Check4->text(), QStringLiteral(">>"));
    }

    void previewKeepsTheFrameOnScreen_data()
    {
        // Where the narrow frame lies, from its place in the area's bottom-right corner.
        QTest::addColumn<QPoint>("fromCorner");
        // Opening the preview needs 241 more pixels on the right. A frame 300 pixels from the edge
        // has them; one 50 pixels away has to move 191 to the left, and one in the corner the full
        // 241. The last row starts 40 pixels below the area, so it moves up too.
        QTest::addColumn<bool>("movesLeft");
        QTest::addColumn<bool>("movesUp");
        QTest::newRow("start-up place, bottom-right") << QPoint(0, 0) << true << false;
        QTest::newRow("room for the preview") << QPoint(-300, -100) << false << false;
        QTest::newRow("partly off to the right") << QPoint(-50, -100) << true << false;
        QTest::newRow("partly off below too") << QPoint(0, 40) << true << true;
    }

    void previewKeepsTheFrameOnScreen()
    {
        QFETCH(QPoint, fromCorner);
        QFETCH(bool, movesLeft);
        QFETCH(bool, movesUp);
        frmCtl& panel = ctl();
        const QRect area = panel.screen()->availableGeometry();
        const QSize narrow = panel.frameGeometry().size();
        // QRect::bottomRight() is the last pixel inside, so (1, 1) is added before the size is
        // taken off. With an area from 0 to 999 and a frame 353 wide, the left edge is 1000 - 353
        // = 647 and the frame ends at 999.
        const QPoint start = area.bottomRight() + QPoint(1, 1) -
                             QPoint(narrow.width(), narrow.height()) + fromCorner;
        panel.move(start);
        // Makes sure the window really went there; otherwise the comparisons with `start` below
        // would mean nothing.
        QCOMPARE(panel.frameGeometry().topLeft(), start);

        QTest::mouseClick(panel.Check4, Qt::LeftButton);
        QCOMPARE(panel.width(), 594);
        const QRect frame = panel.frameGeometry();
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())));
        // Left and up only, by just enough.
        QCOMPARE(frame.left() < start.x(), movesLeft);
        QCOMPARE(frame.top() < start.y(), movesUp);
        QVERIFY(frame.left() <= start.x() && frame.top() <= start.y());
        // "Just enough" means that the moved frame touches the edge it had crossed.
        if (movesLeft)
            QCOMPARE(frame.right(), area.right());
        if (movesUp)
            QCOMPARE(frame.bottom(), area.bottom());

        // Closing leaves it where it is; that place is the one kept.
        QTest::mouseClick(panel.Check4, Qt::LeftButton);
        QCOMPARE(panel.width(), 353);
        QCOMPARE(panel.frameGeometry().topLeft(), frame.topLeft());
        // Reads the panel's present place into ctrlDataInfo, which holds it in twips, not pixels.
        panel.GetCtrlDataInfo();
        QCOMPARE(panel.ctrlDataInfo.CtlLeft, twips::fromPixels(frame.left()));
        QCOMPARE(panel.ctrlDataInfo.CtlTop, twips::fromPixels(frame.top()));
    }

    void copyOfABlankPreviewIsWhite()
    {
        // An image left on the clipboard from earlier could otherwise pass for the copy.
        QGuiApplication::clipboard()->clear();
        ctl().MnuHideCopy->trigger();
        const QImage copied = QGuiApplication::clipboard()->image();
        QCOMPARE(copied.size(), QSize(220, 93));
        QCOMPARE(copied.pixelColor(0, 0), QColor(Qt::white));
        // The last pixel of a 220 by 93 image, so the white reaches the far corner.
        QCOMPARE(copied.pixelColor(219, 92), QColor(Qt::white));
    }

    // A readings.csv with one line of bytes that are neither UTF-8 nor code
    // page 932: every route set says which line, and the six others count.
    void badLineOfReadingsIsToldAtEachRouteSet()
    {
        // No digit is chosen in the lists, so Command1[0] loads route 0.
        writeRoute(QStringLiteral("0"), makeRows(4, risingFare));
        options().page0.Text2[1]->setText(m_dir.path());
        // Applied before readings.csv is written, so the file has to be read when the route is
        // set.
        options().Command4->click();
        QFile readings(m_dir.filePath(QStringLiteral("readings.csv")));
        QVERIFY(readings.open(QIODevice::WriteOnly));
        readings.write(QStringLiteral("潮見橋,しおみばし\n岬,みさき\n灯台,とうだい\n").toUtf8() +
                       QByteArray("\x80\x80,\x80\n") +
                       QStringLiteral("港,みなと\n車庫,しゃこ\n本町,ほんちょう\n").toUtf8());
        readings.close();
        // Two rounds over the same file, each with its own answers: the message must come again,
        // not just the first time.
        for (int set = 0; set < 2; ++set) {
            MessageBoxAnswers boxes;
            QTest::mouseClick(ctl().Command1[0], Qt::LeftButton);
            QCOMPARE(boxes.seen.size(), 1);
            QCOMPARE(
                boxes.seen[0].text,
                QStringLiteral(
                    "%1 の 4 行目（ファイルの文字コードで読めない文字があります）は読み方の書式に"
                    "合わないので使いません。")
                    .arg(readings.fileName()));
            QCOMPARE(ctl().tape().readings().size(), qsizetype(6));
        }
        // With the bad line gone the next route set must be silent, which also shows that the file
        // is read anew.
        QVERIFY(readings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        readings.write(QStringLiteral("潮見橋,しおみばし\n").toUtf8());
        readings.close();
        MessageBoxAnswers none;
        QTest::mouseClick(ctl().Command1[0], Qt::LeftButton);
        QVERIFY(none.seen.empty());
    }

    void controlStateRoundTrip()
    {
        ctl().HScroll1[0]->setValue(500);
        ctl().HScroll1[1]->setValue(1000);
        ctl().Check2->setChecked(true);
        ctl().move(40, 60);
        // Copies the state of the controls into ctrlDataInfo; SetCtrlDataInfo() below goes the
        // other way.
        ctl().GetCtrlDataInfo();
        const CtrlDataInfo saved = ctl().ctrlDataInfo;
        QCOMPARE(saved.ScrollSpeed, 500);
        QCOMPARE(saved.ScrollInterval, 1000);
        QCOMPARE(saved.LateNight, qint16(1));

        // Moves the controls away from the saved values, so that they can only be right again if
        // they are restored.
        ctl().HScroll1[0]->setValue(1);
        ctl().Check2->setChecked(false);
        ctl().ctrlDataInfo = saved;
        // Differs from the saved state, to see the entry frame follow the restored value.
        ctl().ctrlDataInfo.EntryMode = 0;
        ctl().SetCtrlDataInfo();
        QCOMPARE(ctl().HScroll1[0]->value(), 500);
        QCOMPARE(ctl().Label1[0]->text(), QStringLiteral("500"));
        QVERIFY(ctl().Check2->isChecked());
        QVERIFY(ctl().Frame1[1]->isVisible());
        ctl().GetCtrlDataInfo();
        // Restoring and reading again must give the same place, or the panel would creep a little
        // at every start.
        QCOMPARE(ctl().ctrlDataInfo.CtlLeft, saved.CtlLeft);
        QCOMPARE(ctl().ctrlDataInfo.CtlTop, saved.CtlTop);
    }

private:
    // These references are good only between init() and cleanup(), while m_app exists.
    frmCtl& ctl() { return m_app->controlPanel(); }
    frmOption& options() { return m_app->options(); }
    // Windows are numbered from 1 and the index is used as it is, without taking 1 off.
    M_DegitEm& degit(int i) { return *m_app->displayPanel().Degit[size_t(i)]; }

    // The stop name as the display reads it out.
    QString shownName() const { return m_app->displayPanel().ChimeiCtl->accessibleDescription(); }

    // Dots of the stop-name strip in the name colour.
    int litDots()
    {
        const ChimeiCtl_C2& chimei = *m_app->displayPanel().ChimeiCtl;
        // In RGB32 every pixel is opaque, as is the value of QColor::rgb(), so the two can be
        // compared directly.
        const QImage strip = chimei.strip().convertToFormat(QImage::Format_RGB32);
        const QRgb ink = toQColor(chimei.ForeColor()).rgb();
        int n = 0;
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x)
                n += strip.pixel(x, y) == ink;
        }
        return n;
    }

    // `n` is the route number without leading zeros. A file of the same name from an earlier test
    // is replaced. A failed QVERIFY leaves only this helper, not the test that called it.
    void writeRoute(const QString& n, const std::vector<FareRow>& rows)
    {
        QVERIFY(Hy3File::writeFile(m_dir.filePath(n + QStringLiteral(".hy3")), rows).ok());
    }

    // Gives the keys a sound, applies the options and brings up the keypad unless it is already
    // showing. The log is cleared last, so that later counts leave out the commands caused by this
    // preparation.
    void showKeypad()
    {
        options().page4.txtSelectSound[1]->setText(m_dir.filePath(QStringLiteral("key.wav")));
        options().Command4->click();
        if (!ctl().Frame1[1]->isVisible())
            QTest::mouseDClick(ctl().Frame1[0], Qt::LeftButton, {}, QPoint(120, 160));
        m_commands.clear();
    }

    // Clicks the keypad buttons by index: 0 to 9 are the digits, 10 the route key and 11 the
    // section key.
    void pressKeys(std::initializer_list<int> keys)
    {
        for (int key : keys)
            QTest::mouseClick(ctl().CommandButton1[size_t(key)], Qt::LeftButton, {},
                              QPoint(15, 13));
    }

    // How many sounds were opened on the alias with `suffix`.
    int opensOn(const char* suffix) const
    {
        int n = 0;
        for (const QByteArray& c : m_commands) {
            // Only "open" commands that end in the alias suffix and "wait" count; other commands
            // for the same alias do not.
            if (c.startsWith("open ") && c.contains(QByteArray(" alias ") + QByteArray()) &&
                c.endsWith(QByteArray(suffix) + " wait"))
                ++n;
        }
        return n;
    }

    // One folder for the whole run. Declared first, it is destroyed last, after the application
    // that works in it.
    QTemporaryDir m_dir;
    QByteArrayList m_commands;
    std::unique_ptr<Application> m_app;
};

// Makes a QApplication, which the widgets need, and runs the test slots.
QTEST_MAIN(OperationTest)
#include "operation_test.moc"
