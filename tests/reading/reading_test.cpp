/*
 * Checks the path from Japanese text to the kana a voice is given: fixed readings for numbers and
 * letters, the operator's own readings file, the place-name file, the rules for stop names, and
 * the cutting of text into pieces with pauses. Most sentence tests go through one shared
 * KanaReader, which needs an installed MeCab dictionary; tests that depend on a place-name file or
 * a region build a reader of their own over a temporary folder. The file formats are tested on
 * bytes in memory and again on disk, with damaged, missing and shortened files among them.
 */
#include <reslib/cp932.h>
#include <reading/kanareader.h>
#include <reading/placenames.h>
#include <reading/readingdictionary.h>
#include <reading/readingrules.h>
#include <reading/speechpieces.h>
#include <support/childprocess.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using reading::KanaReader;
using reading::ReadingDictionary;
using Skip = reading::ReadingDictionary::Skip;

// Lets these types stand in the columns of Qt Test's data tables. The macro has to be used at
// global scope and before the first addColumn or QFETCH with the type.
Q_DECLARE_METATYPE(std::vector<reading::SpeechPiece>)
Q_DECLARE_METATYPE(reading::namerules::Region)
Q_DECLARE_METATYPE(std::vector<ReadingDictionary::SkippedLine>)

namespace {

// Built on first use and shared for the rest of the run, so the MeCab dictionary is opened once
// for all who use it. Without one hardly a sentence test could say anything, so qFatal ends the
// whole run instead of letting row after row fail.
const KanaReader& reader()
{
    static const std::unique_ptr<KanaReader> shared = KanaReader::create();
    if (!shared)
        qFatal("a MeCab dictionary (naist-jdic or ipadic-utf8) is needed");
    return *shared;
}

// Gives a literal the encoding in which fromSkk() is fed its dictionaries. EUC-JP is not one of
// QStringConverter's built-in encodings, so it is asked for by name and Qt needs its ICU support
// to provide it.
QByteArray eucJp(const char16_t* text)
{
    QStringEncoder encoder("EUC-JP");
    return encoder.encode(QString::fromUtf16(text));
}

// Two dictionaries in SKK's form, the first more trusted: a made-up place
// (夢里) each reads its own way, a town with both readings of 町 among
// towns that mostly say チョウ, a suffix that is a place of its own (館前),
// and what is left out (one character, a note after ';', a word in Latin
// letters, a reading with a letter after it).
const char16_t placeFixtureMain[] = u";; okuri-ari entries.\n"
                                    u"あr /有/\n"
                                    u";; okuri-nasi entries.\n"
                                    u"あおばちょう /青葉町/\n"
                                    u"かわ /川/\n"
                                    u"たてまえ /館前/\n"
                                    u"ひがしやまちょう /東山町/\n"
                                    u"ひがしやままち /東山町/\n"
                                    u"みなとく /港区;東京都/\n"
                                    u"ゆめのさと /夢里/\n"
                                    u"わかばちょう /若葉町/\n"
                                    u"えーびーしー /ABC/\n";
// The less trusted dictionary. It gives ゆめ for 夢里センター and 夢里駅 as well, but the expected file below
// keeps only the full readings. For 夢里 it adds a second reading, which comes after the first
// dictionary's.
const char16_t placeFixtureMore[] = u"ゆめ /夢里センター/夢里駅/\n"
                                    u"ゆめさと /夢里/\n"
                                    u"ゆめのさとえき /夢里駅/\n"
                                    u"ゆめのさとせんたー /夢里センター/\n";
// Lines are in the order of their UTF-8 bytes, which the search depends on. Long vowels are
// written with ー, so ちょう becomes チョー, and the readings of one name run from the most to the least
// trusted with a blank between them.
const char placeFixtureFile[] = "夢里\tユメノサト ユメサト\n"
                                "夢里センター\tユメノサトセンター\n"
                                "夢里駅\tユメノサトエキ\n"
                                "東山町\tヒガシヤマチョー ヒガシヤママチ\n"
                                "港区\tミナトク\n"
                                "若葉町\tワカバチョー\n"
                                "青葉町\tアオバチョー\n"
                                "館前\tタテマエ\n";

// A reader with the place-name file of `lines` ("written<TAB>readings"), which
// lives as long as the reader's folder.
struct PlacedReader {
    // Declared before the reader on purpose: members are destroyed in reverse order, so the reader
    // is gone before the folder and its file are removed.
    QTemporaryDir dir;
    std::unique_ptr<KanaReader> reader;
};

// Gives nullptr when the file cannot be written, no reader can be made or the reader did not take
// up the place names, so callers check the pointer before anything else. The lines may come in any
// order.
std::unique_ptr<PlacedReader> placedReader(KanaReader::Dictionary dictionary, QStringList lines)
{
    auto placed = std::make_unique<PlacedReader>();
    const QString path = placed->dir.filePath(QStringLiteral("placenames.tsv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return nullptr;
    // Sorted by their bytes, as the file is searched.
    std::sort(lines.begin(), lines.end(),
              [](const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); });
    file.write((lines.join(u'\n') + u'\n').toUtf8());
    // Closed before the reader is created, so that the buffered bytes are on disk when it opens
    // the file.
    file.close();
    placed->reader = KanaReader::create(dictionary, path);
    return placed->reader && placed->reader->hasPlaceNames() ? std::move(placed) : nullptr;
}

// Hands back an empty dictionary when parsing fails and says nothing of skipped lines. A test that
// relies on every line should check size() first, as operatorReadingsComeFirst() does.
ReadingDictionary parsed(const QByteArray& bytes)
{
    auto result = ReadingDictionary::parse(bytes);
    return result.dictionary ? std::move(*result.dictionary) : ReadingDictionary();
}

} // namespace

class ReadingTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void announcementTable_data();
    void announcementTable();
    void letters_data();
    void letters();
    void numbers_data();
    void numbers();
    void counters_data();
    void counters();
    void kanjiNumbers_data();
    void kanjiNumbers();
    void nothingButKanaReachesTheVoice_data();
    void nothingButKanaReachesTheVoice();
    void longTextIsReadPieceByPiece();
    void dictionaryFile_data();
    void dictionaryFile();
    void dictionaryEncodings_data();
    void dictionaryEncodings();
    void operatorReadingsComeFirst();
    void dictionaryFileOnDisk();
    void pieces_data();
    void pieces();
    void placeNameFile();
    void placeNameFileCutShortWhileRead_data();
    void placeNameFileCutShortWhileRead();
    void placeNamesInSentences_data();
    void placeNamesInSentences();
    void everySourceOfAReading();
    void stopNameRules_data();
    void stopNameRules();
    void doubtIsShown();
    void publishedReadingPauses();
};

// Every sentence and stop name of the public table reads as listed.
void ReadingTest::announcementTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    // The path comes in as a macro from the build, so the test does not depend on the folder it is
    // started in.
    QFile table(QStringLiteral(ANNOUNCEMENT_TABLE));
    QVERIFY(table.open(QIODevice::ReadOnly));
    int rows = 0;
    for (const QString& line : QString::fromUtf8(table.readAll()).split(u'\n')) {
        const QStringList fields = line.split(u'\t');
        // Notes, blank lines and lines without exactly one tab are passed over. Only '\n' is split
        // away, so a table saved with CR LF would keep the '\r' at the end of each reading.
        if (line.startsWith(u'#') || fields.size() != 2)
            continue;
        QTest::newRow(qPrintable(fields[0])) << fields[0] << fields[1];
        ++rows;
    }
    // A table that lost its rows, or its tabs, would otherwise pass with little or nothing tested.
    QVERIFY(rows >= 40);
}

void ReadingTest::announcementTable()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(reader().reading(text), reading);
}

void ReadingTest::letters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QTest::newRow("full-width pair") << QStringLiteral("ＪＲ") << QStringLiteral("ジェイアール");
    QTest::newRow("half-width") << QStringLiteral("JR") << QStringLiteral("ジェイアール");
    QTest::newRow("lower case") << QStringLiteral("nhk") << QStringLiteral("エヌエイチケー");
    // A letter on its own is named as well: エー for Ａ, then トー and マエ for the kanji after it.
    QTest::newRow("single letter kept")
        << QStringLiteral("Ａ棟前") << QStringLiteral("エートーマエ");
    QTest::newRow("glued to katakana")
        << QStringLiteral("ＪＲバス") << QStringLiteral("ジェイアールバス");
    // All 26 letters in one word, so a wrong or missing letter name shows up whatever its place in
    // the alphabet.
    QTest::newRow("every letter") << QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                  << QStringLiteral(
                                         "エービーシーディーイーエフジーエイチアイジェイケ"
                                         "ーエルエムエヌオーピーキューアールエスティーユー"
                                         "ブイダブリューエックスワイゼット");
}

void ReadingTest::letters()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(reader().reading(text), reading);
}

void ReadingTest::numbers_data()
{
    QTest::addColumn<QString>("digits");
    QTest::addColumn<QString>("reading");
    QTest::newRow("0") << QStringLiteral("0") << QStringLiteral("ゼロ");
    QTest::newRow("10") << QStringLiteral("10") << QStringLiteral("ジュー");
    // 200 is regular, ニヒャク. The rows for 300, 600, 800, 3000 and 8000 cover the hundreds and
    // thousands whose sounds change.
    QTest::newRow("230") << QStringLiteral("230") << QStringLiteral("ニヒャクサンジュー");
    QTest::newRow("300") << QStringLiteral("300") << QStringLiteral("サンビャク");
    QTest::newRow("600") << QStringLiteral("600") << QStringLiteral("ロッピャク");
    QTest::newRow("800") << QStringLiteral("800") << QStringLiteral("ハッピャク");
    QTest::newRow("3000") << QStringLiteral("3000") << QStringLiteral("サンゼン");
    QTest::newRow("8000") << QStringLiteral("8000") << QStringLiteral("ハッセン");
    QTest::newRow("10000") << QStringLiteral("10000") << QStringLiteral("イチマン");
    QTest::newRow("12345") << QStringLiteral("12345")
                           << QStringLiteral("イチマンニセンサンビャクヨンジューゴ");
    QTest::newRow("10^8") << QStringLiteral("100000000") << QStringLiteral("イチオク");
    // A leading zero marks a code and not an amount, so the digits are read one by one.
    QTest::newRow("leading zero") << QStringLiteral("05") << QStringLiteral("ゼロゴ");
    // Nine digits are still read as an amount in the row for 10^8, while seventeen are read digit
    // by digit.
    QTest::newRow("17 digits") << QStringLiteral("12345678901234567")
                               << QStringLiteral("イチニサンヨンゴロクナナハチキューゼロイチニサン"
                                                 "ヨンゴロクナナ");
    // One character that is not a digit makes the whole reading empty; the 1 before it is not read
    // by itself.
    QTest::newRow("not digits") << QStringLiteral("1a") << QString();
}

void ReadingTest::numbers()
{
    QFETCH(QString, digits);
    QFETCH(QString, reading);
    QCOMPARE(reading::readingrules::numberReading(digits), reading);
}

void ReadingTest::counters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    // The text is the row's name too, so a failure shows at once which counter it was.
    const auto row = [](const char16_t* text, const char16_t* reading) {
        QTest::newRow(qPrintable(QString::fromUtf16(text)))
            << QString::fromUtf16(text) << QString::fromUtf16(reading);
    };
    // The numeral and the counter change each other's sounds: 1, 8 and 10 shorten before チョー,
    // while 6 keeps ロク.
    row(u"1丁目", u"イッチョーメ");
    row(u"6丁目", u"ロクチョーメ");
    row(u"8丁目", u"ハッチョーメ");
    row(u"10丁目", u"ジュッチョーメ");
    row(u"11丁目", u"ジューイッチョーメ");
    // フン turns into プン after 1, 3, 4, 6 and 10 but not after 7. The pattern belongs to the
    // counter: 4本 further down is ヨンホン, although 4分 is ヨンプン.
    row(u"1分", u"イップン");
    row(u"3分", u"サンプン");
    row(u"4分", u"ヨンプン");
    row(u"6分", u"ロップン");
    row(u"7分", u"ナナフン");
    row(u"10分", u"ジュップン");
    row(u"100分", u"ヒャップン");
    // Hours take ヨ, シチ and ク, where minutes take ヨン and ナナ, so a numeral has no one reading that
    // fits all counters.
    row(u"4時", u"ヨジ");
    row(u"7時", u"シチジ");
    row(u"9時", u"クジ");
    row(u"1階", u"イッカイ");
    row(u"3階", u"サンガイ");
    row(u"4階", u"ヨンカイ");
    row(u"6階", u"ロッカイ");
    // One and two people are words of their own. Only the bare numbers are meant: 11人 is regular
    // and does not end in ヒトリ.
    row(u"1人", u"ヒトリ");
    row(u"2人", u"フタリ");
    row(u"4人", u"ヨニン");
    row(u"11人", u"ジューイチニン");
    row(u"4円", u"ヨエン");
    row(u"230円", u"ニヒャクサンジューエン");
    // The comma groups digits and is not a pause, so the text is read as 1000. In the next row 万
    // multiplies the digit before it.
    row(u"1,000円", u"センエン");
    row(u"1万円", u"イチマンエン");
    row(u"9番", u"キューバン");
    row(u"10番のりば", u"ジューバンノリバ");
    row(u"3番線", u"サンバンセン");
    row(u"7号", u"ナナゴー");
    row(u"12系統", u"ジューニケートー");
    row(u"2台", u"ニダイ");
    row(u"7条", u"シチジョー");
    row(u"4条", u"ヨジョー");
    // A clock time becomes hours and minutes with a blank between them. The 05 in 9:05 is read as
    // five and not digit by digit, and minutes of 00 are left out.
    row(u"10:30", u"ジュージ サンジュップン");
    row(u"9:05", u"クジ ゴフン");
    row(u"8:00", u"ハチジ");
    // Most of the days here have readings of their own. 14日 ends like the fourth, 17日 takes シチ,
    // and 31日 shows the regular form.
    row(u"1日", u"ツイタチ");
    row(u"2日", u"フツカ");
    row(u"8日", u"ヨーカ");
    row(u"14日", u"ジューヨッカ");
    row(u"17日", u"ジューシチニチ");
    row(u"20日", u"ハツカ");
    row(u"31日", u"サンジューイチニチ");
    row(u"1本", u"イッポン");
    row(u"3本", u"サンボン");
    row(u"4本", u"ヨンホン");
    row(u"6本", u"ロッポン");
    row(u"10本", u"ジュッポン");
    row(u"4月", u"シガツ");
    row(u"6ヶ月", u"ロッカゲツ");
    row(u"1か所", u"イッカショ");
    // F after a digit is read like 階, with the same sound changes.
    row(u"3F", u"サンガイ");
    row(u"1F", u"イッカイ");
    // Card names are said as words and not spelt out, in upper or lower case alike.
    row(u"Suica", u"スイカ");
    row(u"PASMO", u"パスモ");
    row(u"pasmo", u"パスモ");
}

void ReadingTest::counters()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    // The operator's dictionary is empty here, so whatever comes back is from the built-in rules
    // alone, without MeCab.
    const auto fixed = reading::readingrules::fixedReadings(text, ReadingDictionary());
    // A failed QCOMPARE returns, so front() below is not reached with an empty result. One stretch
    // from 0 over the full length means that numeral and counter were taken together and nothing
    // was left for MeCab.
    QCOMPARE(fixed.size(), size_t(1));
    QCOMPARE(fixed.front().begin, qsizetype(0));
    QCOMPARE(fixed.front().length, text.size());
    QCOMPARE(fixed.front().kana, reading);
}

void ReadingTest::kanjiNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    // These go through the whole reader, because the rules and MeCab share the work: 一丁目 is a
    // number with a counter, while 一部 is left to the dictionary.
    QTest::newRow("一丁目") << QStringLiteral("一丁目") << QStringLiteral("イッチョーメ");
    QTest::newRow("二十三番") << QStringLiteral("二十三番") << QStringLiteral("ニジューサンバン");
    QTest::newRow("百円") << QStringLiteral("百円") << QStringLiteral("ヒャクエン");
    QTest::newRow("千二百円") << QStringLiteral("千二百円") << QStringLiteral("センニヒャクエン");
    QTest::newRow("三万円") << QStringLiteral("三万円") << QStringLiteral("サンマンエン");
    // Kanji numerals without a counter are words for MeCab.
    QTest::newRow("一部") << QStringLiteral("一部") << QStringLiteral("イチブ");
}

void ReadingTest::kanjiNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QCOMPARE(reader().reading(text), reading);
}

// espeak-ng switches to English at a Latin letter and says "Chinese letter"
// for a kanji: nothing of either kind may be left.
void ReadingTest::nothingButKanaReachesTheVoice_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("letters and symbols") << QStringLiteral("ＪＲ○○駅・Ａ棟（東口）→ＢＲＴ");
    // 𠮷 lies outside the basic plane and takes two QChars, so a reader that looks at one QChar at
    // a time would meet half a character.
    QTest::newRow("rare kanji") << QStringLiteral("𠮷野家前と鷗外通り");
    QTest::newRow("mixed") << QStringLiteral("3F・B1F のりば＃12, Gate 7");
    QTest::newRow("hiragana words") << QStringLiteral("ぴよぴよ号");
}

void ReadingTest::nothingButKanaReachesTheVoice()
{
    QFETCH(QString, text);
    const QString kana = reader().reading(text);
    for (const QChar c : kana) {
        // The range runs from ァ to ヺ. The long mark ー lies just past it at U+30FC and has to be
        // allowed by itself.
        const bool isKatakana = (c >= u'\u30A1' && c <= u'\u30FA') || c == u'ー';
        QVERIFY2(isKatakana || c == u' ' || QStringView(u"、。，．！？,.!?").contains(c),
                 qPrintable(kana));
    }
}

void ReadingTest::longTextIsReadPieceByPiece()
{
    QString text;
    QString expected;
    // 300 sentences of ten characters make 3000 in one call. The result must be the same as if
    // each had been read alone, with nothing lost, doubled or changed where one stretch meets the
    // next.
    for (int i = 0; i < 300; ++i) {
        text += QStringLiteral("次は、市役所前です。");
        expected += QStringLiteral("ツギワ、シヤクショマエデス。");
    }
    QCOMPARE(reader().reading(text), expected);
}

void ReadingTest::dictionaryFile_data()
{
    using Line = ReadingDictionary::SkippedLine;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("entries");
    QTest::addColumn<std::vector<Line>>("skipped");
    // No bytes at all are a dictionary without entries, not a failure. Notes and blank lines are
    // likewise not reported as skipped.
    QTest::newRow("empty") << QByteArray() << 0 << std::vector<Line>{};
    QTest::newRow("notes and blank lines")
        << QByteArray("# stop names\r\n\r\n   \n") << 0 << std::vector<Line>{};
    // Readings may be in hiragana or katakana, and the carriage return must not end up in them.
    QTest::newRow("two entries, CR LF")
        << QStringLiteral("潮見橋,しおみばし\r\n灯台下,トウダイシタ\r\n").toUtf8() << 2
        << std::vector<Line>{};
    QTest::newRow("quoted and blanks")
        << QStringLiteral(" \"潮見橋\" , \"しおみばし\" ").toUtf8() << 1 << std::vector<Line>{};
    // The numbers in the expected list are the line, counted from 1, and, for duplicates only, the
    // line whose entry was kept. A missing reading after the comma counts as not kana, not as a
    // wrong number of fields. The good sixth line still becomes an entry.
    QTest::newRow("malformed lines")
        << QStringLiteral("潮見橋\n,しおみ\n潮見橋,しおみ,ばし\n潮見橋,shiomi\n潮見橋,\n岬,みさき")
               .toUtf8()
        << 1
        << std::vector<Line>{{1, Skip::FieldCount, 0},
                             {2, Skip::EmptyWritten, 0},
                             {3, Skip::FieldCount, 0},
                             {4, Skip::NotKana, 0},
                             {5, Skip::NotKana, 0}};
    QTest::newRow("duplicates keep the first")
        << QStringLiteral("岬,みさき\nＪＲ,じぇいあーる\nJR,ジェーアール\n岬,ミサキ").toUtf8() << 2
        << std::vector<Line>{{3, Skip::Duplicate, 2}, {4, Skip::Duplicate, 1}};
    // Middle dots, brackets and wide blanks are common in published readings and must not make a
    // line fail as not kana.
    QTest::newRow("readings as published")
        << QStringLiteral("夢野・夢里,ゆめの・ゆめのさと\n夢里南,ゆめのさと（みなみ）\n"
                          "夢野北,ゆめの　きた\n夢川,【ゆめかわ】")
               .toUtf8()
        << 4 << std::vector<Line>{};
    QTest::newRow("too long") << (QString(65, u'橋') + QStringLiteral(",はし")).toUtf8() << 0
                              << std::vector<Line>{{1, Skip::TooLong, 0}};
}

void ReadingTest::dictionaryFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, entries);
    QFETCH(std::vector<ReadingDictionary::SkippedLine>, skipped);
    const auto result = ReadingDictionary::parse(bytes);
    // Bad lines alone do not cost the dictionary: it is there in every row, even where each line
    // was skipped.
    QVERIFY(result.dictionary);
    QCOMPARE(result.dictionary->size(), qsizetype(entries));
    QVERIFY(result.skipped == skipped);
}

// Each line in the file's one encoding; a line that is neither is skipped
// alone, the others still count.
void ReadingTest::dictionaryEncodings_data()
{
    // Each row expects 潮見橋 to be found, and the line column holds where it stands in the file,
    // with skipped lines counted.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<std::vector<ReadingDictionary::SkippedLine>>("skipped");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qint32>("line"); // of 潮見橋
    using Lines = std::vector<ReadingDictionary::SkippedLine>;
    const QString text = QStringLiteral("潮見橋,しおみばし\r\n");
    const QString more = QStringLiteral("港,みなと\r\n灯台,とうだい\r\n");
    const QString others = QStringLiteral("岬,みさき\r\n車庫,しゃこ\r\n本町,ほんちょう\r\n");
    // Not UTF-8, and 0x80 alone is no code page 932 character either.
    const QByteArray bad("\x80\x80,\x80\r\n");
    // With or without the byte order mark the entry has to be the same; a mark left in place would
    // become part of the first written form.
    QTest::newRow("UTF-8") << text.toUtf8() << Lines{} << qsizetype(1) << 1;
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBF") + text.toUtf8() << Lines{} << qsizetype(1) << 1;
    QTest::newRow("code page 932") << cp932::encode(text).value() << Lines{} << qsizetype(1) << 1;
    QTest::newRow("UTF-8, one line neither")
        << more.toUtf8() + bad + text.toUtf8() + others.toUtf8() << Lines{{3, Skip::Encoding, 0}}
        << qsizetype(6) << 4;
    QTest::newRow("code page 932, one line neither")
        << bad + cp932::encode(more + text + others).value() << Lines{{1, Skip::Encoding, 0}}
        << qsizetype(6) << 4;
}

void ReadingTest::dictionaryEncodings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(std::vector<ReadingDictionary::SkippedLine>, skipped);
    QFETCH(qsizetype, size);
    QFETCH(qint32, line);
    const auto result = ReadingDictionary::parse(bytes);
    QVERIFY(result.dictionary);
    QVERIFY(result.skipped == skipped);
    QCOMPARE(result.dictionary->size(), size);
    // The text goes on after the name, so the match must stop after three characters. Its reading
    // comes back in katakana, though the file has hiragana.
    const auto match = result.dictionary->longestMatch(u"潮見橋です", 0);
    QVERIFY(match);
    QCOMPARE(match->length, qsizetype(3));
    QCOMPARE(match->reading, QStringLiteral("シオミバシ"));
    QCOMPARE(match->line, line);
}

void ReadingTest::operatorReadingsComeFirst()
{
    const ReadingDictionary readings =
        parsed(QStringLiteral("港,みなと\n港北,こうほく\n"
                              "港北ニュータウン,ミナトキタニュータウン\n"
                              "行き,いき\nＡ,えい\n本町,ほんちょう\n")
                   .toUtf8());
    // Makes sure no line was skipped, as parsed() would not tell. 港, 港北 and 港北ニュータウン each begin
    // the next, so the first check below fails unless the longest is taken.
    QCOMPARE(readings.size(), qsizetype(6));
    // The longest written form wins, before the words and rules built in.
    QCOMPARE(reader().reading(QStringLiteral("次は、港北ニュータウン中央です"), readings),
             QStringLiteral("ツギワ、ミナトキタニュータウンチューオーデス"));
    // The operator's reading is said as written.
    QCOMPARE(reader().reading(QStringLiteral("港北高校前"), readings),
             QStringLiteral("コウホクコーコーマエ"));
    // The file's いき replaces the built-in ユキ, which the last check of this test still expects
    // without the file.
    QCOMPARE(reader().reading(QStringLiteral("岬行き"), readings), QStringLiteral("ミサキイキ"));
    QCOMPARE(reader().reading(QStringLiteral("Ａ棟"), readings), QStringLiteral("エイトー"));
    // 本町 keeps ホンチョウ with its ウ, since the operator's kana are not rewritten with ー. The block
    // numbers after it still follow the built-in rules.
    QCOMPARE(reader().reading(QStringLiteral("本町一丁目と本町三丁目"), readings),
             QStringLiteral("ホンチョウイッチョーメトホンチョウサンチョーメ"));
    // Without them, the built-in readings.
    QCOMPARE(reader().reading(QStringLiteral("岬行き")), QStringLiteral("ミサキユキ"));
}

void ReadingTest::dictionaryFileOnDisk()
{
    QTemporaryDir dir;
    const QString path = ReadingDictionary::filePath(dir.path());
    QCOMPARE(path, dir.path() + QStringLiteral("/readings.csv"));
    // A missing file is an empty dictionary.
    auto missing = ReadingDictionary::load(path);
    QVERIFY(missing.dictionary && missing.dictionary->isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(cp932::encode(QStringLiteral("潮見橋,しおみばし\r\nだめ\r\n")).value());
    file.close();
    auto loaded = ReadingDictionary::load(path);
    QVERIFY(loaded.dictionary);
    QCOMPARE(loaded.dictionary->size(), qsizetype(1));
    QCOMPARE(loaded.skipped.size(), size_t(1));
    QCOMPARE(loaded.skipped.front().line, 2);

    // A folder under the name is not read.
    QVERIFY(QFile::remove(path));
    // The file had to be removed first, since a folder cannot be made under a name that is taken.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("readings.csv")));
    auto folder = ReadingDictionary::load(path);
    QVERIFY(!folder.dictionary);
    // Told apart from the missing file above, which is no failure and gives an empty dictionary.
    QCOMPARE(folder.failure, ReadingDictionary::Failure::NotAFile);
}

void ReadingTest::pieces_data()
{
    using reading::SpeechPiece;
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<std::vector<SpeechPiece>>("pieces");
    // A comma is worth 150 milliseconds and a full stop 350. The mark stays on the piece it
    // closes, and a last piece without a mark has no pause after it.
    QTest::newRow("comma and period")
        << QStringLiteral("次は、市役所前です。ご注意ください") << 200
        << std::vector<SpeechPiece>{{QStringLiteral("次は、"), 150},
                                    {QStringLiteral("市役所前です。"), 350},
                                    {QStringLiteral("ご注意ください"), 0}};
    // The run ？！、 stays together on one piece, and its pause is 350 and not 150, although the
    // comma comes last.
    QTest::newRow("a run of marks takes the longest")
        << QStringLiteral("本当ですか？！、はい") << 200
        << std::vector<SpeechPiece>{{QStringLiteral("本当ですか？！、"), 350},
                                    {QStringLiteral("はい"), 0}};
    // The blank after a mark goes to the next piece, so that joining the pieces would give back
    // the text.
    QTest::newRow("ASCII marks") << QStringLiteral("A, B. C") << 200
                                 << std::vector<SpeechPiece>{{QStringLiteral("A,"), 150},
                                                             {QStringLiteral(" B."), 350},
                                                             {QStringLiteral(" C"), 0}};
    // Marks with nothing to say before them leave no piece, and their pauses go with them.
    QTest::newRow("blank pieces dropped")
        << QStringLiteral("、。 ") << 200 << std::vector<SpeechPiece>{};
    // With a maximum of 6 a plain cut would fall after お, inside a word. The blank before it is
    // taken instead, and a cut made for length adds no pause.
    QTest::newRow("long stretch cut at a blank")
        << QStringLiteral("あいうえ おかきくけこ") << 6
        << std::vector<SpeechPiece>{{QStringLiteral("あいうえ "), 0},
                                    {QStringLiteral("おかきくけこ"), 0}};
    // Eleven characters without a blank or mark can only be cut by count, into 4, 4 and 3.
    QTest::newRow("long stretch cut hard")
        << QStringLiteral("あいうえおかきくけこさ") << 4
        << std::vector<SpeechPiece>{{QStringLiteral("あいうえ"), 0},
                                    {QStringLiteral("おかきく"), 0},
                                    {QStringLiteral("けこさ"), 0}};
    // 𠮷 is two QChars, so the first piece is four QChars long with a maximum of 3. Cutting after
    // the third would leave half a character in each piece.
    QTest::newRow("surrogate pair kept whole")
        << QStringLiteral("あい𠮷う") << 3
        << std::vector<SpeechPiece>{{QStringLiteral("あい𠮷"), 0}, {QStringLiteral("う"), 0}};
}

void ReadingTest::pieces()
{
    QFETCH(QString, text);
    QFETCH(int, maximum);
    QFETCH(std::vector<reading::SpeechPiece>, pieces);
    const auto got = reading::speechPieces(text, maximum);
    // Compared first, so the loop does not index past the end of the expected pieces.
    QCOMPARE(got.size(), pieces.size());
    for (size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].text, pieces[i].text);
        QCOMPARE(got[i].pauseMilliseconds, pieces[i].pauseMilliseconds);
    }
}

void ReadingTest::placeNameFile()
{
    // The order of the list is the order of trust: the first dictionary's reading of 夢里 comes
    // first in the result.
    const QByteArray file =
        reading::PlaceNames::fromSkk({eucJp(placeFixtureMain), eucJp(placeFixtureMore)});
    // The bytes are compared as a whole, so order, separators and the final newline are part of
    // what is checked.
    QCOMPARE(file, QByteArray(placeFixtureFile));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placenames.tsv"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(file) == file.size());
    written.close();
    const auto places = reading::PlaceNames::open(path);
    QVERIFY(places);
    // Every line is found where it lies, the first and the last too.
    for (const QByteArray& line : file.split('\n')) {
        if (line.isEmpty())
            continue;
        const QString written = QString::fromUtf8(line.first(line.indexOf('\t')));
        QVERIFY2(!places->readings(written).isEmpty(), qPrintable(written));
    }
    // The line also holds ヒガシヤママチ after a blank. readings() gives only the readings before the
    // first blank, the likely ones; doubtIsShown() writes equally likely ones with a comma between
    // them.
    QCOMPARE(places->readings(u"東山町"), QStringList{QStringLiteral("ヒガシヤマチョー")});
    QCOMPARE(places->readings(u"夢里"), QStringList{QStringLiteral("ユメノサト")});
    // A name must match whole: 夢 and 東山 only begin names in the file. 黄 sorts behind the last line
    // and あ before the first, which takes the search to both ends.
    QVERIFY(places->readings(u"夢").isEmpty());
    QVERIFY(places->readings(u"東山").isEmpty());
    QVERIFY(places->readings(u"黄").isEmpty());
    QVERIFY(places->readings(u"あ").isEmpty());
    // A missing file and a folder both give nothing to read from, instead of an object without
    // names.
    QVERIFY(!reading::PlaceNames::open(dir.filePath(QStringLiteral("none.tsv"))));
    QVERIFY(!reading::PlaceNames::open(dir.path()));

    // A damaged file finds nothing, or what its bytes say, but always ends.
    for (const QByteArray& damaged :
         {QByteArray("\xFF\xFE\t\t\n\n\n"), QByteArray(5000, '\n'), QByteArray(5000, 'x'),
          QByteArray("\t\n") + file.left(100), file.right(77) + file.left(55)}) {
        QFile broken(path);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(damaged);
        broken.close();
        const auto opened = reading::PlaceNames::open(path);
        // Opening succeeds for damaged contents too, so it is the search that has to cope with
        // lines that lack a tab, lie out of order or are empty.
        QVERIFY(opened);
        for (const QStringView written : {u"東山町", u"", u"x", u"\t"})
            (void)opened->readings(written);
    }
}

// A list shortened under a running reader: each lookup after the cut answers
// from the whole lines left and finds nothing past them. The list spans many
// pages, so that the cut takes whole pages away.
void ReadingTest::placeNameFileCutShortWhileRead_data()
{
    // The number of bytes left in the list. The flag tells whether the file is cut in place or
    // emptied and written again with only its beginning.
    QTest::addColumn<qint64>("cut");
    QTest::addColumn<bool>("rewritten");
    QTest::newRow("to nothing") << qint64(0) << false;
    // The first 1000 lines take 17890 bytes and later ones 19 each, so 1111 lines end at 19999.
    // The cut falls 12 bytes into the line of 駅1111: its name is still whole, but its reading is
    // not.
    QTest::newRow("inside a line") << qint64(20011) << false;
    QTest::newRow("to one page") << qint64(4096) << false;
    QTest::newRow("rewritten shorter") << qint64(30000) << true;
}

void ReadingTest::placeNameFileCutShortWhileRead()
{
    QFETCH(qint64, cut);
    QFETCH(bool, rewritten);
    QByteArray file;
    // The offset is the one just past the newline, so a line is whole exactly when its offset is
    // not greater than the cut.
    std::vector<std::pair<QString, qint64>> ends; // each name and where its line ends
    for (int i = 0; i < 4000; ++i) {
        // Four digits with leading zeros keep the names in byte order as they are made, so the
        // list needs no sorting. The 4000 lines come to 74890 bytes.
        const QString written = QStringLiteral("駅%1").arg(i, 4, 10, QLatin1Char('0'));
        file += written.toUtf8() + "\tエキ" + QByteArray::number(i) + '\n';
        ends.emplace_back(written, file.size());
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placenames.tsv"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly) && written.write(file) == file.size());
    written.close();

    // Exit codes: 1 a line not found before the cut, 2 a line left not found
    // after it, 3 a line gone found, 4 the cut failed.
    const int result = runInChild([&]() {
        // Runs in a child process because a program that maps a file can be killed when it touches
        // a page cut away; only the child would end then. Qt Test's macros return without a value
        // and cannot be used in here, hence the exit codes.
        const auto places = reading::PlaceNames::open(path);
        if (!places)
            return 1;
        // Looks up every name while the list is whole. A failure after the cut can then only come
        // from the cut, and the reader has already been all over the file.
        for (size_t i = 0; i < ends.size(); ++i)
            if (places->readings(ends[i].first) !=
                QStringList{QStringLiteral("エキ") + QString::number(i)})
                return 1;
        // Opened a second time under its path, so the reader gets no word of the change.
        QFile shortened(path);
        // The rewriting branch flushes, because QFile buffers what it writes and the lookups below
        // must meet the shortened file and not an empty one.
        if (rewritten ? !shortened.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                            shortened.write(file.first(cut)) != cut || !shortened.flush()
                      : !shortened.resize(cut))
            return 4;
        for (size_t i = 0; i < ends.size(); ++i) {
            const QStringList kana = places->readings(ends[i].first);
            // Lines that survived whole must still give their own reading, which rules out an
            // answer of giving up on the entire list.
            if (ends[i].second <= cut &&
                kana != QStringList{QStringLiteral("エキ") + QString::number(i)})
                return 2;
            // The line the cut goes through counts as gone as well, so half a reading must not be
            // handed out.
            if (ends[i].second > cut && !kana.isEmpty())
                return 3;
        }
        return 0;
    });
    QCOMPARE(result, 0);
}

// The place names change only the stretches of nouns they know as a whole.
void ReadingTest::placeNamesInSentences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("reading");
    QTest::newRow("a name") << QStringLiteral("次は、夢里です。")
                            << QStringLiteral("ツギワ、ユメノサトデス。");
    // 夢里駅 is tried before 夢里, and the 前 left over gets its usual マエ.
    QTest::newRow("a longer name first")
        << QStringLiteral("夢里駅前") << QStringLiteral("ユメノサトエキマエ");
    QTest::newRow("町 of a town") << QStringLiteral("東山町三丁目")
                                  << QStringLiteral("ヒガシヤマチョーサンチョーメ");
    // The file knows 館前 as タテマエ, but here 館 closes 資料館, so the name must not be picked out of the
    // middle of the word.
    QTest::newRow("no name begins with a suffix")
        << QStringLiteral("資料館前") << QStringLiteral("シリョーカンマエ");
}

void ReadingTest::placeNamesInSentences()
{
    QFETCH(QString, text);
    QFETCH(QString, reading);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placenames.tsv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reading::PlaceNames::fromSkk({eucJp(placeFixtureMain), eucJp(placeFixtureMore)}));
    file.close();
    // Both readers use the shared reader's MeCab dictionary, so only the place names can make
    // their readings differ.
    const auto withPlaces = KanaReader::create(reader().dictionary(), path);
    QVERIFY(withPlaces && withPlaces->hasPlaceNames());
    QCOMPARE(withPlaces->reading(text), reading);
    // An empty path means a reader without place names, not a failure to create one.
    const auto without = KanaReader::create(reader().dictionary(), QString());
    QVERIFY(!without->hasPlaceNames());
    // Shows that the file is what brought the expected reading. The row for 資料館前 is left out
    // because there the file must change nothing.
    if (text != u"資料館前")
        QVERIFY(without->reading(text) != reading);
}

// Each piece says where its reading came from; joined they are the reading.
void ReadingTest::everySourceOfAReading()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("placenames.tsv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reading::PlaceNames::fromSkk({eucJp(placeFixtureMain)}));
    file.close();
    const auto withPlaces = KanaReader::create(reader().dictionary(), path);
    QVERIFY(withPlaces);
    const ReadingDictionary readings = parsed(QByteArrayLiteral("# stops\n潮見,しおみ\n"));
    // Chosen to draw on each source in the list below within one sentence. The particles へ and は
    // come out as エ and ワ, the way they are said.
    const QString text = QStringLiteral("夢里から潮見へ、JR線は3番のりば、お降りの方");
    using Source = reading::ReadingPiece::Source;
    struct Expected {
        const char16_t* written;
        const char16_t* kana;
        Source source;
        qint32 line;
    };
    const std::vector<Expected> expected = {
        {u"夢里", u"ユメノサト", Source::PlaceName, 0},
        {u"から", u"カラ", Source::MeCab, 0},
        {u"潮見", u"シオミ", Source::ReadingsFile, 2},
        {u"へ", u"エ", Source::MeCab, 0},
        {u"、", u"、", Source::AsWritten, 0},
        {u"JR", u"ジェイアール", Source::Letters, 0},
        {u"線", u"セン", Source::MeCab, 0},
        {u"は", u"ワ", Source::MeCab, 0},
        {u"3番のりば", u"サンバンノリバ", Source::Number, 0},
        {u"、", u"、", Source::AsWritten, 0},
        {u"お降りの方", u"オオリノカタ", Source::Vocabulary, 0},
    };
    const std::vector<reading::ReadingPiece> got = withPlaces->pieces(text, readings);
    QString kana;
    for (const auto& piece : got)
        kana += piece.kana;
    // pieces() and reading() must agree to the letter, so that what a user is shown piece by piece
    // is also what is spoken.
    QCOMPARE(kana, withPlaces->reading(text, readings));
    // Checked before the loop, which indexes both lists by the size of the first.
    QCOMPARE(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        QCOMPARE(got[i].written, QString::fromUtf16(expected[i].written));
        QCOMPARE(got[i].kana, QString::fromUtf16(expected[i].kana));
        QCOMPARE(got[i].source, expected[i].source);
        QCOMPARE(got[i].line, expected[i].line);
    }
}

// The rules of stop names with MeCab and a place-name file of made-up
// places: a name the file knows takes its reading over the common word's
// when it stands alone or before what stop names end in (the blocks of a
// quarter too), the file's 町 as
// the region says, the suffixes after a name.
void ReadingTest::stopNameRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<reading::namerules::Region>("region");
    QTest::addColumn<QString>("reading");
    using Region = reading::namerules::Region;
    // As a common word 大家 is オーヤ, as in the sentence row below. Standing alone, the file's name
    // wins over it.
    QTest::newRow("a whole name") << u"大家"_qs << Region::Unknown << u"オーイエ"_qs;
    QTest::newRow("the place before 前") << u"大家前"_qs << Region::Unknown << u"オーイエマエ"_qs;
    QTest::newRow("the place before 小学校前")
        << u"大家小学校前"_qs << Region::Unknown << u"オーイエショーガッコーマエ"_qs;
    // 下丁 is in the file too, so the text is two names in a row and the second follows the first
    // without a break.
    QTest::newRow("the place before a quarter's lower blocks")
        << u"大家下丁"_qs << Region::Unknown << u"オーイエシモチョー"_qs;
    // The file also holds 寺前 as テラマエ. Taking it would tear 寺 away from 光明寺, so the temple's name
    // has to be kept together first.
    QTest::newRow("a temple's 前 is the stop's")
        << u"光明寺前"_qs << Region::Unknown << u"コーミョージマエ"_qs;
    QTest::newRow("the word in a sentence")
        << u"大家さんです"_qs << Region::Unknown << u"オーヤサンデス"_qs;
    QTest::newRow("町 nationally") << u"東山町"_qs << Region::Unknown << u"ヒガシヤマチョー"_qs;
    // The same file line as in the row above; only the region makes the second reading, マチ, the
    // one taken.
    QTest::newRow("町 in the north-east") << u"東山町"_qs << Region::Tohoku << u"ヒガシヤママチ"_qs;
    // The bracket turns into a blank in the reading, and 前 before it still belongs to 神社.
    QTest::newRow("前 after a bracketed name")
        << u"神社前（夢里側）"_qs << Region::Unknown << u"ジンジャマエ ユメノサトガワ"_qs;
}

void ReadingTest::stopNameRules()
{
    QFETCH(QString, text);
    QFETCH(reading::namerules::Region, region);
    QFETCH(QString, reading);
    // A reader of its own for each row, because the region is set on the reader and must not reach
    // tests that use the shared one.
    const auto placed =
        placedReader(reader().dictionary(),
                     {u"大家\tオーイエ"_qs, u"東山町\tヒガシヤマチョー ヒガシヤママチ"_qs,
                      u"夢里\tユメノサト"_qs, u"下丁\tシモチョー"_qs, u"寺前\tテラマエ"_qs});
    QVERIFY(placed);
    // Has to come before reading(), which works with whatever region is set at that moment.
    placed->reader->setRegion(region);
    QCOMPARE(placed->reader->reading(text), reading);
}

// Where the sources disagree the piece says so and offers every reading,
// each with its source, the one taken first.
void ReadingTest::doubtIsShown()
{
    using Source = reading::ReadingPiece::Source;
    using Candidate = reading::ReadingPiece::Candidate;
    // The comma makes the two readings of 夢里 equally likely, so the file itself cannot decide
    // between them. 夢野 has only one reading.
    const auto placed =
        placedReader(reader().dictionary(), {u"夢里\tユメノサト,ユメムラ"_qs, u"夢野\tユメノ"_qs});
    QVERIFY(placed);
    const auto pieces = placed->reader->pieces(u"夢里"_qs);
    // Guards the uses of pieces[0] below, and shows that the name was kept as one piece.
    QCOMPARE(pieces.size(), size_t(1));
    QVERIFY(pieces[0].isUncertain);
    QVERIFY(KanaReader::isUncertain(pieces));
    // The first candidate has to be the reading actually used, so a list of choices can open on
    // the current one.
    QCOMPARE(pieces[0].candidates.front(), (Candidate{pieces[0].kana, Source::PlaceName}));
    for (const QString& kana : {u"ユメノサト"_qs, u"ユメムラ"_qs})
        QVERIFY(std::count(pieces[0].candidates.begin(), pieces[0].candidates.end(),
                           Candidate{kana, Source::PlaceName}) == 1);
    // One reading the file and MeCab agree on: no doubt.
    const auto sure = placed->reader->pieces(u"夢野"_qs);
    // 夢野 has one reading in the file, so there is nothing to choose between.
    QVERIFY(!KanaReader::isUncertain(sure));
    // A rule that changed a reading keeps the one it replaced.
    const auto ruled = placed->reader->pieces(u"夢野前"_qs);
    QCOMPARE(ruled.back().written, u"前"_qs);
    QCOMPARE(ruled.back().kana, u"マエ"_qs);
    // Having been decided by a rule is not a doubt, so the piece for 前 must not be marked.
    QVERIFY(!ruled.back().isUncertain);
    // A kanji no dictionary reads is said as nothing: in doubt.
    const auto unread = reader().pieces(u"\u3402"_qs);
    QVERIFY(KanaReader::isUncertain(unread));
    // Letters spelt one by one: an abbreviation, or maybe a word.
    QVERIFY(!KanaReader::isUncertain(reader().pieces(u"JR"_qs)));
    // Two letters pass as an abbreviation, while five may be a word that should not be spelt out.
    // The reading is given either way; only the mark differs.
    QVERIFY(KanaReader::isUncertain(reader().pieces(u"ABCDE"_qs)));
}

// A published reading's 「・」 and blanks are the short pause between its
// words; the name's bracket, when the reading leaves it out, is not said.
void ReadingTest::publishedReadingPauses()
{
    const ReadingDictionary readings =
        parsed(u"夢里（南）,ゆめのさと\n夢野夢里,ゆめの ゆめのさと\n夢野・夢川,ゆめの・ゆめかわ\n"
               u"夢里北,ゆめのさと（きた）\n"_qs.toUtf8());
    // The bracket belongs to the written name and is matched with it. The published reading has
    // none, so the name is said without ミナミ and without a pause.
    QCOMPARE(reader().reading(u"次は夢里（南）です"_qs, readings), u"ツギワユメノサトデス"_qs);
    // The blank in the published reading becomes a pause, though the written name has no break at
    // that place.
    QCOMPARE(reader().reading(u"夢野夢里"_qs, readings), u"ユメノ、ユメノサト"_qs);
    QCOMPARE(reader().reading(u"夢野・夢川"_qs, readings), u"ユメノ、ユメカワ"_qs);
    // The opening bracket gives the pause before キタ; the closing one ends the reading and leaves
    // no pause behind.
    QCOMPARE(reader().reading(u"夢里北"_qs, readings), u"ユメノサト、キタ"_qs);
}

// A QCoreApplication is enough, as nothing here opens a window. The .moc file comes last because
// it needs the class declared above it.
QTEST_GUILESS_MAIN(ReadingTest)
#include "reading_test.moc"
