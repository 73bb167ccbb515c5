/*
 * Runs a whole Application on a temporary settings directory and checks its two windows: place,
 * size, captions, enabled controls, scroll values and the question asked before quitting. init()
 * builds and starts the application and cleanup() destroys it, so what passes from one test to the
 * next is the content of m_settings, not a used window. The tests reach the widgets through
 * displayPanel() and controlPanel() and act on them by clicking, closing or filling ctrlDataInfo.
 * MessageBoxAnswers must exist before the action that asks a question, since it gives the answer
 * and records what the box showed.
 */
#include <support/messageboxanswers.h>

#include <app/application.h>
#include <app/frmctl.h>
#include <panel/form1.h>
#include <widgets/chimeictl_c2.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class StartupTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_settings.isValid());
        m_app = std::make_unique<Application>(m_settings.path());
        m_app->start();
        // Runs the event loop briefly so that events posted during start(), such as showing and
        // laying out the windows, are handled before a test looks at them.
        QTest::qWait(10);
    }
    // Dropping the application here keeps two from existing at once: the assignment in init()
    // would otherwise build the new one before it destroyed the old.
    void cleanup() { m_app.reset(); }

    void displayPanelAtTopLeftWithCutCorners()
    {
        Form1& panel = m_app->displayPanel();
        QCOMPARE(panel.pos(), QPoint(0, 0));
        QCOMPARE(panel.size(), QSize(639, 247));
        QVERIFY(panel.isVisible());
        // The mask is in the panel's own coordinates, so with a size of 639 by 247 the last pixel
        // is (638, 246) and the middle is (319, 123). Since (0, 0) is outside and (6, 0) inside,
        // the cut takes at most six pixels of the top edge.
        const QRegion mask = panel.mask();
        QVERIFY(!mask.contains(QPoint(0, 0)));
        QVERIFY(!mask.contains(QPoint(638, 246)));
        QVERIFY(mask.contains(QPoint(6, 0)));
        QVERIFY(mask.contains(QPoint(319, 123)));
        // The model in the caption is the name the program was started under, so this comparison
        // holds only while the test binary runs as startup_test.
        QCOMPARE(panel.windowTitle(), QStringLiteral("ミナトボード本体 - 型番:startup_test"));
    }

    // Started through a symbolic link named MB-4.0.1, this test program is
    // model MB-4.0.1: its caption, version box and settings file say so,
    // dots and all. The test runs itself again through such a link.
    void aLinkNamesTheModel()
    {
        // The variable tells the two runs apart. It is empty in the outer run, which starts the
        // child, and set in the child, which does the checking; without it each child would start
        // another.
        const QByteArray expected = qgetenv("MINATO_EXPECTED_MODEL");
        if (expected.isEmpty()) {
            QTemporaryDir dir;
            QVERIFY(dir.isValid());
            const QString link = dir.filePath(QStringLiteral("MB-4.0.1"));
            QVERIFY(QFile::link(QCoreApplication::applicationFilePath(), link));
            QProcess child;
            // Begins with the parent's environment because a new QProcessEnvironment is empty, and
            // the child needs the same display and library settings to open its windows.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("MINATO_EXPECTED_MODEL"), QStringLiteral("MB-4.0.1"));
            child.setProcessEnvironment(environment);
            // Lets the child's own test report appear in this run's output, where a failed check
            // can be read; the parent sees no more than the exit code.
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            // The argument is a test function's name, which makes QtTest run that function alone.
            // The other tests would fail under the link, for instance the one that expects
            // startup_test in the caption.
            child.start(link, {QStringLiteral("aLinkNamesTheModel")});
            QVERIFY(child.waitForFinished(60000));
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            // QtTest returns the number of failed tests, so 0 means that the checks below passed
            // in the child.
            QCOMPARE(child.exitCode(), 0);
            return;
        }
        const QString model = QString::fromUtf8(expected);
        QCOMPARE(m_app->displayPanel().windowTitle(),
                 QStringLiteral("ミナトボード本体 - 型番:") + model);
        // The expected end is "/MB-4.0.1.in4". Code that took the last dot for the start of a
        // suffix would give "MB-4.0.in4" and fail here.
        QVERIFY(m_app->settingsPath().endsWith(u'/' + model + QStringLiteral(".in4")));
        QString shown;
        // The click on Command8 opens a modal box and does not return until it closes. The timer
        // is therefore set beforehand: it fires inside the box's event loop, gathers the label
        // texts and closes the box. If no modal widget is found, shown stays empty and the check
        // after the click fails.
        QTimer::singleShot(0, [&shown]() {
            QWidget* box = QApplication::activeModalWidget();
            if (!box)
                return;
            for (const QLabel* label : box->findChildren<QLabel*>())
                shown += label->text();
            box->close();
        });
        QTest::mouseClick(m_app->controlPanel().Command8, Qt::LeftButton);
        // The line break belongs to the expected text so that the model must end there; a longer
        // name such as MB-4.0.10 would not match.
        QVERIFY2(shown.startsWith(QStringLiteral("機種：") + model + u'\n'), qPrintable(shown));
    }

    void controlPanelAtBottomRight()
    {
        frmCtl& ctl = m_app->controlPanel();
        QCOMPARE(ctl.size(), QSize(353, 173));
        QCOMPARE(ctl.windowTitle(), QStringLiteral("集中操作盤"));
        // This is the full screen, not the part a task bar leaves free, and it is compared with
        // the window's outer frame rather than its client area.
        const QRect screen = ctl.screen()->geometry();
        QCOMPARE(ctl.frameGeometry().bottomRight(), screen.bottomRight());
    }

    void stopNameScrollsAsTheBarsShow()
    {
        frmCtl& ctl = m_app->controlPanel();
        ChimeiCtl_C2& name = *m_app->displayPanel().ChimeiCtl;
        QCOMPARE(name.Speed(), qint16(1));
        QCOMPARE(name.ScrollStartWait(), 0);

        // Restored values reach the display even when the bars show them already.
        name.setSpeed(7);
        // These direct calls move the display to 7 and 99 while the bars stay at 1 and 0. A
        // QScrollBar emits no valueChanged when set to the value it has, so restoring 1 and 0 must
        // reach the display by another way than that signal.
        name.setScrollStartWait(99);
        ctl.GetCtrlDataInfo();
        ctl.ctrlDataInfo.ScrollSpeed = 1;
        ctl.ctrlDataInfo.ScrollInterval = 0;
        ctl.SetCtrlDataInfo();
        QCOMPARE(name.Speed(), qint16(1));
        QCOMPARE(name.ScrollStartWait(), 0);

        // Now the values differ from what the bars show, and the check covers both ends: 500
        // arrives in the display and in bar 0, 1000 in the display and in label 1.
        ctl.ctrlDataInfo.ScrollSpeed = 500;
        ctl.ctrlDataInfo.ScrollInterval = 1000;
        ctl.SetCtrlDataInfo();
        QCOMPARE(name.Speed(), qint16(500));
        QCOMPARE(name.ScrollStartWait(), 1000);
        QCOMPARE(ctl.HScroll1[0]->value(), 500);
        QCOMPARE(ctl.Label1[1]->text(), QStringLiteral("1000"));
    }

    void enabledStatesAtStart()
    {
        frmCtl& ctl = m_app->controlPanel();
        // No route has been set at this point, so the buttons that step through data are off, as
        // is Check1.
        QVERIFY(!ctl.Check1->isEnabled());
        QVERIFY(!ctl.Command2[0]->isEnabled());
        QVERIFY(!ctl.Command2[1]->isEnabled());
        // The frame tells whether a voice exists; its buttons wait for data.
        QCOMPARE(ctl.grpM_Tape->isEnabled(), ctl.VoiceAvailable);
        QCOMPARE(ctl.grpM_Tape->title(), ctl.VoiceAvailable ? QStringLiteral("音合使用可")
                                                            : QStringLiteral("音合使用不可"));
        // These four are off with or without a voice, so the loop needs no condition on
        // VoiceAvailable.
        for (QPushButton* b : {ctl.cmdTapeBack, ctl.cmdTapeNext, ctl.cmdTapeStop, ctl.cmdTapeSet})
            QVERIFY(!b->isEnabled());
        QVERIFY(ctl.Frame1[0]->isEnabled());
        QVERIFY(ctl.Command4->isEnabled());
        QVERIFY(ctl.Command8->isEnabled());
        QVERIFY(ctl.Check4->isEnabled());
        QVERIFY(ctl.Option4[0]->isChecked());
        // The bars start at the same 1 and 0 that the display reports for Speed() and
        // ScrollStartWait() at start.
        QCOMPARE(ctl.HScroll1[0]->value(), 1);
        QCOMPARE(ctl.HScroll1[1]->value(), 0);
        QCOMPARE(ctl.Label1[0]->text(), QStringLiteral("1"));
        QCOMPARE(ctl.Label1[1]->text(), QStringLiteral("0"));
        QVERIFY(!ctl.Check2->isChecked());
    }

    void controlGeometry_data()
    {
        // The name is the widget's object name, with the index in brackets for members of an
        // array. The geometry is relative to the control's parent, so rectangles of controls in
        // different frames cannot be compared with each other.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");
        QTest::newRow("Check1") << "Check1" << QRect(142, 5, 85, 25) << "表示消去";
        QTest::newRow("Command2(0)") << "Command2(0)" << QRect(138, 33, 43, 50) << "データ戻し";
        QTest::newRow("Command2(1)") << "Command2(1)" << QRect(182, 33, 46, 50) << "データ送り";
        QTest::newRow("Command4") << "Command4" << QRect(230, 150, 56, 20) << "設定...";
        QTest::newRow("Command8") << "Command8" << QRect(286, 150, 58, 20) << "ﾊﾞｰｼﾞｮﾝ";
        QTest::newRow("Check4") << "Check4" << QRect(329, 3, 22, 20) << ">>";
        QTest::newRow("Option4(1)") << "Option4(1)" << QRect(41, 22, 34, 22) << "ON1";
        QTest::newRow("cmdTapeSet") << "cmdTapeSet" << QRect(44, 62, 38, 20) << "調整";
        QTest::newRow("Command1(0)") << "Command1(0)" << QRect(7, 97, 123, 21) << "リセット";
        QTest::newRow("Command1(1)") << "Command1(1)" << QRect(22, 150, 92, 21) << "リセット";
        QTest::newRow("key 0") << "CommandButton1(0)" << QRect(22, 121, 30, 27) << "0";
        QTest::newRow("key 5") << "CommandButton1(5)" << QRect(54, 65, 30, 26) << "5";
        QTest::newRow("key 9") << "CommandButton1(9)" << QRect(86, 38, 30, 26) << "9";
        QTest::newRow("key 区間") << "CommandButton1(11)" << QRect(86, 121, 30, 26) << "区間";
    }

    void controlGeometry()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);
        // The search goes through all descendants and matches the type as well as the name.
        // Check1, Check4 and Option4(1) must therefore be push buttons too; a QCheckBox of that
        // name would give null.
        auto* button = m_app->controlPanel().findChild<QPushButton*>(name);
        QVERIFY(button);
        QCOMPARE(button->geometry(), geometry);
        // An accessible name takes precedence over the text, so a button that shows its caption in
        // another way can still state it there.
        QCOMPARE(button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
                 caption);
    }

    void keypadKeysHaveRoundedOutlines()
    {
        QPushButton* key = m_app->controlPanel().CommandButton1[7];
        QVERIFY(!key->mask().contains(QPoint(0, 0)));
        // (29, 25) is the last pixel of a 30 by 26 key, the size the table above gives for keys 5
        // and 9.
        QVERIFY(!key->mask().contains(QPoint(29, 25)));
        QVERIFY(key->mask().contains(QPoint(15, 13)));
    }

    void refusingToQuitKeepsBothWindows()
    {
        MessageBoxAnswers boxes({QMessageBox::No});
        // close() comes back only after the question has been answered, so the checks can follow
        // directly.
        m_app->controlPanel().close();
        QCOMPARE(boxes.seen.size(), 1);
        const MessageBoxAnswers::Seen& seen = boxes.seen[0];
        QCOMPARE(seen.title, QStringLiteral("ミナトボードの終了確認"));
        QCOMPARE(seen.text, QStringLiteral("ミナトボードを終了しますか？"));
        QCOMPARE(seen.icon, QMessageBox::Question);
        // The standard buttons speak Japanese.
        QVERIFY(seen.buttonTexts.join(QLatin1Char(' ')).contains(QStringLiteral("はい")));
        // Searching the joined texts leaves the order of the buttons open and allows for a
        // mnemonic such as (&Y) after the word.
        QVERIFY(seen.buttonTexts.join(QLatin1Char(' ')).contains(QStringLiteral("いいえ")));
        QVERIFY(m_app->controlPanel().isVisible());
        QVERIFY(m_app->displayPanel().isVisible());
    }

    void confirmingQuitEndsTheRun()
    {
        MessageBoxAnswers boxes({QMessageBox::Yes});
        // The close waits for the event loop: asking the application to quit before exec() runs
        // would have no effect on it.
        QTimer::singleShot(0, [this]() { m_app->controlPanel().close(); });
        // If the shutdown fails to end the loop, this ends it after five seconds with 1, so the
        // comparison fails instead of the test hanging.
        QTimer::singleShot(5000, []() { QCoreApplication::exit(1); });
        // The confirmed shutdown ends the event loop it runs in.
        QCOMPARE(QCoreApplication::exec(), 0);
        QCOMPARE(boxes.seen.size(), 1);
        QCOMPARE(boxes.seen[0].title, QStringLiteral("ミナトボードの終了確認"));
        QVERIFY(!m_app->controlPanel().isVisible());
        QVERIFY(!m_app->displayPanel().isVisible());
    }

private:
    // Declared before m_app and so destroyed after it: the directory outlasts any application that
    // uses it.
    QTemporaryDir m_settings;
    std::unique_ptr<Application> m_app;
};

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
