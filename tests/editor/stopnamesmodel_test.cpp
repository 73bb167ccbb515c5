/*
 * Runs StopNamesModel against real CSV files in a temporary folder. A test may first write
 * readings.csv and names.csv, then loads the folder together with a stop list, edits cells through
 * setData() and compares what save() leaves on disk. load() and save() hand back an error text,
 * which is empty when they worked. Cells are addressed by row number, so the expected rows follow
 * from the order of the stop list shared by the tests.
 */
#include <editor/stopnamesmodel.h>

#include <fare/stopnamelist.h>
#include <reslib/cp932.h>

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

namespace {

// QVERIFY returns from the function it stands in, so this helper has to return void. WriteOnly
// truncates, so a second call for a path replaces the old content.
void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The marker text keeps a file that could not be opened distinct from one that is there but empty.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QString cell(const StopNamesModel& model, int row, int column)
{
    return model.data(model.index(row, column)).toString();
}

// Five entries that make three rows: the repeated 市役所前 and the entry without a name get none. The
// tests count on 市役所前 being row 0, 港 row 1 and 岬 row 2.
const QStringList stops{u"市役所前"_qs, u"港"_qs, u"市役所前"_qs, QString(), u"岬"_qs};

} // namespace

class StopNamesModelTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsOneRowPerName()
    {
        QTemporaryDir dir;
        // 本町 is not among the stops, so its line must not add a row.
        write(dir.filePath(u"readings.csv"_qs),
              "# 読み\n市役所前,しやくしょまえ\n本町,ほんちょう\n");
        write(dir.filePath(u"names.csv"_qs), "name,language,text\n市役所前,en,City Hall\n"
                                             "港,zh-Hant,港口\n港,ko,항구\n");
        StopNamesModel model;
        QCOMPARE(model.load(dir.path(), stops), QString());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(cell(model, 0, StopNamesModel::Name), u"市役所前"_qs);
        QCOMPARE(cell(model, 0, StopNamesModel::Reading), u"しやくしょまえ"_qs);
        QCOMPARE(cell(model, 0, StopNamesModel::English), u"City Hall"_qs);
        // The file gives 港 a zh-Hant text, and the Chinese column shows it.
        QCOMPARE(cell(model, 1, StopNamesModel::Chinese), u"港口"_qs);
        QCOMPARE(cell(model, 1, StopNamesModel::Korean), u"항구"_qs);
        // 岬 stands in neither file and still has its row, with an empty reading.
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
        // The first line carries quotes and stray blanks on purpose. Once its reading is edited it
        // comes back in plain form, 市役所前,しやくしょ まえ, while the untouched 本町 line stays as written.
        write(readings, "# 表記,読み\n\"市役所前\" , しやくしょまえ\n本町,ほんちょう\n港,みなと\n");
        write(names, "name,language,text\n市役所前,en,City Hall\n市役所前,fr,Mairie\n"
                     "本町,en,Honcho\n港,ko,항구\nbroken line\n");
        StopNamesModel model;
        QCOMPARE(model.load(dir.path(), stops), QString());
        // One edit of each kind per file: row 0 is changed, one cell of row 1 is cleared, and row
        // 2 gets a text it did not have.
        QVERIFY(model.setData(model.index(0, StopNamesModel::Reading), u"しやくしょ まえ"_qs));
        QVERIFY(model.setData(model.index(1, StopNamesModel::Reading), QString()));
        QVERIFY(model.setData(model.index(2, StopNamesModel::Reading), u"ミサキ"_qs));
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall, North"_qs));
        QVERIFY(model.setData(model.index(1, StopNamesModel::Korean), QString()));
        QVERIFY(model.setData(model.index(2, StopNamesModel::Chinese), u"岬角"_qs));
        QVERIFY(model.isModified());
        QCOMPARE(model.save(), QString());
        QVERIFY(!model.isModified());

        QCOMPARE(read(readings),
                 QByteArray("# 表記,読み\n市役所前,しやくしょ まえ\n本町,ほんちょう\n岬,ミサキ\n"));
        const QByteArray saved = read(names);
        // The new English text holds a comma, so the file is parsed again instead of being
        // compared byte by byte; a text left unquoted would break into two fields.
        const auto list = StopNameList::parse(saved);
        QVERIFY(list.list);
        QCOMPARE(list.list->text(u"市役所前"_qs, u"en"_qs), u"City Hall, North"_qs);
        QCOMPARE(list.list->text(u"市役所前"_qs, u"fr"_qs), u"Mairie"_qs);
        QCOMPARE(list.list->text(u"本町"_qs, u"en"_qs), u"Honcho"_qs);
        QCOMPARE(list.list->text(u"港"_qs, u"ko"_qs), QString());
        // Text typed into the Chinese column is found under zh-Hans after saving.
        QCOMPARE(list.list->text(u"岬"_qs, u"zh-Hans"_qs), u"岬角"_qs);
        // The unreadable line survives and is still the last one, so the new line for 岬 was put in
        // ahead of it. In readings.csv the new line came at the very end.
        QVERIFY(saved.endsWith("broken line\n"));

        // Read back as the simulator reads them, the model shows the same.
        StopNamesModel again;
        QCOMPARE(again.load(dir.path(), stops), QString());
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
        // The text is encodable in code page 932, so the result can be dereferenced at once. The
        // line ends are CRLF, and the quotes and blanks would show any rewriting of the first
        // line.
        const QByteArray before =
            *cp932::encode(u"\"市役所前\" , しやくしょまえ\r\n本町,ほんちょう\r\n"_qs);
        write(readings, before);
        StopNamesModel model;
        model.load(dir.path(), stops);
        QCOMPARE(cell(model, 0, StopNamesModel::Reading), u"しやくしょまえ"_qs);
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall"_qs));
        QCOMPARE(model.save(), QString());
        QCOMPARE(read(readings), before);
        // There was no names.csv before; the language edit alone brought it into being.
        QVERIFY(QFile::exists(dir.filePath(u"names.csv"_qs)));

        QVERIFY(model.setData(model.index(1, StopNamesModel::Reading), u"みなと"_qs));
        QCOMPARE(model.save(), QString());
        // The appended line takes over both the code page and the CRLF of the lines before it.
        QCOMPARE(read(readings), before + *cp932::encode(u"港,みなと\r\n"_qs));

        StopNamesModel other;
        // The first character of 𠮷野 is U+20BB7, which code page 932 does not have. The reading
        // itself could be encoded, so it is the name that makes the save fail.
        other.load(dir.path(), {u"𠮷野"_qs});
        QVERIFY(other.setData(other.index(0, StopNamesModel::Reading), u"よしの"_qs));
        QVERIFY(other.save().contains(u"シフトJIS"_qs));
        QVERIFY(other.isModified());
        QCOMPARE(read(readings), before + *cp932::encode(u"港,みなと\r\n"_qs));
    }

    // Edits are undone one by one, found again by their name; an edit of a
    // name the route no longer has is passed over. Undone back to the last
    // save, nothing is left to save.
    void editsAreUndoneNameByName()
    {
        QTemporaryDir dir;
        StopNamesModel model;
        model.load(dir.path(), stops);
        // The reference is kept over setStops() and the second load() below, so the model must go
        // on using this same stack.
        QUndoStack& undo = model.undoStack();
        QVERIFY(model.setData(model.index(1, StopNamesModel::Reading), u"みなと"_qs));
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall"_qs));
        QVERIFY(model.setData(model.index(0, StopNamesModel::English), u"City Hall"_qs));
        // Setting a cell to the text it already holds is accepted but adds no undo step, so three
        // calls leave two steps.
        QCOMPARE(undo.count(), 2);
        undo.undo();
        QCOMPARE(cell(model, 0, StopNamesModel::English), QString());
        QVERIFY(model.isModified());
        undo.undo();
        QCOMPARE(cell(model, 1, StopNamesModel::Reading), QString());
        QVERIFY(!model.isModified());
        undo.redo();
        QCOMPARE(cell(model, 1, StopNamesModel::Reading), u"みなと"_qs);
        // Saving here moves the unmodified state to this point of the history. The undo that
        // follows therefore counts as a change, although it leads back to what was first loaded.
        QCOMPARE(model.save(), QString());
        QVERIFY(!model.isModified());
        undo.undo();
        QVERIFY(model.isModified());
        undo.redo();

        QVERIFY(model.setData(model.index(2, StopNamesModel::Korean), u"곶"_qs));
        model.setStops({u"市役所前"_qs, u"港"_qs});
        // This takes back the 곶 edit, whose row has gone. The step is used up without touching
        // other rows, which is why みなと is still there afterwards.
        undo.undo();
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(cell(model, 1, StopNamesModel::Reading), u"みなと"_qs);
        // A fresh load starts a fresh history.
        model.load(dir.path(), stops);
        QCOMPARE(undo.count(), 0);
        QVERIFY(!model.isModified());
    }

    // Each row gives a reading to type and whether setData() should take it. Both kana scripts,
    // the long vowel mark and blanks pass, and so does clearing the cell.
    void readingMustBeKana_data()
    {
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("taken");
        QTest::newRow("hiragana") << u"みなと"_qs << true;
        QTest::newRow("katakana with ー and a blank") << u"ミナト センター"_qs << true;
        QTest::newRow("empty clears") << QString() << true;
        QTest::newRow("kanji") << u"港"_qs << false;
        QTest::newRow("Latin") << u"minato"_qs << false;
    }
    void readingMustBeKana()
    {
        QFETCH(QString, reading);
        QFETCH(bool, taken);
        QTemporaryDir dir;
        StopNamesModel model;
        model.load(dir.path(), stops);
        // The spy must be connected before setData(), or it would miss the signal. A refusal has
        // to show twice, as a false result and as exactly one signal.
        QSignalSpy rejected(&model, &StopNamesModel::inputRejected);
        QCOMPARE(model.setData(model.index(1, StopNamesModel::Reading), reading), taken);
        QCOMPARE(rejected.count(), taken ? 0 : 1);
    }

    // A name under readings.csv that is a folder: the save fails, says so,
    // and the edits stay unsaved.
    void failedSaveIsTold()
    {
        QTemporaryDir dir;
        // A folder of that name cannot be opened for writing as a file, which makes the save fail
        // whatever rights the user running the test has.
        QVERIFY(QDir(dir.path()).mkdir(u"readings.csv"_qs));
        StopNamesModel model;
        model.load(dir.path(), stops);
        QVERIFY(model.setData(model.index(1, StopNamesModel::Reading), u"みなと"_qs));
        QVERIFY(model.save().contains(u"readings.csv"_qs));
        QVERIFY(model.isModified());
        QVERIFY(!QFile::exists(dir.filePath(u"names.csv"_qs)));
    }

    // Nothing typed and no files: saving writes none.
    void nothingWritesNothing()
    {
        QTemporaryDir dir;
        StopNamesModel model;
        model.load(dir.path(), stops);
        QCOMPARE(model.save(), QString());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    // Stops renamed in the fare table: rows follow, typed names kept.
    void rowsFollowTheStops()
    {
        QTemporaryDir dir;
        StopNamesModel model;
        model.load(dir.path(), stops);
        // The edit is not saved before the stops change, so it has to be carried over in memory,
        // from row 1 to row 0.
        QVERIFY(model.setData(model.index(1, StopNamesModel::English), u"Port"_qs));
        model.setStops({u"港"_qs, u"灯台下"_qs});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(cell(model, 0, StopNamesModel::English), u"Port"_qs);
        QCOMPARE(cell(model, 1, StopNamesModel::Name), u"灯台下"_qs);
    }
};

// The model needs no window, so a plain core application runs the tests. The moc file is included
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(StopNamesModelTest)
#include "stopnamesmodel_test.moc"
