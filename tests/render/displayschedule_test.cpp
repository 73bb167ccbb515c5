/*
 * Checks the timetable of display events for a ride that is stepped by hand, and the cutting of
 * such a timetable to a given length. Each _data slot fills a table whose rows Qt Test feeds one
 * at a time to the test of the same name. That test calls the render functions with 3000 ms as the
 * last argument and compares events and total length with the row.
 */
#include <render/displayschedule.h>

#include <QTest>

using render::DisplayEvent;
using render::DisplaySchedule;
using Kind = render::DisplayEvent::Kind;

Q_DECLARE_METATYPE(DisplaySchedule)

class DisplayScheduleTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void manualStepping_data();
    void manualStepping();
    void cut_data();
    void cut();
};

void DisplayScheduleTest::manualStepping_data()
{
    QTest::addColumn<int>("stops");
    QTest::addColumn<int>("hold");
    QTest::addColumn<DisplaySchedule>("expected");
    // The first step comes at 3000 + 10000 = 13000, the next one hold later at 23000, and the end
    // at 3000 + 3 * 10000 = 33000.
    QTest::newRow("three stops") << 3 << 10000
                                 << DisplaySchedule{{{0, Kind::RouteSet},
                                                     {13000, Kind::Forward},
                                                     {23000, Kind::Forward}},
                                                    33000};
    QTest::newRow("one stop") << 1 << 5000 << DisplaySchedule{{{0, Kind::RouteSet}}, 8000};
    QTest::newRow("no stop counts as one")
        << 0 << 5000 << DisplaySchedule{{{0, Kind::RouteSet}}, 8000};
    QTest::newRow("no hold counts as a millisecond")
        << 2 << 0 << DisplaySchedule{{{0, Kind::RouteSet}, {3001, Kind::Forward}}, 3002};
}

void DisplayScheduleTest::manualStepping()
{
    QFETCH(int, stops);
    QFETCH(int, hold);
    QFETCH(DisplaySchedule, expected);
    const DisplaySchedule got = render::manualStepping(stops, hold, 3000);
    QCOMPARE(got.events, expected.events);
    QCOMPARE(got.lengthMs, expected.lengthMs);
}

void DisplayScheduleTest::cut_data()
{
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("events");
    QTest::addColumn<qint64>("lengthAfter");
    // Length 0 means no cut.
    QTest::newRow("whole") << qint64(0) << 3 << qint64(33000);
    // An event at exactly the cut falls out: of 0, 13000 and 23000 two stay.
    QTest::newRow("at a step drops it") << qint64(23000) << 2 << qint64(23000);
    QTest::newRow("past a step keeps it") << qint64(23001) << 3 << qint64(23001);
    // A longer length stretches the end and adds no event.
    QTest::newRow("longer than the ride") << qint64(60000) << 3 << qint64(60000);
}

void DisplayScheduleTest::cut()
{
    QFETCH(qint64, length);
    QFETCH(int, events);
    QFETCH(qint64, lengthAfter);
    const DisplaySchedule got = render::cutAt(render::manualStepping(3, 10000, 3000), length);
    QCOMPARE(int(got.events.size()), events);
    QCOMPARE(got.lengthMs, lengthAfter);
}

QTEST_GUILESS_MAIN(DisplayScheduleTest)
#include "displayschedule_test.moc"
