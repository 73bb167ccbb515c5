/*
 * Checks a CSV list of names in several languages: parsing it, merging new entries into it and
 * storing it on disk. Parsing gives either a list, which also remembers the lines it skipped, or a
 * failure with its line and no list. What bytes() returns is the text as read with the merged
 * lines after it, and that is what goes to saveAtomically. load starts from a path instead of
 * bytes and adds failures of its own, such as a folder standing where the file should be.
 */
#include <reslib/cp932.h>
#include <reslib/safesave.h>
#include <routefolder/namesfile.h>
#include <routefolder/routefilenames.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Entry = NamesFile::Entry;
using Skip = NamesFile::Problem;

class NamesFileTest : public QObject {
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

void NamesFileTest::readsAndReportsBadLines()
{
    const NamesFile::LoadResult result =
        NamesFile::parse("\xEF\xBB\xBFname,language,text\r\n"
                         "室蘭駅,en,Muroran Station\r\n"
                         "\"本町, 一丁目\",zh-Hant,\"本町\"\"一\"\"丁目\"\r\n"
                         "\r\n"
                         "室蘭駅,ko\r\n"
                         "室蘭駅,en,Muroran Sta.\r\n"
                         "輪西,,Wanishi\r\n"
                         "室蘭駅,ko,무로란 역\r\n");
    QVERIFY(result.file);
    QCOMPARE(result.failure, NamesFile::Failure::None);
    const NamesFile& list = *result.file;
    QCOMPARE(list.entries().size(), std::size_t(3));
    QCOMPARE(list.text(u"室蘭駅"_qs, u"en"_qs), u"Muroran Station"_qs);
    QCOMPARE(list.text(u"本町, 一丁目"_qs, u"zh-Hant"_qs), u"本町\"一\"丁目"_qs);
    QCOMPARE(list.text(u"室蘭駅"_qs, u"ko"_qs), u"무로란 역"_qs);
    QVERIFY(list.text(u"輪西"_qs, u"en"_qs).isEmpty());
    // Languages come in the order in which the kept entries first use them, not sorted.
    QCOMPARE(list.languages(), (QStringList{u"en"_qs, u"zh-Hant"_qs, u"ko"_qs}));
    const std::vector<NamesFile::BadLine> skipped{
        {5, Skip::FieldCount, 0, 0}, {6, Skip::Duplicate, 1, 2}, {7, Skip::EmptyField, 2, 0}};
    QCOMPARE(list.badLines(), skipped);
}

void NamesFileTest::failures_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("failure");
    QTest::addColumn<int>("line");
    QTest::newRow("quote never closed") << QByteArray("name,language,text\na,en,\"b\nc,en,d\n")
                                        << int(NamesFile::Failure::Quote) << 2;
}

void NamesFileTest::failures()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, failure);
    QFETCH(int, line);
    const NamesFile::LoadResult result = NamesFile::parse(bytes);
    QVERIFY(!result.file);
    QCOMPARE(int(result.failure), failure);
    QCOMPARE(result.line, line);
}

void NamesFileTest::mergeKeepsWhatIsThere()
{
    // The bad line and the line ends stay as they were.
    const QByteArray original = "name,language,text\r\n港,en,Port\r\nbad line\r\n港,ko,항";
    NamesFile::LoadResult result = NamesFile::parse(original);
    QVERIFY(result.file);
    NamesFile list = *result.file;
    // One entry for each outcome: a different text for a name already there is reported but not
    // written, an equal one is passed over, a new one is added, and one with an empty text is
    // dropped without a report.
    const std::vector<Entry> incoming{{u"港"_qs, u"en"_qs, u"Minato"_qs},
                                      {u"港"_qs, u"ko"_qs, u"항"_qs},
                                      {u"東町, 3丁目"_qs, u"en"_qs, u" Higashi \"3\" "_qs},
                                      {u"西"_qs, u"en"_qs, QString()}};
    const NamesFile::MergeReport report = list.merge(incoming);
    QCOMPARE(report.added, (std::vector<Entry>{incoming[2]}));
    QCOMPARE(report.differing, (std::vector<Entry>{incoming[0]}));
    // The last line had no line end, so it gets the file's CR LF before the new line follows. The
    // comma, the quotes and the blanks at the ends all call for quoting, with inner quotes
    // doubled.
    QCOMPARE(list.bytes(), original + "\r\n\"東町, 3丁目\",en,\" Higashi \"\"3\"\" \"\r\n");
    const NamesFile::LoadResult again = NamesFile::parse(list.bytes());
    QVERIFY(again.file);
    QCOMPARE(again.file->entries(), list.entries());
}

void NamesFileTest::mergeIntoNothingWritesHeader()
{
    NamesFile list;
    list.merge(std::vector<Entry>{{u"港"_qs, u"en"_qs, u"Port"_qs}});
    // With no file to copy a form from, the list starts with the header and uses LF.
    QCOMPARE(list.bytes(), QByteArray("name,language,text\n港,en,Port\n"));
}

void NamesFileTest::savesAndReadsBack()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    NamesFile list;
    list.merge(std::vector<Entry>{{u"港"_qs, u"zh-Hans"_qs, u"港"_qs}});
    const QString path = routefilenames::namesPath(dir.path());
    // The path is given even though no such file exists yet; otherwise a first save would have
    // nowhere to go.
    QCOMPARE(path, dir.path() + u"/names.csv"_qs);
    QVERIFY(saveAtomically(path, list.bytes()).ok());
    const NamesFile::LoadResult loaded = NamesFile::load(path);
    QVERIFY(loaded.file);
    QCOMPARE(loaded.file->text(u"港"_qs, u"zh-Hans"_qs), u"港"_qs);
    // A folder under the name is neither read nor replaced.
    QVERIFY(QDir(dir.path()).mkdir(u"sub"_qs));
    QVERIFY(QDir(dir.path() + u"/sub"_qs).mkdir(u"names.csv"_qs));
    const QString folderPath = routefilenames::namesPath(dir.path() + u"/sub/"_qs);
    QCOMPARE(NamesFile::load(folderPath).failure, NamesFile::Failure::NotAFile);
}

void NamesFileTest::missingFileIsEmpty()
{
    QTemporaryDir dir;
    // A missing file gives an empty list and no failure, so a caller can merge into it and save.
    const NamesFile::LoadResult loaded = NamesFile::load(dir.filePath(u"names.csv"_qs));
    QVERIFY(loaded.file);
    QVERIFY(loaded.file->entries().empty());
}

QTEST_GUILESS_MAIN(NamesFileTest)
#include "namesfile_test.moc"
