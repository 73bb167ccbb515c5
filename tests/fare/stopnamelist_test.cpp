/*
 * Checks reading, merging and writing a CSV list that holds a stop's name per language. Parsing
 * gives either a list together with the lines it skipped, or no list and one failure with its
 * line. Merged and saved lists are parsed again, so the writer's quoting has to match what the
 * reader accepts. Files are written only inside temporary folders, which QTemporaryDir removes
 * when the test ends.
 */
#include <fare/stopnamelist.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Entry = StopNameList::Entry;
using Skip = StopNameList::Skip;

class StopNameListTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAndReportsBadLines();
    void failures_data();
    void failures();
    void mergeKeepsWhatIsThere();
    void mergeIntoNothingWritesHeader();
    void savesAndReadsBack();
    void missingFileIsEmpty();
};

void StopNameListTest::readsAndReportsBadLines()
{
    const StopNameList::LoadResult result =
        StopNameList::parse("\xEF\xBB\xBFname,language,text\r\n"
                            "室蘭駅,en,Muroran Station\r\n"
                            "\"本町, 一丁目\",zh-Hant,\"本町\"\"一\"\"丁目\"\r\n"
                            "\r\n"
                            "室蘭駅,ko\r\n"
                            "室蘭駅,en,Muroran Sta.\r\n"
                            "輪西,,Wanishi\r\n"
                            "室蘭駅,ko,무로란 역\r\n");
    QVERIFY(result.list);
    QCOMPARE(result.failure, StopNameList::Failure::None);
    const StopNameList& list = *result.list;
    QCOMPARE(list.entries().size(), std::size_t(3));
    QCOMPARE(list.text(u"室蘭駅"_qs, u"en"_qs), u"Muroran Station"_qs);
    QCOMPARE(list.text(u"本町, 一丁目"_qs, u"zh-Hant"_qs), u"本町\"一\"丁目"_qs);
    QCOMPARE(list.text(u"室蘭駅"_qs, u"ko"_qs), u"무로란 역"_qs);
    QVERIFY(list.text(u"輪西"_qs, u"en"_qs).isEmpty());
    // Languages come in the order of their first accepted line, not sorted.
    QCOMPARE(list.languages(), (QStringList{u"en"_qs, u"zh-Hant"_qs, u"ko"_qs}));
    // The last number is the line of the earlier entry for a duplicate, here 2, and 0 for the
    // other reasons.
    const std::vector<StopNameList::SkippedLine> skipped{
        {5, Skip::FieldCount, 0}, {6, Skip::Duplicate, 2}, {7, Skip::EmptyField, 0}};
    QCOMPARE(result.skipped, skipped);
}

void StopNameListTest::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("line");
    // The byte 0x8E cannot begin a UTF-8 character. Such text fails the whole file instead of
    // skipping one line, since other names could be misread as well.
    QTest::newRow("code page 932") << QByteArray("name,language,text\n\x8e\xba,en,Port\n")
                                   << int(StopNameList::Failure::Encoding) << 2;
    // The open quote takes in the following line too, but the line reported is 2, where it began.
    QTest::newRow("quote never closed") << QByteArray("name,language,text\na,en,\"b\nc,en,d\n")
                                        << int(StopNameList::Failure::Quote) << 2;
}

void StopNameListTest::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, failure);
    QFETCH(int, line);
    const StopNameList::LoadResult result = StopNameList::parse(bytes);
    QVERIFY(!result.list);
    QCOMPARE(int(result.failure), failure);
    QCOMPARE(result.line, line);
}

void StopNameListTest::mergeKeepsWhatIsThere()
{
    // The bad line and the line ends stay as they were.
    const QByteArray original = "name,language,text\r\n港,en,Port\r\nbad line\r\n港,ko,항";
    StopNameList::LoadResult result = StopNameList::parse(original);
    QVERIFY(result.list);
    StopNameList list = *result.list;
    // One entry of each kind: a known key with another text, an exact repeat, a new entry that
    // needs quoting, and one with an empty text.
    const std::vector<Entry> incoming{{u"港"_qs, u"en"_qs, u"Minato"_qs},
                                      {u"港"_qs, u"ko"_qs, u"항"_qs},
                                      {u"東町, 3丁目"_qs, u"en"_qs, u" Higashi \"3\" "_qs},
                                      {u"西"_qs, u"en"_qs, QString()}};
    const StopNameList::MergeReport report = list.merge(incoming);
    QCOMPARE(report.added, (std::vector<Entry>{incoming[2]}));
    // The differing entry is reported but does not replace "Port". The repeat and the empty text
    // appear in neither list.
    QCOMPARE(report.differing, (std::vector<Entry>{incoming[0]}));
    // The original has no final line break, so one is added before the new line, in the CRLF style
    // the file already uses.
    QCOMPARE(list.bytes(), original + "\r\n\"東町, 3丁目\",en,\" Higashi \"\"3\"\" \"\r\n");
    const StopNameList::LoadResult again = StopNameList::parse(list.bytes());
    QVERIFY(again.list);
    QCOMPARE(again.list->entries(), list.entries());
}

void StopNameListTest::mergeIntoNothingWritesHeader()
{
    StopNameList list;
    list.merge(std::vector<Entry>{{u"港"_qs, u"en"_qs, u"Port"_qs}});
    // With no earlier text to follow, the header is written first and lines end in a plain LF.
    QCOMPARE(list.bytes(), QByteArray("name,language,text\n港,en,Port\n"));
}

void StopNameListTest::savesAndReadsBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    StopNameList list;
    list.merge(std::vector<Entry>{{u"港"_qs, u"zh-Hans"_qs, u"港"_qs}});
    const QString path = StopNameList::filePath(dir.path());
    QCOMPARE(path, dir.path() + u"/names.csv"_qs);
    QVERIFY(list.save(path).ok());
    const StopNameList::LoadResult loaded = StopNameList::load(path);
    QVERIFY(loaded.list);
    QCOMPARE(loaded.list->text(u"港"_qs, u"zh-Hans"_qs), u"港"_qs);
    // A folder under the name is neither read nor replaced.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_qs));
    QVERIFY(QDir(dir.path() + u"/sub"_qs).mkdir(u"names.csv"_qs));
    const QString folderPath = StopNameList::filePath(dir.path() + u"/sub/"_qs);
    // A folder is told apart from a missing file, which loads as an empty list.
    QCOMPARE(StopNameList::load(folderPath).failure, StopNameList::Failure::NotAFile);
    QVERIFY(!list.save(folderPath).ok());
}

void StopNameListTest::missingFileIsEmpty()
{
    QTemporaryDir dir;
    // The list is present but has no entries, unlike after a parse failure, where there is no list
    // at all.
    const StopNameList::LoadResult loaded = StopNameList::load(dir.filePath(u"names.csv"_qs));
    QVERIFY(loaded.list);
    QVERIFY(loaded.list->entries().empty());
}

QTEST_GUILESS_MAIN(StopNameListTest)
#include "stopnamelist_test.moc"
