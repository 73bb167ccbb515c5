#include "run/nmealog.h"
#include "run/routemaker.h"

#include <gpslive/livepositionsource.h>
#include <run/runengine.h>

#include <QHostAddress>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

using namespace routemaker;

// The GPS mode through a real gpsd: gpsfake (Debian's gpsd tools) starts
// one on a port of the test's own, on the loopback only, and feeds it an
// NMEA log of a drive; the run follows gpsd's sentences to the terminus.
class GpsdLiveTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void runsThroughGpsd();
    void refusedSources_data();
    void refusedSources();
};

void GpsdLiveTest::runsThroughGpsd()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // gpsd takes a few reports to know the receiver: the bus waits at its
    // first stop meanwhile.
    const RunData data = route({{0, 0}, {150, 0}, {300, 0}});
    const Track drive = routemaker::drive({0, 0}, {{0, 0, 10, 25}, {150, 0, 15, 8}, {300, 0, 15}});
    const QString log = dir.filePath(QStringLiteral("drive.nmea"));
    {
        QFile file(log);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(nmealog::log(drive));
    }
    // A free port of the loopback.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    QProcess gpsfake;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), dir.path()); // its control socket
    environment.insert(QStringLiteral("PATH"), environment.value(QStringLiteral("PATH")) +
                                                   QStringLiteral(":/usr/sbin:/sbin"));
    gpsfake.setProcessEnvironment(environment);
    gpsfake.setProcessChannelMode(QProcess::MergedChannels);
    gpsfake.start(QStringLiteral("gpsfake"),
                  {QStringLiteral("-1"), QStringLiteral("-q"), QStringLiteral("-P"),
                   QString::number(port), QStringLiteral("-c"), QStringLiteral("0.05"), log});
    QVERIFY2(gpsfake.waitForStarted(5000), qPrintable(gpsfake.errorString()));
    const auto stopFake = qScopeGuard([&] {
        gpsfake.terminate();
        if (!gpsfake.waitForFinished(5000))
            gpsfake.kill();
        gpsfake.waitForFinished(5000);
    });

    RunEngine engine;
    QStringList events;
    connect(&engine, &RunEngine::happened, this, [&](const RunEvent& e) { events << token(e); });
    QCOMPARE(engine.startLive(data, 0), QString());
    LivePositionSource source;
    connect(&source, &LivePositionSource::positionRead, &engine, &RunEngine::livePosition);
    QSignalSpy done(&engine, &RunEngine::finished);
    // gpsd listens once gpsfake has set it up: try until it answers.
    QStringList failures;
    connect(&source, &LivePositionSource::failed, this,
            [&](const QString& why) { failures << why; });
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            return probe.waitForConnected(200);
        }(),
        10000);
    QCOMPARE(source.open(QStringLiteral("gpsd://127.0.0.1:%1").arg(port)), QString());
    QVERIFY2(done.wait(30000), qPrintable(events.join(u' ') + u'\n' + failures.join(u'\n') + u'\n' +
                                          QString::fromLocal8Bit(gpsfake.readAll())));
    QCOMPARE(events.join(u' '), QStringLiteral("dep0 step1 arr1 dep1 step2 arr2 open2 end2"));
}

void GpsdLiveTest::refusedSources_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("no scheme") << "localhost:2947";
    QTest::newRow("socket without a port") << "socket://localhost";
    QTest::newRow("gpsd without a host") << "gpsd://";
}

void GpsdLiveTest::refusedSources()
{
    QFETCH(QString, source);
    LivePositionSource live;
    QVERIFY(live.open(source).contains(QStringLiteral("のどれかで指定します")));
}

QTEST_GUILESS_MAIN(GpsdLiveTest)
#include "gpsdlive_test.moc"
