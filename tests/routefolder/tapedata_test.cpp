/*
 * Checks TapeData from end to end: reading rows of a text and two 16-bit flags from bytes or from
 * a file in a folder, stepping through them, choosing the sound that goes before a row, and
 * writing rows back as code page 932 lines. Tests that need a file mostly go through load(), which
 * writes the bytes into one temporary folder and then calls LoadTapeData; others hand bytes
 * straight to readTapeData. Rows count from 1, and position 0 means that no row has been reached
 * yet. No TapeData is shared between tests, so only the files in the folder outlive a test.
 */
#include <reslib/cp932.h>
#include <routefolder/tapedata.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes the encoded value without testing for failure, so fixtures passed here must hold only
// characters that code page 932 has.
QByteArray cp(const QString& text)
{
    return cp932::encode(text).value();
}

// The lines in code page 932, each ended by CR LF.
QByteArray crlfLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += cp(line) + "\r\n";
    return bytes;
}

// Both markers take the same number, so the sound flag equals the row number: rows(2) gives
// "放送1,0,1" and "放送2,0,2". The step flag stays 0.
QStringList rows(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("放送%1,0,%1").arg(i);
    return lines;
}

// Each setting names a different file, so a test can tell from the name alone which setting was
// chosen. Only PreSndAlways varies.
PreSoundSettings sounds(bool always)
{
    PreSoundSettings settings;
    settings.PreSndAlways = always;
    settings.PreSndSync = true;
    settings.SndPre = QStringLiteral("always.wav");
    settings.SndPre1 = QStringLiteral("one.wav");
    settings.SndPre2 = QStringLiteral("two.wav");
    settings.SndPre3 = QStringLiteral("three.wav");
    return settings;
}

QString text(const TapeData& data, qint32 row)
{
    const TapeRow* found = data.tapeRow(row);
    return found ? found->TapeText : QStringLiteral("<none>");
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name ending in _data adds, and
// QFETCH picks up the columns by name and type.
class TapeDataTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filePath_data();
    void filePath();
    void nextSpeaksEachRowThenStops();
    void backRightAfterReadOnlyMovesToFirstRow();
    void accessorsOutsideRowsAreZero_data();
    void accessorsOutsideRowsAreZero();
    void soundChoice_data();
    void soundChoice();
    void shorterFileReplacesLonger();
    void emptyFileFails();
    void missingFileKeepsPrevious();
    void namesInOtherCase_data();
    void namesInOtherCase();
    void fields_data();
    void fields();
    void lineEndings_data();
    void lineEndings();
    void badLineEndsReadKeepingEarlierRows_data();
    void badLineEndsReadKeepingEarlierRows();
    void readsWhatTextEditorsSave_data();
    void readsWhatTextEditorsSave();
    void badFileOrLineIsToldNamingFileAndLine();
    void writeLine_data();
    void writeLine();
    void writeRefuses_data();
    void writeRefuses();
    void writeNamesTheRow();

private:
    TapeLoadResult load(TapeData& data, const QString& n, const QByteArray& bytes);

    // Shared by all tests of the object and removed with it. A file written by one test is still
    // there for the next.
    QTemporaryDir m_dir;
};

// Stores the bytes under the name LoadTapeData looks for, so n = "5" becomes 5tp.csv. Using a
// number again overwrites the earlier file. Numbers 404 and 77 stand for missing files and must
// not be written here, and 8tp.csv is made as a folder by another test.
TapeLoadResult TapeDataTest::load(TapeData& data, const QString& n, const QByteArray& bytes)
{
    QFile file(QDir(m_dir.path()).filePath(n + QStringLiteral("tp.csv")));
    // QVERIFY returns without a value and so cannot be used in a function with a result; qFatal
    // ends the run instead. A short write counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
    // Closing flushes the buffered bytes, without which the loader could see a file that is still
    // empty.
    file.close();
    return data.LoadTapeData(m_dir.path(), n);
}

// An empty folder must give a bare relative name, not one starting with a separator, and a
// separator already at the end must not be doubled.
void TapeDataTest::filePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty folder") << QString() << QStringLiteral("12tp.csv");
    QTest::newRow("no separator") << QStringLiteral("/data/tape")
                                  << QStringLiteral("/data/tape/12tp.csv");
    QTest::newRow("separator") << QStringLiteral("/data/tape/")
                               << QStringLiteral("/data/tape/12tp.csv");
}

void TapeDataTest::filePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, expected);
    QCOMPARE(TapeData::tapeFilePath(folder, QStringLiteral("12")), expected);
}

// Reading leaves the position at 0, so the first step lands on row 1. After row 5 a further step
// returns nothing and leaves the position at 5; it is tried twice to show that the position
// neither creeps on nor wraps round.
void TapeDataTest::nextSpeaksEachRowThenStops()
{
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("5"), crlfLines(rows(5))), TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeCount(), 5);
    QCOMPARE(data.GetTapePos(), 0);
    for (int row = 1; row <= 5; ++row) {
        const auto step = data.TapeNext(sounds(false));
        QVERIFY(step);
        QCOMPARE(step->row, row);
        // Steps forward carry the suffix S3, steps back S2.
        QCOMPARE(step->suffix, QStringLiteral("S3"));
        QCOMPARE(text(data, step->row), QStringLiteral("放送%1").arg(row));
    }
    QVERIFY(!data.TapeNext(sounds(false)));
    QCOMPARE(data.GetTapePos(), 5);
    QVERIFY(!data.TapeNext(sounds(false)));
    QCOMPARE(data.GetTapePos(), 5);
}

// At position 0 a step back returns nothing but still moves to row 1. The next step forward
// therefore gives row 2, and row 1 is announced only by stepping back to it.
void TapeDataTest::backRightAfterReadOnlyMovesToFirstRow()
{
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("5"), crlfLines(rows(5))), TapeLoadResult::Loaded);
    QVERIFY(!data.TapeBack(sounds(false)));
    QCOMPARE(data.GetTapePos(), 1);
    const auto next = data.TapeNext(sounds(false));
    QVERIFY(next);
    QCOMPARE(next->row, 2);
    const auto back = data.TapeBack(sounds(false));
    QVERIFY(back);
    QCOMPARE(back->row, 1);
    QCOMPARE(back->suffix, QStringLiteral("S2"));
    QVERIFY(back->wait);
}

// The two rows read have flags other than zero, so a zero can only come from asking outside 1 to
// 2.
void TapeDataTest::accessorsOutsideRowsAreZero_data()
{
    QTest::addColumn<qint32>("row");
    QTest::addColumn<qint16>("stepFlag");
    QTest::addColumn<qint16>("sndFlag");
    QTest::newRow("negative") << -1 << qint16(0) << qint16(0);
    QTest::newRow("zero") << 0 << qint16(0) << qint16(0);
    QTest::newRow("first") << 1 << qint16(1) << qint16(2);
    QTest::newRow("last") << 2 << qint16(-7) << qint16(32767);
    QTest::newRow("past last") << 3 << qint16(0) << qint16(0);
}

void TapeDataTest::accessorsOutsideRowsAreZero()
{
    QFETCH(qint32, row);
    QFETCH(qint16, stepFlag);
    QFETCH(qint16, sndFlag);
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("1"),
                  crlfLines({QStringLiteral("a,1,2"), QStringLiteral("b,-7,32767")})),
             TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeStepFlag(row), stepFlag);
    QCOMPARE(data.GetTapeSndFlag(row), sndFlag);
}

void TapeDataTest::soundChoice_data()
{
    QTest::addColumn<qint16>("flag");
    QTest::addColumn<bool>("always");
    QTest::addColumn<QString>("nextSound");
    QTest::addColumn<QString>("backSound");
    const QString none;
    const QString always = QStringLiteral("always.wav");
    QTest::newRow("flag 1") << qint16(1) << false << QStringLiteral("one.wav")
                            << QStringLiteral("one.wav");
    QTest::newRow("flag 2") << qint16(2) << false << QStringLiteral("two.wav")
                            << QStringLiteral("two.wav");
    QTest::newRow("flag 3") << qint16(3) << false << QStringLiteral("three.wav")
                            << QStringLiteral("three.wav");
    QTest::newRow("flag 4 silent") << qint16(4) << false << none << none;
    // Flags 0 and 4 lie on either side of the range 1 to 3 that has sounds.
    QTest::newRow("flag 0 silent") << qint16(0) << false << none << none;
    QTest::newRow("always, flag 2") << qint16(2) << true << always << QStringLiteral("two.wav");
    QTest::newRow("always, flag 4") << qint16(4) << true << always << none;
}

// Row 2 carries the flag; next reaches it from row 1, back from row 3.
void TapeDataTest::soundChoice()
{
    QFETCH(qint16, flag);
    QFETCH(bool, always);
    QFETCH(QString, nextSound);
    QFETCH(QString, backSound);
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("7"),
                  crlfLines({QStringLiteral("a,0,1"), QStringLiteral("b,0,%1").arg(flag),
                             QStringLiteral("c,0,3")})),
             TapeLoadResult::Loaded);
    // This step only reaches row 1; the one whose sound is compared comes next.
    QVERIFY(data.TapeNext(sounds(always)));
    const auto next = data.TapeNext(sounds(always));
    QVERIFY(next);
    QCOMPARE(next->row, 2);
    QCOMPARE(next->sound, nextSound);
    QVERIFY(data.TapeNext(sounds(always)));
    const auto back = data.TapeBack(sounds(always));
    QVERIFY(back);
    QCOMPARE(back->row, 2);
    QCOMPARE(back->sound, backSound);
}

// A second read must replace the rows as a whole, leaving nothing of the longer file behind.
void TapeDataTest::shorterFileReplacesLonger()
{
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("5"), crlfLines(rows(5))), TapeLoadResult::Loaded);
    // Moving to row 2 first makes it visible that the second read puts the position back to 0.
    data.TapeNext(sounds(false));
    data.TapeNext(sounds(false));
    QCOMPARE(load(data, QStringLiteral("3"),
                  crlfLines(
                      {QStringLiteral("x,0,0"), QStringLiteral("y,0,0"), QStringLiteral("z,0,0")})),
             TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeCount(), 3);
    QCOMPARE(data.GetTapePos(), 0);
    QCOMPARE(text(data, 3), QStringLiteral("z"));
    QCOMPARE(text(data, 4), QStringLiteral("<none>"));
    // Four steps over three rows: the fourth must stop at row 3 and not run on into the old rows 4
    // and 5.
    for (int i = 0; i < 4; ++i)
        data.TapeNext(sounds(false));
    QCOMPARE(data.GetTapePos(), 3);
}

// An empty file fails like a missing one, but it clears the rows and the position, where a missing
// file keeps them.
void TapeDataTest::emptyFileFails()
{
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("5"), crlfLines(rows(5))), TapeLoadResult::Loaded);
    data.TapeNext(sounds(false));
    QCOMPARE(load(data, QStringLiteral("0"), QByteArray()), TapeLoadResult::Failed);
    QCOMPARE(data.GetTapeCount(), 0);
    QCOMPARE(data.GetTapePos(), 0);
    QVERIFY(!data.tapeRow(1));
    QVERIFY(!data.TapeNext(sounds(false)));
    // With no rows, a step back must not move to row 1 as it does right after a successful read;
    // the position is still 0 at the end.
    QVERIFY(!data.TapeBack(sounds(false)));
    QVERIFY(!data.TapeNext(sounds(false)));
    QCOMPARE(data.GetTapePos(), 0);
}

// A failed read of a missing file leaves both the five rows and the position 2 as they were, so
// stepping goes on with row 3.
void TapeDataTest::missingFileKeepsPrevious()
{
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("5"), crlfLines(rows(5))), TapeLoadResult::Loaded);
    data.TapeNext(sounds(false));
    data.TapeNext(sounds(false));
    QCOMPARE(data.LoadTapeData(m_dir.path(), QStringLiteral("404")), TapeLoadResult::Failed);
    // A folder where the file should be cannot be read either.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("9tp.csv")));
    QCOMPARE(data.LoadTapeData(m_dir.path(), QStringLiteral("77")), TapeLoadResult::Failed);
    QCOMPARE(data.GetTapeCount(), 5);
    QCOMPARE(data.GetTapePos(), 2);
    QCOMPARE(text(data, 5), QStringLiteral("放送5"));
    QCOMPARE(data.TapeNext(sounds(false))->row, 3);
}

// The number of rows read tells which file was picked. The exact name wins, then the spelling Tp,
// then the first by name: 3TP.CSV sorts before 3tP.csv because capitals come first. The expected
// file is also the last written, so the count holds even where the file system ignores case and
// the names are one file.
void TapeDataTest::namesInOtherCase_data()
{
    QTest::addColumn<QStringList>("files"); // file k holds k announcements
    QTest::addColumn<int>("count");
    QTest::newRow("as the options page writes it") << QStringList{QStringLiteral("3Tp.csv")} << 1;
    QTest::newRow("capitals") << QStringList{QStringLiteral("3TP.CSV")} << 1;
    QTest::newRow("exact name first")
        << QStringList{QStringLiteral("3Tp.csv"), QStringLiteral("3tp.csv")} << 2;
    QTest::newRow("Tp before other cases")
        << QStringList{QStringLiteral("3TP.csv"), QStringLiteral("3tP.csv"),
                       QStringLiteral("3Tp.csv")}
        << 3;
    QTest::newRow("else first by name")
        << QStringList{QStringLiteral("3tP.csv"), QStringLiteral("3TP.CSV")} << 2;
}

void TapeDataTest::namesInOtherCase()
{
    QFETCH(QStringList, files);
    QFETCH(int, count);
    // Each data row needs a folder of its own: a 3tp.csv left over from an earlier row would win
    // over the other spellings.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int k = 1; k <= files.size(); ++k) {
        // Closed at the end of each turn of the loop, so the contents are on disk before the
        // folder is read.
        QFile file(dir.filePath(files[k - 1]));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(crlfLines(rows(k))) > 0);
    }
    TapeData data;
    QCOMPARE(data.LoadTapeData(dir.path(), QStringLiteral("3")), TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeCount(), count);
}

void TapeDataTest::fields_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint16>("stepFlag");
    QTest::addColumn<qint16>("sndFlag");
    QTest::newRow("plain") << cp(QStringLiteral("次は、市役所前です,1,2"))
                           << QStringLiteral("次は、市役所前です") << qint16(1) << qint16(2);
    // Quotes let the text hold a comma and are not part of it.
    QTest::newRow("quoted comma") << cp(QStringLiteral("\"次は、市役所前,中央病院です\",0,3"))
                                  << QStringLiteral("次は、市役所前,中央病院です") << qint16(0)
                                  << qint16(3);
    // Blanks between the closing quote and the comma are dropped, while the blank inside the
    // quotes stays.
    QTest::newRow("quoted, blank before comma")
        << QByteArray("\"a, b\" ,1,1") << QStringLiteral("a, b") << qint16(1) << qint16(1);
    // Blanks belong to an unquoted text, but spaces and tabs around a number are ignored, so "\t-3
    // " reads as -3.
    QTest::newRow("blanks kept in text, around numbers")
        << QByteArray(" a b , 1 ,\t-3 ") << QStringLiteral(" a b ") << qint16(1) << qint16(-3);
    // An empty number field reads as 0 and is not an error, unlike a missing field.
    QTest::newRow("empty text and numbers")
        << QByteArray(",,") << QString() << qint16(0) << qint16(0);
    QTest::newRow("16-bit limits")
        << QByteArray("x,-32768,32767") << QStringLiteral("x") << qint16(-32768) << qint16(32767);
    // A quote has a meaning only at the start of the field; further on it is an ordinary
    // character.
    QTest::newRow("quote inside plain text")
        << QByteArray("5\"a,0,0") << QStringLiteral("5\"a") << qint16(0) << qint16(0);
    QTest::newRow("code page 932 extensions")
        << cp(QStringLiteral("①番のりば～,0,0")) << QStringLiteral("①番のりば～") << qint16(0)
        << qint16(0);
}

void TapeDataTest::fields()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    QFETCH(qint16, stepFlag);
    QFETCH(qint16, sndFlag);
    TapeData data;
    QCOMPARE(data.readTapeData(line + "\r\n"), TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeCount(), 1);
    // The leading colons reach the helper function, which the fetched column of the same name
    // hides here.
    QCOMPARE(::text(data, 1), text);
    QCOMPARE(data.GetTapeStepFlag(1), stepFlag);
    QCOMPARE(data.GetTapeSndFlag(1), sndFlag);
}

// The line ending closes a row and does not open another, so all three forms give two rows.
void TapeDataTest::lineEndings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("CR LF") << QByteArray("a,0,0\r\nb,0,0\r\n");
    QTest::newRow("LF") << QByteArray("a,0,0\nb,0,0\n");
    QTest::newRow("no ending on the last line") << QByteArray("a,0,0\r\nb,0,0");
}

void TapeDataTest::lineEndings()
{
    QFETCH(QByteArray, bytes);
    TapeData data;
    QCOMPARE(data.readTapeData(bytes), TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeCount(), 2);
    QCOMPARE(text(data, 2), QStringLiteral("b"));
}

void TapeDataTest::badLineEndsReadKeepingEarlierRows_data()
{
    QTest::addColumn<QByteArray>("badLine");
    QTest::newRow("blank") << QByteArray();
    QTest::newRow("two fields") << QByteArray("c,1");
    QTest::newRow("one field") << QByteArray("c");
    // Extra fields are refused, not ignored.
    QTest::newRow("four fields") << QByteArray("c,1,2,3");
    QTest::newRow("above 16 bits") << QByteArray("c,32768,0");
    QTest::newRow("below 16 bits") << QByteArray("c,0,-32769");
    QTest::newRow("not a number") << QByteArray("c,one,0");
    QTest::newRow("fraction") << QByteArray("c,1.5,0");
    // A quoted text may not run over a line end. This case also adds a line to the file, which
    // then has six.
    QTest::newRow("quote spanning lines") << QByteArray("\"c\r\nd\",1,2");
    QTest::newRow("text after closing quote") << QByteArray("\"c\"d,1,2");
    // Only the text may be quoted.
    QTest::newRow("quoted number") << QByteArray("c,\"1\",2");
    // 0x81 opens a two-byte character, but 0x20 cannot be its second byte. The pair is not valid
    // UTF-8 either, so no reading of the file can accept it.
    QTest::newRow("not code page 932") << QByteArray("\x81\x20,0,0");
}

// Reading stops at the first bad line. The rows before it are kept, the bad one and those after it
// exist but are blank, and the position is left on the bad line, here 3.
void TapeDataTest::badLineEndsReadKeepingEarlierRows()
{
    QFETCH(QByteArray, badLine);
    TapeData data;
    const QByteArray bytes = "a,1,1\r\nb,0,2\r\n" + badLine + "\r\ne,1,3\r\nf,1,3\r\n";
    QCOMPARE(load(data, QStringLiteral("2"), bytes), TapeLoadResult::Failed);
    // Every line here ends in LF, so this gives five rows, or six for the quote that spans two
    // lines. The good lines after the bad one are counted but not read.
    const qint32 lines = qint32(bytes.count('\n'));
    QCOMPARE(data.GetTapeCount(), lines);
    QCOMPARE(data.GetTapePos(), 3);
    QCOMPARE(text(data, 1), QStringLiteral("a"));
    QCOMPARE(text(data, 2), QStringLiteral("b"));
    QCOMPARE(data.GetTapeSndFlag(2), qint16(2));
    for (qint32 row = 3; row <= lines; ++row) {
        QCOMPARE(text(data, row), QString());
        QCOMPARE(data.GetTapeStepFlag(row), qint16(0));
    }
    // The rows that were read can be stepped through.
    QCOMPARE(data.TapeBack(sounds(false))->row, 2);
}

// UTF-8 is recognised with or without a byte order mark, and blank lines at the end are dropped in
// either encoding, even when they hold spaces or tabs. All the cases must give the same two rows.
void TapeDataTest::readsWhatTextEditorsSave_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString first = QStringLiteral("次は、市役所前です,1,2");
    const QString second = QStringLiteral("①番のりば～,0,3");
    const QByteArray utf8 =
        (first + QStringLiteral("\r\n") + second + QStringLiteral("\r\n")).toUtf8();
    QTest::newRow("UTF-8") << utf8;
    // The mark must not end up in the text of row 1.
    QTest::newRow("UTF-8 with a byte order mark") << "\xEF\xBB\xBF" + utf8;
    QTest::newRow("UTF-8, LF and a blank line at the end")
        << (first + u'\n' + second + QStringLiteral("\n\n")).toUtf8();
    QTest::newRow("code page 932 and an empty line at the end")
        << crlfLines({first, second}) + "\r\n";
    QTest::newRow("code page 932 and blank lines at the end")
        << crlfLines({first, second}) + " \r\n\t\r\n\r\n";
}

void TapeDataTest::readsWhatTextEditorsSave()
{
    QFETCH(QByteArray, bytes);
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("6"), bytes), TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeCount(), 2);
    QCOMPARE(text(data, 1), QStringLiteral("次は、市役所前です"));
    QCOMPARE(data.GetTapeSndFlag(1), qint16(2));
    QCOMPARE(text(data, 2), QStringLiteral("①番のりば～"));
    QCOMPARE(data.problem(), QString());
}

// The result is Failed in each case, so problem() is what tells a faulty file from one that is not
// there. Its message gives the full path and the line number, counted from 1.
void TapeDataTest::badFileOrLineIsToldNamingFileAndLine()
{
    TapeData data;
    QCOMPARE(load(data, QStringLiteral("7"), "a,1,1\r\n\x81\x20,0,0\r\nc,0,0\r\n"),
             TapeLoadResult::Failed);
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("7tp.csv"));
    QVERIFY2(data.problem().contains(path) && data.problem().contains(QStringLiteral("2 行目")),
             qPrintable(data.problem()));
    // A blank line within the file is still a bad line.
    QCOMPARE(load(data, QStringLiteral("7"), "a,1,1\r\n\r\nc,0,0\r\n"), TapeLoadResult::Failed);
    QVERIFY(data.problem().contains(QStringLiteral("2 行目")));
    // When every line is blank, dropping those at the end leaves no rows, which gets a message of
    // its own and no line number.
    QCOMPARE(load(data, QStringLiteral("7"), "\r\n\r\n"), TapeLoadResult::Failed);
    QVERIFY(data.problem().contains(QStringLiteral("行がありません")));
    // mkdir fails if the name exists, so no other test may create 8tp.csv in the shared folder.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("8tp.csv")));
    QCOMPARE(data.LoadTapeData(m_dir.path(), QStringLiteral("8")), TapeLoadResult::Failed);
    QVERIFY(data.problem().contains(QStringLiteral("通常のファイルではありません")));
    // No file: a route without announcements, nothing to tell.
    QCOMPARE(data.LoadTapeData(m_dir.path(), QStringLiteral("77")), TapeLoadResult::Failed);
    // The same object held a message from the step before, so this also shows that a missing file
    // clears it.
    QCOMPARE(data.problem(), QString());
}

// The text is put in quotes only when it holds a comma. A quote further on in a text without a
// comma is written as it is, since the reader gives it no meaning there.
void TapeDataTest::writeLine_data()
{
    // The flags are plain int to keep the rows short and are narrowed to 16 bits in the test, so
    // they must lie within -32768 to 32767.
    QTest::addColumn<QString>("tapeText");
    QTest::addColumn<int>("stepFlag");
    QTest::addColumn<int>("sndFlag");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("plain") << QStringLiteral("次は、市役所前です。") << 1 << 2
                           << cp(QStringLiteral("次は、市役所前です。,1,2\r\n"));
    QTest::newRow("comma quoted") << QStringLiteral("A,B") << 0 << 0
                                  << QByteArray("\"A,B\",0,0\r\n");
    QTest::newRow("quote without comma")
        << QStringLiteral("5\"") << 0 << 3 << QByteArray("5\",0,3\r\n");
    QTest::newRow("empty text, negative flags")
        << QString() << -1 << -32768 << QByteArray(",-1,-32768\r\n");
    QTest::newRow("blanks kept") << QStringLiteral(" 間 ") << 0 << 1
                                 << cp(QStringLiteral(" 間 ,0,1\r\n"));
    // ① becomes the bytes 87 40 and ～ the bytes 81 60.
    QTest::newRow("NEC and wave dash")
        << QStringLiteral("①～") << 1 << 1 << QByteArray("\x87\x40\x81\x60,1,1\r\n");
}

void TapeDataTest::writeLine()
{
    QFETCH(QString, tapeText);
    QFETCH(int, stepFlag);
    QFETCH(int, sndFlag);
    QFETCH(QByteArray, line);
    const TapeRow row{tapeText, qint16(stepFlag), qint16(sndFlag)};
    const TapeData::WriteResult written = TapeData::writeLine(row);
    QVERIFY2(written.ok(), qPrintable(written.error));
    QCOMPARE(written.bytes, line);
    // What the writer writes, the reader reads back as it was.
    TapeData data;
    // Writing the line twice shows that it ends itself: without its CR LF the two copies would run
    // together and row 2 would not exist.
    QCOMPARE(data.readTapeData(written.bytes + written.bytes), TapeLoadResult::Loaded);
    QCOMPARE(data.GetTapeCount(), 2);
    QCOMPARE(text(data, 2), row.TapeText);
    QCOMPARE(data.GetTapeStepFlag(2), row.StepFlag);
    QCOMPARE(data.GetTapeSndFlag(2), row.SndFlag);
}

// These are texts the reader could not give back unchanged. A line end would split the row, a
// quote at the start would be taken as opening a quoted field, and a text with both a comma and a
// quote would need quoting that the format here does not offer.
void TapeDataTest::writeRefuses_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("line end") << QStringLiteral("一\r\n二");
    QTest::newRow("bare LF") << QStringLiteral("一\n二");
    QTest::newRow("leading quote") << QStringLiteral("\"引用\"です");
    QTest::newRow("quote beside comma") << QStringLiteral("a\"b,c");
    QTest::newRow("not in code page 932") << QStringLiteral("Ω😀");
    // The yen sign is refused because it would not be read back as the same character.
    QTest::newRow("does not come back") << QStringLiteral("¥100");
}

void TapeDataTest::writeRefuses()
{
    QFETCH(QString, text);
    const TapeData::WriteResult written = TapeData::writeLine({text, 0, 0});
    QVERIFY(!written.ok());
    // A refusal carries no bytes, not even part of the line.
    QVERIFY(written.bytes.isEmpty());
}

// write() joins the lines of all rows, but one bad row refuses the whole: row 1 is good, yet no
// bytes come back. The message starts with the number of the bad row, counted from 1.
void TapeDataTest::writeNamesTheRow()
{
    const std::vector<TapeRow> good{{QStringLiteral("一"), 1, 0}, {QStringLiteral("二"), 0, 2}};
    const TapeData::WriteResult both = TapeData::write(good);
    QCOMPARE(both.bytes, crlfLines({QStringLiteral("一,1,0"), QStringLiteral("二,0,2")}));
    const std::vector<TapeRow> bad{{QStringLiteral("一"), 1, 0}, {QStringLiteral("\"二"), 0, 2}};
    const TapeData::WriteResult refused = TapeData::write(bad);
    QVERIFY(refused.bytes.isEmpty());
    QVERIFY2(refused.error.startsWith(u"2 行目"), qPrintable(refused.error));
}

// Runs without a GUI application, so no display is needed. The moc file is included below because
// the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TapeDataTest)
#include "tapedata_test.moc"
