/*
 * Tests how DataIo loads a fare file, steps through its rows and takes single cell edits. A
 * typical test writes fixture bytes from hy3bytes into a temporary directory, calls setEntry()
 * with the route and section text, and then loadRoute(); the entry has to come first because the
 * load checks the row count against the entered section. What was loaded is read back through
 * DataCount(), DataPos(), table() and currentRow(). Sections and table rows count from 1 but
 * DataPos() counts from 0, so section 5 stands at position 4.
 */
#include "hy3bytes.h"

#include <fare/hy3file.h>
#include <fare/routedata.h>
#include <fare/routeset.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The expected messages are compared in full with RouteLoadResult::message(), so a changed dot or
// space fails the tests.
const QString missingMessage = QStringLiteral("指定した系統のデータがありません...");
const QString noRowsMessage =
    QStringLiteral("指定した系統はデータの数が0(未登録)の可能性があります...");
// The line break inside the message is CR LF, and the comparison is exact.
const QString sectionMessage = QStringLiteral(
    "指定した区間はデータの数よりも多いです...\r\n  解決法：正しい区間を入力して下さい.");

} // namespace

class DataIoTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a file
    // written for one row is gone for the next.
    void init();
    void startsEmpty();
    void loadsRouteFromEnteredText();
    void emptyEntryReadsZeroAtSectionOne();
    void sectionAgainstRowCount_data();
    void sectionAgainstRowCount();
    void shorterFileEmptiesLaterRows();
    void failureKeepsPreviousRoute_data();
    void failureKeepsPreviousRoute();
    void findsNameInOtherCase();
    void loadsEmptyName();
    void stepsWithinLoadedRows();
    void setFareCell_data();
    void setFareCell();

private:
    // Replaces a file of the same name and returns its full path. It stops the run with qFatal()
    // because QVERIFY returns without a value and so cannot be used in a function that returns a
    // QString.
    QString write(const QString& name, const QByteArray& bytes);

    // Assigning a new directory in init() destroys the old QTemporaryDir, which removes its files.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void DataIoTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

QString DataIoTest::write(const QString& name, const QByteArray& bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
    return path;
}

void DataIoTest::startsEmpty()
{
    DataIo io;
    QCOMPARE(io.DataCount(), qint16(0));
    QCOMPARE(io.DataPos(), qint16(0));
    QCOMPARE(io.SectionNo(), qint16(1));
    QVERIFY(!io.hasData());
    QCOMPARE(io.table(), FareTable());
    // step(1) goes forward and step(0) back; with no rows loaded both must refuse.
    QVERIFY(!io.step(1));
    QVERIFY(!io.step(0));
}

void DataIoTest::loadsRouteFromEnteredText()
{
    // The file is 12.hy3 while the entry is "00012": the path must drop the leading zeros, yet
    // RouteNo() keeps the text as entered.
    write(QStringLiteral("12.hy3"), hy3bytes::file(20));
    DataIo io;
    io.setEntry(QStringLiteral("00012"), QStringLiteral("5"));
    const RouteLoadResult result =
        io.loadRoute(routeset::fareFilePath(m_dir->path(), io.RouteNo()));
    QVERIFY2(result.ok(), qPrintable(result.message()));
    QCOMPARE(io.RouteNo(), QStringLiteral("00012"));
    QCOMPARE(io.SectionNo(), qint16(5));
    QCOMPARE(io.DataPos(), qint16(4));
    QCOMPARE(io.DataCount(), qint16(20));
    QCOMPARE(io.currentRow().Chimei, hy3bytes::nameOf(5));
    QCOMPARE(io.table().row(20).col(150), hy3bytes::colOf(20, 150));
    QCOMPARE(io.table().row(20).SeiriNum, qint16(20));
    // Row 21 is the first one past the 20 loaded, so it must equal a default row.
    QCOMPARE(io.table().row(21), FareRow());
}

void DataIoTest::emptyEntryReadsZeroAtSectionOne()
{
    DataIo io;
    // Nothing is selected in the five route parts or the three section parts. The joined texts
    // must still lead to the file name 0.hy3 and to section 1.
    io.setEntry(routeset::joinSelected({QString(), QString(), QString(), QString(), QString()}),
                routeset::joinSelected({QString(), QString(), QString()}));
    const QString path = routeset::fareFilePath(m_dir->path(), io.RouteNo());
    QCOMPARE(path, m_dir->path() + QStringLiteral("/0.hy3"));
    QCOMPARE(io.SectionNo(), qint16(1));
    QCOMPARE(io.loadRoute(path).message(), missingMessage);

    write(QStringLiteral("0.hy3"), hy3bytes::file(2));
    QVERIFY(io.loadRoute(path).ok());
    QCOMPARE(io.DataPos(), qint16(0));
}

// An empty message stands for success. A section is accepted when it is below the row count, so of
// 3 rows sections 1 and 2 load and 3 is refused, and a file of one row has no valid section.
void DataIoTest::sectionAgainstRowCount_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");
    QTest::newRow("3 rows, section 1") << hy3bytes::file(3) << QStringLiteral("1") << QString();
    QTest::newRow("3 rows, section 2") << hy3bytes::file(3) << QStringLiteral("2") << QString();
    QTest::newRow("3 rows, section 3")
        << hy3bytes::file(3) << QStringLiteral("3") << sectionMessage;
    QTest::newRow("1 row, section 1") << hy3bytes::file(1) << QStringLiteral("1") << sectionMessage;
    QTest::newRow("0 rows") << hy3bytes::file(0) << QStringLiteral("1") << noRowsMessage;
    // Just a count of exactly 0 gets the "no rows" message. With -2 the section test answers
    // instead, as 1 is not below -2.
    QTest::newRow("negative count")
        << hy3bytes::file(-2, 0) << QStringLiteral("1") << sectionMessage;
    // Together with the next row this fixes the upper limit of an entered section: 999 must come
    // down to 300, which 300 rows refuse and 301 rows accept.
    QTest::newRow("section 999, 300 rows")
        << hy3bytes::file(300) << QStringLiteral("999") << sectionMessage;
    QTest::newRow("section 999, 301 rows")
        << hy3bytes::file(301) << QStringLiteral("999") << QString();
    // The section is checked before the rows are read: a file that ends
    // early, with too large a section, gets the section message.
    QTest::newRow("section before truncation")
        << hy3bytes::file(20, 2) << QStringLiteral("25") << sectionMessage;
}

void DataIoTest::sectionAgainstRowCount()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, message);
    DataIo io;
    io.setEntry(QStringLiteral("7"), section);
    const RouteLoadResult result = io.loadRoute(write(QStringLiteral("7.hy3"), bytes));
    QCOMPARE(result.message(), message);
    QCOMPARE(result.ok(), message.isEmpty());
    if (result.ok()) {
        QCOMPARE(io.DataPos(), qint16(io.SectionNo() - 1));
        QCOMPARE(io.DataCount(), *Hy3File::readCount(bytes));
        QCOMPARE(io.currentRow().Chimei, hy3bytes::nameOf(io.SectionNo()));
    } else {
        // A first load that fails must leave the DataIo as it was when new.
        QCOMPARE(io.DataCount(), qint16(0));
        QCOMPARE(io.DataPos(), qint16(0));
        QCOMPARE(io.table(), FareTable());
    }
}

// Loads 20 rows and then 5 into the same DataIo. Row 20 is checked after the first load to show
// that there was something to clear; after the second, rows 6 and up must equal default rows, and
// the position must go back from 2 to 0.
void DataIoTest::shorterFileEmptiesLaterRows()
{
    DataIo io;
    io.setEntry(QStringLiteral("1"), QStringLiteral("3"));
    QVERIFY(io.loadRoute(write(QStringLiteral("1.hy3"), hy3bytes::file(20))).ok());
    QCOMPARE(io.table().row(20).Chimei, hy3bytes::nameOf(20));

    io.setEntry(QStringLiteral("2"), QStringLiteral("1"));
    QVERIFY(io.loadRoute(write(QStringLiteral("2.hy3"), hy3bytes::file(5))).ok());
    QCOMPARE(io.DataCount(), qint16(5));
    QCOMPARE(io.DataPos(), qint16(0));
    QCOMPARE(io.table().row(5).Chimei, hy3bytes::nameOf(5));
    for (int r = 6; r <= farelimits::rows; ++r)
        QCOMPARE(io.table().row(r), FareRow());
}

void DataIoTest::failureKeepsPreviousRoute_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("message");
    // This row and the next carry the same empty bytes. The test tells them apart by the tag and
    // writes no file for "missing".
    QTest::newRow("missing") << QByteArray() << QStringLiteral("1") << missingMessage;
    // A file too short for its row count leaves the route unregistered.
    QTest::newRow("empty file") << QByteArray() << QStringLiteral("1") << noRowsMessage;
    // One byte cannot hold the two-byte row count.
    QTest::newRow("1 byte") << QByteArray(1, '\x05') << QStringLiteral("1") << noRowsMessage;
    QTest::newRow("0 rows") << hy3bytes::file(0) << QStringLiteral("1") << noRowsMessage;
    QTest::newRow("section too large")
        << hy3bytes::file(3) << QStringLiteral("3") << sectionMessage;
    // The count says 20 but six records follow, so reading must stop at row 7. Section 2 is below
    // 20, which lets the load get past the section check to the rows.
    const QByteArray truncated = hy3bytes::file(20, 6);
    QTest::newRow("truncated")
        << truncated << QStringLiteral("2")
        << QStringLiteral(
               "運賃データファイルが途中で終わっています（行 7 / 20、ファイルは %1 バイト）")
               .arg(truncated.size());
    QTest::newRow("302 rows") << hy3bytes::file(302) << QStringLiteral("1")
                              << QStringLiteral(
                                     "運賃データファイルの行数が多すぎます（302 行、最大 301 行）");
}

void DataIoTest::failureKeepsPreviousRoute()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, section);
    QFETCH(QString, message);
    DataIo io;
    io.setEntry(QStringLiteral("1"), QStringLiteral("4"));
    QVERIFY(io.loadRoute(write(QStringLiteral("1.hy3"), hy3bytes::file(10))).ok());
    // Section 4 starts at position 3; the step moves it to 4, so a failed load that reset the
    // position to the section would show.
    QVERIFY(io.step(1));
    // A copy, so it still holds the old rows if the failed load changes the table inside io.
    const FareTable before = io.table();

    const QString path = m_dir->filePath(QStringLiteral("9.hy3"));
    if (QTest::currentDataTag() != QByteArrayLiteral("missing"))
        write(QStringLiteral("9.hy3"), bytes);
    io.setEntry(QStringLiteral("9"), section);
    const RouteLoadResult result = io.loadRoute(path);
    QVERIFY(!result.ok());
    QCOMPARE(result.message(), message);

    QCOMPARE(io.table(), before);
    QCOMPARE(io.DataCount(), qint16(10));
    QCOMPARE(io.DataPos(), qint16(4));
    // The new entry is kept even though the load failed.
    QCOMPARE(io.RouteNo(), QStringLiteral("9"));
    QCOMPARE(io.SectionNo(), section.toShort());
    // The previous route can still be stepped to its end.
    int steps = 0;
    while (io.step(1))
        ++steps;
    // From position 4 to the last position, 9, there are five steps.
    QCOMPARE(steps, 5);
    QCOMPARE(io.currentRow().Chimei, hy3bytes::nameOf(10));
}

// On a file system that ignores case the second write replaces the first file, and the expected
// counts stay the same.
void DataIoTest::findsNameInOtherCase()
{
    write(QStringLiteral("12.HY3"), hy3bytes::file(20));
    DataIo io;
    io.setEntry(QStringLiteral("12"), QStringLiteral("3"));
    const RouteLoadResult upper = io.loadRoute(routeset::fareFilePath(m_dir->path(), io.RouteNo()));
    QVERIFY2(upper.ok(), qPrintable(upper.message()));
    QCOMPARE(io.DataCount(), qint16(20));

    // The name as the program writes it wins over any other case.
    write(QStringLiteral("12.hy3"), hy3bytes::file(8));
    QVERIFY(io.loadRoute(routeset::fareFilePath(m_dir->path(), io.RouteNo())).ok());
    QCOMPARE(io.DataCount(), qint16(8));
}

void DataIoTest::loadsEmptyName()
{
    QByteArray bytes;
    // Two records are needed: with one row, section 1 would not be below the count.
    hy3bytes::putI16(bytes, 2);
    bytes.append(hy3bytes::record({}, 1, [](int c) { return qint16(c); }));
    bytes.append(
        hy3bytes::record(*cp932::encode(QStringLiteral("終点")), 2, [](int) { return qint16(0); }));
    DataIo io;
    io.setEntry(QStringLiteral("3"), QString());
    QVERIFY(io.loadRoute(write(QStringLiteral("3.hy3"), bytes)).ok());
    QVERIFY(io.currentRow().Chimei.isEmpty());
    // Col(16) must be 16: were the empty name read with a wrong length, the columns after it would
    // be shifted.
    QCOMPARE(io.currentRow().col(16), qint16(16));
    QCOMPARE(io.table().row(2).Chimei, QStringLiteral("終点"));
}

void DataIoTest::stepsWithinLoadedRows()
{
    DataIo io;
    io.setEntry(QStringLiteral("1"), QStringLiteral("1"));
    QVERIFY(io.loadRoute(write(QStringLiteral("1.hy3"), hy3bytes::file(3))).ok());
    QVERIFY(!io.step(0));
    QCOMPARE(io.DataPos(), qint16(0));
    QVERIFY(io.step(1));
    QVERIFY(io.step(1));
    QCOMPARE(io.DataPos(), qint16(2));
    QVERIFY(!io.step(1));
    QCOMPARE(io.DataPos(), qint16(2));
    // Refused as well; the step back below ends at position 1, so the position was still 2.
    QVERIFY(!io.step(2));
    QVERIFY(io.step(0));
    QCOMPARE(io.DataPos(), qint16(1));
}

// Column 1 is the name, 2 the SeiriNum, and 3 to 152 are Col(1) to Col(150), so column 7 would be
// Col(5). Rows run from 1 to 301, and a number must fit qint16: -32768 is taken, 32768 refused.
void DataIoTest::setFareCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::newRow("name") << 1 << 1 << QVariant(QStringLiteral("港南")) << true;
    QTest::newRow("ticket") << 301 << 2 << QVariant(-5) << true;
    QTest::newRow("Col(1)") << 7 << 3 << QVariant(210) << true;
    QTest::newRow("Col(150)") << 7 << 152 << QVariant(-32768) << true;
    QTest::newRow("row 0") << 0 << 3 << QVariant(1) << false;
    QTest::newRow("row 302") << 302 << 1 << QVariant(QStringLiteral("x")) << false;
    QTest::newRow("column 0") << 1 << 0 << QVariant(1) << false;
    QTest::newRow("column 153") << 1 << 153 << QVariant(1) << false;
    QTest::newRow("too large") << 1 << 3 << QVariant(32768) << false;
    QTest::newRow("not a number") << 1 << 2 << QVariant(QStringLiteral("abc")) << false;
}

void DataIoTest::setFareCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QVariant, value);
    QFETCH(bool, ok);
    DataIo io;
    const FareResult result = io.SetFareCell(row, column, value);
    QCOMPARE(result.ok(), ok);
    if (!ok) {
        QVERIFY(!result.message().isEmpty());
        QCOMPARE(io.table(), FareTable());
        // Leaves before row() is called, since the refused cases include rows 0 and 302.
        return;
    }
    const FareRow& r = io.table().row(row);
    if (column == 1)
        QCOMPARE(r.Chimei, value.toString());
    else if (column == 2)
        QCOMPARE(r.SeiriNum, qint16(value.toInt()));
    else
        QCOMPARE(r.col(column - 2), qint16(value.toInt()));
}

QTEST_GUILESS_MAIN(DataIoTest)
#include "routedata_test.moc"
