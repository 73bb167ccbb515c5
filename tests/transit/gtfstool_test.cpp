/*
 * Starts the command line tool at MINATO_DATA_TOOL as a child process and judges it from outside,
 * by its exit code, its printed text and the files it leaves. Apart from the Muroran test, a test
 * writes baseFeed(), often with a file changed, into a temporary folder, calls runTool() and looks
 * at the Run it returns. Qt Test calls a _data() function first and then its partner once per row,
 * each time with a new folder, so rows share nothing on disk.
 */
#include "feedfiles.h"

#include <routefolder/rundata.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

// What one run left behind. The tests expect 0, 1 or 2, so a crash or a timeout, which leaves
// exitCode at -1, cannot pass for an expected failure.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// `limitBlocks` > 0 runs the tool with writes past that many 512-byte blocks
// of any file failing, as on a disk that fills.
Run runTool(const QStringList& arguments, int limitBlocks = 0)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These three take precedence over LANG. On a machine that sets one of them the tool could
    // answer in another language, and the comparisons with Japanese text would fail.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("ja_JP.UTF-8"));
    process.setProcessEnvironment(environment);
    // The shell sets the limit and then becomes the tool through exec, with the tool's path as $0
    // and its arguments as $@. A write past the limit raises SIGXFSZ, which would kill the tool;
    // an ignored signal stays ignored across exec, so the write returns an error instead.
    if (limitBlocks > 0)
        process.start(
            QStringLiteral("/bin/sh"),
            QStringList{
                QStringLiteral("-c"),
                QStringLiteral("trap '' XFSZ; ulimit -f %1; exec \"$0\" \"$@\"").arg(limitBlocks),
                QStringLiteral(MINATO_DATA_TOOL)} +
                arguments);
    else
        process.start(QStringLiteral(MINATO_DATA_TOOL), arguments);
    Run run;
    // A tool that does not start, crashes or runs longer than 60 seconds ends up here, with
    // exitCode still -1 and both texts empty.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace

class GtfsToolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listsPatterns_data();
    void listsPatterns();
    void makesTheFolder();
    void importsMuroranPart();
    void exitCodes_data();
    void exitCodes();
    void nothingWrittenOnAFailure_data();
    void nothingWrittenOnAFailure();
};

void GtfsToolTest::listsPatterns_data()
{
    QTest::addColumn<QByteArray>("trips");
    QTest::addColumn<QString>("line");
    // GTFS-JP's direction 1 is the outward way, plain GTFS's 0.
    QTest::newRow("GTFS, no headsign")
        << QByteArray("route_id,trip_id,direction_id,trip_headsign\nR1,T1,0,\n")
        << u"T1\t1\t港線\t往\t港 → 駅前\t4\t1\n"_qs;
    // direction_id is 0 as in the row above, yet the way is 復 and not 往: a jp_ column in the
    // header is enough to make the feed GTFS-JP, even with its value left empty.
    QTest::newRow("GTFS-JP, way back, headsign")
        << QByteArray("route_id,trip_id,direction_id,trip_headsign,jp_trip_desc\nR1,T1,0,駅前行,\n")
        << u"T1\t1\t港線\t復\t駅前行（港 → 駅前）\t4\t1\n"_qs;
    QTest::newRow("GTFS-JP, outward")
        << QByteArray("route_id,trip_id,direction_id,jp_office_id\nR1,T1,1,\n")
        << u"T1\t1\t港線\t往\t港 → 駅前\t4\t1\n"_qs;
    // Without direction_id the field is empty but its tab stays, so the later fields keep their
    // places.
    QTest::newRow("no direction") << QByteArray("route_id,trip_id\nR1,T1\n")
                                  << u"T1\t1\t港線\t\t港 → 駅前\t4\t1\n"_qs;
}

void GtfsToolTest::listsPatterns()
{
    QFETCH(QByteArray, trips);
    QFETCH(QString, line);
    QTemporaryDir dir;
    FeedFiles files = baseFeed();
    files[u"trips.txt"_qs] = trips;
    writeFeed(dir.path(), files);
    const Run run = runTool({u"gtfs-patterns"_qs, dir.path()});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, line);
}

void GtfsToolTest::makesTheFolder()
{
    QTemporaryDir dir;
    const QString feed = dir.filePath(u"feed"_qs);
    writeFeed(feed, baseFeed());
    // Not made for a route that cannot be read.
    const QString refused = dir.filePath(u"refused/routes"_qs);
    QCOMPARE(runTool({u"from-gtfs"_qs, feed, u"T9"_qs, u"12"_qs, refused}).exitCode, 1);
    QVERIFY(!QFileInfo::exists(refused));
    const QString routes = dir.filePath(u"new/routes"_qs);
    const Run run = runTool({u"from-gtfs"_qs, feed, u"T1"_qs, u"12"_qs, routes});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFileInfo(QDir(routes).filePath(u"12.hy3"_qs)).isFile());
}

void GtfsToolTest::importsMuroranPart()
{
    QTemporaryDir dir;
    const QStringList arguments{u"from-gtfs"_qs, QStringLiteral(MINATO_MURORAN_PART),
                                u"101500_weekday_1"_qs, u"5"_qs, dir.path()};
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(u"停留所 26"_qs), qPrintable(run.out));
    QVERIFY(run.out.contains(u"読みを 26 件足しました"_qs));
    for (const char* name : {"5.hy3", "5tp.csv", "readings.csv"})
        QVERIFY(QFile::exists(dir.filePath(QString::fromLatin1(name))));
    // The run data beside the route: its two trips and every stop's place.
    const RunData::ReadResult runData = RunData::readFile(dir.filePath(u"5run.csv"_qs));
    QVERIFY2(runData.data, qPrintable(runData.error));
    QCOMPARE(runData.data->stops.size(), std::size_t(26));
    QCOMPARE(runData.data->trips.size(), std::size_t(2));
    QVERIFY(runData.data->stopsWithoutPosition().isEmpty());
    const Run csv = runTool({u"to-csv"_qs, dir.filePath(u"5.hy3"_qs), dir.filePath(u"5.csv"_qs)});
    QCOMPARE(csv.exitCode, 0);

    // Once more: refused without --replace, and the second run adds no reading.
    const Run again = runTool(arguments);
    QCOMPARE(again.exitCode, 1);
    QVERIFY(again.err.contains(u"--replace"_qs));
    // --replace lets the route files be written anew. The 26 readings are in readings.csv since
    // the first run, so the count of added ones falls from 26 to 0.
    const Run replaced = runTool(arguments + QStringList{u"--replace"_qs});
    QCOMPARE(replaced.exitCode, 0);
    QVERIFY(replaced.out.contains(u"読みを 0 件足しました"_qs));
}

void GtfsToolTest::exitCodes_data()
{
    // FEED, BAD, FIFO and OUT stand for the folders
    QTest::addColumn<QStringList>("arguments");
    // 2 means the command line itself was refused, for too few arguments or a route number such as
    // 012; 1 means it was understood but the feed or trip could not be used. A row with QString()
    // for says checks the code alone, as any text contains it.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("says");
    QTest::newRow("no feed") << QStringList{u"gtfs-patterns"_qs} << 2 << QString();
    QTest::newRow("too few for from-gtfs")
        << QStringList{u"from-gtfs"_qs, u"FEED"_qs, u"T1"_qs, u"OUT"_qs} << 2 << QString();
    QTest::newRow("route number with a leading zero")
        << QStringList{u"from-gtfs"_qs, u"FEED"_qs, u"T1"_qs, u"012"_qs, u"OUT"_qs} << 2
        << u"012"_qs;
    QTest::newRow("route number of six digits")
        << QStringList{u"from-gtfs"_qs, u"FEED"_qs, u"T1"_qs, u"123456"_qs, u"OUT"_qs} << 2
        << u"123456"_qs;
    QTest::newRow("unknown trip") << QStringList{u"from-gtfs"_qs, u"FEED"_qs, u"T9"_qs, u"1"_qs,
                                                 u"OUT"_qs}
                                  << 1 << u"T9"_qs;
    QTest::newRow("bad stop in stop_times") << QStringList{u"gtfs-patterns"_qs, u"BAD"_qs} << 1
                                            << u"stop_times.txt 3 行目、stop_id 欄"_qs;
    QTest::newRow("bad feed for from-gtfs")
        << QStringList{u"from-gtfs"_qs, u"BAD"_qs, u"T1"_qs, u"1"_qs, u"OUT"_qs} << 1 << u"S9"_qs;
    // Opening a FIFO for reading normally waits for a writer, and none comes here. A tool that
    // just opened the file would hang until runTool() gave up and returned -1 instead of 1.
    QTest::newRow("fare_rules.txt a FIFO")
        << QStringList{u"from-gtfs"_qs, u"FIFO"_qs, u"T1"_qs, u"1"_qs, u"OUT"_qs} << 1
        << u"fare_rules.txt"_qs;
}

void GtfsToolTest::exitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString feed = dir.filePath(u"feed"_qs);
    const QString bad = dir.filePath(u"bad"_qs);
    const QString out = dir.filePath(u"out"_qs);
    writeFeed(feed, baseFeed());
    FeedFiles broken = baseFeed();
    broken[u"stop_times.txt"_qs] = "trip_id,stop_id,stop_sequence\nT1,S1,1\nT1,S9,2\n";
    writeFeed(bad, broken);
    const QString fifo = dir.filePath(u"fifo"_qs);
    writeFeed(fifo, baseFeed());
    // mkfifo() fails if the name is taken, so this also relies on baseFeed() having no
    // fare_rules.txt.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo + u"/fare_rules.txt"_qs).constData(), 0600), 0);
    QVERIFY(QDir().mkpath(out));
    // The data function cannot know the temporary paths, so its rows carry placeholders. Only an
    // argument equal to one as a whole is swapped; T1 or 012 stays as it is.
    for (QString& argument : arguments)
        argument = argument == u"FEED"_qs   ? feed
                   : argument == u"BAD"_qs  ? bad
                   : argument == u"FIFO"_qs ? fifo
                   : argument == u"OUT"_qs  ? out
                                            : argument;
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    // Nothing is written on any error.
    QCOMPARE(QDir(out).entryList(QDir::Files), QStringList());
}

// A route the simulator would find in other letter case, a names.csv that is
// a link, a disk that fills at readings.csv: from-gtfs fails with a message
// and every file of the folder stays as it was.
void GtfsToolTest::nothingWrittenOnAFailure_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("says");
    QTest::newRow("12.HY3 there") << u"12.HY3"_qs << u"--replace"_qs;
    QTest::newRow("12Tp.csv there") << u"12Tp.csv"_qs << u"--replace"_qs;
    QTest::newRow("names.csv a link") << u"link"_qs << u"names.csv"_qs;
    QTest::newRow("the disk full at readings.csv") << u"full"_qs << u"readings.csv"_qs;
}

void GtfsToolTest::nothingWrittenOnAFailure()
{
    QFETCH(QString, fault);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString feed = dir.filePath(u"feed"_qs);
    const QString out = dir.filePath(u"out"_qs);
    FeedFiles files = baseFeed();
    files[u"translations.txt"_qs] = "trans_id,lang,translation\n港,ja-Hrkt,みなと\n"
                                    "本町,ja-Hrkt,ほんまち\n港,en,Port\n";
    writeFeed(feed, files);
    // 6001 bytes, well past the 4 blocks of 512 (2048 bytes) that the full case allows. Adding
    // readings means writing out more than that, so the write fails at this file; reading it is
    // not limited.
    FeedFiles existing{{u"readings.csv"_qs, QByteArray(6000, '#') + "\n"}};
    if (fault.startsWith(u"12"))
        existing[fault] = "the user's own route";
    writeFeed(out, existing);
    if (fault == u"link"_qs) {
        writeFeed(dir.filePath(u"elsewhere"_qs), {{u"names.csv"_qs, "name,language,text\n"}});
        QVERIFY(QFile::link(dir.filePath(u"elsewhere/names.csv"_qs), out + u"/names.csv"_qs));
    }
    // Name and content of each file, in name order, so two snapshots compare as lists. Hidden and
    // System bring in dot files and dead links, so a temporary file left behind shows up too.
    const auto snapshot = [&] {
        QStringList state;
        for (const QString& name : QDir(out).entryList(QDir::Files | QDir::System | QDir::Hidden)) {
            QFile file(QDir(out).filePath(name));
            state << name + u' ' +
                         QString::fromLatin1(file.open(QIODevice::ReadOnly) ? file.readAll().toHex()
                                                                            : "");
        }
        return state;
    };
    const QStringList before = snapshot();
    const Run run =
        runTool({u"from-gtfs"_qs, feed, u"T1"_qs, u"12"_qs, out}, fault == u"full"_qs ? 4 : 0);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(says), qPrintable(run.err));
    QCOMPARE(snapshot(), before);
    // The snapshot reads through the link, so a plain file with the same content in its place
    // would look the same; this tells the two apart.
    if (fault == u"link"_qs)
        QVERIFY(QFileInfo(out + u"/names.csv"_qs).isSymLink());
}

QTEST_GUILESS_MAIN(GtfsToolTest)
#include "gtfstool_test.moc"
