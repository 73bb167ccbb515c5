#include "routemaker.h"

#include <run/gpsstepper.h>

#include <QTest>

using namespace routemaker;

namespace {

// What the stepper makes of a drive, as "dep0 step1 arr1 …"; the stop is
// requested once the bus has left stop `requestAfter`.
QString run(const RunData& data, const Track& track, int requestAfter = -1)
{
    GpsStepper::Made made = GpsStepper::make(data, 0);
    if (!made.stepper)
        return made.error;
    GpsStepper& stepper = *made.stepper;
    QStringList out;
    for (const TrackFix& fix : track.fixes) {
        const auto events =
            fix.hasFix ? stepper.fix(fix.position, fix.time) : stepper.lost(fix.time);
        for (const RunEvent& e : events) {
            out << token(e);
            if (e.kind == RunEvent::Kind::Departure && e.stop == requestAfter)
                stepper.requestStop();
        }
    }
    return out.join(u' ');
}

} // namespace

class GpsStepperTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scenarios_data();
    void scenarios();
    void stopsWithoutPositionRefused();
};

void GpsStepperTest::scenarios_data()
{
    QTest::addColumn<RunData>("route");
    QTest::addColumn<Track>("track");
    QTest::addColumn<int>("requestAfter");
    QTest::addColumn<QString>("expected");

    const RunData line = route({{0, 0}, {300, 0}, {600, 0}});
    QTest::newRow("normal stop") << line << drive({0, 0}, {{300, 0, 10, 20}, {600, 0, 10}}) << -1
                                 << "dep0 step1 arr1 dep1 step2 arr2 open2 end2";
    QTest::newRow("requested stop opens the doors and clears the request")
        << line << drive({0, 0}, {{300, 0, 10, 20}, {600, 0, 10}}) << 0
        << "dep0 step1 arr1 clear1 open1 close1 dep1 step2 arr2 open2 end2";
    // The road runs 45 m from the stop: its circle is never entered.
    QTest::newRow("passed stop") << line << drive({0, 0}, {{0, 45}, {600, 45}, {600, 0}}) << -1
                                 << "dep0 step1 pass1 step2 arr2 open2 end2";
    // Fast, with a report every 4 s (at 240 m and 320 m): none falls inside the circle.
    QTest::newRow("passed between two reports")
        << route({{0, 0}, {280, 0}, {600, 0}}) << drive({0, 0}, {{600, 0, 20}}, 4) << -1
        << "dep0 step1 pass1 step2 arr2 open2 end2";
    // Out and back on one road: stop 2 faces stop 4 across it, 40 m apart.
    QTest::newRow("two stops across a road")
        << route({{0, 20}, {300, 20}, {700, 0}, {300, -20}, {0, -20}})
        << drive({0, 10}, {{300, 10, 10, 15},
                           {690, 10},
                           {700, 0},
                           {690, -10, 10, 10},
                           {300, -10, 10, 15},
                           {0, -10}})
        << -1 << "dep0 step1 arr1 dep1 step2 arr2 dep2 step3 arr3 dep3 step4 arr4 open4 end4";
    // Out along a road, round a block and back: stop 2 is served twice,
    // and the way out and the way back share the road.
    QTest::newRow("loop serving a stop twice")
        << route({{0, -600}, {0, 0}, {300, 0}, {300, 300}, {0, 300}, {0, 0}, {0, -590}})
        << drive({0, -600}, {{0, 0, 10, 10},
                             {300, 0, 10, 10},
                             {300, 300, 10, 10},
                             {0, 300, 10, 10},
                             {0, 0, 10, 10},
                             {0, -590}})
        << -1
        << "dep0 step1 arr1 dep1 step2 arr2 dep2 step3 arr3 dep3 step4 arr4 dep4 step5 arr5 "
           "dep5 step6 arr6 open6 end6";
    // Stops 2 and 3 lie in a tunnel: no position from x 300 to 1200.
    QTest::newRow("tunnel without fixes")
        << route({{0, 0}, {500, 0}, {1000, 0}, {1500, 0}})
        << drive({0, 0}, {{300, 0}, {1200, 0, 10, 0, true}, {1500, 0}}) << -1
        << "dep0 step1 lost1 fix1 pass1 step2 pass2 step3 arr3 open3 end3";
    // Round roadworks 500 m away: nothing steps out there; back on the
    // route, the stops gone by are stepped over.
    QTest::newRow("detour off the route")
        << route({{0, 0}, {400, 0}, {800, 0}, {1200, 0}, {1600, 0}})
        << drive({0, 0}, {{200, 0}, {200, 500}, {1000, 500}, {1000, 0}, {1600, 0}}) << -1
        << "dep0 step1 off1 on1 pass1 step2 pass2 step3 arr3 dep3 step4 arr4 open4 end4";
}

void GpsStepperTest::scenarios()
{
    QFETCH(RunData, route);
    QFETCH(Track, track);
    QFETCH(int, requestAfter);
    QFETCH(QString, expected);
    QCOMPARE(run(route, track, requestAfter), expected);
}

void GpsStepperTest::stopsWithoutPositionRefused()
{
    RunData data = route({{0, 0}, {300, 0}, {600, 0}});
    data.stops[2].position.reset();
    const GpsStepper::Made made = GpsStepper::make(data, 0);
    QVERIFY(!made.stepper);
    QVERIFY2(made.error.contains(QStringLiteral("3 停留所3")), qPrintable(made.error));
}

QTEST_GUILESS_MAIN(GpsStepperTest)
#include "gpsstepper_test.moc"
