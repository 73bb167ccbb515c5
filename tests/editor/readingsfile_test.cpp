/*
 * Drives the code that puts one written form and its kana into a readings file, first on bytes in
 * memory through withReading, then on disk through addReading, with ReadingDictionary::load
 * reading the result back. The byte tests are table driven: a _data method fills the rows and the
 * method of the same name runs once for each. An edit must keep the encoding, line ends and byte
 * order mark it finds, and input the format cannot hold must give an error and no bytes. The last
 * two tests compare text made from hand-built reading pieces.
 */
#include <editor/readingsfile.h>
#include <reslib/cp932.h>
#include <reading/readingdictionary.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class ReadingsFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addsOrReplacesInTheFilesOwnForm_data();
    void addsOrReplacesInTheFilesOwnForm();
    void refusesWhatTheFileCannotHold_data();
    void refusesWhatTheFileCannotHold();
    void savedFileReadsBack();
    void explanationNamesEverySource();
    void likelyNameIsOffered();
};

namespace {

QByteArray utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

// value() needs an encoded result, so pass only text that code page 932 can hold.
QByteArray sjis(const char16_t* text)
{
    return cp932::encode(QString::fromUtf16(text)).value();
}

} // namespace

void ReadingsFileTest::addsOrReplacesInTheFilesOwnForm_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    // With no bytes to take a form from, the result is UTF-8 with LF and no byte order mark.
    QTest::newRow("new file") << QByteArray() << utf8(u"母島,ははじま\n");
    QTest::newRow("UTF-8, LF") << utf8(u"岬,みさき\n") << utf8(u"岬,みさき\n母島,ははじま\n");
    // The missing line end has to be added first, or the two entries would run together as
    // 岬,みさき母島,ははじま.
    QTest::newRow("no line end at the end")
        << utf8(u"岬,みさき") << utf8(u"岬,みさき\n母島,ははじま\n");
    QTest::newRow("CR LF") << utf8(u"# 表記,読み\r\n岬,みさき\r\n")
                           << utf8(u"# 表記,読み\r\n岬,みさき\r\n母島,ははじま\r\n");
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBF") + utf8(u"岬,みさき\n")
        << QByteArray("\xEF\xBB\xBF") + utf8(u"岬,みさき\n母島,ははじま\n");
    // The new line must be encoded like the old ones; UTF-8 bytes added here would leave two
    // encodings in one file.
    QTest::newRow("code page 932")
        << sjis(u"岬,みさき\r\n") << sjis(u"岬,みさき\r\n母島,ははじま\r\n");
    // The reader keeps the first line of a written form: that one changes.
    QTest::newRow("same written form") << utf8(u"岬,みさき\n母島,ぼとう\n\"母島\",ぼじま\n")
                                       << utf8(u"岬,みさき\n母島,ははじま\n\"母島\",ぼじま\n");
    // Quotes, the full-width space and the blanks round the comma do not count when written forms
    // are compared, so this line is 母島 already and is replaced whole, in plain form.
    QTest::newRow("same written form, quoted and full-width")
        << sjis(u"\"　母島\" , ぼとう\r\n") << sjis(u"母島,ははじま\r\n");
    // A line that starts with # is no entry, so nothing is replaced and the reading goes in below
    // it.
    QTest::newRow("a note with the written form stays")
        << utf8(u"# 母島,ぼとう\n") << utf8(u"# 母島,ぼとう\n母島,ははじま\n");
}

void ReadingsFileTest::addsOrReplacesInTheFilesOwnForm()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    const readingsfile::Result result =
        readingsfile::withReading(before, QStringLiteral("母島"), QStringLiteral("ははじま"));
    QVERIFY2(result.ok(), qPrintable(result.error));
    QCOMPARE(result.bytes, after);
}

void ReadingsFileTest::refusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reading");
    // Up to the last row the file is empty, so the refusal can come only from the typed text.
    QTest::newRow("comma") << QByteArray() << QStringLiteral("母,島") << QStringLiteral("ははじま");
    QTest::newRow("quote") << QByteArray() << QStringLiteral("母\"島")
                           << QStringLiteral("ははじま");
    QTest::newRow("line end") << QByteArray() << QStringLiteral("母島\n岬")
                              << QStringLiteral("ははじま");
    QTest::newRow("not kana") << QByteArray() << QStringLiteral("母島") << QStringLiteral("母じま");
    QTest::newRow("no reading") << QByteArray() << QStringLiteral("母島") << QString();
    // Blanks alone count as no written form.
    QTest::newRow("no written form")
        << QByteArray() << QStringLiteral("  ") << QStringLiteral("ははじま");
    // 𠮷 has no place in code page 932. The file keeps its encoding, so the entry is refused rather
    // than the file turned into UTF-8.
    QTest::newRow("not in code page 932")
        << sjis(u"岬,みさき\r\n") << QStringLiteral("𠮷田") << QStringLiteral("よしだ");
}

void ReadingsFileTest::refusesWhatTheFileCannotHold()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, written);
    QFETCH(QString, reading);
    const readingsfile::Result result = readingsfile::withReading(before, written, reading);
    QVERIFY(!result.ok());
    // A refusal carries no bytes, so a caller has nothing half-made to write.
    QVERIFY(result.bytes.isEmpty());
}

// Through the safe save, and read back by the reader the voice uses; a file
// that cannot be replaced stays as it was.
void ReadingsFileTest::savedFileReadsBack()
{
    QTemporaryDir dir;
    const QString path = sound::ReadingDictionary::filePath(dir.path());
    // addReading returns the error text, empty on success. The file does not exist yet, so this
    // call also creates it.
    QVERIFY(readingsfile::addReading(path, QStringLiteral("母島"), QStringLiteral("ははじま"))
                .isEmpty());
    QVERIFY(
        readingsfile::addReading(path, QStringLiteral("岬"), QStringLiteral("みさき")).isEmpty());
    const auto loaded = sound::ReadingDictionary::load(path);
    // An empty skipped list shows that the reader accepted both lines, not just that it opened the
    // file.
    QVERIFY(loaded.dictionary && loaded.skipped.empty());
    QCOMPARE(loaded.dictionary->size(), qsizetype(2));
    // The hiragana typed above comes back as katakana.
    QCOMPARE(loaded.dictionary->longestMatch(u"母島", 0)->reading, QStringLiteral("ハハジマ"));

    // A link under the name is not followed.
    const QString link = sound::ReadingDictionary::filePath(dir.filePath(QStringLiteral("sub")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    QVERIFY(QFile::link(path, link));
    // 港 is a third entry, so had the link been followed, the dictionary behind it would hold three
    // readings below instead of two.
    QVERIFY(
        !readingsfile::addReading(link, QStringLiteral("港"), QStringLiteral("みなと")).isEmpty());
    QCOMPARE(sound::ReadingDictionary::load(path).dictionary->size(), qsizetype(2));
}

void ReadingsFileTest::explanationNamesEverySource()
{
    using Source = sound::ReadingPiece::Source;
    const std::vector<sound::ReadingPiece> pieces = {
        {QStringLiteral("次"), QStringLiteral("ツギ"), Source::MeCab, 0, false},
        {QStringLiteral("母島"), QStringLiteral("ハハジマ"), Source::ReadingsFile, 3, false},
        {QStringLiteral("住吉町"), QStringLiteral("スミヨシチョー"), Source::PlaceName, 0, false},
        {QStringLiteral("3番"), QStringLiteral("サンバン"), Source::Number, 0, false},
        {QStringLiteral(" "), QStringLiteral(" "), Source::AsWritten, 0, false},
    };
    // Lines are joined by a line end with none after the last, and the blank piece adds no line.
    QCOMPARE(readingsfile::explanation(pieces),
             QStringLiteral("次 → ツギ（MeCab）\n"
                            "母島 → ハハジマ（readings.csv の 3 行目）\n"
                            "住吉町 → スミヨシチョー（地名辞書）\n"
                            "3番 → サンバン（数の規則）"));
}

void ReadingsFileTest::likelyNameIsOffered()
{
    using Source = sound::ReadingPiece::Source;
    const auto piece = [](const char16_t* written, const char16_t* kana, Source source) {
        return sound::ReadingPiece{QString::fromUtf16(written), QString::fromUtf16(kana), source, 0,
                                   false};
    };
    // Three kinds of source are passed over here, and 放出 wins over 次 though both come from MeCab.
    const std::vector<sound::ReadingPiece> pieces = {
        piece(u"次", u"ツギ", Source::MeCab),
        piece(u"、", u"、", Source::AsWritten),
        piece(u"終点", u"シューテン", Source::Vocabulary),
        piece(u"放出", u"ホーシュツ", Source::MeCab),
        piece(u"三丁目", u"サンチョーメ", Source::Number),
    };
    QCOMPARE(readingsfile::likelyName(pieces, QStringLiteral("全文"), QStringLiteral("ゼンブン")),
             std::make_pair(QStringLiteral("放出"), QStringLiteral("ホーシュツ")));
    // Neither piece can be offered as a name, so the two fallback strings are returned as a pair.
    QCOMPARE(readingsfile::likelyName({pieces[1], pieces[2]}, QStringLiteral("全文"),
                                      QStringLiteral("ゼンブン")),
             std::make_pair(QStringLiteral("全文"), QStringLiteral("ゼンブン")));
}

QTEST_GUILESS_MAIN(ReadingsFileTest)
#include "readingsfile_test.moc"
