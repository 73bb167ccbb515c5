/*
 * Checks the kana spelling that writtenKana() gives, at two levels. fromPieces() hands it
 * ready-made pieces with their words and so runs without MeCab; ofNames() starts from a plain name
 * and goes through a KanaReader, a place-name file written for the row and the parsed readings.
 * Both expect spelling as it is written, しゅうてん for the spoken シューテン, while katakana in the name
 * itself stays katakana.
 */
#include <lcd/writtenkana.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace lcd;
using Source = reading::ReadingPiece::Source;

Q_DECLARE_METATYPE(std::vector<WrittenPiece>)

namespace {

// Words written "surface/reading/pronunciation", parted by blanks.
std::vector<reading::WrittenWord> words(const char* text)
{
    // "3// 丁目/チョウメ/チョーメ" gives two words, the first with the surface 3 and both other fields
    // empty.
    std::vector<reading::WrittenWord> out;
    // Skipping empty parts makes an empty text no words at all, which is what piece() passes by
    // default.
    for (const QString& word : QString::fromUtf8(text).split(u' ', Qt::SkipEmptyParts)) {
        // Empty parts are kept here, or the fields after a missing one would move up.
        const QStringList f = word.split(u'/');
        // value() gives an empty string where a field is missing, so a short word does not index
        // past the list.
        out.push_back({f.value(0), f.value(1), f.value(2)});
    }
    return out;
}

// The kana is the spoken form, with ー for long vowels; the words carry the reading to spell it
// from.
WrittenPiece piece(Source source, const char* written, const char* kana,
                   const char* mecabWords = "", bool isAfterBlank = false)
{
    return {{QString::fromUtf8(written), QString::fromUtf8(kana), source, 0, isAfterBlank},
            words(mecabWords)};
}

} // namespace

class WrittenKanaTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The pieces and their words as the reading path and MeCab give them.
    void fromPieces_data()
    {
        QTest::addColumn<std::vector<WrittenPiece>>("pieces");
        QTest::addColumn<QString>("kana");
        QTest::newRow("reading, not pronunciation")
            << std::vector{piece(Source::Vocabulary, "終点", "シューテン",
                                 "終点/シュウテン/シューテン")}
            << QStringLiteral("しゅうてん");
        // The words read 町 as マチ, the place name as チョー. The place name wins, and its ー has to be
        // spelled out from the sound before it: チョー becomes ちょう.
        QTest::newRow("place name the words do not cover")
            << std::vector{piece(Source::PlaceName, "浦船町", "ウラフネチョー",
                                 "浦船/ウラフネ/ウラフネ 町/マチ/マチ")}
            << QStringLiteral("うらふねちょう");
        // Again the place name overrules the words, ヒガシマチ against アズママチ. ターミナル is katakana in the
        // name as well, so it keeps both its script and its ー.
        QTest::newRow("katakana stays")
            << std::vector{piece(Source::PlaceName, "東町", "ヒガシマチ",
                                 "東町/アズママチ/アズママチ"),
                           piece(Source::MeCab, "ターミナル", "ターミナル",
                                 "ターミナル/ターミナル/ターミナル")}
            << QStringLiteral("ひがしまちターミナル");
        // The word 3 has no reading, so さん can come only from the piece's own サンチョーメ.
        QTest::newRow("number and counter")
            << std::vector{piece(Source::MeCab, "陽東", "ヨートー", "陽東/ヨウトウ/ヨートー"),
                           piece(Source::Number, "3丁目", "サンチョーメ",
                                 "3// 丁目/チョウメ/チョーメ")}
            << QStringLiteral("ようとうさんちょうめ");
        // No words are given, so each ー follows the vowel before it: カー かあ, キー きい, スー すう, but テー
        // てい and コー こう.
        QTest::newRow("long vowels of every row")
            << std::vector{piece(Source::PlaceName, "x", "カーキースーテーコー")}
            << QStringLiteral("かあきいすうていこう");
        // Letters show as NHK, not as their kana, and ・ shows although its kana is empty. The flag
        // on the last piece puts the blank before まえ.
        QTest::newRow("kana, symbols and letters as written; a blank kept")
            << std::vector{piece(Source::AsWritten, "さくら", "サクラ"),
                           piece(Source::AsWritten, "・", ""),
                           piece(Source::Letters, "NHK", "エヌエイチケー"),
                           piece(Source::MeCab, "前", "マエ", "前/マエ/マエ", true)}
            << QStringLiteral("さくら・NHK まえ");
        // Neither script is turned into the other here, unlike kana from the other sources.
        QTest::newRow("the operator's reading as handed")
            << std::vector{piece(Source::ReadingsFile, "港", "ミナト・みなと")}
            << QStringLiteral("ミナト・みなと");
    }
    void fromPieces()
    {
        QFETCH(std::vector<WrittenPiece>, pieces);
        QFETCH(QString, kana);
        QCOMPARE(writtenKana(pieces), kana);
    }

    // Through MeCab, with a place-name file of two names.
    void ofNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("readings");
        QTest::addColumn<QString>("kana");
        QTest::newRow("place name")
            << QStringLiteral("浦船町") << QByteArray() << QStringLiteral("うらふねちょう");
        QTest::newRow("announcement word")
            << QStringLiteral("終点") << QByteArray() << QStringLiteral("しゅうてん");
        QTest::newRow("katakana kept") << QStringLiteral("東町ターミナル") << QByteArray()
                                       << QStringLiteral("ひがしまちターミナル");
        QTest::newRow("half-width digit") << QStringLiteral("陽東3丁目") << QByteArray()
                                          << QStringLiteral("ようとうさんちょうめ");
        QTest::newRow("ordinary words")
            << QStringLiteral("市役所前") << QByteArray() << QStringLiteral("しやくしょまえ");
        // A part of the name from readings.csv shows as the file writes it.
        QTest::newRow("published part, katakana and 「・」")
            << QStringLiteral("ｲﾎﾞ神・八幡前") << QByteArray("イボ神・八幡,イボガミ・ハチマン\n")
            << QStringLiteral("イボガミ・ハチマンまえ");
        // The file covers 港 alone; ターミナル is read separately and stays as the name writes it.
        QTest::newRow("published part in hiragana")
            << QStringLiteral("港ターミナル") << QByteArray("港,みなと\n")
            << QStringLiteral("みなとターミナル");
    }
    void ofNames()
    {
        if (!reading::KanaReader::isAvailable())
            QSKIP("MeCab or its dictionary is not installed");
        QFETCH(QString, name);
        QFETCH(QByteArray, readings);
        QFETCH(QString, kana);
        QTemporaryDir dir;
        QFile places(dir.filePath(QStringLiteral("placenames.tsv")));
        QVERIFY(places.open(QIODevice::WriteOnly));
        // Sorted by their bytes: 東 E6 9D B1 before 浦 E6 B5 A6.
        places.write(QStringLiteral("東町\tヒガシマチ\n浦船町\tウラフネチョー\n").toUtf8());
        // Closing flushes the buffered text, so the reader, which opens the file by name, finds it
        // complete.
        places.close();
        auto reader =
            reading::KanaReader::create(reading::KanaReader::Dictionary::Naist, places.fileName());
        // Either dictionary will do, as the expected kana are the same for both; the row fails
        // only if neither gives a reader.
        if (!reader)
            reader = reading::KanaReader::create(reading::KanaReader::Dictionary::Ipadic,
                                                 places.fileName());
        QVERIFY(reader);
        const ReadingsFile file = ReadingsFile::parse(readings);
        // The parsed readings go in twice: wrapped as a dictionary, and as the file itself.
        QCOMPARE(writtenKana(*reader, name, reading::ReadingDictionary(file), file), kana);
    }
};

QTEST_GUILESS_MAIN(WrittenKanaTest)
#include "writtenkana_test.moc"
