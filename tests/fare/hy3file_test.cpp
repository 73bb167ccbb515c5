/*
 * Tests reading and writing of .hy3 fare files against bytes that the hy3bytes helpers assemble by
 * hand. A file starts with a 16-bit row count, followed by one record per row: name length, name
 * in code page 932, ticket number and 150 columns, with numbers in little-endian order. The reader
 * is checked first on good, damaged and oversized input, then the writer on layout, round trips
 * and refusals. The last slot works on real files and checks that a failed write leaves the old
 * content in place.
 */
#include "hy3bytes.h"

#include <support/childprocess.h>

#include <fare/hy3file.h>

#include <QTemporaryDir>
#include <QTest>

class Hy3FileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEveryField();
    void readsEmptyName();
    void ignoresBytesAfterLastRow();
    void refuses_data();
    void refuses();
    void marksUndecodableName();
    void roundTrip();
    void writerMatchesLayout();
    void writerRefuses_data();
    void writerRefuses();
    void fileRoundTripAndMissing();
};

void Hy3FileTest::readsEveryField()
{
    // Cell values follow r * 200 + c, so row 3 holds 601 to 750 and a swapped row or shifted
    // column shows up as a wrong number.
    const Hy3File::ReadResult data = Hy3File::read(hy3bytes::file(3));
    QVERIFY2(data.ok(), qPrintable(data.error));
    QCOMPARE(data.rows.size(), std::size_t(3));
    for (int r = 1; r <= 3; ++r) {
        const FareRow& row = data.rows[std::size_t(r - 1)];
        QCOMPARE(row.Chimei, hy3bytes::nameOf(r));
        QCOMPARE(row.SeiriNum, qint16(r));
        for (int c = 1; c <= 150; ++c)
            QCOMPARE(row.col(c), hy3bytes::colOf(r, c));
    }
}

// A name length of 0 is valid: the ticket number follows directly after the length field. The
// negative values also show that numbers are read as signed.
void Hy3FileTest::readsEmptyName()
{
    QByteArray bytes;
    hy3bytes::putI16(bytes, 1);
    bytes.append(hy3bytes::record({}, -7, [](int c) { return qint16(-c); }));
    const Hy3File::ReadResult data = Hy3File::read(bytes);
    QVERIFY2(data.ok(), qPrintable(data.error));
    QCOMPARE(data.rows.size(), std::size_t(1));
    QVERIFY(data.rows[0].Chimei.isEmpty());
    QCOMPARE(data.rows[0].SeiriNum, qint16(-7));
    QCOMPARE(data.rows[0].col(150), qint16(-150));
}

void Hy3FileTest::ignoresBytesAfterLastRow()
{
    // The count says 2 but three records are present. The count decides, and the surplus record is
    // not an error.
    QByteArray bytes = hy3bytes::file(2, 3);
    const Hy3File::ReadResult data = Hy3File::read(bytes);
    QVERIFY2(data.ok(), qPrintable(data.error));
    QCOMPARE(data.rows.size(), std::size_t(2));
}

void Hy3FileTest::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");

    QTest::newRow("empty file")
        << QByteArray()
        << QStringLiteral("運賃データファイルに行数がありません（ファイルは 0 バイト）");
    QTest::newRow("one byte") << QByteArray(1, '\x05')
                              << QStringLiteral(
                                     "運賃データファイルに行数がありません（ファイルは 1 バイト）");
    // Six of twenty records are present, so reading stops at row 7. The message gives that row,
    // the declared count and the real file size.
    const QByteArray twenty = hy3bytes::file(20, 6);
    QTest::newRow("ends before row 7")
        << twenty
        << QStringLiteral(
               "運賃データファイルが途中で終わっています（行 7 / 20、ファイルは %1 バイト）")
               .arg(twenty.size());
    // Row 3's length field is there, its name and numbers are cut short.
    const QByteArray cut = hy3bytes::file(3).chopped(1);
    // Only one byte is missing, half of Col(150) in the last row, and that is enough to refuse the
    // file.
    QTest::newRow("last column cut")
        << cut
        << QStringLiteral(
               "運賃データファイルが途中で終わっています（行 3 / 3、ファイルは %1 バイト）")
               .arg(cut.size());
    // The length field claims 65535 bytes but three follow, so the length must be checked against
    // what is left before the name is taken. The size in the message is 2 + 2 + 3 = 7 bytes.
    QByteArray lying;
    hy3bytes::putI16(lying, 1);
    hy3bytes::putU16(lying, 0xFFFF);
    lying.append("abc");
    QTest::newRow("name longer than the file")
        << lying
        << QStringLiteral(
               "運賃データファイルが途中で終わっています（行 1 / 1、ファイルは 7 バイト）");
    // These 302 rows are complete, so the row limit of 301 is the only reason for refusal.
    QTest::newRow("302 rows") << hy3bytes::file(302)
                              << QStringLiteral(
                                     "運賃データファイルの行数が多すぎます（302 行、最大 301 行）");
    QTest::newRow("negative count")
        << hy3bytes::file(-3, 0) << QStringLiteral("運賃データファイルの行数が負の値です（-3）");
}

void Hy3FileTest::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    const Hy3File::ReadResult data = Hy3File::read(bytes);
    QCOMPARE(data.error, message);
    // An error must not come with the rows read before it: the file cut at row 7 returns none of
    // its six good rows.
    QVERIFY(data.rows.empty());
}

void Hy3FileTest::marksUndecodableName()
{
    QByteArray bytes;
    hy3bytes::putI16(bytes, 2);
    bytes.append(
        hy3bytes::record(*cp932::encode(QStringLiteral("駅前")), 1, [](int) { return qint16(0); }));
    // 0x81 0x20 is a lead byte without a valid trail byte.
    bytes.append(hy3bytes::record(QByteArray("\x81\x20", 2), 2, [](int) { return qint16(0); }));
    const Hy3File::ReadResult data = Hy3File::read(bytes);
    QVERIFY2(data.ok(), qPrintable(data.error));
    // A bad name does not fail the read. Its row number, counted from 1, goes into
    // undecodableNames, and the name itself carries the replacement character U+FFFD.
    QCOMPARE(data.undecodableNames, QList<int>{2});
    QVERIFY(data.rows[1].Chimei.contains(QChar(0xFFFD)));
}

void Hy3FileTest::roundTrip()
{
    // The third row keeps an empty name and gets the lowest ticket number, -32768, so both edge
    // cases go through writer and reader together. Every third column is -1.
    std::vector<FareRow> rows(4);
    rows[0].Chimei = QStringLiteral("市立みなと総合病院前");
    rows[1].Chimei = QStringLiteral("①番乗り場～東口");
    rows[3].Chimei = QStringLiteral("本町");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].SeiriNum = qint16(r == 2 ? -32768 : int(r) + 1);
        for (int c = 1; c <= 150; ++c)
            rows[r].setCol(c, qint16(c % 3 == 0 ? -1 : c * 200 - 32768 + int(r)));
    }
    const Hy3File::WriteResult written = Hy3File::write(rows);
    QVERIFY2(written.ok(), qPrintable(written.error));
    const Hy3File::ReadResult data = Hy3File::read(written.bytes);
    QVERIFY2(data.ok(), qPrintable(data.error));
    QVERIFY(data.rows == rows);
}

// A round trip would still pass if reader and writer shared the same mistake. Comparing the
// written bytes with the hand-built file fixes the layout itself.
void Hy3FileTest::writerMatchesLayout()
{
    const Hy3File::ReadResult data = Hy3File::read(hy3bytes::file(5));
    QVERIFY2(data.ok(), qPrintable(data.error));
    const Hy3File::WriteResult written = Hy3File::write(data.rows);
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(written.bytes, hy3bytes::file(5));
}

void Hy3FileTest::writerRefuses_data()
{
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("302 rows") << 302 << QString()
                              << QStringLiteral("行が多すぎます（302 行、最大 301 行）");
    QTest::newRow("emoji")
        << 2 << QStringLiteral("駅🚌前")
        << QStringLiteral(
               "行 2 の地名「駅🚌前」の文字「🚌」（U+1F68C）はコード ページ 932 で表せません");
    // iconv turns 〜 (U+301C) into ～ (U+FF5E): the name would not come back.
    QTest::newRow("wave dash")
        << 3 << QStringLiteral("系統1〜3")
        << QStringLiteral(
               "行 3 の地名「系統1〜3」の文字「〜」（U+301C）はコード ページ 932 で表せません");
    // Each of these characters takes two bytes in code page 932, so 40000 of them need 80000
    // bytes, while the 16-bit length field ends at 65535.
    QTest::newRow("long name") << 2 << QString(40000, QChar(u'駅'))
                               << QStringLiteral(
                                      "行 2 の地名が長すぎます（80000 バイト、最大 65535 バイト）");
}

void Hy3FileTest::writerRefuses()
{
    QFETCH(int, rowCount);
    QFETCH(QString, name);
    QFETCH(QString, message);
    std::vector<FareRow> rows(static_cast<std::size_t>(rowCount));
    // The name goes into the last row, so the row number in the expected message equals rowCount.
    rows.back().Chimei = name;
    const Hy3File::WriteResult written = Hy3File::write(rows);
    QCOMPARE(written.error, message);
    // A refusal hands back no partial bytes that a caller could save by mistake.
    QVERIFY(written.bytes.isEmpty());
}

void Hy3FileTest::fileRoundTripAndMissing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("12.hy3"));
    const Hy3File::ReadResult source = Hy3File::read(hy3bytes::file(3));
    QVERIFY(Hy3File::writeFile(path, source.rows));
    const Hy3File::ReadResult back = Hy3File::readFile(path);
    QVERIFY2(back.ok(), qPrintable(back.error));
    QVERIFY(back.rows == source.rows);

    const Hy3File::ReadResult missing = Hy3File::readFile(dir.filePath(QStringLiteral("0.hy3")));
    QVERIFY(missing.error.startsWith(QStringLiteral("運賃データファイルを開けません")));

    // A refused write leaves the file that was there.
    std::vector<FareRow> bad(1);
    // The name has no code page 932 form, so the write must fail before it touches the existing
    // file.
    bad[0].Chimei = QStringLiteral("🚌");
    const FareResult refused = Hy3File::writeFile(path, bad);
    QVERIFY(!refused.ok());
    QVERIFY(Hy3File::readFile(path).rows == source.rows);

    // A disk that fills after 10 bytes: the file that was there stays whole.
    std::vector<FareRow> longer(200, source.rows.front());
    // The limit is set inside the function given to runInChild, so it does not hinder the checks
    // that follow. The function returns 0 only if the limit was set and the write then failed; a
    // limit that could not be set counts as a failed test. At 200 rows the data is far larger than
    // 10 bytes.
    const int failed = runInChild(
        [&] { return limitFileSize(10) && !Hy3File::writeFile(path, longer).ok() ? 0 : 1; });
    QCOMPARE(failed, 0);
    QVERIFY(Hy3File::readFile(path).rows == source.rows);
}

QTEST_GUILESS_MAIN(Hy3FileTest)
#include "hy3file_test.moc"
