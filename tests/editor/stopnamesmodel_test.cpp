/*
 * Exercises the stop names table against real files in a temporary folder. Most tests write
 * readings.csv or names.csv as raw bytes, load the folder through Tab, edit cells with setData,
 * save, and compare the bytes then on disk. Tab pairs the folder's lists with the model that shows
 * and edits them, so a reading set through the lists turns up in the model too. Cells are
 * addressed by row number, and most tests take their rows from the shared stops list. An empty
 * string from save() means success; other text is the message for the user.
 */
#include <editor/stopnamesmodel.h>

#include <reslib/cp932.h>
#include <reading/readingdictionary.h>
#include <routefolder/namesfile.h>
#include <routefolder/routefolder.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// A failed QVERIFY marks the test as failed but returns only from this helper. The file is closed
// when it leaves scope, so the bytes are on disk before the caller loads the folder.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that cannot be opened apart from an empty one, so a comparison with
// an empty array fails if the file is not there.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QString cell(const StopNamesModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

// The 名前 tab's model on the lists of a folder, as the editor holds them.
struct Tab {
    // Must be declared before model: members are built in this order and destroyed in reverse, so
    // the lists exist for as long as the model that works on them.
    RouteFolder lists;
    StopNamesModel model{lists};
    void load(const QString& folder, const QStringList& names)
    {
        lists.load(folder);
        // The same Tab may be loaded twice. Dropping the edits here empties the undo history, so
        // no step typed before the load can be undone into the fresh lists.
        model.discardEdits();
        model.setStops(names);
    }
};

// Five entries give three rows: the second 市役所前 and the empty name add none, and the order of
// first appearance stays. Row 0 is 市役所前, row 1 is 港 and row 2 is 岬, which the row numbers in the
// tests rely on.
const QStringList stops{u"市役所前"_qs, u"港"_qs, u"市役所前"_qs, QString(), u"岬"_qs};

} // namespace

class StopNamesModelTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsOneRowPerName()
    {
        QTemporaryDir dir;
        // 本町 has a reading but is not among the stops, so it must not become a row.
        write(dir.filePath(u"readings.csv"_qs),
              "# 読み\n市役所前,しやくしょまえ\n本町,ほんちょう\n");
        write(dir.filePath(u"names.csv"_qs), "name,language,text\n市役所前,en,City Hall\n"
                                             "港,zh-Hant,港口\n港,ko,항구\n");
        Tab modelTab;
        StopNamesModel& model = modelTab.model;
        modelTab.load(dir.path(), stops);
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(cell(model, 0, StopNamesModel::Name), u"市役所前"_qs);
        QCOMPARE(cell(model, 0, StopNamesModel::Reading), u"しやくしょまえ"_qs);
        QCOMPARE(cell(model, 0, StopNamesModel::English), u"City Hall"_qs);
        // The one Chinese column shows a zh-Hant text here, as 港 has no zh-Hans line.
        QCOMPARE(cell(model, 1, StopNamesModel::Chinese), u"港口"_qs);
        QCOMPARE(cell(model, 1, StopNamesModel::Korean), u"항구"_qs);
        QCOMPARE(cell(model, 2, StopNamesModel::Reading), QString());
        QVERIFY(!model.flags(model.index(0, StopNamesModel::Name)).testFlag(Qt::ItemIsEditable));
        QVERIFY(!model.isModified());
    }

    // Edits replace their lines, cleared names leave, new ones follow; every
    // line of another name stays as it was.
    void saveKeepsOtherLines()
    {
        QTemporaryDir dir;
        const QString readings = dir.filePath(u"readings.csv"_qs);
        const QString names = dir.filePath(u"names.csv"_qs);
        // The lines differ on purpose: a note, a quoted name with blanks around the comma, a name
        // off the route (本町), and a line to be cleared (港). Each must meet its own fate on saving.
        write(readings, "# 表記,読み\n\"市役所前\" , しやくしょまえ\n本町,ほんちょう\n港,みなと\n");
        write(names, "name,language,text\n市役所前,en,City Hall\n市役所前,fr,Mairie\n"
                     "本町,en,Honcho\n港,ko,항구\nbroken line\n");
        Tab modelTab;
        StopNamesModel& model = modelTab.model;
        modelTab.load(dir.path(), stops);
        // Row 0 replaces a reading, row 1 clears one, and row 2 adds one to a name the file lacks.
        // The three language edits below repeat the pattern in names.csv.
        QVERIFY(model.setData(model.index(0, StopNamesModel::Reading), u"しやくしょ まえ"_qs));
        QVERIFY(model.setData(model.index(1, StopNamesModel::Reading), QString()));
        QVERIFY(model.setData(model.index(2, StopNamesModel::Reading), u"ミサキ"_qs));
        // The comma inside the text would split the field if written bare, so this checks that
        // saving and parsing agree on quoting.
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall, North"_qs));
        QVERIFY(model.setData(model.index(1, StopNamesModel::Korean), QString()));
        QVERIFY(model.setData(model.index(2, StopNamesModel::Chinese), u"岬角"_qs));
        QVERIFY(model.isModified());
        QCOMPARE(model.save(), QString());
        QVERIFY(!model.isModified());

        // The edited line is written anew in its old place, without the quotes and blanks it had.
        // The line of 港 is gone and 岬 comes last, while the note and 本町 are untouched.
        QCOMPARE(read(readings),
                 QByteArray("# 表記,読み\n市役所前,しやくしょ まえ\n本町,ほんちょう\n岬,ミサキ\n"));
        const QByteArray saved = read(names);
        const auto list = NamesFile::parse(saved);
        QVERIFY(list.file);
        QCOMPARE(list.file->text(u"市役所前"_qs, u"en"_qs), u"City Hall, North"_qs);
        QCOMPARE(list.file->text(u"市役所前"_qs, u"fr"_qs), u"Mairie"_qs);
        QCOMPARE(list.file->text(u"本町"_qs, u"en"_qs), u"Honcho"_qs);
        QCOMPARE(list.file->text(u"港"_qs, u"ko"_qs), QString());
        // Chinese typed for a name without any goes out as zh-Hans, although the column also shows
        // zh-Hant texts.
        QCOMPARE(list.file->text(u"岬"_qs, u"zh-Hans"_qs), u"岬角"_qs);
        // The cleared 港 line stood between these first two, so their being neighbours proves it
        // was removed whole. The line that does not parse is kept, and the new name follows it.
        QVERIFY(saved.endsWith("本町,en,Honcho\nbroken line\n岬,zh-Hans,岬角\n"));

        // Read back as the simulator reads them, the model shows the same.
        Tab againTab;
        StopNamesModel& again = againTab.model;
        againTab.load(dir.path(), stops);
        QCOMPARE(cell(again, 0, StopNamesModel::Reading), u"しやくしょ まえ"_qs);
        QCOMPARE(cell(again, 2, StopNamesModel::Chinese), u"岬角"_qs);
    }

    // readings.csv stays in its code page and its line ends, and the lines
    // of names not edited keep their bytes; a name the code page lacks is
    // refused and nothing is written. Only names.csv changes when only a
    // language was edited.
    void readingsKeepTheFilesOwnForm()
    {
        QTemporaryDir dir;
        const QString readings = dir.filePath(u"readings.csv"_qs);
        // The quotes and the blanks around the comma are there to be lost: if the line were
        // written anew, it would come out in plain form and the comparison below would fail.
        const QByteArray before =
            *cp932::encode(u"\"市役所前\" , しやくしょまえ\r\n本町,ほんちょう\r\n"_qs);
        write(readings, before);
        Tab modelTab;
        StopNamesModel& model = modelTab.model;
        modelTab.load(dir.path(), stops);
        QCOMPARE(cell(model, 0, StopNamesModel::Reading), u"しやくしょまえ"_qs);
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall"_qs));
        QCOMPARE(model.save(), QString());
        QCOMPARE(read(readings), before);
        QVERIFY(QFile::exists(dir.filePath(u"names.csv"_qs)));

        QVERIFY(model.setData(model.index(1, StopNamesModel::Reading), u"みなと"_qs));
        QCOMPARE(model.save(), QString());
        // The added line takes the code page and the CR LF of the lines before it, and the quoted
        // first line is still as it was.
        QCOMPARE(read(readings), before + *cp932::encode(u"港,みなと\r\n"_qs));

        Tab otherTab;
        StopNamesModel& other = otherTab.model;
        // 𠮷 lies outside code page 932, so the name cannot be written into this file, though its
        // reading could.
        otherTab.load(dir.path(), {u"𠮷野"_qs});
        QVERIFY(other.setData(other.index(0, StopNamesModel::Reading), u"よしの"_qs));
        QVERIFY(other.save().contains(u"シフトJIS"_qs));
        // A refused save keeps the edit pending, so the user loses nothing and can try again.
        QVERIFY(other.isModified());
        QCOMPARE(read(readings), before + *cp932::encode(u"港,みなと\r\n"_qs));
    }

    // Edits are undone one by one, found again by their name; an edit of a
    // name the route no longer has is passed over. Undone back to the last
    // save, nothing is left to save.
    void editsAreUndoneNameByName()
    {
        QTemporaryDir dir;
        Tab modelTab;
        StopNamesModel& model = modelTab.model;
        modelTab.load(dir.path(), stops);
        QUndoStack& undo = model.undoStack();
        QVERIFY(model.setData(model.index(1, StopNamesModel::Reading), u"みなと"_qs));
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall"_qs));
        // Typing the value a cell already holds is accepted but adds no undo step, hence a count
        // of two after three edits.
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall"_qs));
        QCOMPARE(undo.count(), 2);
        undo.undo();
        QCOMPARE(cell(model, 0, StopNamesModel::English), QString());
        QVERIFY(model.isModified());
        undo.undo();
        QCOMPARE(cell(model, 1, StopNamesModel::Reading), QString());
        // Both edits are undone and nothing was saved in between, so the model is back in its
        // loaded state.
        QVERIFY(!model.isModified());
        undo.redo();
        QCOMPARE(cell(model, 1, StopNamesModel::Reading), u"みなと"_qs);
        QCOMPARE(model.save(), QString());
        QVERIFY(!model.isModified());
        // The save moved the clean point to after the first edit. Undoing past it makes the model
        // differ from the disk again, and the redo returns to it.
        undo.undo();
        QVERIFY(model.isModified());
        undo.redo();

        QVERIFY(model.setData(model.index(2, StopNamesModel::Korean), u"곶"_qs));
        model.setStops({u"市役所前"_qs, u"港"_qs});
        // The newest step belongs to 岬, which has just left the route. The undo uses up that step
        // without touching another row: falling through to the older step would have cleared the
        // reading of 港.
        undo.undo();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(cell(model, 1, StopNamesModel::Reading), u"みなと"_qs);
        // A fresh load starts a fresh history.
        modelTab.load(dir.path(), stops);
        // The reference taken at the start is still good, because loading empties the model's
        // stack and does not replace it.
        QCOMPARE(undo.count(), 0);
        QVERIFY(!model.isModified());
    }

    void readingMustBeKana_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("taken");
        QTest::newRow("hiragana") << u"みなと"_qs << true;
        QTest::newRow("katakana with ー and a blank") << u"ミナト センター"_qs << true;
        // An empty text is no kana but must pass, since it is how a reading is removed.
        QTest::newRow("empty clears") << QString() << true;
        QTest::newRow("kanji") << u"港"_qs << false;
        QTest::newRow("Latin") << u"minato"_qs << false;
        QTest::newRow("published, with ・ and brackets") << u"みなと・ひがし（きた）"_qs << true;
        // The same mark is fine between kana, as in the row above; alone it leaves nothing to be
        // read out.
        QTest::newRow("marks only") << u"・"_qs << false;
    }
    void readingMustBeKana()
    {
        QFETCH(QString, reading);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        Tab modelTab;
        StopNamesModel& model = modelTab.model;
        modelTab.load(dir.path(), stops);
        QSignalSpy rejected(&model, &StopNamesModel::inputRejected);
        QCOMPARE(model.setData(model.index(1, StopNamesModel::Reading), reading), taken);
        // A refusal must be signalled exactly once and an accepted text not at all, so a message
        // tied to the signal appears neither twice nor without cause.
        QCOMPARE(rejected.count(), taken ? 0 : 1);
    }

    // A readings.csv that cannot be read (a folder under the name, a file
    // too large): the tab names it, takes no reading and writes nothing into
    // it, while names.csv still saves.
    void unreadableFileIsNeverWritten()
    {
        QTemporaryDir dir;
        // A folder under the file's name fails to open as a file whatever the user's rights are,
        // which a permission change would not ensure.
        QVERIFY(QDir(dir.path()).mkdir(u"readings.csv"_qs));
        Tab tab;
        tab.load(dir.path(), stops);
        StopNamesModel& model = tab.model;
        QVERIFY(tab.lists.readingsProblem().contains(dir.filePath(u"readings.csv"_qs)));
        QVERIFY(!model.flags(model.index(1, StopNamesModel::Reading)).testFlag(Qt::ItemIsEditable));
        // setData must refuse by itself, because a caller can reach it without looking at the
        // flags.
        QVERIFY(!model.setData(model.index(1, StopNamesModel::Reading), u"みなと"_qs));
        QVERIFY(model.setData(model.index(1, StopNamesModel::English), u"Port"_qs));
        QCOMPARE(model.save(), QString());
        QVERIFY(QFileInfo(dir.filePath(u"readings.csv"_qs)).isDir());
        QCOMPARE(read(dir.filePath(u"names.csv"_qs)),
                 QByteArray("name,language,text\n港,en,Port\n"));
    }

    // The tab shows for each stop what the simulator reads from the same
    // readings.csv: the reading path's dictionary and the wide display.
    void tabReadsAsTheSimulator_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("shown"); // in the tab; the simulator has its katakana
        // Encoded on its own so that it can be joined to other bytes; the joined file is then not
        // valid UTF-8 as a whole.
        const QByteArray sjisLine = *cp932::encode(u"本町,ホンチョウ\n"_qs);
        QTest::newRow("letters") << QByteArray("本町,honcho\n") << QString();
        QTest::newRow("half-width katakana") << QByteArray("本町,ﾎﾝﾁｮｳ\n") << u"ホンチョウ"_qs;
        QTest::newRow("UTF-8 notes and one code page 932 line")
            << QByteArray("# readings\n# 2027\n") + sjisLine << u"ホンチョウ"_qs;
        // The bytes 0x80 are broken in UTF-8, yet only their own line is lost: the good line after
        // them is still found.
        QTest::newRow("UTF-8 with one line of neither")
            << QByteArray("港,みなと\n\x80\x80,\x80\n本町,ほんちょう\n") << u"ほんちょう"_qs;
        QTest::newRow("a written form of 65 characters")
            << (QString(65, u'本') + u",あ\n"_qs).toUtf8() << QString();
        // The full-width brackets of the file come out half-width in the tab, while ・ stays.
        QTest::newRow("published, with ・ and brackets")
            << QByteArray("本町,ほん・まち（ひがし）\n") << u"ほん・まち(ひがし)"_qs;
        // The full-width blank inside the quotes must not become part of the name, or a lookup of
        // 本町 would miss the line.
        QTest::newRow("quoted, full-width written form")
            << QByteArray("\"　本町\" , ほんちょう\n") << u"ほんちょう"_qs;
        QTest::newRow("the first of two")
            << QByteArray("本町,ほんちょう\n本町,ほんまち\n") << u"ほんちょう"_qs;
        QTest::newRow("a quote never closed") << QByteArray("本町,\"ほんちょう\n") << QString();
        QTest::newRow("three fields") << QByteArray("本町,ほん,ちょう\n") << QString();
        QTest::newRow("a note") << QByteArray("#本町,ほんちょう\n") << QString();
        // If the mark were left in, it would stick to the first name and 本町 would not be found.
        QTest::newRow("byte order mark, CR LF")
            << QByteArray("\xEF\xBB\xBF本町,ほんちょう\r\n") << u"ほんちょう"_qs;
    }
    void tabReadsAsTheSimulator()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, shown);
        QTemporaryDir dir;
        write(dir.filePath(u"readings.csv"_qs), file);
        // The stop must be the name the file speaks of. That is 本町 except in the case of the long
        // written form, which is told by its first 65 characters.
        const QString name =
            file.startsWith(QString(65, u'本').toUtf8()) ? QString(65, u'本') : u"本町"_qs;
        Tab tab;
        tab.load(dir.path(), {name});
        QCOMPARE(cell(tab.model, 0, StopNamesModel::Reading), shown);
        const auto simulator =
            reading::ReadingDictionary::load(reading::ReadingDictionary::filePath(dir.path()));
        QVERIFY(simulator.dictionary);
        // longestMatch also accepts an entry covering only the start of the text. For 本町, of
        // length 2, an entry for 本 alone would match with length 1, which is no reading of the
        // whole stop; so the length is compared with the key's.
        const auto match = simulator.dictionary->longestMatch(ReadingsFile::key(name), 0);
        const bool whole = match && match->length == ReadingsFile::key(name).size();
        // The dictionary holds katakana while the tab shows the reading's own kana, so ほんちょう is
        // compared as ホンチョウ. No match counts as empty, the same as an empty cell.
        QCOMPARE(whole ? match->reading : QString(), reading::toKatakana(shown));
    }

    // names.csv with a byte order mark and CR LF, or in code page 932, with a
    // bad line and a duplicate in the middle and a quoted name: one English
    // name typed, and only its line is new; every other byte stays.
    void namesKeepEveryOtherByte_data()
    {
        // The file is head, before and tail joined; after the save it must be head, line and tail.
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QByteArray>("tail");
        // The head is full of things a rewrite would tidy away: quotes round a name, blanks before
        // a text, a bad line and a second ko line for 港. The edited stop owns that duplicate pair,
        // and still only its en line may change.
        QTest::newRow("UTF-8, byte order mark, CR LF")
            << QByteArray("\xEF\xBB\xBFname,language,text\r\n\"本町\",ko,  혼초\r\n"
                          "bad line\n港,ko,항구\r\n港,ko,항\r\n")
            << QByteArray("港,en,Port\r\n") << QByteArray("港,en,Harbour\r\n")
            << QByteArray("岬,en,Cape\r\n");
        QTest::newRow("code page 932")
            << *cp932::encode(u"name,language,text\r\n本町,zh-Hant,本町\r\nbad line\r\n"_qs)
            << *cp932::encode(u"港,en,Port\r\n"_qs) << *cp932::encode(u"港,en,Harbour\r\n"_qs)
            << *cp932::encode(u"岬,ja,みさき\r\n"_qs);
    }
    void namesKeepEveryOtherByte()
    {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, tail);
        QTemporaryDir dir;
        const QString names = dir.filePath(u"names.csv"_qs);
        write(names, head + before + tail);
        Tab tab;
        tab.load(dir.path(), stops);
        QVERIFY(tab.model.setData(tab.model.index(1, StopNamesModel::English), u"Harbour"_qs));
        QCOMPARE(tab.model.save(), QString());
        QCOMPARE(read(names), head + line + tail);
    }

    // 「読みを登録…」 goes through the folder's lists: the tab shows it at once,
    // and its next save keeps it.
    void registeredReadingSurvivesTheTabsSave()
    {
        QTemporaryDir dir;
        const QString readings = dir.filePath(u"readings.csv"_qs);
        write(readings, "港,みなと\n");
        Tab tab;
        tab.load(dir.path(), stops);
        // This edit is still unsaved when the reading is registered below, which shows that a
        // change coming through the lists does not wipe what was typed in the tab.
        QVERIFY(tab.model.setData(tab.model.index(0, StopNamesModel::English), u"City Hall"_qs));
        // Empty means no problem was reported.
        QVERIFY(tab.lists.setReading(u"岬"_qs, u"みさき"_qs).isEmpty());
        QCOMPARE(cell(tab.model, 2, StopNamesModel::Reading), u"みさき"_qs);
        QCOMPARE(tab.model.save(), QString());
        // Had the tab saved from a copy taken at load time, the 岬 line would be missing here.
        QCOMPARE(read(readings), QByteArray("港,みなと\n岬,みさき\n"));
        QCOMPARE(cell(tab.model, 0, StopNamesModel::English), u"City Hall"_qs);
        QVERIFY(!tab.model.isModified());
    }

    // Nothing typed and no files: saving writes none.
    void nothingWritesNothing()
    {
        QTemporaryDir dir;
        Tab modelTab;
        StopNamesModel& model = modelTab.model;
        modelTab.load(dir.path(), stops);
        QCOMPARE(model.save(), QString());
        // Not even an empty names.csv or one with only its heading may appear.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // Stops renamed in the fare table: rows follow, typed names kept.
    void rowsFollowTheStops()
    {
        QTemporaryDir dir;
        Tab modelTab;
        StopNamesModel& model = modelTab.model;
        modelTab.load(dir.path(), stops);
        QVERIFY(model.setData(model.index(1, StopNamesModel::English), u"Port"_qs));
        // 港 moves from row 1 to row 0 and its unsaved text moves with it, so edits hang on the
        // name and not on the row number.
        model.setStops({u"港"_qs, u"灯台下"_qs});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(cell(model, 0, StopNamesModel::English), u"Port"_qs);
        QCOMPARE(cell(model, 1, StopNamesModel::Name), u"灯台下"_qs);
    }
};

// No window is needed, so the tests run on a core application. The class with Q_OBJECT is defined
// in this source, which is why the moc output is included after it.
QTEST_GUILESS_MAIN(StopNamesModelTest)
#include "stopnamesmodel_test.moc"
