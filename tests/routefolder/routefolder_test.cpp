/*
 * Checks how the files of a route folder are named and found, and how RouteFolder guards the lists
 * it loads from them. The path functions look for a file in any letter case and fall back to the
 * usual spelling. RouteFolder loads a folder once and remembers what it saw: changedOnDisk
 * compares that with the disk, reload takes the new state over, and a list that failed to load is
 * given as null and can't be saved. The write and read helpers act as another program working on
 * the same files.
 */
#include <routefolder/routefilenames.h>
#include <routefolder/routefolder.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class RouteFolderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void routeNumber_data();
    void routeNumber();
    void namesFoundInAnyLetterCase();
    void unreadableListIsNeverWritten_data();
    void unreadableListIsNeverWritten();
    void changeOnDiskIsSeen();
    void registeredReadingReachesEveryReader();
};

namespace {

// A failed check in here returns from this helper only, not from the test that called it. The file
// is closed as the function ends, so the bytes are on disk for the next reader.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that can't be opened reads as empty, which then fails the comparison with the bytes
// expected.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void RouteFolderTest::routeNumber_data()
{
    QTest::addColumn<QString>("routeNo");
    QTest::addColumn<QString>("n");
    // Leading zeros go, but one digit is left when the number is nothing but zeros.
    QTest::newRow("leading zeros") << u"00012"_qs << u"12"_qs;
    QTest::newRow("zero") << u"000"_qs << u"0"_qs;
    QTest::newRow("empty") << QString() << u"0"_qs;
    // Only the digits at the start count. Text with none there gives 0, just like an empty number.
    QTest::newRow("digits then text") << u"12a3"_qs << u"12"_qs;
    QTest::newRow("no digits") << u"a12"_qs << u"0"_qs;
}

void RouteFolderTest::routeNumber()
{
    QFETCH(QString, routeNo);
    QFETCH(QString, n);
    QCOMPARE(routefilenames::number(routeNo), n);
}

void RouteFolderTest::namesFoundInAnyLetterCase()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(routefilenames::existingRouteFiles(folder, u"12"_qs).isEmpty());
    // With no file there yet, the path comes back in its usual spelling, ready for creating one.
    QCOMPARE(routefilenames::farePath(folder, u"12"_qs), folder + u"/12.hy3"_qs);
    write(folder + u"/12.HY3"_qs, "x");
    // These two names differ in letter case alone, so the test needs a file system that keeps them
    // apart.
    write(folder + u"/12TP.CSV"_qs, "x");
    write(folder + u"/12Tp.csv"_qs, "x");
    write(folder + u"/Readings.CSV"_qs, "x");
    QCOMPARE(routefilenames::farePath(folder, u"12"_qs), folder + u"/12.HY3"_qs);
    // Of several, the one the options page names.
    QCOMPARE(routefilenames::tapePath(folder, u"12"_qs), folder + u"/12Tp.csv"_qs);
    QCOMPARE(routefilenames::readingsPath(folder), folder + u"/Readings.CSV"_qs);
    // One path for each kind of file: the second tape file is left out, and so is Readings.CSV,
    // which belongs to the folder and not to a route.
    QCOMPARE(routefilenames::existingRouteFiles(folder, u"12"_qs),
             (QStringList{folder + u"/12.HY3"_qs, folder + u"/12Tp.csv"_qs}));
    // Route 1 must not pick up the files of route 12 just because their names start with 1.
    QVERIFY(routefilenames::existingRouteFiles(folder, u"1"_qs).isEmpty());
}

// A file that could not be read is named with its reason and no save goes into it.
void RouteFolderTest::unreadableListIsNeverWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("names.csv, a quote never closed")
        << u"names.csv"_qs << QByteArray("name,language,text\na,en,b\nc,en,\"d\ne,en,f\n")
        << u"3 行目"_qs;
    QTest::newRow("readings.csv too large")
        << u"readings.csv"_qs << QByteArray(ReadingsFile::maximumFileBytes + 1, '#')
        << u"大きすぎます"_qs;
    QTest::newRow("names.csv too large")
        << u"names.csv"_qs << QByteArray(NamesFile::maximumFileBytes + 1, '\n')
        << u"大きすぎます"_qs;
}

void RouteFolderTest::unreadableListIsNeverWritten()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    write(path, bytes);
    RouteFolder lists;
    lists.load(dir.path());
    const bool isReadings = name == u"readings.csv"_qs;
    // Null tells a list that could not be read from an empty one, which a missing file would give.
    QCOMPARE(isReadings ? lists.readings() == nullptr : lists.names() == nullptr, true);
    const QString problem = isReadings ? lists.readingsProblem() : lists.namesProblem();
    QVERIFY2(problem.contains(path) && problem.contains(why), qPrintable(problem));
    const ReadingsFile readings;
    const NamesFile names;
    // save takes a pointer for each list, and null leaves that list out. The lists passed are
    // empty, so a save that went through would wipe the file.
    const QString error = isReadings ? lists.save(&readings, nullptr) : lists.save(nullptr, &names);
    QVERIFY(!error.isEmpty());
    // Registering a single reading also ends in a write, so it has to be refused in the same way.
    if (isReadings)
        QVERIFY(!lists.setReading(u"港"_qs, u"みなと"_qs).isEmpty());
    QCOMPARE(read(path), bytes);
}

void RouteFolderTest::changeOnDiskIsSeen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"names.csv"_qs);
    write(path, "name,language,text\n港,en,Port\n");
    RouteFolder lists;
    lists.load(dir.path());
    QVERIFY(lists.changedOnDisk().isEmpty());
    write(path, "name,language,text\n港,en,Harbour\n");
    QCOMPARE(lists.changedOnDisk(), QStringList{path});
    // Reading again makes the present state the one to compare with, so the same change isn't told
    // twice.
    lists.reload();
    QVERIFY(lists.changedOnDisk().isEmpty());
    QVERIFY(QFile::remove(path));
    // A file that has gone counts as changed too, under the path it had.
    QCOMPARE(lists.changedOnDisk(), QStringList{path});
}

// 「読みを登録…」 through the lists: whoever shows them hears of it, and a line
// another program added meanwhile stays.
void RouteFolderTest::registeredReadingReachesEveryReader()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"readings.csv"_qs);
    write(path, QStringLiteral("岬,みさき\r\n").toUtf8());
    RouteFolder lists;
    lists.load(dir.path());
    // Written after load, so the lists still hold only 岬 when the reading is set.
    write(path, QStringLiteral("岬,みさき\r\n港,みなと\r\n").toUtf8());
    // The spy starts after load, so whatever it counts comes from setReading.
    QSignalSpy changed(&lists, &RouteFolder::changed);
    QVERIFY(lists.setReading(u"母島"_qs, u"ははじま"_qs).isEmpty());
    QVERIFY(!changed.isEmpty());
    // 港 survives only if the file is read again before the write; saving the list as first loaded
    // would drop it. The new line also takes the file's CR LF.
    QCOMPARE(read(path), QStringLiteral("岬,みさき\r\n港,みなと\r\n母島,ははじま\r\n").toUtf8());
    QCOMPARE(lists.readings()->find(u"母島"_qs)->reading, u"ははじま"_qs);
    QVERIFY(lists.changedOnDisk().isEmpty());
}

QTEST_GUILESS_MAIN(RouteFolderTest)
#include "routefolder_test.moc"
