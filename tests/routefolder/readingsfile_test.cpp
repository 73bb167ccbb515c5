/*
 * Checks a file of readings, where a line pairs a written form with its kana. Parsing folds width
 * variants and blanks so that lookups match, keeps good lines as entries and lists the others with
 * a reason, yet leaves the bytes alone. setReading, setReadings and merge then change only the
 * lines concerned, in the file's own encoding and line ends. The two helpers build the byte arrays
 * from readable text, which lets the same kind of case run in UTF-8 and in code page 932.
 */
#include <routefolder/kana.h>
#include <routefolder/readingsfile.h>

#include <reslib/cp932.h>

#include <QTest>

using Problem = ReadingsFile::Problem;
using BadLines = std::vector<ReadingsFile::BadLine>;

class ReadingsFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void publishedReadingsAreKept_data();
    void publishedReadingsAreKept();
    void badLinesAreNamedAndKept();
    void setsInTheFilesOwnForm_data();
    void setsInTheFilesOwnForm();
    void refusesWhatTheFileCannotHold_data();
    void refusesWhatTheFileCannotHold();
    void mergeKeepsTheFilesOwnLines();
    void kanaTurns_data();
    void kanaTurns();
};

namespace {

QByteArray utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toUtf8();
}

// The text has to exist in code page 932, since the encoded value is taken with no fallback.
QByteArray sjis(const char16_t* text)
{
    return cp932::encode(QString::fromUtf16(text)).value();
}

} // namespace

// Readings as operators publish them: 「・」, blanks, brackets, ー, small kana.
void ReadingsFileTest::publishedReadingsAreKept_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reading");
    QTest::newRow("・") << u"いぼ神・八幡神社,いぼがみ・はちまんじんじゃ"_qs
                        << u"いぼ神・八幡神社"_qs << u"いぼがみ・はちまんじんじゃ"_qs;
    // Full-width brackets in the file become ASCII ones in both fields, so find() is asked for the
    // folded form.
    QTest::newRow("brackets") << u"柏台北（6丁目）,かしわだいきた（ろくちょうめ）"_qs
                              << u"柏台北(6丁目)"_qs << u"かしわだいきた(ろくちょうめ)"_qs;
    // The full-width space turns into an ordinary one, but ー is part of the reading and stays.
    QTest::newRow("full-width space and ー")
        << u"センター前,せんたー　まえ"_qs << u"センター前"_qs << u"せんたー まえ"_qs;
    // Katakana is a valid reading as it stands and isn't turned into hiragana; half-width
    // katakana, below, only becomes full-width.
    QTest::newRow("katakana with small kana")
        << u"ヴィラ,ヴィラ・ァィゥ"_qs << u"ヴィラ"_qs << u"ヴィラ・ァィゥ"_qs;
    QTest::newRow("half-width katakana") << u"本町,ﾎﾝﾁｮｳ"_qs << u"本町"_qs << u"ホンチョウ"_qs;
    // The blanks around the comma lie outside the quotes and are dropped along with them. 【】 is
    // kept, unlike the full-width round brackets.
    QTest::newRow("【】 and quotes") << u"\"駅前【北口】\" , \"えきまえ【きたぐち】\""_qs
                                     << u"駅前【北口】"_qs << u"えきまえ【きたぐち】"_qs;
    QTest::newRow("a comma in quotes") << u"\"東,西\",とうざい"_qs << u"東,西"_qs << u"とうざい"_qs;
}

void ReadingsFileTest::publishedReadingsAreKept()
{
    QFETCH(QString, line);
    QFETCH(QString, written);
    QFETCH(QString, reading);
    const ReadingsFile file = ReadingsFile::parse(line.toUtf8());
    QCOMPARE(file.badLines(), BadLines{});
    const ReadingsFile::Entry* entry = file.find(written);
    QVERIFY(entry);
    QCOMPARE(entry->reading, reading);
}

// Each bad line is named with its reason and stays where it was, byte for byte.
void ReadingsFileTest::badLinesAreNamedAndKept()
{
    const QByteArray bytes = utf8(u"\uFEFF潮見橋\r\n,しおみ\n潮見橋,しおみ,ばし\n潮見橋,shiomi\n"
                                  u"\"潮見,しおみ\n岬,みさき\r\n岬,ミサキ\n") +
                             QString(65, u'橋').toUtf8() + "," + utf8(u"はし");
    const ReadingsFile file = ReadingsFile::parse(bytes);
    const BadLines expected{{1, Problem::FieldCount, 0}, {2, Problem::EmptyWritten, 0},
                            {3, Problem::FieldCount, 0}, {4, Problem::NotKana, 0},
                            {5, Problem::Quote, 0},      {7, Problem::Duplicate, 6},
                            {8, Problem::TooLong, 0}};
    QCOMPARE(file.badLines(), expected);
    QCOMPARE(file.entries().size(), std::size_t(1));
    QCOMPARE(file.bytes(), bytes);
    QVERIFY(ReadingsFile::describe(file.badLines()[3]).startsWith(u"2 番目の欄"));
    QVERIFY(
        file.problemText(u"r.csv"_qs).contains(u"1 行目（欄が表記と読みの 2 つではありません）"));
}

void ReadingsFileTest::setsInTheFilesOwnForm_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QByteArray>("after");
    const QString reading = u"ははじま"_qs;
    // An empty file has no form to follow: the new line is UTF-8 without a byte order mark and
    // ends in LF.
    QTest::newRow("new file") << QByteArray() << reading << utf8(u"母島,ははじま\n");
    // The old last line first gets a line end; without it the two entries would run together into
    // one.
    QTest::newRow("no line end at the end")
        << utf8(u"岬,みさき") << reading << utf8(u"岬,みさき\n母島,ははじま\n");
    // A line starting with # is a note. It stays in place, and the new line takes the CR LF of the
    // file.
    QTest::newRow("CR LF") << utf8(u"# 表記,読み\r\n岬,みさき\r\n") << reading
                           << utf8(u"# 表記,読み\r\n岬,みさき\r\n母島,ははじま\r\n");
    QTest::newRow("byte order mark kept")
        << utf8(u"\uFEFF岬,みさき\n") << reading << utf8(u"\uFEFF岬,みさき\n母島,ははじま\n");
    QTest::newRow("code page 932")
        << sjis(u"岬,みさき\r\n") << reading << sjis(u"岬,みさき\r\n母島,ははじま\r\n");
    // The first line of a written form is the one read: that one changes, in
    // place, with its own line end; a bad line stays.
    QTest::newRow("same written form")
        << utf8(u"岬,みさき\n母島,ぼとう\r\n本町,honcho\n\"母島\",ぼじま\n") << reading
        << utf8(u"岬,みさき\n母島,ははじま\r\n本町,honcho\n\"母島\",ぼじま\n");
    // The written form matches once the quotes and the full-width space are gone. The line is then
    // written anew in plain form, without either.
    QTest::newRow("same written form, quoted and full-width")
        << sjis(u"\"　母島\" , ぼとう\r\n") << reading << sjis(u"母島,ははじま\r\n");
    QTest::newRow("a note with the written form stays")
        << utf8(u"# 母島,ぼとう\n") << reading << utf8(u"# 母島,ぼとう\n母島,ははじま\n");
    // Both lines of 母島 go, not just the first; otherwise the second, until now hidden as a
    // duplicate, would become the reading in force.
    QTest::newRow("an empty reading takes every line of it out")
        << utf8(u"母島,ぼとう\n岬,みさき\n母島,ぼじま\n") << QString() << utf8(u"岬,みさき\n");
    // The full-width brackets are written as they were given. Folding happens when the file is
    // read, not when it is written.
    QTest::newRow("a published reading")
        << QByteArray() << u"はは・じま（ひがし）"_qs << utf8(u"母島,はは・じま（ひがし）\n");
}

void ReadingsFileTest::setsInTheFilesOwnForm()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, reading);
    QFETCH(QByteArray, after);
    ReadingsFile file = ReadingsFile::parse(before);
    // Taking a reading out is tested through setReadings, with an empty reading in the pair;
    // setting one goes through setReading.
    const QString error =
        reading.isEmpty()
            ? file.setReadings(std::vector<std::pair<QString, QString>>{{u"母島"_qs, QString()}})
            : file.setReading(u"母島"_qs, reading);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(file.bytes(), after);
}

void ReadingsFileTest::refusesWhatTheFileCannotHold_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("reading");
    // A line end inside the written form would split the entry over two lines of the file.
    QTest::newRow("line end") << QByteArray() << u"母島\n岬"_qs << u"ははじま"_qs;
    QTest::newRow("not kana") << QByteArray() << u"母島"_qs << u"母じま"_qs;
    QTest::newRow("letters") << QByteArray() << u"本町"_qs << u"honcho"_qs;
    // Marks are allowed within a reading, but at least one kana must be there to be read.
    QTest::newRow("marks only") << QByteArray() << u"本町"_qs << u"・（）"_qs;
    QTest::newRow("no written form") << QByteArray() << u"  "_qs << u"ははじま"_qs;
    QTest::newRow("65 characters") << QByteArray() << QString(65, u'橋') << u"はし"_qs;
    // The file is in code page 932, which has no 𠮷. The entry is refused rather than the file
    // being moved to another encoding.
    QTest::newRow("not in code page 932") << sjis(u"岬,みさき\r\n") << u"𠮷田"_qs << u"よしだ"_qs;
}

void ReadingsFileTest::refusesWhatTheFileCannotHold()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, written);
    QFETCH(QString, reading);
    ReadingsFile file = ReadingsFile::parse(before);
    QVERIFY(!file.setReading(written, reading).isEmpty());
    // The bytes must be untouched after a refusal, so a caller can go on using the same object.
    QCOMPARE(file.bytes(), before);
}

void ReadingsFileTest::mergeKeepsTheFilesOwnLines()
{
    // 港 differs from the file only in the kind of kana, so it is neither added nor reported. 本町
    // has another reading: the file's stays and the difference is reported. The second 駅前 repeats
    // the first in hiragana and is passed over. ＪＲ駅 has letters in its reading and is refused.
    // That leaves 駅前, 東,西, ①番 and 中山道・水薬師, the four added.
    const std::vector<std::pair<QString, QString>> published{
        {u"港"_qs, u"みなと"_qs},      {u"本町"_qs, u"ほんまち"_qs},
        {u"駅前"_qs, u"エキマエ"_qs},  {u"駅前"_qs, u"えきまえ"_qs},
        {u"東,西"_qs, u"とうざい"_qs}, {u"ＪＲ駅"_qs, u"JRえき"_qs},
        {u"①番"_qs, u"いちばん"_qs},   {u"中山道・水薬師"_qs, u"なかせんどう・みずやくし"_qs}};
    const QByteArray before = utf8(u"# 読み\r\n本町,ほんちょう\r\n港,ミナト");
    ReadingsFile file = ReadingsFile::parse(before);
    const ReadingsFile::MergeReport report = file.merge(published);
    QCOMPARE(report.added, 4);
    // The old bytes come first, unchanged; the last line had no line end and gets the CR LF that
    // the first one uses. Only the form with a comma needs quotes.
    QCOMPARE(file.bytes(),
             before + utf8(u"\r\n駅前,エキマエ\r\n\"東,西\",とうざい\r\n①番,いちばん\r\n"
                           u"中山道・水薬師,なかせんどう・みずやくし\r\n"));
    QCOMPARE(report.differing.size(), 1);
    QVERIFY(report.differing.first().contains(u"本町"_qs));
    QCOMPARE(report.refused.size(), 1); // the letters, with the reason
    QVERIFY(report.refused.first().startsWith(u"ＪＲ駅（JRえき）："_qs));
    // A code page 932 file takes its new lines in code page 932.
    ReadingsFile inCp932 = ReadingsFile::parse(sjis(u"港,みなと\n"));
    inCp932.merge(std::vector<std::pair<QString, QString>>{{u"本町"_qs, u"ほんまち"_qs}});
    QCOMPARE(inCp932.bytes(), sjis(u"港,みなと\n本町,ほんまち\n"));
}

void ReadingsFileTest::kanaTurns_data()
{
    QTest::addColumn<QString>("katakana");
    QTest::addColumn<QString>("hiragana");
    QTest::newRow("plain") << u"シヤクショマエ"_qs << u"しやくしょまえ"_qs;
    // The two kana blocks run in parallel in Unicode, 0x60 apart: ァ is U+30A1 and ぁ U+3041, ヶ is
    // U+30F6 and ゖ U+3096.
    QTest::newRow("small and ヶ") << u"ァヵヶ"_qs << u"ぁゕゖ"_qs;
    QTest::newRow("iteration marks") << u"ヽヾ"_qs << u"ゝゞ"_qs;
    QTest::newRow("ー, ・ and kanji stay") << u"センター・駅"_qs << u"せんたー・駅"_qs;
}

void ReadingsFileTest::kanaTurns()
{
    QFETCH(QString, katakana);
    QFETCH(QString, hiragana);
    // Each row is checked in both directions, so it may hold only characters that come back from
    // the other kana unchanged.
    QCOMPARE(kana::toHiragana(katakana), hiragana);
    QCOMPARE(kana::toKatakana(hiragana), katakana);
    // ヷ has no hiragana: it stays either way.
    QCOMPARE(kana::toHiragana(u"ヷ"_qs), u"ヷ"_qs);
}

QTEST_GUILESS_MAIN(ReadingsFileTest)
#include "readingsfile_test.moc"
