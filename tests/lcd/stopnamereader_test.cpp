/*
 * Feeds two CSV texts and a stop name through the parsers to stopNames() and compares the four
 * strings that come back. The table's rows hold the texts as bytes, so no file is opened. names()
 * first makes sure that both texts parse, so a mismatch further down lies in the lookup or in how
 * a field was taken over.
 */
#include <lcd/stopnamereader.h>

#include <QTest>

using namespace lcd;

// Lets StopNames be a column of the test table, whose cells are stored by meta-type.
Q_DECLARE_METATYPE(lcd::StopNames)

class StopNameReaderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data()
    {
        QTest::addColumn<QByteArray>("readings");
        QTest::addColumn<QByteArray>("names");
        QTest::addColumn<QString>("chimei");
        QTest::addColumn<StopNames>("expected");

        const QByteArray readings =
            "市役所前,しやくしょまえ\nＪＲ,ジェイアール\n市役所,シヤクショ\n"
            "いぼ神・八幡神社,いぼがみ・はちまんじんじゃ\n柏台北（6丁目）,かしわだいきた\n"
            "東町ﾀｰﾐﾅﾙ, ひがしまち　ﾀｰﾐﾅﾙ \n\"港 西\",\"みなと　にし（ミナト・ウエスト）\"\n";
        // 市役所前 has its traditional line before the simplified one, so taking the first Chinese
        // line found would give 市政府前 and fail the first row.
        const QByteArray names = "name,language,text\n"
                                 "市役所前,en,City Hall\n"
                                 "市役所前,zh-Hant,市政府前\n"
                                 "市役所前,zh-Hans,市政府\n"
                                 "市役所前,ko,시청 앞\n"
                                 "港,zh-Hant,港口\n"
                                 "港,fr,Port\n";
        QTest::newRow("all") << readings << names << u"市役所前"_qs
                             << StopNames{u"しやくしょまえ"_qs, u"City Hall"_qs, u"市政府"_qs,
                                          u"시청 앞"_qs};
        // 港 has no zh-Hans line, so zh-Hant fills the Chinese; its fr line has no field to go to.
        QTest::newRow("traditional when no simplified, other languages left")
            << readings << names << u"港"_qs << StopNames{{}, {}, u"港口"_qs, {}};
        // Both 市役所前 and 市役所 begin this name and have readings, yet the result stays empty.
        QTest::newRow("the whole name only: no kana from a part")
            << readings << names << u"市役所前通り"_qs << StopNames{};
        // The file writes ＪＲ in full width, the stop asks for it in ASCII.
        QTest::newRow("written forms match as normalised")
            << readings << QByteArray() << u"JR"_qs << StopNames{u"ジェイアール"_qs, {}, {}, {}};
        QTest::newRow("katakana kept as katakana")
            << readings << QByteArray() << u"市役所"_qs << StopNames{u"シヤクショ"_qs, {}, {}, {}};
        // Half-width kana and a full-width blank as the file has them; the
        // blanks at the field's ends are the file's layout, not the reading.
        QTest::newRow("half-width kana and a full-width blank")
            << readings << QByteArray() << u"東町ターミナル"_qs
            << StopNames{u"ひがしまち　ﾀｰﾐﾅﾙ"_qs, {}, {}, {}};
        QTest::newRow("quoted, brackets and both scripts")
            << readings << QByteArray() << u"港 西"_qs
            << StopNames{u"みなと　にし（ミナト・ウエスト）"_qs, {}, {}, {}};
        QTest::newRow("a reading as published, with 「・」")
            << readings << QByteArray() << u"いぼ神・八幡神社"_qs
            << StopNames{u"いぼがみ・はちまんじんじゃ"_qs, {}, {}, {}};
        QTest::newRow("a name with brackets") << readings << QByteArray() << u"柏台北（6丁目）"_qs
                                              << StopNames{u"かしわだいきた"_qs, {}, {}, {}};
        // Empty texts count as parsed: no bad lines, and a names file that holds nothing.
        QTest::newRow("nothing") << QByteArray() << QByteArray() << u"市役所前"_qs << StopNames{};
    }
    void names()
    {
        QFETCH(QByteArray, readings);
        QFETCH(QByteArray, names);
        QFETCH(QString, chimei);
        QFETCH(StopNames, expected);
        const ReadingsFile file = ReadingsFile::parse(readings);
        QVERIFY(file.badLines().empty());
        const auto list = NamesFile::parse(names);
        // A failed check leaves the function here, before list.file is dereferenced.
        QVERIFY(list.file);
        const StopNames got = stopNames(chimei, file, *list.file);
        // Compared field by field, so a failure shows which language differs.
        QCOMPARE(got.kana, expected.kana);
        QCOMPARE(got.english, expected.english);
        QCOMPARE(got.chinese, expected.chinese);
        QCOMPARE(got.korean, expected.korean);
    }
};

QTEST_GUILESS_MAIN(StopNameReaderTest)
#include "stopnamereader_test.moc"
