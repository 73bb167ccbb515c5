/*
 * Runs one Application and sends it key presses through its control panel and its display panel,
 * checking that a key has the effect of the control it stands for. press delivers a key, signal
 * spies count the clicks it causes, and DataPos, GetTapePos and fare show what came of them. The
 * test functions run in the order they are declared and share m_app, so each starts from the
 * route, tape and check box state left by the ones before; moving one, or running it alone,
 * changes the values it meets.
 */
#include <app/application.h>
#include <app/frmctl.h>
#include <control/digitlist.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <reslib/cp932.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <widgets/segmentdigits.h>

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The operator's keys, sent to whichever window is active, against the
// controls they stand for. One run of the program for the whole case, as an
// operator would have it: a route set by key, then each key in turn.
class KeyboardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void resetKeySetsTheRouteOfTheFrontFrame();
    void stepKeysInEitherWindow_data();
    void stepKeysInEitherWindow();
    void tapeKeysAndEscWhileSpeaking();
    void displayClearPressAndReleaseDisablesTheOtherKeys();
    void lateNightKey();
    void backlightKeys_data();
    void backlightKeys();
    void nothingWhileTheWindowWaits();
    void focusedControlsKeepTheirKeys();
    void toolTipsNameTheKeys_data();
    void toolTipsNameTheKeys();
    void keypadFrameResetByKey();

private:
    frmCtl& ctl() { return m_app->controlPanel(); }
    Form1& panel() { return m_app->displayPanel(); }
    // The last fare window, which every section shows.
    DigitValue fare() { return panel().Degit[16]->Value(); }
    // Makes `window` the active one and sends it the key.
    void press(QWidget* window, QKeyCombination key);

    // Declared before m_app so that the folder outlives the program working in it.
    QTemporaryDir m_dir;
    std::unique_ptr<Application> m_app;
};

void KeyboardTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Installed before the program starts, with an engine that has no output, so the test needs no
    // sound device.
    sound::installCommandSink(
        std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None));
    m_app = std::make_unique<Application>(m_dir.path());
    m_app->start();
    m_app->options().page0.Text2[0]->setText(m_dir.path());
    m_app->options().page0.Text2[1]->setText(m_dir.path());
    m_app->options().Command4->click();
    std::vector<FareRow> rows(6);
    for (int r = 0; r < 6; ++r) {
        rows[size_t(r)].Chimei = QStringLiteral("港%1").arg(r + 1);
        // A row has the same fare in its 16 columns, from 200 in row 0 to 250 in row 5. The fare
        // on display therefore tells the row: 220 is row 2.
        for (int i = 1; i <= 16; ++i)
            rows[size_t(r)].setCol(i, qint16(200 + 10 * r));
    }
    QVERIFY(Hy3File::writeFile(m_dir.filePath(QStringLiteral("0.hy3")), rows).ok());
    QFile tape(m_dir.filePath(QStringLiteral("0tp.csv")));
    QVERIFY(tape.open(QIODevice::WriteOnly));
    // Three announcements in the code page of the tape files. The zeros that end each row leave
    // the fares where they are, which the tape case relies on.
    tape.write(cp932::encodeLossy(
        QStringLiteral("次は、港2です,0,0\r\n次は、港3です,0,0\r\n次は、港4です,0,0\r\n")));
    tape.close();
    // The voice becomes available some time after the start, so it is waited for; the tape keys
    // are tested with it.
    QTRY_VERIFY_WITH_TIMEOUT(ctl().VoiceAvailable, 20000);

    // Before any route set the stepping keys do nothing, like their buttons.
    QVERIFY(!ctl().Command2[1]->isEnabled());
    press(&ctl(), Qt::Key_PageDown);
    QCOMPARE(ctl().data().DataCount(), qint16(0));
    QCOMPARE(ctl().data().DataPos(), qint16(0));
}

void KeyboardTest::cleanupTestCase()
{
    // Undoes initTestCase in reverse: the program goes first, while its sink is still installed.
    m_app.reset();
    sound::installCommandSink(nullptr);
}

// A failed QVERIFY in here leaves only this helper; the calling test goes on to its own checks,
// though it is already marked as failed.
void KeyboardTest::press(QWidget* window, QKeyCombination key)
{
    window->activateWindow();
    // Activation is asynchronous. Without the wait the key could be sent while the other window is
    // still the active one.
    QVERIFY(QTest::qWaitForWindowActive(window));
    // The key goes to the focused control, as from a real keyboard. The focus can be nowhere, or
    // still in the other window, and then the window itself gets the key.
    QWidget* target = QApplication::focusWidget() && QApplication::focusWidget()->window() == window
                          ? QApplication::focusWidget()
                          : window;
    QTest::keyClick(target, key.key(), key.keyboardModifiers());
}

void KeyboardTest::resetKeySetsTheRouteOfTheFrontFrame()
{
    // Section 3, entered in the lists.
    ctl().List3[2]->setCurrentRow(3);
    // The spy shows that the key goes through the button's own click and not along a second path
    // to the same result.
    QSignalSpy resets(ctl().Command1[0], &QPushButton::clicked);
    press(&panel(), Qt::CTRL | Qt::Key_R);
    QCOMPARE(resets.size(), 1);
    QCOMPARE(ctl().data().DataCount(), qint16(6));
    // Sections count from 1 and DataPos from 0, so section 3 is position 2, with a fare of 200 +
    // 10 × 2 = 220.
    QCOMPARE(ctl().data().DataPos(), qint16(2));
    QCOMPARE(fare(), DigitValue(220));
    QVERIFY(ctl().cmdTapeNext->isEnabled());
}

// The rows form a chain from the position 2 set by the reset: 3, 4, 3 and back to 2. Leaving one
// out shifts the positions after it.
void KeyboardTest::stepKeysInEitherWindow_data()
{
    QTest::addColumn<bool>("onDisplayPanel");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("pos");
    QTest::newRow("control panel: Page Down") << false << QKeyCombination(Qt::Key_PageDown) << 3;
    QTest::newRow("display panel: Page Down") << true << QKeyCombination(Qt::Key_PageDown) << 4;
    QTest::newRow("display panel: Page Up") << true << QKeyCombination(Qt::Key_PageUp) << 3;
    QTest::newRow("control panel: Page Up") << false << QKeyCombination(Qt::Key_PageUp) << 2;
}

void KeyboardTest::stepKeysInEitherWindow()
{
    QFETCH(bool, onDisplayPanel);
    QFETCH(QKeyCombination, key);
    QFETCH(int, pos);
    // Command2[1] steps forward and Command2[0] back.
    QPushButton* button = ctl().Command2[key.key() == Qt::Key_PageDown ? 1 : 0];
    QSignalSpy clicks(button, &QPushButton::clicked);
    press(onDisplayPanel ? static_cast<QWidget*>(&panel()) : &ctl(), key);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(ctl().data().DataPos(), qint16(pos));
    // The fare has to follow the position: at 4 it is 240.
    QCOMPARE(fare(), DigitValue(200 + 10 * pos));
}

void KeyboardTest::tapeKeysAndEscWhileSpeaking()
{
    QSignalSpy stops(ctl().cmdTapeStop, &QPushButton::clicked);
    // Nothing is spoken yet: Esc leaves ■ alone.
    press(&ctl(), Qt::Key_Escape);
    QCOMPARE(stops.size(), 0);

    // The two presses come from different windows and move the same tape, to 1 and then to 2.
    press(&panel(), Qt::CTRL | Qt::Key_PageDown);
    QCOMPARE(ctl().tape().GetTapePos(), 1);
    press(&ctl(), Qt::CTRL | Qt::Key_PageDown);
    QCOMPARE(ctl().tape().GetTapePos(), 2);
    QCOMPARE(ctl().tape().status(), 1);
    // With status 1 the tape is speaking, so now Esc clicks the stop button and the status returns
    // to 0.
    press(&panel(), Qt::Key_Escape);
    QCOMPARE(stops.size(), 1);
    QCOMPARE(ctl().tape().status(), 0);

    // Stopping kept the tape's place: one step back from 2 gives 1, and the speaking starts again.
    press(&ctl(), Qt::CTRL | Qt::Key_PageUp);
    QCOMPARE(ctl().tape().GetTapePos(), 1);
    QCOMPARE(ctl().tape().status(), 1);
    press(&ctl(), Qt::Key_Escape);
    QCOMPARE(stops.size(), 2);
    // The tape steps the fares only where a row's flag says so.
    QCOMPARE(ctl().data().DataPos(), qint16(2));
}

void KeyboardTest::displayClearPressAndReleaseDisablesTheOtherKeys()
{
    // Check1 stays down after this press, and the fare is blank until the same key releases it
    // near the end.
    press(&panel(), Qt::CTRL | Qt::Key_D);
    QVERIFY(ctl().Check1->isChecked());
    QCOMPARE(fare(), DigitValue(QString()));

    QSignalSpy steps(ctl().Command2[1], &QPushButton::clicked);
    QSignalSpy tape(ctl().cmdTapeNext, &QPushButton::clicked);
    QSignalSpy resets(ctl().Command1[0], &QPushButton::clicked);
    QSignalSpy lateNight(ctl().Check2, &QCheckBox::clicked);
    // The keys are tried in both windows while the display is cleared. Page Down is wrapped by
    // hand because the members of the list must share one type, and Ctrl with a key is already a
    // QKeyCombination.
    for (QKeyCombination key : {QKeyCombination(Qt::Key_PageDown), Qt::CTRL | Qt::Key_PageDown,
                                Qt::CTRL | Qt::Key_R, Qt::CTRL | Qt::Key_L}) {
        press(&ctl(), key);
        press(&panel(), key);
    }
    QCOMPARE(steps.size(), 0);
    QCOMPARE(tape.size(), 0);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(lateNight.size(), 0);
    // Positions 2 and 1 are those left by the step and tape cases; no press in the loop may have
    // moved them.
    QCOMPARE(ctl().data().DataPos(), qint16(2));
    QCOMPARE(ctl().tape().GetTapePos(), 1);
    QVERIFY(!ctl().Check2->isChecked());

    press(&ctl(), Qt::CTRL | Qt::Key_D);
    QVERIFY(!ctl().Check1->isChecked());
    QVERIFY(ctl().Command2[1]->isEnabled());
    // Released, the display shows the fare of position 2 again without a new reset.
    QCOMPARE(fare(), DigitValue(220));
}

void KeyboardTest::lateNightKey()
{
    press(&panel(), Qt::CTRL | Qt::Key_L);
    QVERIFY(ctl().Check2->isChecked());
    // The next drawing doubles the fares, as after a click.
    press(&panel(), Qt::Key_PageDown);
    // Page Down leads to position 3, whose 230 is doubled to 460.
    QCOMPARE(fare(), DigitValue(2 * 230));
    press(&ctl(), Qt::CTRL | Qt::Key_L);
    QVERIFY(!ctl().Check2->isChecked());
    // The step back both draws the fares anew at the single rate and returns to position 2 for the
    // cases that follow.
    press(&ctl(), Qt::Key_PageUp);
    QCOMPARE(fare(), DigitValue(220));
}

void KeyboardTest::backlightKeys_data()
{
    QTest::addColumn<bool>("onDisplayPanel");
    QTest::addColumn<QKeyCombination>("key");
    QTest::addColumn<int>("state");
    // These rows form a chain too: "F8 again" needs the F8 before it, to press a key whose state
    // is already chosen, and the last row leaves state 0, which the next case expects.
    QTest::newRow("F7 on the display panel") << true << QKeyCombination(Qt::Key_F7) << 1;
    QTest::newRow("F8 on the control panel") << false << QKeyCombination(Qt::Key_F8) << 2;
    QTest::newRow("F8 again") << true << QKeyCombination(Qt::Key_F8) << 2;
    QTest::newRow("F6 on the display panel") << true << QKeyCombination(Qt::Key_F6) << 0;
}

void KeyboardTest::backlightKeys()
{
    QFETCH(bool, onDisplayPanel);
    QFETCH(QKeyCombination, key);
    QFETCH(int, state);
    QSignalSpy clicks(ctl().Option4[size_t(state)], &QPushButton::clicked);
    QSignalSpy chosen(&ctl(), &frmCtl::backlightChosen);
    // Read before the press, which changes the selection.
    const bool wasSelected = ctl().selectedBacklight() == state;
    press(onDisplayPanel ? static_cast<QWidget*>(&panel()) : &ctl(), key);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(ctl().selectedBacklight(), qint16(state));
    // The button is clicked at each press, but backlightChosen comes only with a change: "F8
    // again" gives one click and no signal.
    QCOMPARE(chosen.size(), wasSelected ? 0 : 1);
}

void KeyboardTest::nothingWhileTheWindowWaits()
{
    // As while a fare window's digit settings are open.
    ctl().setEnabled(false);
    QSignalSpy clicks(ctl().Option4[1], &QPushButton::clicked);
    // The keys go to the display panel, which is itself still enabled; the disabled control panel
    // alone has to hold them back.
    press(&panel(), Qt::Key_F7);
    press(&panel(), Qt::Key_PageDown);
    // Enabled again before the checks, as a failing QCOMPARE would return at once and leave the
    // panel disabled for the later cases.
    ctl().setEnabled(true);
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(ctl().selectedBacklight(), qint16(0));
    QCOMPARE(ctl().data().DataPos(), qint16(2));
}

void KeyboardTest::focusedControlsKeepTheirKeys()
{
    DigitList* list = ctl().List2[4];
    ctl().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&ctl()));
    // The focus is set by hand and the keys go straight to the list, since this case is about
    // which control holds the focus.
    list->setFocus();
    list->setCurrentRow(4);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 5);
    QTest::keyClick(list, Qt::Key_Up);
    QCOMPARE(list->currentRow(), 4);
    // Up and Down moved the list's row from 4 to 5 and back, and the route stayed at 2.
    QCOMPARE(ctl().data().DataPos(), qint16(2));
    // A remote's Page Down still steps the bus while a list has the focus.
    QTest::keyClick(list, Qt::Key_PageDown);
    QCOMPARE(ctl().data().DataPos(), qint16(3));
    QCOMPARE(list->currentRow(), 4);
    // Takes the choice out of the list again, so that the row picked for this case does not stay
    // behind.
    list->setCurrentRow(-1);
    list->clearSelection();

    QSignalSpy clicks(ctl().Command2[0], &QPushButton::clicked);
    ctl().Command2[0]->setFocus();
    // Space presses the focused button, here the one that steps back, so the route returns from 3
    // to 2.
    QTest::keyClick(ctl().Command2[0], Qt::Key_Space);
    QCOMPARE(clicks.size(), 1);
    QCOMPARE(ctl().data().DataPos(), qint16(2));
}

// The first column holds object names, such as "Command2(1)" for the button the other cases reach
// as Command2[1].
void KeyboardTest::toolTipsNameTheKeys_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("tip");
    QTest::newRow("データ送り") << "Command2(1)"
                                << "データ送り（Page Down）";
    QTest::newRow("データ戻し") << "Command2(0)"
                                << "データ戻し（Page Up）";
    QTest::newRow("tape 送り") << "cmdTapeNext"
                               << "放送送り（Ctrl+Page Down）";
    QTest::newRow("tape 戻し") << "cmdTapeBack"
                               << "放送戻し（Ctrl+Page Up）";
    QTest::newRow("■") << "cmdTapeStop"
                       << "放送を止める（放送中）（Esc）";
    QTest::newRow("list リセット") << "Command1(0)"
                                   << "リセット（Ctrl+R）";
    // Both reset buttons name the same key, because Ctrl+R works the one in the frame at the
    // front.
    QTest::newRow("keypad リセット") << "Command1(1)"
                                     << "リセット（Ctrl+R）";
    QTest::newRow("表示消去") << "Check1"
                              << "表示消去（押す・戻す）（Ctrl+D）";
    QTest::newRow("深夜料金") << "Check2"
                              << "深夜料金（Ctrl+L）";
    QTest::newRow("OFF") << "Option4(0)"
                         << "バックライト OFF（F6）";
    QTest::newRow("ON1") << "Option4(1)"
                         << "バックライト ON1（F7）";
    QTest::newRow("ON2") << "Option4(2)"
                         << "バックライト ON2（F8）";
}

void KeyboardTest::toolTipsNameTheKeys()
{
    QFETCH(QString, control);
    QFETCH(QString, tip);
    const QWidget* widget = ctl().findChild<QWidget*>(control);
    // findChild gives null for an unknown name, so this stops a misspelt row before the pointer is
    // used.
    QVERIFY(widget);
    QCOMPARE(widget->toolTip(), tip);
}

void KeyboardTest::keypadFrameResetByKey()
{
    // A double click on the list frame brings up the keypad frame, which makes its reset button
    // the one the key stands for.
    QTest::mouseDClick(ctl().Frame1[0], Qt::LeftButton, {}, QPoint(120, 160));
    QVERIFY(ctl().Frame1[1]->isVisible());
    QSignalSpy listReset(ctl().Command1[0], &QPushButton::clicked);
    QSignalSpy keypadReset(ctl().Command1[1], &QPushButton::clicked);
    // The keypad shows no section, so the route starts at its first row.
    press(&ctl(), Qt::CTRL | Qt::Key_R);
    QCOMPARE(listReset.size(), 0);
    QCOMPARE(keypadReset.size(), 1);
    // The route stood at 2 before, so 0 shows that the reset was carried out and not just clicked.
    QCOMPARE(ctl().data().DataPos(), qint16(0));
    QCOMPARE(fare(), DigitValue(200));
}

// The windows are real widgets, so this test needs the full QApplication that QTEST_MAIN sets up.
QTEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
