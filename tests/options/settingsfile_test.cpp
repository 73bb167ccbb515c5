/*
 * Checks that settings records and their file form convert into each other exactly, and that
 * saving and loading behave when text, data or disk get in the way. filled() supplies known
 * records and filledBytes() the same content laid out by hand, so writer and reader are each
 * measured against fixed bytes and not merely against each other. Numbers are little-endian and a
 * text is a two-byte count followed by its code page 932 bytes, which is why field offsets move
 * with text lengths. Tests that touch the disk each create their own temporary folder, and several
 * first save a good file to prove that a later failed save leaves it alone.
 */
#include <options/settingsfile.h>
#include <reslib/cp932.h>
#include <reslib/systemreason.h>

#include <support/childprocess.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <QtEndian>
#include <cerrno>

namespace {

// Builds a settings file field by field, as the layout lists them.
class Bytes {
public:
    QByteArray data;

    // The argument type picks the width put() writes, two bytes here and four in i32(). Each call
    // returns the builder, so a chain reads in file order.
    Bytes& i16(qint16 v) { return put(v); }
    Bytes& i32(qint32 v) { return put(v); }
    // The count in front is the number of encoded bytes, not of characters: "/バス/運賃" has 6
    // characters but takes 10 bytes, so the count is 10. An empty text is just the two count
    // bytes. The text must be encodable and its bytes must fit in 16 bits.
    Bytes& str(const QString& text)
    {
        const QByteArray encoded = cp932::encode(text).value();
        put(quint16(encoded.size()));
        data.append(encoded);
        return *this;
    }

private:
    // Converts explicitly to little-endian, so the expected bytes come out the same on a host of
    // either byte order.
    template <typename T> Bytes& put(T v)
    {
        char raw[sizeof(T)];
        qToLittleEndian<T>(v, raw);
        data.append(raw, qsizetype(sizeof(T)));
        return *this;
    }
};

// Reads a signed 16-bit number without needing alignment. The caller must make sure that two bytes
// exist at the offset.
qint16 i16At(const QByteArray& data, qsizetype offset)
{
    return qFromLittleEndian<qint16>(data.constData() + offset);
}

// Every field set, no two numbers alike, texts with code page 932's own
// characters (① 87 40, ～ 81 60).
SettingsRecords filled()
{
    // The brace lists below assign by position, so they depend on the order in which the
    // structures declare their members. Changing a value here also means changing filledBytes()
    // and the rows of layoutField_data().
    SettingsRecords r;
    OptionInfo& o = r.optionInfo;
    o.dataPath = {QStringLiteral("/バス/運賃"), QStringLiteral("/バス/放送①")};
    o.panel = {1,
               0x00112233,
               0x00445566,
               0x00778899,
               7,
               1,
               0,
               -1,
               0,
               -1,
               -1,
               0,
               0,
               -1,
               QStringLiteral("off.bmp"),
               QStringLiteral("昼～夜.gif"),
               QStringLiteral("on2.jpg")};
    o.degit = {0x00010203, 0x00040506, 0x00070809, 1, 15, 1, 1, 3, 0, 4, 1, 149, 9};
    o.chimei = {0x000A0B0C, 0x000D0E0F, 4, 1, 2, 0x00102030, 3, 1};
    o.sound = {QStringLiteral("route.wav"),
               QStringLiteral("reset.mp3"),
               0,
               -1,
               -1,
               0,
               QStringLiteral("step.wav"),
               42,
               QStringLiteral("s1.wav"),
               QStringLiteral("s2.wav"),
               QStringLiteral("s3.mid"),
               -1,
               0,
               0,
               -1,
               QStringLiteral("pre.wav"),
               QStringLiteral("p1.wav"),
               QStringLiteral("p2.wav"),
               QStringLiteral("p3.wav")};
    o.seiriPrev = {1, QStringLiteral("/プラグイン/券.4SP"), 0, 0, -1, QStringLiteral("2010/03/05")};
    r.ctrlDataInfo = {1, 500, 1000, 1, 1, 4500, -300};
    r.formInfo = {1500, 750};
    // Entry i holds i + 1 in each of its three low bytes, so a shifted or skipped colour shows up.
    // The last, at index 16, is 0x00111111.
    for (int i = 0; i < 17; ++i)
        r.CustColors[size_t(i)] = WinColor(0x00010101 * (i + 1));
    // Three different cycles make neighbouring entries differ. Index 14 becomes {2, 1, 0} and
    // index 15 becomes {0, 0, 1}; the truncation test relies on the final FillZero being 1, so
    // that losing it can be seen.
    for (int i = 0; i < 16; ++i)
        r.DegitInfo[size_t(i)] = {qint16(i % 3), qint16((i + 1) % 2), qint16(i % 4 == 3 ? 1 : 0)};
    return r;
}

// `filled()` written by hand, field by field.
QByteArray filledBytes()
{
    // Only the two repeating tables at the end are taken from the records. Everything before them
    // is spelled out again, so a slip in filled() or in the writer doesn't silently carry over
    // into the expected bytes.
    const SettingsRecords r = filled();
    Bytes b;
    b.str(QStringLiteral("/バス/運賃")).str(QStringLiteral("/バス/放送①"));
    b.i16(1).i32(0x00112233).i32(0x00445566).i32(0x00778899).i16(7).i16(1);
    b.i16(0).i16(-1).i16(0).i16(-1).i16(-1).i16(0).i16(0).i16(-1);
    b.str(QStringLiteral("off.bmp"))
        .str(QStringLiteral("昼～夜.gif"))
        .str(QStringLiteral("on2.jpg"));
    b.i32(0x00010203).i32(0x00040506).i32(0x00070809);
    b.i16(1).i16(15).i16(1).i16(1).i16(3).i16(0).i16(4).i16(1).i16(149).i16(9);
    b.i32(0x000A0B0C).i32(0x000D0E0F).i16(4).i16(1).i16(2).i32(0x00102030).i16(3).i16(1);
    b.str(QStringLiteral("route.wav")).str(QStringLiteral("reset.mp3"));
    b.i16(0).i16(-1).i16(-1).i16(0);
    b.str(QStringLiteral("step.wav")).i16(42);
    b.str(QStringLiteral("s1.wav")).str(QStringLiteral("s2.wav")).str(QStringLiteral("s3.mid"));
    b.i16(-1).i16(0).i16(0).i16(-1);
    b.str(QStringLiteral("pre.wav")).str(QStringLiteral("p1.wav"));
    b.str(QStringLiteral("p2.wav")).str(QStringLiteral("p3.wav"));
    b.i16(1).str(QStringLiteral("/プラグイン/券.4SP")).i16(0).i16(0).i16(-1);
    b.str(QStringLiteral("2010/03/05"));
    b.i16(1).i32(500).i32(1000).i16(1).i16(1).i32(4500).i32(-300);
    b.i32(1500).i32(750);
    for (WinColor c : r.CustColors)
        b.i32(qint32(c));
    // The entry count comes before the table, as a two-byte number. Each entry after it takes
    // three two-byte fields, 6 bytes, so the table ends the file with 16 × 6 = 96 bytes.
    b.i16(16);
    for (const DegitInfoEntry& e : r.DegitInfo)
        b.i16(e.Shift).i16(e.ZeroMode).i16(e.FillZero);
    return b.data;
}

// A failed QCOMPARE returns from this helper only. The calling test is marked as failed but
// carries on with its next statement.
void compareRecords(const SettingsRecords& actual, const SettingsRecords& expected)
{
    QCOMPARE(actual.optionInfo, expected.optionInfo);
    QCOMPARE(actual.ctrlDataInfo, expected.ctrlDataInfo);
    QCOMPARE(actual.formInfo.Left, expected.formInfo.Left);
    QCOMPARE(actual.formInfo.Top, expected.formInfo.Top);
    QCOMPARE(actual.CustColors, expected.CustColors);
    QVERIFY(actual.DegitInfo == expected.DegitInfo);
}

// Returns an empty array when the file can't be opened, which then fails the comparison with the
// non-empty bytes the callers expect.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace

class SettingsFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyTextsGive344Bytes()
    {
        const SettingsFile::WriteResult written = SettingsFile::write(SettingsRecords{});
        QVERIFY(written.ok());
        QCOMPARE(written.bytes.size(), SettingsFile::emptyFileBytes);
        // DegitCount sits after the custom colours and is always 16.
        QCOMPARE(i16At(written.bytes, 246), qint16(16));
        // The count 16 is stored as 10 00, so exactly one of the 344 bytes isn't zero.
        QCOMPARE(written.bytes.count('\0'), 343);
    }

    // With empty texts each one shrinks to its two count bytes, so offsets are constant. The first
    // field is at 4, after two empty texts. The colour table starts at 178, so its entry 16 is at
    // 178 + 16 × 4 = 242, the count at 246 and the entry table at 248.
    void layoutField_data()
    {
        // Where each numeric field lands while every text is empty.
        QTest::addColumn<int>("offset");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("SeiriAutoDisp") << 4 << QByteArray::fromHex("0100");
        QTest::newRow("SeiriColorOff") << 6 << QByteArray::fromHex("33221100");
        QTest::newRow("PanelOn2User") << 36 << QByteArray::fromHex("ffff");
        QTest::newRow("OptDegit.BackColor") << 44 << QByteArray::fromHex("03020100");
        // 149 is 0x95, stored low byte first as 95 00.
        QTest::newRow("InfoColNo") << 72 << QByteArray::fromHex("9500");
        QTest::newRow("InfoColKoma") << 74 << QByteArray::fromHex("0900");
        QTest::newRow("OptChimei.BackColor") << 76 << QByteArray::fromHex("0c0b0a00");
        QTest::newRow("TsugiwaColor") << 90 << QByteArray::fromHex("30201000");
        QTest::newRow("TsugiwaBold") << 96 << QByteArray::fromHex("0100");
        QTest::newRow("StepSndByCol") << 104 << QByteArray::fromHex("ffff");
        QTest::newRow("StepSndCol") << 112 << QByteArray::fromHex("2a00");
        QTest::newRow("PreSndAlways") << 120 << QByteArray::fromHex("ffff");
        QTest::newRow("PreSndAsync") << 126 << QByteArray::fromHex("ffff");
        QTest::newRow("UseSeiriPrev") << 136 << QByteArray::fromHex("0100");
        QTest::newRow("DateFixed") << 144 << QByteArray::fromHex("ffff");
        QTest::newRow("EntryMode") << 148 << QByteArray::fromHex("0100");
        QTest::newRow("ScrollSpeed") << 150 << QByteArray::fromHex("f4010000");
        // A negative number is stored in two's complement: -300 is 0xFFFFFED4, hence d4 fe ff ff.
        QTest::newRow("CtlTop") << 166 << QByteArray::fromHex("d4feffff");
        QTest::newRow("FormInfo.Top") << 174 << QByteArray::fromHex("ee020000");
        QTest::newRow("CustColors(16)") << 242 << QByteArray::fromHex("11111100");
        QTest::newRow("DegitInfo(1)") << 248 << QByteArray::fromHex("000001000000");
        // Index 15 lies 15 × 6 = 90 bytes into the table, at 248 + 90 = 338.
        QTest::newRow("DegitInfo(16)") << 338 << QByteArray::fromHex("000000000100");
    }

    void layoutField()
    {
        QFETCH(int, offset);
        QFETCH(QByteArray, expected);
        // Starts from the full records and empties each of the 17 texts, leaving the numbers set.
        // One text left over would move every later field, which the size check below would catch
        // before the offset is used.
        SettingsRecords r = filled();
        r.optionInfo.dataPath = {};
        r.optionInfo.panel.PanelFileOff.clear();
        r.optionInfo.panel.PanelFileOn1.clear();
        r.optionInfo.panel.PanelFileOn2.clear();
        r.optionInfo.sound = {QString(), QString(), 0,         -1,        -1,       0, QString(),
                              42,        QString(), QString(), QString(), -1,       0, 0,
                              -1,        QString(), QString(), QString(), QString()};
        r.optionInfo.seiriPrev.SeiriPlgDir.clear();
        r.optionInfo.seiriPrev.FixedDate.clear();
        const QByteArray bytes = SettingsFile::write(r).bytes;
        QCOMPARE(bytes.size(), SettingsFile::emptyFileBytes);
        // Comparing as hex makes a failure print readable bytes. The length of the expected value
        // decides how many bytes are looked at.
        QCOMPARE(bytes.mid(offset, expected.size()).toHex(' '), expected.toHex(' '));
    }

    // Writing and reading are compared with the hand-made bytes separately. A round trip alone
    // would pass if both sides swapped the same two fields.
    void everyFieldByteByByte()
    {
        const SettingsFile::WriteResult written = SettingsFile::write(filled());
        QVERIFY(written.ok());
        QCOMPARE(written.bytes.toHex(' '), filledBytes().toHex(' '));
        compareRecords(SettingsFile::read(filledBytes()), filled());
    }

    void roundTripThroughAFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A1.in4"));
        QVERIFY(SettingsFile::writeFile(path, filled()).ok());
        const SettingsFile::ReadResult read = SettingsFile::readFile(path);
        QVERIFY(read.ok());
        compareRecords(read.records, filled());
    }

    void shorterSaveLeavesNoTail()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A1.in4"));
        SettingsRecords r = filled();
        // The 300-byte path replaces one of 10 bytes, so this file is 290 bytes longer than the
        // next save. Any bytes left over from it would show in the final comparison.
        r.optionInfo.dataPath.FareDataDir = QString(300, QLatin1Char('x'));
        QVERIFY(SettingsFile::writeFile(path, r).ok());
        const qint64 longer = QFileInfo(path).size();
        QVERIFY(SettingsFile::writeFile(path, filled()).ok());
        QVERIFY(QFileInfo(path).size() < longer);
        QCOMPARE(fileBytes(path), filledBytes());
    }

    void unstorableTextFailsAndKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mentioned");
        // A two-byte count reaches 65535 at most, so 65536 is the first length that can't be
        // stored. The second row gets there with 32768 characters of two bytes each, which shows
        // that the limit applies to encoded bytes.
        QTest::newRow("65536 bytes") << QString(65536, QLatin1Char('a'))
                                     << int(SettingsError::TextTooLong) << QStringLiteral("65536");
        QTest::newRow("32768 double-byte characters")
            << QString(32768, QChar(0x904B)) << int(SettingsError::TextTooLong)
            << QStringLiteral("65536");
    }

    void unstorableTextFailsAndKeepsTheEarlierFile()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(QString, mentioned);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A1.in4"));
        QVERIFY(SettingsFile::writeFile(path, filled()).ok());

        SettingsRecords r = filled();
        r.optionInfo.sound.SndPre3 = text;
        // write() fails as a whole: the error names the offending setting by its Japanese label
        // and gives the byte length, and no partial bytes are returned.
        const SettingsFile::WriteResult written = SettingsFile::write(r);
        QCOMPARE(written.error.code, code);
        QVERIFY(written.bytes.isEmpty());
        QVERIFY(
            written.error.description.contains(QStringLiteral("「放送前のサウンド（フラグ 3）」")));
        QVERIFY(written.error.description.contains(mentioned));

        QCOMPARE(SettingsFile::writeFile(path, r).code, code);
        // writeFile() reports the same code as write(), and the file saved before still holds its
        // former bytes.
        QCOMPARE(fileBytes(path), filledBytes());
    }

    // Unlike a text that is too long, an unencodable character doesn't stop the save. ok() stays
    // true, the problem is reported in warning instead of error, and the warning names both the
    // setting and the character.
    void charactersOutsideCodePage932AreSavedAsQuestionMarks()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A1.in4"));
        SettingsRecords r = filled();
        r.optionInfo.sound.SndPre3 = QStringLiteral("/バス/🚌.wav");
        const SettingsFile::WriteResult written = SettingsFile::write(r);
        QVERIFY(written.ok());
        QCOMPARE(written.warning.code, int(SettingsError::TextNotRepresentable));
        QVERIFY(written.warning.description.contains(
            QStringLiteral("「放送前のサウンド（フラグ 3）」")));
        QVERIFY(written.warning.description.contains(QStringLiteral("🚌")));
        // A character that would come back as another is warned of the same way.
        r.optionInfo.sound.SndPre3 = QStringLiteral("/バス/系統1〜3/🚌.wav");
        // The wave dash U+301C isn't the ～ U+FF5E that code page 932 gives back for the bytes 81
        // 60, so storing it would change the text. It is therefore reported although it looks the
        // same.
        const SettingsFile::WriteResult wave = SettingsFile::write(r);
        QCOMPARE(wave.warning.code, int(SettingsError::TextNotRepresentable));
        QVERIFY(wave.warning.description.contains(QStringLiteral("「〜」")));
        r.optionInfo.sound.SndPre3 = QStringLiteral("/バス/🚌.wav");

        // writeFile() returns a single SettingsError, so here the warning comes back as its result
        // even though the file has been written. A code other than success doesn't by itself mean
        // that nothing was saved.
        QCOMPARE(SettingsFile::writeFile(path, r).code, int(SettingsError::TextNotRepresentable));
        const SettingsRecords back = SettingsFile::readFile(path).records;
        // The bus sign is two UTF-16 units in a QString but is replaced by one question mark.
        QCOMPARE(back.optionInfo.sound.SndPre3, QStringLiteral("/バス/?.wav"));
        // Every other setting is kept.
        SettingsRecords expected = r;
        expected.optionInfo.sound.SndPre3 = back.optionInfo.sound.SndPre3;
        // Only the replaced text is carried over into the expected records, so equal bytes prove
        // that no other field changed.
        QCOMPARE(SettingsFile::write(back).bytes, SettingsFile::write(expected).bytes);
    }

    void longestStorableText()
    {
        SettingsRecords r;
        r.optionInfo.seiriPrev.FixedDate = QString(65535, QLatin1Char('a'));
        const SettingsFile::WriteResult written = SettingsFile::write(r);
        QVERIFY(written.ok());
        // 65535 is the largest value of the count, so this text must pass where one byte more is
        // refused. The file grows by exactly the text, since its count is already part of the 344
        // bytes.
        QCOMPARE(written.bytes.size(), SettingsFile::emptyFileBytes + 65535);
        QCOMPARE(SettingsFile::read(written.bytes).optionInfo.seiriPrev.FixedDate.size(), 65535);
    }

    void degitCountIsIgnored_data()
    {
        QTest::addColumn<qint16>("count");
        QTest::newRow("0") << qint16(0);
        QTest::newRow("15") << qint16(15);
        QTest::newRow("17") << qint16(17);
        QTest::newRow("-1") << qint16(-1);
        QTest::newRow("32767") << qint16(32767);
    }

    void degitCountIsIgnored()
    {
        QFETCH(qint16, count);
        QByteArray bytes = filledBytes();
        // The count is located from the end, because the texts before it vary in length: 96 bytes
        // of entries and the 2 bytes of the count itself. The check below confirms the position
        // before the count is overwritten.
        const qsizetype at = bytes.size() - 96 - 2;
        QCOMPARE(i16At(bytes, at), qint16(16));
        qToLittleEndian<qint16>(count, bytes.data() + at);
        // Whatever the stored count says, 16 entries are read, so neither 0 nor 32767 changes the
        // result.
        compareRecords(SettingsFile::read(bytes), filled());
    }

    void truncatedFileReadsTheRestAsZero_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("stringsKept");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one byte") << 1 << 0;
        QTest::newRow("inside the first text") << 5 << 0;
        // The first two texts take 2 + 10 and 2 + 12 bytes, which makes 26. At 30 the cut falls
        // within the first colour, which occupies bytes 28 to 31.
        QTest::newRow("after item 1") << 26 << 2;
        QTest::newRow("inside a colour") << 30 << 2;
        // The last text has its count at 279 and its ten bytes at 281 to 290. A cut at 285 drops
        // the whole text instead of keeping its first four characters, while 291 keeps it.
        QTest::newRow("inside the last text") << 285 << 16;
        QTest::newRow("after the last text") << 291 << 17;
        QTest::newRow("one byte short") << int(filledBytes().size()) - 1 << 17;
    }

    void truncatedFileReadsTheRestAsZero()
    {
        QFETCH(int, length);
        QFETCH(int, stringsKept);
        const QByteArray whole = filledBytes();
        // Only the bytes before the cut exist: a reader going further would
        // leave this buffer.
        const QByteArray cut = whole.left(length);
        // The view is given the exact length, down to zero for the empty row, and reading still
        // returns a complete set of records with no error to check.
        const SettingsRecords read = SettingsFile::read(QByteArrayView(cut.constData(), length));
        const SettingsRecords full = filled();

        const QList<QString> readTexts = texts(read);
        const QList<QString> fullTexts = texts(full);
        for (int i = 0; i < 17; ++i)
            QCOMPARE(readTexts[i], i < stringsKept ? fullTexts[i] : QString());
        // Everything after the last text fails to fit except in the last row.
        const bool tailKept = length >= whole.size() - 1;
        QCOMPARE(read.formInfo.Top, tailKept ? full.formInfo.Top : 0);
        QCOMPARE(read.DegitInfo[15].Shift, tailKept ? full.DegitInfo[15].Shift : qint16(0));
        // Expected to be zero in every row. Even when just one byte is missing, this two-byte
        // field is the one that no longer fits, and half of it must not be used.
        QCOMPARE(read.DegitInfo[15].FillZero, qint16(0));
        QCOMPARE(read.DegitInfo[14].ZeroMode, tailKept ? full.DegitInfo[14].ZeroMode : qint16(0));
    }

    void textCountBeyondTheDataReadsAsEmpty()
    {
        // FareDataDir claims 65535 bytes; only three follow.
        const QByteArray bytes = QByteArray::fromHex("ffff414243");
        // A count that runs past the end doesn't yield the bytes that are there: "ABC" isn't
        // returned, and the fields after it stay at their defaults.
        const SettingsRecords read = SettingsFile::read(bytes);
        QCOMPARE(read.optionInfo.dataPath.FareDataDir, QString());
        QCOMPARE(read.optionInfo.dataPath.TapeDataDir, QString());
        QCOMPARE(read.optionInfo.panel.SeiriAutoDisp, qint16(0));
    }

    void bytesOutsideCodePage932ReadAsQuestionMarks()
    {
        // 0x81 0x20: a lead byte without a trail byte.
        QByteArray bytes = Bytes().data;
        // A count of 3, the bytes 81 20 41, then an empty second text. The zeros added next stand
        // for the remaining 340 bytes of an otherwise empty file, since the two text counts
        // already account for 4 of the 344.
        bytes.append(QByteArray::fromHex("03008120410000"));
        bytes.append(QByteArray(SettingsFile::emptyFileBytes - 4, '\0'));
        const SettingsRecords read = SettingsFile::read(bytes);
        const QString text = read.optionInfo.dataPath.FareDataDir;
        QVERIFY(text.endsWith(QStringLiteral("A")));
        QVERIFY(text.contains(QLatin1Char('?')));
        // The replaced text must be storable again, so a damaged file can be loaded and saved.
        QVERIFY(SettingsFile::write(read).ok());
    }

    void readFileFailures()
    {
        QTemporaryDir dir;
        const SettingsFile::ReadResult missing =
            SettingsFile::readFile(dir.filePath(QStringLiteral("none.in4")));
        // The description closes with the system's reason in full-width brackets, here the one for
        // ENOENT. A folder under the file's name is reported with the reason for EISDIR.
        QCOMPARE(missing.error.code, qint32(SettingsError::OpenFailed));
        // The reason is told in Japanese, whatever the locale.
        QVERIFY(missing.error.description.endsWith(
            QStringLiteral("：") + systemreason::text(ENOENT) + QStringLiteral("）")));

        const QString folder = dir.filePath(QStringLiteral("A1.in4"));
        QVERIFY(QDir().mkdir(folder));
        const SettingsFile::ReadResult inFolder = SettingsFile::readFile(folder);
        QVERIFY(!inFolder.ok());
        QVERIFY(inFolder.error.description.contains(systemreason::text(EISDIR)));
    }

    void folderInPlaceOfTheFileFailsTheSave()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A1.in4"));
        QVERIFY(QDir().mkdir(path));
        const SettingsError error = SettingsFile::writeFile(path, filled());
        QVERIFY(!error.ok());
        QVERIFY(error.description.contains(path));
        // The folder must still be there afterwards: a save may not remove or replace it to make
        // room for the file.
        QVERIFY(QFileInfo(path).isDir());
    }

    // A disk that fills during the save: the first 100 bytes go through, then
    // writes fail. The earlier file stays whole and the failure is reported.
    void fullDiskKeepsTheEarlierFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A1.in4"));
        SettingsRecords earlier;
        earlier.formInfo.Left = 1234;
        QVERIFY(SettingsFile::writeFile(path, earlier).ok());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        // The limit is set inside the child process, so the checks after it run without it. If the
        // limit can't be set the callback yields 255, which keeps a failed setup apart from the
        // result of a save.
        const int code = runInChild([&] {
            return limitFileSize(100) ? int(SettingsFile::writeFile(path, filled()).code) : 255;
        });
        QCOMPARE(code, int(SettingsError::WriteFailed));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void linkInPlaceOfTheFileIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("A1.in4"));
        const QString target = dir.filePath(QStringLiteral("other"));
        QFile other(target);
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.write("not settings");
        other.close();
        // The settings path is now a link to an unrelated file. Writing through it would overwrite
        // that file and replacing it would destroy the link, so the save must refuse and leave
        // both as they were.
        QVERIFY(QFile::link(target, path));
        const SettingsError error = SettingsFile::writeFile(path, filled());
        QCOMPARE(error.code, int(SettingsError::NotRegularFile));
        QVERIFY(error.description.contains(path));
        QVERIFY(QFileInfo(path).isSymLink());
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), QByteArray("not settings"));
    }

    void fileName_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        QTest::newRow("folder") << QStringLiteral("/opt/bus") << QStringLiteral("/opt/bus/A1.in4");
        // The root folder already ends in a slash, so no second one may be added.
        QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("/A1.in4");
    }

    void fileName()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(SettingsFile::fileName(folder, QStringLiteral("A1")), expected);
    }

private:
    // The 17 texts in file order.
    static QList<QString> texts(const SettingsRecords& r)
    {
        // The order matters because stringsKept is compared with the index: a value of 2 keeps the
        // two dataPath entries, and 16 keeps all but FixedDate.
        const OptionInfo& o = r.optionInfo;
        return {o.dataPath.FareDataDir,  o.dataPath.TapeDataDir, o.panel.PanelFileOff,
                o.panel.PanelFileOn1,    o.panel.PanelFileOn2,   o.sound.SndRouteSet,
                o.sound.SndReset,        o.sound.SndStep,        o.sound.SndStep1,
                o.sound.SndStep2,        o.sound.SndStep3,       o.sound.SndPre,
                o.sound.SndPre1,         o.sound.SndPre2,        o.sound.SndPre3,
                o.seiriPrev.SeiriPlgDir, o.seiriPrev.FixedDate};
    }
};

QTEST_GUILESS_MAIN(SettingsFileTest)
#include "settingsfile_test.moc"
