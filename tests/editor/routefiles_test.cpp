/*
 * Checks that route and announcement files survive reading, editing and saving. The first half
 * works on bytes: what is read and written unedited must come out the same, an edited name or line
 * is encoded afresh, and damaged contents are refused. The second half goes through RouteDocument
 * with real files in a temporary folder, covering saving, undo, other announcement folders, CSV,
 * and failures while opening or saving. What counts there is the bytes on disk afterwards,
 * including those of files that had to stay untouched.
 */
#include <editor/routedocument.h>
#include <editor/routefiles.h>
#include <editor/savefile.h>
#include <fare/hy3bytes.h>
#include <support/childprocess.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a text of its own, so a comparison can tell it from an
    // empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // In a helper these checks leave the helper alone: the test is marked as failed, but the
    // calling slot goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// The text must be one that code page 932 can hold.
QByteArray cp(const QString& text)
{
    return cp932::encode(text).value();
}

// A route whose rows have the given name bytes, ticket r and Col(c) = r + c.
QByteArray routeWithNames(const QList<QByteArray>& names)
{
    QByteArray out;
    // A route file begins with the number of its rows as a 16-bit value; the records follow.
    hy3bytes::putI16(out, qint16(names.size()));
    // Here r counts from 0: the first row has ticket 1 and Col(c) = c, the second ticket 2 and
    // Col(c) = c + 1.
    for (qsizetype r = 0; r < names.size(); ++r)
        out += hy3bytes::record(names.at(r), qint16(r + 1), [r](int c) { return qint16(r + c); });
    return out;
}

// The number of bytes in which two files of the same length differ.
int differingBytes(const QByteArray& a, const QByteArray& b)
{
    // Different lengths give -1, which cannot be mistaken for a count, not even for 0.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        n += a.at(i) != b.at(i);
    return n;
}

} // namespace

class RouteFilesTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Cases where decoding a name and encoding it again might change bytes, and where parts of the
    // file lie outside the rows.
    void routeReadAndWrittenUnchangedKeepsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("sample") << readFile(QStringLiteral(MINATO_SAMPLE_DIR "/1.hy3"));
        // The length is given because the bytes are zeros, which would otherwise end the text at
        // once.
        QTest::newRow("no rows") << QByteArray("\0\0", 2);
        QTest::newRow("empty name") << routeWithNames({QByteArray(), cp(QStringLiteral("駅"))});
        // Nine bytes follow the two rows. They come back as the route's trailer and must be
        // written after the last row.
        QTest::newRow("bytes after the last row")
            << hy3bytes::file(2) + QByteArray("\x01garbage\xff", 9);
        QTest::newRow("bytes that are not code page 932")
            << routeWithNames({QByteArray("\x81\x7f\xff", 3), QByteArray("\x82", 1)});
        // NEC's and IBM's rows both hold ∵ and ⅰ; iconv writes one of each.
        QTest::newRow("names spelt two ways") << routeWithNames(
            {QByteArray("\x87\x9a", 2), QByteArray("\xee\xef", 2), QByteArray("\xfa\x40", 2)});
        QTest::newRow("half-width kana and ASCII")
            << routeWithNames({QByteArray("\xbb\xdd A-1", 5)});
    }
    void routeReadAndWrittenUnchangedKeepsItsBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(bytes.size() >= 2);
        const routefiles::Route route = routefiles::readRoute(bytes);
        QVERIFY2(route.ok(), qPrintable(route.error));
        // The trailer has to be handed over with the rows; the rows alone would lose what stood
        // behind them.
        const routefiles::Bytes written = routefiles::writeRoute(route.rows, route.trailer);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(written.bytes, bytes);
    }

    void editedNameIsWrittenByTheWriter()
    {
        routefiles::Route route = routefiles::readRoute(routeWithNames({QByteArray("\xff", 1)}));
        QVERIFY(route.ok());
        // Rows are numbered from 1 in this list, so the first row is 1, not 0.
        QCOMPARE(route.undecodableNames, QList<int>{1});
        route.rows[0].fare.Chimei = QStringLiteral("岬");
        // While a row still has the bytes it was read with, those are written. Whoever changes
        // Chimei must drop them, or the old name would go out again.
        route.rows[0].nameBytes.reset();
        const routefiles::Bytes written = routefiles::writeRoute(route.rows, {});
        QCOMPARE(written.bytes, routeWithNames({cp(QStringLiteral("岬"))}));
    }

    // Each case breaks the agreement between the row count at the front and the bytes behind it,
    // or has no complete count.
    void damagedRoutesAreRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("one byte") << QByteArray("\x01", 1);
        QTest::newRow("truncated") << hy3bytes::file(3).chopped(1);
        QTest::newRow("count but no rows") << hy3bytes::file(2, 0);
        // Both bytes FF read as -1.
        QTest::newRow("negative count") << QByteArray("\xff\xff", 2);
        // The low byte comes first: 2E 01 is 302, one more than the 301 rows a route may have.
        QTest::newRow("too many rows") << QByteArray("\x2e\x01", 2);
        // The text starts with the bytes E5 9C, which read as a negative row count.
        QTest::newRow("text") << QByteArray("地名,整理券番号\r\nみなと駅,1\r\n");
    }
    void damagedRoutesAreRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!routefiles::readRoute(bytes).ok());
    }

    void tapeReadAndWrittenUnchangedKeepsItsBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("sample") << readFile(QStringLiteral(MINATO_SAMPLE_DIR "/1tp.csv"));
        // Blanks around a flag, quotes that were not needed and missing flags all come back as
        // they were, because unedited lines are written from their own bytes.
        QTest::newRow("blanks, quotes, empty flags")
            << cp(QStringLiteral("\"次は、駅です\", 1 ,\r\n\"引用\",0,2\r\n,,\r\n"));
        // Each line keeps its own ending, so LF, CR LF and none at all can stand in one file.
        QTest::newRow("bare LF and no last line end")
            << cp(QStringLiteral("一,1,0\n二,0,3\r\n三,1,1"));
        // Flags are not limited to the known values when read; numbers such as -5 and 32767 pass
        // through.
        QTest::newRow("flags out of 0 to 3") << cp(QStringLiteral("四,-5,32767\r\n"));
    }
    void tapeReadAndWrittenUnchangedKeepsItsBytes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!bytes.isEmpty());
        const routefiles::Tape tape = routefiles::readTape(bytes);
        QVERIFY2(tape.ok(), qPrintable(tape.error));
        const routefiles::Bytes written = routefiles::writeTape(tape.rows);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(written.bytes, bytes);
    }

    void tapeEditsAndMoves()
    {
        routefiles::Tape tape = routefiles::readTape(cp(QStringLiteral("一,1,0\r\n二,0,3")));
        QVERIFY(tape.ok());
        std::swap(tape.rows[0], tape.rows[1]);
        // After the swap, index 1 is the line 一. Its last field changes from 0 to 2, and dropping
        // lineBytes makes the writer build the line again.
        tape.rows[1].tape.SndFlag = 2;
        tape.rows[1].lineBytes.reset();
        // The line read without a line end gets one once rows follow it.
        QCOMPARE(routefiles::writeTape(tape.rows).bytes,
                 cp(QStringLiteral("二,0,3\r\n一,1,2\r\n")));
    }

    // These files do not keep their bytes: both come out in code page 932 with CR LF and without
    // the mark.
    void tapeFromATextEditorIsWrittenInCodePage932_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("UTF-8 with a byte order mark")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("一,1,0\n二,0,3\n").toUtf8();
        // The blank line at the end is not an announcement, so two rows are read, not three.
        QTest::newRow("code page 932 and a blank line at the end")
            << cp(QStringLiteral("一,1,0\r\n二,0,3\r\n\r\n"));
    }
    void tapeFromATextEditorIsWrittenInCodePage932()
    {
        QFETCH(QByteArray, bytes);
        const routefiles::Tape tape = routefiles::readTape(bytes);
        QVERIFY2(tape.ok(), qPrintable(tape.error));
        QCOMPARE(tape.rows.size(), std::size_t(2));
        QCOMPARE(routefiles::writeTape(tape.rows).bytes,
                 cp(QStringLiteral("一,1,0\r\n二,0,3\r\n")));
    }

    // The second line has two fields instead of three, and the message gives its number, counted
    // from 1. An empty file is an error too.
    void damagedTapeSaysWhere()
    {
        const routefiles::Tape tape =
            routefiles::readTape(cp(QStringLiteral("一,1,0\r\n二,0\r\n")));
        QVERIFY(!tape.ok());
        QVERIFY2(tape.error.contains(u"2 行目"), qPrintable(tape.error));
        QVERIFY(!routefiles::readTape(QByteArray()).ok());
    }

    void oneFareChangedChangesTwoBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("7.hy3"));
        const QByteArray original =
            routeWithNames({cp(QStringLiteral("みなと駅")), QByteArray("\x87\x9a", 2)}) + "tail";
        writeFile(path, original);
        RouteDocument document;
        QVERIFY(document.open(path).ok());
        QVERIFY(!document.isModified());
        // Saving an unedited document succeeds and leaves the same bytes, including the tail and
        // the second row's unusual spelling.
        QCOMPARE(document.save(), QString());
        QCOMPARE(readFile(path), original);
        FareModel& fares = document.fares();
        // Two columns, name and ticket, come before the fares, so column 7 of the model is Col(6).
        QVERIFY(fares.setData(fares.index(1, 2 + 5), 1234));
        QVERIFY(document.isModified());
        QCOMPARE(document.save(), QString());
        QVERIFY(!document.isModified());
        const QByteArray saved = readFile(path);
        // Row index 1 had 1 + 6 = 7 there, stored as 07 00. 1234 is D2 04, so both bytes of the
        // fare differ, and no others may.
        QCOMPARE(differingBytes(saved, original), 2);
        // Row 2 starts after C and row 1 (304 + 8 bytes); Col(6) lies 4 + L + 10 in.
        const qsizetype at = 2 + 312 + 4 + 2 + 10;
        // The offset comes to 330.
        QCOMPARE(qFromLittleEndian<qint16>(saved.constData() + at), qint16(1234));
        // No announcements were read or made, so none are written.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("7tp.csv"))));
    }

    void damagedTapeIsLeftAlone()
    {
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("3.hy3")), hy3bytes::file(3));
        // The quote opened in the second line is never closed, so that line cannot be read.
        const QByteArray damaged = cp(QStringLiteral("一,1,0\r\n\"二,0,0\r\n"));
        writeFile(dir.filePath(QStringLiteral("3tp.csv")), damaged);
        RouteDocument document;
        const RouteDocument::OpenResult opened =
            document.open(dir.filePath(QStringLiteral("3.hy3")));
        // The fares open all the same. The announcement error is reported apart from the route's,
        // and the announcement table stays empty.
        QVERIFY(opened.ok());
        QVERIFY(opened.tapeError.contains(u"2 行目"));
        QCOMPARE(document.tape().rowCount(), 0);
        document.fares().setData(document.fares().index(0, 0), QStringLiteral("起点"));
        // The save follows an edit to the fares alone. Writing the empty announcement table here
        // would wipe out the damaged file, which the user may still want to repair.
        QCOMPARE(document.save(), QString());
        QCOMPARE(readFile(dir.filePath(QStringLiteral("3tp.csv"))), damaged);
        // Once announcements have been made in the table, they are saved over the damaged file. A
        // new row starts with the flags 1 and 0.
        document.tape().insertTapeRows(0, 1);
        document.tape().setData(document.tape().index(0, 0), QStringLiteral("新しい放送"));
        QCOMPARE(document.save(), QString());
        QCOMPARE(readFile(dir.filePath(QStringLiteral("3tp.csv"))),
                 cp(QStringLiteral("新しい放送,1,0\r\n")));
    }

    void otherAnnouncementFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tape")));
        writeFile(dir.filePath(QStringLiteral("6.hy3")), hy3bytes::file(2));
        writeFile(dir.filePath(QStringLiteral("6tp.csv")), cp(QStringLiteral("ここ,1,0\r\n")));
        writeFile(dir.filePath(QStringLiteral("tape/6tp.csv")),
                  cp(QStringLiteral("別,0,1\r\n二,1,2\r\n")));
        RouteDocument document;
        QVERIFY(document.open(dir.filePath(QStringLiteral("6.hy3"))).ok());
        QCOMPARE(document.tape().rowCount(), 1);
        // This removal belongs to the announcements beside the route. It is given up when the
        // other folder is opened, as the last comparison of that file shows.
        document.tape().removeTapeRows(0, 1);
        QCOMPARE(document.openTapeFolder(dir.filePath(QStringLiteral("tape"))), QString());
        QCOMPARE(document.tape().rowCount(), 2);
        QVERIFY(document.isModified());
        // The undo steps are gone, since they described rows of the table that has just been
        // replaced. The document still counts as modified.
        QVERIFY(!document.undoStack().canUndo());
        document.tape().setData(document.tape().index(1, TapeModel::Sound), 3);
        QCOMPARE(document.save(), QString());
        // Saving now goes to the chosen folder, with the sound flag changed from 2 to 3.
        QCOMPARE(readFile(dir.filePath(QStringLiteral("tape/6tp.csv"))),
                 cp(QStringLiteral("別,0,1\r\n二,1,3\r\n")));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("6tp.csv"))),
                 cp(QStringLiteral("ここ,1,0\r\n")));
        // Opening with a folder named reads from there at once.
        RouteDocument again;
        QVERIFY(
            again.open(dir.filePath(QStringLiteral("6.hy3")), dir.filePath(QStringLiteral("tape")))
                .ok());
        QCOMPARE(again.tape().rowCount(), 2);
    }

    void refusedRouteChangesNothing()
    {
        QTemporaryDir dir;
        const QString good = dir.filePath(QStringLiteral("1.hy3"));
        writeFile(good, hy3bytes::file(2));
        const QString bad = dir.filePath(QStringLiteral("2.hy3"));
        // Ten bytes short, the file ends in the middle of its fourth row.
        writeFile(bad, hy3bytes::file(4).chopped(10));
        RouteDocument document;
        QVERIFY(document.open(good).ok());
        // The unsaved edit is what a failed open must not lose: afterwards the document still has
        // the old path and the new name.
        document.fares().setData(document.fares().index(0, 0), QStringLiteral("変更"));
        const RouteDocument::OpenResult refused = document.open(bad);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.error.contains(u"途中で終わっています"), qPrintable(refused.error));
        QCOMPARE(document.farePath(), good);
        QCOMPARE(document.fares().rows()[0].fare.Chimei, QStringLiteral("変更"));
        QCOMPARE(readFile(bad), hy3bytes::file(4).chopped(10));
        // A folder and a file that does not exist are refused in the same way as damaged contents.
        QVERIFY(!document.open(dir.path()).ok());
        QVERIFY(!document.open(dir.filePath(QStringLiteral("none.hy3"))).ok());
    }

    void savedRouteReadsBackAsMade()
    {
        QTemporaryDir dir;
        RouteDocument document;
        document.create(dir.path(), QStringLiteral("12"));
        // A new route counts as modified from the start, since nothing of it is on disk yet. The
        // path is made from the folder and the number.
        QVERIFY(document.isModified());
        QCOMPARE(document.farePath(), dir.filePath(QStringLiteral("12.hy3")));
        document.fares().insertStops(0, 2);
        document.fares().setData(document.fares().index(0, 0), QStringLiteral("①番のりば"));
        document.fares().setData(document.fares().index(1, 0), QStringLiteral("港～岬"));
        document.tape().setTapeRows({{QStringLiteral("次は、港～岬です。"), 1, 2}},
                                    QStringLiteral("作成"));
        QCOMPARE(document.save(), QString());
        QCOMPARE(
            readFile(dir.filePath(QStringLiteral("12tp.csv"))),
            QByteArray(
                "\x8e\x9f\x82\xcd\x81\x41\x8d\x60\x81\x60\x96\xa6\x82\xc5\x82\xb7\x81\x42,1,2\r\n"));
        // A second document reads the files, so the names compared come from disk and not from
        // memory.
        RouteDocument again;
        QVERIFY(again.open(dir.filePath(QStringLiteral("12.hy3"))).ok());
        QCOMPARE(again.fares().stopNames(),
                 (QStringList{QStringLiteral("①番のりば"), QStringLiteral("港～岬")}));
        QCOMPARE(again.tape().rowCount(), 1);
    }

    void checksBeforeSaving()
    {
        QTemporaryDir dir;
        RouteDocument document;
        document.create(dir.path(), QStringLiteral("5"));
        document.fares().insertStops(0, 3);
        FareModel& fares = document.fares();
        // Tickets 3, 2, 4: the second is lower than the first, which gives one warning for row 2.
        fares.setData(fares.index(0, 1), 3);
        fares.setData(fares.index(1, 1), 2);
        fares.setData(fares.index(2, 1), 4);
        // The yen sign U+00A5 is not in code page 932. A name that cannot be written is an error,
        // not a warning.
        fares.setData(fares.index(2, 0), QStringLiteral("円¥"));
        savechecks::Findings found = document.checks();
        QCOMPARE(found.warnings.size(), 1);
        QVERIFY(found.warnings.first().contains(u"2 行目"));
        QCOMPARE(found.errors.size(), 1);
        QVERIFY(found.errors.first().contains(u"U+00A5"));
        // The announcement holds a quote and a comma and adds a second error beside the one for
        // the name.
        document.tape().setTapeRows({{QStringLiteral("\"引用\", です"), 0, 0}},
                                    QStringLiteral("作成"));
        QCOMPARE(document.checks().errors.size(), 2);
        // 3 + 299 makes 302 stops, one over the limit, and that error is listed first.
        fares.insertStops(3, 299);
        QVERIFY(document.checks().errors.first().contains(u"302"));
    }

    void csvImportAndExport()
    {
        QTemporaryDir dir;
        RouteDocument document;
        document.create(dir.path(), QStringLiteral("8"));
        document.fares().insertStops(0, 5);
        const QString csv = dir.filePath(QStringLiteral("8.csv"));
        // The last line has one cell more than the heading names. It is still read, as the 5 in
        // window 2 shows.
        writeFile(
            csv, QByteArray("\xef\xbb\xbf地名,整理券番号,列1\r\nみなと駅,1,170\r\n岬,2,190,5\r\n"));
        QCOMPARE(document.importCsv(csv, FareCsv::Encoding::Utf8), QString());
        QCOMPARE(document.fares().stopNames(),
                 (QStringList{QStringLiteral("みなと駅"), QStringLiteral("岬")}));
        QCOMPARE(document.fares().rows()[1].fare.col(2), qint16(5));
        const QString out = dir.filePath(QStringLiteral("out.csv"));
        QCOMPARE(document.exportCsv(out, FareCsv::Encoding::Cp932), QString());
        // Reading the exported file must give equal rows, so neither the writer nor the encoding
        // may lose a value.
        const FareCsv::ReadResult back = FareCsv::read(readFile(out), FareCsv::Encoding::Cp932);
        QVERIFY(back.ok());
        QCOMPARE(back.rows, document.fares().fareRows());
        // The import is a single undo step: one undo brings back the five stops it replaced.
        document.undoStack().undo();
        QCOMPARE(document.fares().rowCount(), 5);
        writeFile(csv, QByteArray("地名,整理券番号\r\nみなと駅,abc\r\n"));
        // The ticket abc makes the import fail with a message, and the table keeps its five rows.
        QVERIFY(!document.importCsv(csv, FareCsv::Encoding::Utf8).isEmpty());
        QCOMPARE(document.fares().rowCount(), 5);
    }

    void saveFailingPartWayKeepsTheOldFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("9.hy3"));
        const QByteArray original = hy3bytes::file(3);
        writeFile(path, original);
        RouteDocument document;
        QVERIFY(document.open(path).ok());
        // With 203 rows of more than 300 bytes each, the file is far above the limit of 4096 bytes
        // set below, so writing has to break off part way.
        document.fares().insertStops(3, 200);
        // The limit is set in a child process, so the parent can still save later. The outcome is
        // 2 if the limit could not be set, 1 if the save did not report the failure, and 0 if it
        // did.
        const int outcome = runInChild([&document] {
            if (!limitFileSize(4096))
                return 2;
            return document.save().contains(u"保存できませんでした") ? 0 : 1;
        });
        QCOMPARE(outcome, 0);
        QCOMPARE(readFile(path), original);
        // No half-written file is left in the folder beside the old one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("9.hy3")});
        // The parent's document still has its 200 added stops, and saving without the limit writes
        // them all.
        QCOMPARE(document.save(), QString());
        QCOMPARE(routefiles::readRoute(readFile(path)).rows.size(), std::size_t(203));
    }

    void linkedFileIsNotWrittenThrough()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("elsewhere.bin"));
        writeFile(target, "keep");
        const QString path = dir.filePath(QStringLiteral("4.hy3"));
        writeFile(path, hy3bytes::file(2));
        RouteDocument document;
        QVERIFY(document.open(path).ok());
        // The file is swapped for a link after it was opened, so the check has to be made when
        // saving, not just when opening.
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(target, path));
        document.fares().setData(document.fares().index(0, 0), QStringLiteral("変更"));
        QVERIFY(!document.save().isEmpty());
        // Nothing was saved, so the edit still counts as unsaved. The link and the file it points
        // to are both left as they were.
        QVERIFY(document.isModified());
        QCOMPARE(readFile(target), QByteArray("keep"));
        QVERIFY(QFileInfo(path).isSymLink());
    }
};

// The document and its models are used without a window, so no GUI application is started.
QTEST_GUILESS_MAIN(RouteFilesTest)
#include "routefiles_test.moc"
