/*
 * Feeds CsvReader from memory and checks the records it yields, the input line where they begin
 * and the error it ends with. The tests go through readAll, which drains the reader into a Read,
 * and then compare that plain value. Accepted input must give no error, while refused input must
 * still hand over the good records that came before the fault.
 */
#include <reslib/csvreader.h>

#include <QBuffer>
#include <QTest>

// Records as "field|field" per record and the line each starts on.
struct Read {
    QStringList records;
    QList<qint64> lines;
    CsvReader::Error error = CsvReader::Error::None;
    qint64 errorLine = 0;
};

// The bytes come by value because QBuffer keeps a pointer to them, so they must live as long as
// the reader.
static Read readAll(QByteArray bytes, qsizetype limit = 1024 * 1024)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    CsvReader reader(buffer, limit);
    Read read;
    // next() also stops with false on bad input, so the error is read after the loop and earlier
    // records are kept.
    while (reader.next()) {
        QStringList fields;
        for (qsizetype i = 0; i < reader.fieldCount(); ++i)
            fields.append(QString::fromUtf8(reader.field(i)));
        read.records.append(fields.join(u'|'));
        read.lines.append(reader.line());
    }
    read.error = reader.error();
    read.errorLine = reader.errorLine();
    return read;
}

class CsvReaderTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void longLinesCrossChunks();
};

void CsvReaderTest::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QList<qint64>>("lines");
    QTest::newRow("LF") << QByteArray("a,b\nc,d\n") << QStringList{u"a|b"_qs, u"c|d"_qs}
                        << QList<qint64>{1, 2};
    QTest::newRow("CR LF, no last line end")
        << QByteArray("a,b\r\nc,d") << QStringList{u"a|b"_qs, u"c|d"_qs} << QList<qint64>{1, 2};
    // The mark is three bytes and must not end up in the first field, which has to read id.
    QTest::newRow("byte order mark")
        << QByteArray("\xEF\xBB\xBFid,name\n1,x\n") << QStringList{u"id|name"_qs, u"1|x"_qs}
        << QList<qint64>{1, 2};
    QTest::newRow("quotes, doubled quotes, commas")
        << QByteArray("\"a,1\",\"say \"\"hi\"\"\",\n") << QStringList{u"a,1|say \"hi\"|"_qs}
        << QList<qint64>{1};
    QTest::newRow("line end in a quoted field; blank lines")
        << QByteArray("\n\"two\r\nlines\",x\r\n\r\nnext,y\n")
        << QStringList{u"two\r\nlines|x"_qs, u"next|y"_qs} << QList<qint64>{2, 5};
    QTest::newRow("blanks around unquoted fields")
        << QByteArray(" a , b \n") << QStringList{u"a|b"_qs} << QList<qint64>{1};
    QTest::newRow("empty") << QByteArray() << QStringList{} << QList<qint64>{};
}

void CsvReaderTest::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, records);
    QFETCH(QList<qint64>, lines);
    const Read read = readAll(bytes);
    QCOMPARE(read.error, CsvReader::Error::None);
    QCOMPARE(read.records, records);
    QCOMPARE(read.lines, lines);
}

void CsvReaderTest::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("error");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<int>("goodRecords");
    QTest::newRow("text after a closing quote")
        << QByteArray("a\n\"b\"c,d\n") << int(CsvReader::Error::Quote) << qint64(2) << 1;
    QTest::newRow("quote never closed")
        << QByteArray("a\nb\n\"c,d\ne\n") << int(CsvReader::Error::Quote) << qint64(3) << 2;
    // Both lines stay under 300 bytes, but the record has 1 + 200 + 1 + 200 = 402: the limit spans
    // lines.
    QTest::newRow("record over the limit")
        << QByteArray("a\n\"" + QByteArray(200, 'x') + "\n" + QByteArray(200, 'y'))
        << int(CsvReader::Error::TooLong) << qint64(2) << 1;
}

void CsvReaderTest::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, error);
    QFETCH(qint64, line);
    QFETCH(int, goodRecords);
    const Read read = readAll(bytes, 300);
    QCOMPARE(int(read.error), error);
    QCOMPARE(read.errorLine, line);
    QCOMPARE(read.records.size(), goodRecords);
}

void CsvReaderTest::longLinesCrossChunks()
{
    // Longer than the reader's 64 KiB piece, so a record and a line are read in several.
    const QByteArray longField(200 * 1024, 'x');
    const Read read =
        readAll("a," + longField + "\nb,\"" + longField + "\n" + longField + "\"\nc,d\n");
    QCOMPARE(read.error, CsvReader::Error::None);
    QCOMPARE(read.records.size(), 3);
    QCOMPARE(read.records[0], u"a|"_qs + QString::fromLatin1(longField));
    // The b and the joining | make 2, the line end in the quoted field 1: 2 + 409600 + 1 = 409603
    // characters.
    QCOMPARE(read.records[1].size(), 2 + 2 * longField.size() + 1);
    QCOMPARE(read.lines, (QList<qint64>{1, 2, 4}));
}

QTEST_GUILESS_MAIN(CsvReaderTest)
#include "csvreader_test.moc"
