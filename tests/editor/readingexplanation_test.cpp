/*
 * Feeds hand-built lists of reading pieces to readingsfile::explanation and
 * readingsfile::likelyName and compares the text that comes back. The tests themselves open no
 * file or dictionary, so kana, source and row number are just what each list says. They share no
 * state and can run in any order.
 */
#include <editor/readingsfile.h>
#include <QTest>

class ReadingExplanationTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void explanationNamesEverySource();
    void likelyNameIsOffered();
};

void ReadingExplanationTest::explanationNamesEverySource()
{
    using Source = reading::ReadingPiece::Source;
    // The space is taken as written and must leave no line in the result. The 3 is a row number
    // and is printed for the readings file piece; the 0 of the others is not.
    const std::vector<reading::ReadingPiece> pieces = {
        {QStringLiteral("次"), QStringLiteral("ツギ"), Source::MeCab, 0, false},
        {QStringLiteral("母島"), QStringLiteral("ハハジマ"), Source::ReadingsFile, 3, false},
        {QStringLiteral("住吉町"), QStringLiteral("スミヨシチョー"), Source::PlaceName, 0, false},
        {QStringLiteral("3番"), QStringLiteral("サンバン"), Source::Number, 0, false},
        {QStringLiteral(" "), QStringLiteral(" "), Source::AsWritten, 0, false},
    };
    QCOMPARE(readingsfile::explanation(pieces),
             QStringLiteral("次 → ツギ（MeCab）\n"
                            "母島 → ハハジマ（readings.csv の 3 行目）\n"
                            "住吉町 → スミヨシチョー（地名辞書）\n"
                            "3番 → サンバン（数の規則）"));
}

void ReadingExplanationTest::likelyNameIsOffered()
{
    using Source = reading::ReadingPiece::Source;
    const auto piece = [](const char16_t* written, const char16_t* kana, Source source) {
        return reading::ReadingPiece{QString::fromUtf16(written), QString::fromUtf16(kana), source,
                                     0, false};
    };
    // 次 also comes from MeCab and stands first, yet 放出 is expected, so taking the first MeCab
    // piece would fail here.
    const std::vector<reading::ReadingPiece> pieces = {
        piece(u"次", u"ツギ", Source::MeCab),
        piece(u"、", u"、", Source::AsWritten),
        piece(u"終点", u"シューテン", Source::Vocabulary),
        piece(u"放出", u"ホーシュツ", Source::MeCab),
        piece(u"三丁目", u"サンチョーメ", Source::Number),
    };
    QCOMPARE(readingsfile::likelyName(pieces, QStringLiteral("全文"), QStringLiteral("ゼンブン")),
             std::make_pair(QStringLiteral("放出"), QStringLiteral("ホーシュツ")));
    // With just punctuation and a vocabulary word there is no candidate, so the whole text and its
    // kana come back.
    QCOMPARE(readingsfile::likelyName({pieces[1], pieces[2]}, QStringLiteral("全文"),
                                      QStringLiteral("ゼンブン")),
             std::make_pair(QStringLiteral("全文"), QStringLiteral("ゼンブン")));
}

QTEST_GUILESS_MAIN(ReadingExplanationTest)
#include "readingexplanation_test.moc"
