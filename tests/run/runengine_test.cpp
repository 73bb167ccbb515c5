/*
 * Runs timetables and recorded drives through a RunEngine and compares the events it sends, joined
 * into one line of text, with the line expected. A Log has to be connected before the start so
 * that it misses nothing. With a pushed clock the test supplies the time through advanceTo and
 * need not wait; otherwise the engine follows real time multiplied by the speed, and the event
 * loop must run. A start returns an empty string, or the reason for a refusal.
 */
#include "routemaker.h"

#include <run/runengine.h>

#include <QSignalSpy>
#include <QTest>

using namespace routemaker;

namespace {

// Stops a minute apart from 8:00:00; stop 3 dwells 30 s.
RunData timetabled()
{
    RunData data = route({{0, 0}, {300, 0}, {600, 0}, {900, 0}});
    RunTrip trip{QStringLiteral("T"),
                 {std::nullopt, 8 * 3600 + 60, 8 * 3600 + 120, 8 * 3600 + 210},
                 {8 * 3600, 8 * 3600 + 60, 8 * 3600 + 150, std::nullopt}};
    data.trips.push_back(trip);
    return data;
}

// Every event with its time, as "dep0@28800.0 …".
struct Log {
    explicit Log(RunEngine& engine, bool withTimes = true)
    {
        // The lambda holds this Log's address, so a Log must stay where it was made and outlast
        // the engine's last event.
        QObject::connect(&engine, &RunEngine::happened, [this, withTimes](const RunEvent& e) {
            events << token(e) +
                          (withTimes ? QStringLiteral("@%1").arg(double(e.at) / 1000) : QString());
        });
    }
    QString text() const { return events.join(u' '); }
    QStringList events;
};

} // namespace

class RunEngineTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timetable_data();
    void timetable();
    void timetableRefused();
    void realClockAtSixty_data();
    void realClockAtSixty();
    void pausedClockHolds();
    void silentTrackLosesTheFix();
};

void RunEngineTest::timetable_data()
{
    QTest::addColumn<int>("startRow");
    QTest::addColumn<qint64>("startTime"); // -1: the default
    QTest::addColumn<qint64>("requestAt"); // -1: none
    QTest::addColumn<int>("jumpAt");       // stop, -1: none
    QTest::addColumn<QString>("expected");
    const qint64 eight = 8 * 3600 * 1000;
    // Stop 2's doors close ten seconds before its departure, 28940 against 28950. Stop 1 has no
    // dwell and no request, so its doors stay shut.
    QTest::newRow("whole trip") << 0 << qint64(-1) << qint64(-1) << -1
                                << "dep0@28800 step1@28800 arr1@28860 dep1@28860 step2@28860 "
                                   "arr2@28920 open2@28920 close2@28940 dep2@28950 step3@28950 "
                                   "arr3@29010 open3@29010 end3@29010";
    // Asked for at 8:00:10, on the way to stop 1. With no dwell there, everything from arr1 to
    // step2 falls at 28860.
    QTest::newRow("stop requested") << 0 << qint64(-1) << eight + 10000 << -1
                                    << "dep0@28800 step1@28800 arr1@28860 clear1@28860 open1@28860 "
                                       "close1@28860 dep1@28860 step2@28860 arr2@28920 open2@28920 "
                                       "close2@28940 dep2@28950 step3@28950 arr3@29010 open3@29010 "
                                       "end3@29010";
    // 8:01:30 lies between leaving stop 1 at 28860 and reaching stop 2 at 28920. What is past is
    // not sent, and stop 2 gets step2 without arr2 or doors.
    QTest::newRow("clock starting mid-trip finds the bus")
        << 0 << eight + 90000 << qint64(-1) << -1
        << "step2@28920 dep2@28950 step3@28950 arr3@29010 open3@29010 end3@29010";
    QTest::newRow("from a later section") << 1 << qint64(-1) << qint64(-1) << -1
                                          << "dep1@28860 step2@28860 arr2@28920 open2@28920 "
                                             "close2@28940 dep2@28950 step3@28950 arr3@29010 "
                                             "open3@29010 end3@29010";
    QTest::newRow("jump") << 0 << qint64(-1) << qint64(-1) << 2
                          << "step2@28920 dep2@28950 step3@28950 arr3@29010 open3@29010 end3@29010";
}

void RunEngineTest::timetable()
{
    QFETCH(int, startRow);
    QFETCH(qint64, startTime);
    QFETCH(qint64, requestAt);
    QFETCH(int, jumpAt);
    QFETCH(QString, expected);
    const RunData data = timetabled();
    RunEngine engine;
    engine.setPushedClock(true);
    Log log(engine);
    QSignalSpy done(&engine, &RunEngine::finished);
    QCOMPARE(engine.startTimetable(data, data.trips[0], startRow,
                                   startTime < 0 ? std::nullopt : std::optional(startTime), 1),
             QString());
    // Done before the loop, whose first frame must be the time the jump has left on the clock.
    if (jumpAt >= 0)
        engine.jumpTo(jumpAt);
    // A video's frames, 40 ms apart, from the clock's start to past the end.
    for (qint64 t = engine.runTime(); t < 8 * 3600 * 1000 + 300000; t += 40) {
        // The window is as wide as one frame, so exactly one frame falls in it and the request is
        // made once.
        if (requestAt >= 0 && t >= requestAt && t < requestAt + 40)
            engine.requestStop();
        engine.advanceTo(t);
    }
    QCOMPARE(log.text(), expected);
    // The frames go on to 29100, 90 s past the trip's end, and must not finish it twice.
    QCOMPARE(done.count(), 1);
}

void RunEngineTest::timetableRefused()
{
    RunData data = timetabled();
    // The last stop has no departure either, so it is left without any time. The message counts
    // from one: index 3 is 4.
    data.trips[0].arrival[3].reset();
    RunEngine engine;
    QVERIFY(engine.startTimetable(data, data.trips[0], 0, std::nullopt, 1)
                .contains(QStringLiteral("終点 4 停留所4 に時刻がありません")));
    data = timetabled();
    data.trips[0].arrival[1].reset();
    data.trips[0].departure[1].reset();
    QSignalSpy notes(&engine, &RunEngine::notice);
    QCOMPARE(engine.startTimetable(data, data.trips[0], 0, std::nullopt, 1), QString());
    QCOMPARE(notes.count(), 1);
    QVERIFY(notes[0][0].toString().contains(QStringLiteral("2 停留所2")));
    // Spread between 8:00:00 and 8:02:00.
    QCOMPARE(engine.departureAt(1), std::optional<qint64>((8 * 3600 + 60) * 1000));
}

void RunEngineTest::realClockAtSixty_data()
{
    QTest::addColumn<bool>("track");
    QTest::newRow("timetable") << false;
    QTest::newRow("track") << true;
}

// The run's own clock at ×60: the same events as a pushed clock gives, each
// sent once its time has come on the run clock, never before.
void RunEngineTest::realClockAtSixty()
{
    QFETCH(bool, track);
    const RunData data = timetabled();
    // The drive lasts 115 s: three legs of 30 s and 25 s of standing. At ×60 that is about 2 s of
    // waiting, and the timetable's 211 s about 3.5 s.
    const Track drive =
        routemaker::drive({0, 0}, {{300, 0, 10, 20}, {600, 0, 10}, {900, 0, 10, 5}});
    const auto start = [&](RunEngine& engine, double speed) {
        return track ? engine.startTrack(data, drive, 0, speed)
                     : engine.startTimetable(data, data.trips[0], 0, (8 * 3600 - 1) * 1000, speed);
    };
    RunEngine pushed;
    pushed.setPushedClock(true);
    Log pushedLog(pushed);
    QCOMPARE(start(pushed, 1), QString());
    for (qint64 t = pushed.runTime(); pushed.isRunning(); t += 1000)
        pushed.advanceTo(t);

    RunEngine engine;
    Log log(engine);
    QStringList early;
    // The slot runs while the event is being sent, so runTime is the clock at that moment.
    connect(&engine, &RunEngine::happened, [&](const RunEvent& e) {
        if (engine.runTime() < e.at)
            early << token(e);
    });
    QSignalSpy done(&engine, &RunEngine::finished);
    QCOMPARE(start(engine, 60), QString());
    QVERIFY(done.wait(20000));
    QCOMPARE(log.text(), pushedLog.text());
    QCOMPARE(early, QStringList());

    if (track) {
        RunEngine fast;
        Log fastLog(fast);
        QSignalSpy fastDone(&fast, &RunEngine::finished);
        QCOMPARE(start(fast, 0), QString());
        QVERIFY(fastDone.wait(20000));
        QCOMPARE(fastLog.text(), pushedLog.text());
    }
}

void RunEngineTest::pausedClockHolds()
{
    const RunData data = timetabled();
    RunEngine engine;
    Log log(engine, false);
    // Two seconds before the departure, at ×10: due 200 ms from now.
    QCOMPARE(engine.startTimetable(data, data.trips[0], 0, (8 * 3600 - 2) * 1000, 10), QString());
    engine.pause();
    const qint64 held = engine.runTime();
    // Twice the 200 ms until the departure: a clock still going would have covered 4 s and sent
    // dep0.
    QTest::qWait(400);
    QCOMPARE(engine.runTime(), held);
    QCOMPARE(log.text(), QString());
    engine.resume();
    QTRY_COMPARE_WITH_TIMEOUT(log.text(), QStringLiteral("dep0 step1"), 5000);
}

void RunEngineTest::silentTrackLosesTheFix()
{
    const RunData data = route({{0, 0}, {500, 0}, {1000, 0}, {1505, 0}});
    Track drive = routemaker::drive({0, 0}, {{300, 0}, {1200, 0}, {1500, 0}});
    // A receiver that records nothing in the tunnel, from 300 m to 1200 m.
    std::erase_if(drive.fixes, [&](const TrackFix& f) {
        // Reports are 10 m apart: those at 300 m and 1200 m stay, 310 m to 1190 m go, and 5 m is
        // left for rounding. They are removed, not marked as lacking a fix.
        const double x = distanceMetres(routemaker::at(0, 0), f.position);
        return x > 305 && x < 1195;
    });
    RunEngine engine;
    engine.setPushedClock(true);
    Log log(engine);
    QCOMPARE(engine.startTrack(data, drive, 0, 1), QString());
    // The track's clock starts at 0 with its first report, so 120 s is 1200 m. There the fix
    // returns, and stops 1 and 2, both inside the tunnel, are passed at once. The limit ends the
    // loop if the run never does.
    for (qint64 t = 0; engine.isRunning() && t < 1000000; t += 500)
        engine.advanceTo(t);
    // The last report before the tunnel is at 30 s: lost 5 s later.
    QCOMPARE(log.text(), QStringLiteral("dep0@3 step1@3 lost1@35 fix1@120 pass1@120 step2@120 "
                                        "pass2@120 step3@120 arr3@148 open3@148 end3@148"));
}

QTEST_GUILESS_MAIN(RunEngineTest)
#include "runengine_test.moc"
