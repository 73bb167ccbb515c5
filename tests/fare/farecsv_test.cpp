/*
 * Checks fare tables as CSV text in both encodings: reading loosely formed input, writing and
 * reading back without loss, and refusing bad input with an exact message. A row is the name, the
 * ticket number and up to 150 columns. Results carry either rows or bytes, or an error text, and
 * the messages are compared word for word, so a change of wording must be made here too.
 */
#include <fare/farecsv.h>

#include <reslib/cp932.h>

#include <QTest>

using Encoding = FareCsv::Encoding;

class FareCsvTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsShortRows();
    void roundTrip_data();
    void roundTrip();
    void refuses_data();
    void refuses();
    void cp932NeedsRepresentableNames();
};

void FareCsvTest::readsShortRows()
{
    // One input gathers the tolerated forms: a byte order mark, a heading, mixed line ends, a
    // blank line, a quoted comma, an empty field, blanks round a number and an empty name. The
    // heading and the blank line give no row, so three remain.
    const QByteArray csv = QByteArrayLiteral("\xEF\xBB\xBF地名,整理券番号,列1\n"
                                             "みなと駅,1,170,-1\r\n"
                                             "\n"
                                             "\"本町, 一丁目\",2,, 180 \n"
                                             "\"\",3\n");
    const FareCsv::ReadResult data = FareCsv::read(csv, Encoding::Utf8);
    QVERIFY2(data.ok(), qPrintable(data.error));
    QCOMPARE(data.rows.size(), std::size_t(3));
    QCOMPARE(data.rows[0].Chimei, QStringLiteral("みなと駅"));
    QCOMPARE(data.rows[0].SeiriNum, qint16(1));
    QCOMPARE(data.rows[0].col(1), qint16(170));
    QCOMPARE(data.rows[0].col(2), qint16(-1));
    // This line ends after two columns; those not given read as 0, like the empty field in the
    // next row.
    QCOMPARE(data.rows[0].col(3), qint16(0));
    QCOMPARE(data.rows[1].Chimei, QStringLiteral("本町, 一丁目"));
    QCOMPARE(data.rows[1].col(1), qint16(0));
    QCOMPARE(data.rows[1].col(2), qint16(180));
    QVERIFY(data.rows[2].Chimei.isEmpty());
}

void FareCsvTest::roundTrip_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8") << int(Encoding::Utf8);
    QTest::newRow("code page 932") << int(Encoding::Cp932);
}

void FareCsvTest::roundTrip()
{
    QFETCH(int, encoding);
    std::vector<FareRow> rows(5);
    // The names need care in writing: inner quotes, blanks at both ends, a comma, and characters
    // such as ① that code page 932 must carry. The fifth row keeps an empty name.
    rows[0].Chimei = QStringLiteral("地名");
    rows[1].Chimei = QStringLiteral("\"港\"南口");
    rows[2].Chimei = QStringLiteral(" 空白 ");
    rows[3].Chimei = QStringLiteral("①番～東口,西口");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // The unsigned product wraps below zero and the cast brings it back, giving -5, -2, 1, 4
        // and 7.
        rows[r].SeiriNum = qint16(r * 3 - 5);
        for (int c = 1; c <= 150; ++c)
            rows[r].setCol(c, qint16(c * 217 - 32768 + int(r)));
    }
    const FareCsv::WriteResult csv = FareCsv::write(rows, Encoding(encoding));
    QVERIFY2(csv.ok(), qPrintable(csv.error));
    const FareCsv::ReadResult back = FareCsv::read(csv.bytes, Encoding(encoding));
    QVERIFY2(back.ok(), qPrintable(back.error));
    QVERIFY(back.rows == rows);
}

void FareCsvTest::refuses_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");
    QTest::newRow("not a number")
        << QByteArrayLiteral("駅,1\n港,x2\n")
        << QStringLiteral("CSV 2 行目、2 番目の欄「x2」は -32768〜32767 の整数ではありません");
    QTest::newRow("too large")
        << QByteArrayLiteral("駅,1,32768\n")
        << QStringLiteral("CSV 1 行目、3 番目の欄「32768」は -32768〜32767 の整数ではありません");
    QTest::newRow("open quote") << QByteArrayLiteral("駅,1\n\"港,2\n")
                                << QStringLiteral("CSV 2 行目：引用符が閉じていません");
    QTest::newRow("text after quote")
        << QByteArrayLiteral("駅,1\n\"港\"x,2\n")
        << QStringLiteral("CSV 2 行目：引用符の使い方が違います（閉じた引用符の後に文字があるか、"
                          "引用符で囲まない欄に引用符があります）");
    QTest::newRow("quote inside an unquoted field")
        << QByteArrayLiteral("港\"x,2\n")
        << QStringLiteral("CSV 1 行目：引用符の使い方が違います（閉じた引用符の後に文字があるか、"
                          "引用符で囲まない欄に引用符があります）");
    // The name, the ticket number and 151 columns make 153 fields, one more than the 152 allowed.
    QByteArray wide = QByteArrayLiteral("駅,1");
    for (int c = 1; c <= 151; ++c)
        wide += ",0";
    QTest::newRow("too many fields")
        << wide << QStringLiteral("CSV 1 行目：欄が多すぎます（153 欄、最大 152 欄）");
    QTest::newRow("not UTF-8")
        << *cp932::encode(QStringLiteral("駅,1\n"))
        << QStringLiteral(
               "CSV が UTF-8 として読めません（コード ページ 932 の CSV なら --cp932 を付けてください）");
}

void FareCsvTest::refuses()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    const FareCsv::ReadResult data = FareCsv::read(csv, Encoding::Utf8);
    QCOMPARE(data.error, message);
    // Nothing is handed over in part: the good first line of several of these inputs is dropped
    // along with the bad one.
    QVERIFY(data.rows.empty());
}

void FareCsvTest::cp932NeedsRepresentableNames()
{
    std::vector<FareRow> rows(2);
    // Index 1 is reported as row 2. The bus takes two UTF-16 units, yet the message must name it
    // as one character, U+1F68C.
    rows[1].Chimei = QStringLiteral("駅🚌");
    const FareCsv::WriteResult csv = FareCsv::write(rows, Encoding::Cp932);
    QCOMPARE(
        csv.error,
        QStringLiteral("行 2 の地名「駅🚌」の文字「🚌」（U+1F68C）はコード ページ 932 で表せません"));
    // A lenient conversion could turn ¥ into the byte 0x5C, which would come back as a backslash;
    // it must be refused instead.
    rows[1].Chimei = QStringLiteral("¥100");
    QCOMPARE(
        FareCsv::write(rows, Encoding::Cp932).error,
        QStringLiteral("行 2 の地名「¥100」の文字「¥」（U+00A5）はコード ページ 932 で表せません"));
    QVERIFY(FareCsv::write(rows, Encoding::Utf8).ok());
    // Code page 932 bytes that are not valid are refused as a whole.
    QVERIFY(!FareCsv::read(QByteArray("\x81\x20,1\n", 5), Encoding::Cp932).ok());
}

QTEST_GUILESS_MAIN(FareCsvTest)
#include "farecsv_test.moc"
