#include <fare/routesetsequence.h>

#include <QStringList>
#include <QTest>

namespace {

// Records every step in order; the answers of the guards are set by the test.
class RecordingSteps final : public RouteSetSequence::Steps {
public:
    QStringList log;
    // With these defaults the sequence runs to its end; a test changes just the answer that should
    // cut it short.
    bool faresLoad = true;
    bool ending = false;
    bool cleared = false;

    void playRouteSetSound() override { log << QStringLiteral("sound"); }
    void takeEntry() override { log << QStringLiteral("entry"); }
    void loadAnnouncements() override { log << QStringLiteral("announcements"); }
    bool loadFares() override
    {
        // Logged before the answer is given, so a failed load still leaves its entry.
        log << QStringLiteral("fares");
        return faresLoad;
    }
    void startLampTest() override { log << QStringLiteral("lamp test"); }
    // Asking a guard leaves no trace in the log: the tests fix what an answer leads to, not how
    // often it is asked for.
    bool isEnding() const override { return ending; }
    bool isCleared() const override { return cleared; }
    void showZeroFares() override { log << QStringLiteral("zero"); }
    void enableStepping(bool stepping) override
    {
        // The argument goes into the log because it tells a full run from a cleared one.
        log << (stepping ? QStringLiteral("stepping on") : QStringLiteral("stepping off"));
    }
    void fixTicketDate() override { log << QStringLiteral("date"); }
    void endBanner() override { log << QStringLiteral("banner end"); }
    void showCurrentStop() override { log << QStringLiteral("stop"); }
};

} // namespace

class RouteSetSequenceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsItsSteps_data();
    void runsItsSteps();
    void guardsAreAskedAfterTheWait();
};

void RouteSetSequenceTest::runsItsSteps_data()
{
    QTest::addColumn<bool>("faresLoad");
    QTest::addColumn<bool>("ending");
    QTest::addColumn<bool>("cleared");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("waited");

    const QStringList start = {QStringLiteral("sound"), QStringLiteral("entry"),
                               QStringLiteral("announcements"), QStringLiteral("fares")};
    const QStringList lampTest = start + QStringList{QStringLiteral("lamp test")};
    QTest::newRow("whole set") << true << false << false
                               << lampTest +
                                      QStringList{
                                          QStringLiteral("wait 3000"),   QStringLiteral("zero"),
                                          QStringLiteral("stepping on"), QStringLiteral("date"),
                                          QStringLiteral("banner end"),  QStringLiteral("stop")}
                               << 1;
    // Unreadable fares end the run at once: no lamp test follows, and the wait count stays 0.
    QTest::newRow("fare data unreadable") << false << false << false << start << 0;
    // A shutdown drops everything after the wait, even the end of the banner.
    QTest::newRow("shutdown during the lamp test")
        << true << true << false << lampTest + QStringList{QStringLiteral("wait 3000")} << 1;
    // A clear skips the zero fares and the current stop and switches stepping off, but the date is
    // still fixed and the banner still ended.
    QTest::newRow("display cleared during the lamp test")
        << true << false << true
        << lampTest + QStringList{QStringLiteral("wait 3000"), QStringLiteral("stepping off"),
                                  QStringLiteral("date"), QStringLiteral("banner end")}
        << 1;
}

void RouteSetSequenceTest::runsItsSteps()
{
    QFETCH(bool, faresLoad);
    QFETCH(bool, ending);
    QFETCH(bool, cleared);
    QFETCH(QStringList, steps);
    QFETCH(int, waited);

    RecordingSteps recorder;
    recorder.faresLoad = faresLoad;
    recorder.ending = ending;
    recorder.cleared = cleared;
    int waits = 0;
    // The callback holds references to recorder and waits, so both must live until run() has
    // returned.
    const RouteSetSequence sequence([&](int milliseconds) {
        ++waits;
        recorder.log << QStringLiteral("wait %1").arg(milliseconds);
    });
    sequence.run(recorder);
    QCOMPARE(recorder.log, steps);
    QCOMPARE(waits, waited);
}

void RouteSetSequenceTest::guardsAreAskedAfterTheWait()
{
    // What happens during the lamp test decides: a clear pressed, then a
    // shutdown confirmed in a second set.
    RecordingSteps recorder;
    // The guard still says false when run() starts and changes only during the wait. The table
    // above sets its guards beforehand, so it could not notice an answer that was read too early.
    RouteSetSequence clearing([&](int) { recorder.cleared = true; });
    clearing.run(recorder);
    QVERIFY(!recorder.log.contains(QStringLiteral("zero")));
    QVERIFY(!recorder.log.contains(QStringLiteral("stop")));
    QVERIFY(recorder.log.contains(QStringLiteral("stepping off")));

    RecordingSteps second;
    RouteSetSequence ending([&](int) { second.ending = true; });
    ending.run(second);
    // This callback logs nothing, so the lamp test is the last entry when no step follows the
    // wait.
    QCOMPARE(second.log.last(), QStringLiteral("lamp test"));
}

QTEST_GUILESS_MAIN(RouteSetSequenceTest)
#include "routesetsequence_test.moc"
