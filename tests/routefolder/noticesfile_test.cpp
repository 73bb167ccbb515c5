/*
 * Checks a short text file of notices: which lines are shown, which are reported as bad, and how
 * an edited text goes back into the file's bytes. A parsed file offers lines() for showing, text()
 * for editing and bytes() for saving, and setText moves an edit into the bytes or returns the
 * reason it can't. The later tests go through RouteFolder, which loads, saves and watches the
 * file, and which refuses to save over one it could not read. An empty error string means success
 * throughout.
 */
#include <routefolder/namesfile.h>
#include <routefolder/noticesfile.h>
#include <routefolder/readingsfile.h>
#include <routefolder/routefolder.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Problem = NoticesFile::Problem;
using BadLines = std::vector<NoticesFile::BadLine>;

// QFETCH and addColumn carry values through QVariant, which needs the vector type declared to the
// meta-object system.
Q_DECLARE_METATYPE(BadLines)

class NoticesFileTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<BadLines>("bad");
        QTest::newRow("empty") << QByteArray() << QStringList() << BadLines{};
        // Blanks at the ends are cut, and the line holding only a full-width space counts as
        // blank, so two of the four lines are shown and none is bad.
        QTest::newRow("byte order mark, CR LF, blank lines, blanks at the ends")
            << QByteArray("\xEF\xBB\xBF  運賃は降りるときに  \r\n\r\n　\r\nIC カードが使えます")
            << QStringList{u"運賃は降りるときに"_qs, u"IC カードが使えます"_qs} << BadLines{};
        QTest::newRow("code page 932") << QByteArray("\x82\xA8\x92\x6D\x82\xE7\x82\xB9\x87\x40\n")
                                       << QStringList{u"お知らせ①"_qs} << BadLines{};
        QTest::newRow("lines it cannot show")
            << QByteArray("一\n\xFF\xFE\nタブ\tあり\n") + QByteArray(41, 'x') + "\n二\n三\n四\n"
            << QStringList{u"一"_qs, u"二"_qs, u"三"_qs}
            << BadLines{{2, Problem::Encoding},
                        {3, Problem::Control},
                        {4, Problem::TooLong},
                        {7, Problem::TooMany}};
        // Length is counted in characters, not bytes: forty あ take 120 bytes in UTF-8 and still
        // fit, while the 41 letters above do not.
        QTest::newRow("forty characters fit")
            << QStringLiteral("%1\n").arg(QString(40, u'あ')).toUtf8()
            << QStringList{QString(40, u'あ')} << BadLines{};
    }
    void reads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, shown);
        QFETCH(BadLines, bad);
        const NoticesFile file = NoticesFile::parse(bytes);
        QCOMPARE(file.lines(), shown);
        QCOMPARE(file.badLines(), bad);
        // Parsing never alters the bytes, bad lines included, so saving an unedited file would
        // write back what was read.
        QCOMPARE(file.bytes(), bytes);
        QCOMPARE(file.problemText(u"n.txt"_qs).isEmpty(), bad.empty());
    }

    // Lines that stay keep their bytes and line ends; new ones take the
    // file's encoding and line end.
    void changesOnlyWhatChanged_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("after");
        // Only the second line is replaced. The byte order mark stays, and the last line still
        // ends without a line end.
        QTest::newRow("one line changed")
            << QByteArray("\xEF\xBB\xBF一\r\n二\r\n三") << u"一\n弐\n三"_qs
            << QByteArray("\xEF\xBB\xBF一\r\n弐\r\n三");
        // 一 must get a line end before another line can follow, and the new line gets one too.
        // With none in the file to copy, it is LF.
        QTest::newRow("a line added after one without its end")
            << QByteArray("一") << u"一\n二"_qs << QByteArray("一\n二\n");
        // The line end closes the line typed before it and does not add an empty line after it.
        QTest::newRow("a line end typed last") << QByteArray() << u"一\n"_qs << QByteArray("一\n");
        // The new line is encoded like the rest; UTF-8 bytes here would leave a file in two
        // encodings.
        QTest::newRow("code page 932 stays")
            << QByteArray("\x88\xEA\r\n") << u"一\n二"_qs << QByteArray("\x88\xEA\r\n\x93\xF1\r\n");
        QTest::newRow("all taken out") << QByteArray("一\n") << QString() << QByteArray();
    }
    void changesOnlyWhatChanged()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, text);
        QFETCH(QByteArray, after);
        NoticesFile file = NoticesFile::parse(before);
        QCOMPARE(file.setText(text), QString());
        QCOMPARE(file.bytes(), after);
        // Reading the saved bytes again must give the text the editor holds, or the next edit
        // would start from something else.
        QCOMPARE(NoticesFile::parse(after).text(), file.text());
    }

    void refuses_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("text");
        QTest::newRow("too long") << QByteArray("一\n") << QString(41, u'x');
        QTest::newRow("a tab") << QByteArray() << u"a\tb"_qs;
        // The blank line in the middle isn't counted, so this is refused for its four lines with
        // text, not for its five lines in all.
        QTest::newRow("four lines") << QByteArray() << u"1\n2\n\n3\n4"_qs;
        QTest::newRow("not in code page 932") << QByteArray("\x88\xEA\n") << u"한국어"_qs;
    }
    void refuses()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, text);
        NoticesFile file = NoticesFile::parse(before);
        QVERIFY(!file.setText(text).isEmpty());
        // A refused text leaves the file as it was; nothing is half applied.
        QCOMPARE(file.bytes(), before);
    }

    // A line not in the file's encoding has no text an editor could show.
    void undecodableLineHasNoText()
    {
        QVERIFY(!NoticesFile::parse("a\n\xFF\n").text());
        // text() keeps the blank line that lines() leaves out, so that an editor can give the file
        // back unchanged.
        QCOMPARE(NoticesFile::parse("a\n\nb").text(), u"a\n\nb"_qs);
    }

    void missingAndTooLarge()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"notices.txt"_qs);
        const NoticesFile::LoadResult missing = NoticesFile::load(path);
        // No notices file is an ordinary state: it loads as an empty one, and only a file that is
        // there but can't be read is a failure.
        QVERIFY(missing.file);
        QVERIFY(missing.file->lines().isEmpty());
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the limit is the smallest size that must be refused.
        big.write(QByteArray(NoticesFile::maximumFileBytes + 1, 'a'));
        big.close();
        const NoticesFile::LoadResult tooLarge = NoticesFile::load(path);
        QVERIFY(!tooLarge.file);
        QCOMPARE(tooLarge.failure, NoticesFile::Failure::TooLarge);
        QVERIFY(tooLarge.failureText(path).contains(path));

        // The folder never writes over a file it could not read.
        RouteFolder folder;
        folder.load(dir.path());
        QVERIFY(!folder.notices());
        // The notices handed over are good in themselves. The save is refused because load left
        // the folder without notices, and the size check below shows that the big file is still
        // there.
        QVERIFY(!folder.saveNotices(NoticesFile::parse("x\n")).isEmpty());
        QCOMPARE(QFileInfo(path).size(), NoticesFile::maximumFileBytes + 1);
    }

    // A file too large to read is told with the limit of its kind, in the
    // unit that states it exactly (64 KiB was told as "0 MiB").
    void tooLargeSaysTheLimit_data()
    {
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<QString>("said");
        QTest::newRow("notices.txt") << NoticesFile::maximumFileBytes << u"64 KiB まで"_qs;
        QTest::newRow("readings.csv") << ReadingsFile::maximumFileBytes << u"4 MiB まで"_qs;
        QTest::newRow("names.csv") << NamesFile::maximumFileBytes << u"16 MiB まで"_qs;
        // 1000 is not a whole number of KiB, so it is told in bytes; 65536 comes out even as 64
        // KiB.
        QTest::newRow("a limit of bytes") << qint64(1000) << u"1000 バイトまで"_qs;
    }
    void tooLargeSaysTheLimit()
    {
        QFETCH(qint64, limit);
        QFETCH(QString, said);
        const QString text =
            TextLines::failureText(u"f"_qs, TextLines::Failure::TooLarge, {}, 0, limit);
        QVERIFY2(text.contains(said), qPrintable(text));
    }

    // Saved through the folder, read back by a folder of its own; a change
    // made by another program since is seen.
    void roundTripThroughTheFolder()
    {
        QTemporaryDir dir;
        RouteFolder folder;
        folder.load(dir.path());
        // Works on a copy, so the folder knows nothing of the edit until saveNotices gets it.
        // There is no notices file yet; the folder offers an empty one to start from.
        NoticesFile notices = *folder.notices();
        QCOMPARE(notices.setText(u"本日は運休です\nご迷惑をおかけします"_qs), QString());
        QCOMPARE(folder.saveNotices(notices), QString());
        // The folder's own save must not look like a change made by someone else.
        QVERIFY(folder.changedOnDisk().isEmpty());
        RouteFolder other;
        other.load(dir.path());
        QVERIFY(other.notices());
        QCOMPARE(other.notices()->lines(),
                 (QStringList{u"本日は運休です"_qs, u"ご迷惑をおかけします"_qs}));
        QFile file(other.noticesPath());
        QVERIFY(file.open(QIODevice::Append));
        file.write("三\n");
        file.close();
        // The first folder still holds the state of its own save, so the appended line shows up as
        // a change on disk.
        QCOMPARE(folder.changedOnDisk(), QStringList{other.noticesPath()});
    }
};

QTEST_GUILESS_MAIN(NoticesFileTest)
#include "noticesfile_test.moc"
