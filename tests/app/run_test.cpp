#include <support/commandlog.h>
#include <support/keyboardreach.h>

#include <app/application.h>
#include <app/commandline.h>
#include <app/frmctl.h>
#include <app/runcontroller.h>
#include <fare/hy3file.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <sound/commandsink.h>
#include <lcd/lcdwindow.h>
#include <routefolder/cannedmessages.h>
#include <routefolder/routefilenames.h>
#include <routefolder/rundata.h>
#include <runwindow/runwindow.h>
#include <runwindow/stoplamp.h>

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

// A route run by itself through the program's own windows: the route set,
// the steps on the panel, the stop request's lamp and chime, the doors.
class RunTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // The chimes made by the program go into the cache: this test's own.
        qputenv("XDG_CACHE_HOME", m_dir.filePath(QStringLiteral("cache")).toLocal8Bit());
        m_commands.clear();
        sound::installCommandSink(std::make_unique<CommandLog>(&m_commands));
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->start();
        m_app->options().page0.Text2[0]->setText(m_dir.path());
        m_app->options().page0.Text2[1]->setText(m_dir.path());
        m_app->options().Command4->click();
        // Four stops; a trip a minute from one to the next from 8:00, waiting 20 s at stop 3.
        std::vector<FareRow> rows(4);
        RunData data;
        RunTrip trip{QStringLiteral("T"), {}, {}};
        for (int r = 0; r < 4; ++r) {
            rows[std::size_t(r)].Chimei = QStringLiteral("停留所%1").arg(r + 1);
            rows[std::size_t(r)].SeiriNum = qint16(r + 1);
            data.stops.push_back(
                {rows[std::size_t(r)].Chimei, GeoPoint{42.31 + r * 0.003, 140.97}, {}});
            trip.arrival.push_back(8 * 3600 + 60 * r);
            trip.departure.push_back(8 * 3600 + 60 * r + (r == 2 ? 20 : 0));
        }
        data.trips.push_back(trip);
        QVERIFY(Hy3File::writeFile(m_dir.filePath(QStringLiteral("5.hy3")), rows).ok());
        QFile file(m_dir.filePath(routefilenames::runName(QStringLiteral("5"))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data.write());
    }

    void cleanup() { m_app.reset(); }

    // Each underlined letter of the window leads to its field, and a screen
    // reader names every field, the track's beside its button as well.
    void windowIsReachedByKeys()
    {
        const QStringList faults = unreachableControls(window());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The window open while the operator sets a route lists that route's
    // trips and stops, so that the trip chosen is the one the run takes.
    void windowFollowsTheRouteSet()
    {
        RunWindow& w = window();
        w.show();
        QCOMPARE(w.statusLabel().text(), QStringLiteral("先に系統を設定してください。"));
        QCOMPARE(w.tripBox().count(), 0);
        QVERIFY(ctl().runRouteSet(QStringLiteral("5"), QStringLiteral("1")));
        QCOMPARE(w.statusLabel().text(), QString());
        QCOMPARE(w.tripBox().count(), 1);
        QCOMPARE(w.tripBox().itemText(0), QStringLiteral("08:00 発（T）"));
        // A route without run data: its trips are gone from the list, and it says why.
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("5.hy3")),
                            m_dir.filePath(QStringLiteral("6.hy3"))));
        QVERIFY(ctl().runRouteSet(QStringLiteral("6"), QStringLiteral("1")));
        QCOMPARE(w.tripBox().count(), 0);
        QVERIFY(!w.statusLabel().text().isEmpty());
    }

    // Two trips leaving at the time asked for: the run starts neither and
    // names both, for the user to choose by id.
    void tripsLeavingAtOneTimeAreToldApart()
    {
        RunData data =
            RunData::readFile(m_dir.filePath(routefilenames::runName(QStringLiteral("5"))))
                .data.value();
        RunTrip other = data.trips.front();
        other.id = QStringLiteral("U");
        data.trips.push_back(other);
        QFile file(m_dir.filePath(routefilenames::runName(QStringLiteral("5"))));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(data.write());
        file.close();
        RunRequest request;
        request.route = QStringLiteral("5");
        request.trip = QStringLiteral("8:00");
        const QString error = m_app->startRun(request, {});
        QVERIFY2(error.contains(QStringLiteral("便が 2 つあります")) &&
                     error.contains(QStringLiteral("T、U")),
                 qPrintable(error));
        QVERIFY(!m_app->runController().engine().isRunning());
        request.trip = QStringLiteral("U");
        QCOMPARE(m_app->startRun(request, {}), QString());
    }

    void commandLineRunReachesTheTerminus()
    {
        RunRequest request;
        request.route = QStringLiteral("5");
        request.speed = 60;
        request.start = (8 * 3600 - 1) * 1000;
        bool ended = false;
        QCOMPARE(m_app->startRun(request, [&] { ended = true; }), QString());
        QCOMPARE(ctl().data().DataPos(), qint16(0));
        // A minute between stops at ×60: three steps in about three seconds.
        QTRY_VERIFY_WITH_TIMEOUT(ended, 15000);
        QCOMPARE(ctl().data().DataPos(), qint16(3));
        // Doors at the stop where the timetable waits, and at the terminus.
        QCOMPARE(chimes("dooropen.wav"), 2);
        QCOMPARE(chimes("doorclose.wav"), 1);
        QVERIFY(!m_app->runController().engine().isRunning());
        // Ready for the next run.
        QVERIFY(window().startButton().isEnabled());
    }

    void stopRequestFromTheWindowLightsTheLampsUntilTheDoorsOpen()
    {
        QVERIFY(ctl().runRouteSet(QStringLiteral("5"), QStringLiteral("1")));
        RunWindow& w = window();
        w.show();
        w.modeBox().setCurrentIndex(1); // 時刻表
        w.startEdit().setText(QStringLiteral("7:59:59"));
        w.speedBox().setCurrentIndex(4); // ×60
        QSignalSpy ended(&m_app->runController(), &RunController::runEnded);
        QTest::mouseClick(&w.startButton(), Qt::LeftButton);
        QCOMPARE(w.statusLabel().text(), QString());
        QTest::mouseClick(&w.requestButton(), Qt::LeftButton);
        QVERIFY(lamp(m_app->displayPanel())->isLit());
        QVERIFY(lamp(m_app->lcdDisplay())->isLit());
        QCOMPARE(chimes("request.wav"), 1);
        QCOMPARE(w.requestButton().text(), QStringLiteral("つぎ とまります"));
        // Pressed again while lit: nothing more.
        QTest::mouseClick(&w.requestButton(), Qt::LeftButton);
        QCOMPARE(chimes("request.wav"), 1);
        // Out at the next arrival, where the doors open for it.
        QTRY_VERIFY_WITH_TIMEOUT(!lamp(m_app->displayPanel())->isLit(), 5000);
        QVERIFY(!lamp(m_app->lcdDisplay())->isLit());
        // Stop 2 has no dwell of its own: the doors open for the request alone.
        QCOMPARE(chimes("dooropen.wav"), 1);
        QVERIFY(ended.wait(15000));
    }

    // The wide display shows the trip's times while the timetable runs it,
    // and none once the operator takes over again.
    void wideDisplayShowsTheTripsTimes()
    {
        QVERIFY(ctl().runRouteSet(QStringLiteral("5"), QStringLiteral("1")));
        const auto times = [this] {
            const lcd::LcdScene& scene = m_app->lcdDisplay().scene();
            QStringList all{scene.time};
            for (const lcd::AheadStop& stop : scene.ahead)
                all << stop.time;
            return all.join(u' ');
        };
        QCOMPARE(times(), QStringLiteral("   "));
        RunWindow& w = window();
        w.show();
        w.modeBox().setCurrentIndex(1); // 時刻表
        w.startEdit().setText(QStringLiteral("7:30"));
        QTest::mouseClick(&w.startButton(), Qt::LeftButton);
        QCOMPARE(w.statusLabel().text(), QString());
        QCOMPARE(times(), QStringLiteral("08:00 08:01 08:02 08:03"));
        QPushButton* manual = nullptr;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("手動に戻す"))
                manual = b;
        QVERIFY(manual);
        QTest::mouseClick(manual, Qt::LeftButton);
        QCOMPARE(times(), QStringLiteral("   "));
    }

    // While a timetable run is on, the wide display's clock is the run's:
    // its time of day, a minute a second at ×60, standing while it is
    // paused; the time of day again once the operator takes over.
    void wideDisplaysClockIsTheRuns()
    {
        QVERIFY(ctl().runRouteSet(QStringLiteral("5"), QStringLiteral("1")));
        // Well before the trip, and hours from the machine's time.
        const QTime start(QTime::currentTime().hour() / 6 == 1 ? 2 : 7, 0, 20);
        RunWindow& w = window();
        w.show();
        w.modeBox().setCurrentIndex(1); // 時刻表
        w.startEdit().setText(start.toString(QStringLiteral("H:mm:ss")));
        w.speedBox().setCurrentIndex(4); // ×60
        QTest::mouseClick(&w.startButton(), Qt::LeftButton);
        QCOMPARE(w.statusLabel().text(), QString());
        const auto hhmm = [](const QTime& t) { return t.toString(QStringLiteral("HH:mm")); };
        QCOMPARE(headerTime(), hhmm(start));
        QTRY_COMPARE_WITH_TIMEOUT(headerTime(), hhmm(start.addSecs(60)), 2000);
        button(QStringLiteral("一時停止"))->click();
        const QString paused = headerTime();
        QTest::qWait(1200);
        QCOMPARE(headerTime(), paused);
        button(QStringLiteral("手動に戻す"))->click();
        const QString shown = headerTime();
        QVERIFY2(shown == hhmm(QTime::currentTime().addSecs(-1)) ||
                     shown == hhmm(QTime::currentTime()),
                 qPrintable(shown));
    }

    void withoutRunDataTheWindowSaysWhy()
    {
        QFile::remove(m_dir.filePath(routefilenames::runName(QStringLiteral("5"))));
        QVERIFY(ctl().runRouteSet(QStringLiteral("5"), QStringLiteral("1")));
        RunWindow& w = window();
        w.modeBox().setCurrentIndex(1);
        QTest::mouseClick(&w.startButton(), Qt::LeftButton);
        QVERIFY2(w.statusLabel().text().contains(QStringLiteral("5run.csv がありません")),
                 qPrintable(w.statusLabel().text()));
        QVERIFY(!m_app->runController().engine().isRunning());
    }

    void doorKeysWorkWithoutARun()
    {
        QVERIFY(ctl().runRouteSet(QStringLiteral("5"), QStringLiteral("1")));
        QAction* request = key(Qt::Key_F11);
        QAction* front = key(Qt::Key_F2);
        request->trigger();
        QVERIFY(lamp(m_app->displayPanel())->isLit());
        front->trigger(); // opens: the request is answered
        QVERIFY(!lamp(m_app->displayPanel())->isLit());
        front->trigger(); // closes
        QCOMPARE(chimes("dooropen.wav"), 1);
        QCOMPARE(chimes("doorclose.wav"), 1);
    }

    void numberedMessagesPlayTheirSounds()
    {
        QFile file(m_dir.filePath(routefilenames::messagesName(QStringLiteral("5"))));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("key,text,sound\n2,,msg2.wav\n10,,msg10.wav\n");
        file.close();
        for (const char* name : {"msg2.wav", "msg10.wav"}) {
            QFile sound(m_dir.filePath(QString::fromLatin1(name)));
            QVERIFY(sound.open(QIODevice::WriteOnly));
        }
        QVERIFY(ctl().runRouteSet(QStringLiteral("5"), QStringLiteral("1")));
        m_commands.clear();
        key(QKeySequence(Qt::CTRL | Qt::Key_2))->trigger();
        key(QKeySequence(Qt::CTRL | Qt::Key_0))->trigger();
        QCOMPARE(chimes("msg2.wav"), 1);
        QCOMPARE(chimes("msg10.wav"), 1);
        // The window's buttons name them; a key without a message is off.
        window().show();
        QVERIFY(window().messageButton(1).isEnabled());
        QVERIFY(!window().messageButton(0).isEnabled());
        // The display panel keeps Ctrl+0 for its size.
        QVERIFY(!m_app->displayPanel().actions().contains(key(QKeySequence(Qt::CTRL | Qt::Key_0))));
    }

    void usersChimeIsPlayedAndKept()
    {
        const QString chime = m_dir.filePath(QStringLiteral("mine.wav"));
        QFile sound(chime);
        QVERIFY(sound.open(QIODevice::WriteOnly));
        sound.close();
        RunWindow& w = window();
        w.show();
        QLineEdit* edit = nullptr;
        for (QLineEdit* candidate : w.findChildren<QLineEdit*>())
            if (candidate->accessibleName() == QStringLiteral("降車チャイム"))
                edit = candidate;
        QVERIFY(edit);
        edit->setText(chime);
        Q_EMIT edit->editingFinished();
        key(QKeySequence(Qt::Key_F11))->trigger();
        QCOMPARE(chimes("mine.wav"), 1);
        QCOMPARE(chimes("request.wav"), 0);
        // Kept in <base>.ini for the next start.
        m_app.reset();
        m_app = std::make_unique<Application>(m_dir.path());
        m_app->start();
        QCOMPARE(window().requestSettings().chime, chime);
        QVERIFY(window().requestSettings().isSpoken);
    }

private:
    frmCtl& ctl() { return m_app->controlPanel(); }
    // The time the wide display's header shows, hh:mm.
    QString headerTime() const
    {
        static const QRegularExpression time(QStringLiteral("^\\d\\d:\\d\\d$"));
        const LcdWindow& lcd = m_app->lcdDisplay();
        for (const LcdWindow::DrawnText& text : lcd.drawnTexts())
            if (lcd::LcdGeometry::forSize(lcd.size()).header.contains(text.rect.center()) &&
                time.match(text.text).hasMatch())
                return text.text;
        return {};
    }
    QPushButton* button(const QString& text)
    {
        for (QPushButton* b : window().findChildren<QPushButton*>())
            if (b->text() == text)
                return b;
        return nullptr;
    }
    RunWindow& window() { return m_app->runController().window(); }
    static StopLamp* lamp(QWidget& display) { return display.findChild<StopLamp*>(); }
    QAction* key(const QKeySequence& k)
    {
        for (QAction* action : m_app->runController().keys())
            if (action->shortcut() == k)
                return action;
        return nullptr;
    }
    int chimes(const char* file) const
    {
        int count = 0;
        for (const QByteArray& command : m_commands)
            if (command.startsWith("open") && command.contains(file))
                ++count;
        return count;
    }

    QTemporaryDir m_dir;
    QByteArrayList m_commands;
    std::unique_ptr<Application> m_app;
};

QTEST_MAIN(RunTest)
#include "run_test.moc"
