/*
 * Runs the built data tool as a child process and checks what it prints, how it exits and what it
 * leaves on disk. A test writes its fixtures into a fresh temporary directory, passes a command
 * line to runTool and compares the exit code, the two output streams and the files with what it
 * expects. Expected exit codes are 0 for success, 1 for data or files the tool refuses and 2 for a
 * wrong command line. The messages depend on the locale, so runTool sets it for the child,
 * Japanese by default.
 */
#include <fare/hy3bytes.h>

#include <support/childprocess.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

namespace {

struct Run {
    // Stays -1 when the tool fails to start, crashes or runs out of time. No test expects -1, so
    // such a run fails at the comparison of the exit code.
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the tool with `locale` as its only locale settings (a Japanese user's
// unless the test says otherwise).
Run runTool(const QStringList& arguments, rlim_t fileSizeLimit = RLIM_INFINITY,
            const QStringList& locale = {QStringLiteral("LANG=ja_JP.UTF-8")},
            const QString& workingDirectory = {})
{
    QProcess process;
    // An empty name leaves the child in the test program's own directory.
    process.setWorkingDirectory(workingDirectory);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // These go first because an inherited setting could outrank the one under test: an LC_ALL from
    // the developer's shell would win over LANG=ja_JP.UTF-8.
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    // The name is what stands before the first "=", the value all that follows: "LANG=ja_JP.UTF-8"
    // sets LANG to ja_JP.UTF-8.
    for (const QString& setting : locale)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(environment);
    // The modifier runs in the child before the tool is executed, so the limit binds the tool and
    // leaves the test program free to write its fixtures.
    if (fileSizeLimit != RLIM_INFINITY)
        process.setChildProcessModifier([fileSizeLimit] { limitFileSize(fileSizeLimit); });
    process.start(QStringLiteral(MINATO_DATA_TOOL), arguments);
    Run run;
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    // Both streams are decoded as UTF-8, so a run with --cp932 has to send its CSV to a file and
    // compare bytes there.
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// A file that cannot be opened gives empty bytes, the same as an empty file. Tests that need to
// know that a file is absent ask QFile::exists.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    // Opening for writing truncates an older file, and leaving the function closes this one, so
    // the tool finds the complete bytes when it starts.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture");
}

} // namespace

// Qt Test calls a _data slot once, before its test, and init before each row of that data. Rows
// therefore cannot use m_dir; those that need a path write a placeholder which the test replaces.
class DataToolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void roundTrip_data();
    void roundTrip();
    void checkReports();
    void checkRefuses_data();
    void checkRefuses();
    void badInputExits_data();
    void badInputExits();
    void dashIsStandardOutput();
    void help();
    void speaksTheUsersLanguage_data();
    void speaksTheUsersLanguage();
    void failedWriteKeepsTheOldOutput_data();
    void failedWriteKeepsTheOldOutput();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }

    // Replaced by init, which destroys the previous directory together with its files. No test
    // sees what another one left.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void DataToolTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void DataToolTest::roundTrip_data()
{
    QTest::addColumn<QStringList>("options");
    // No option stands for UTF-8, the encoding the tool uses unless told otherwise.
    QTest::newRow("UTF-8") << QStringList();
    QTest::newRow("code page 932") << QStringList{QStringLiteral("--cp932")};
}

void DataToolTest::roundTrip()
{
    QFETCH(QStringList, options);
    const QByteArray original = hy3bytes::file(20);
    writeBytes(path(QStringLiteral("12.hy3")), original);

    const Run toCsv =
        runTool(QStringList{QStringLiteral("to-csv")} + options +
                QStringList{path(QStringLiteral("12.hy3")), path(QStringLiteral("12.csv"))});
    QCOMPARE(toCsv.exitCode, 0);
    QVERIFY(toCsv.err.isEmpty());
    const QByteArray csv = readBytes(path(QStringLiteral("12.csv")));
    // The expected name has to be in the encoding of the CSV, since the file is searched as raw
    // bytes.
    const QByteArray firstStop =
        options.isEmpty() ? hy3bytes::nameOf(1).toUtf8() : *cp932::encode(hy3bytes::nameOf(1));
    // The line break before the name ties the match to the start of a row and checks that rows end
    // in CR LF.
    QVERIFY(csv.contains("\r\n" + firstStop + ",1,201,202,"));

    // The CSV just written is the input, read with the same option it was written with. Equality
    // of the whole file then shows that the detour through text lost nothing.
    const Run toHy3 =
        runTool(QStringList{QStringLiteral("to-hy3")} + options +
                QStringList{path(QStringLiteral("12.csv")), path(QStringLiteral("back.hy3"))});
    QCOMPARE(toHy3.exitCode, 0);
    QCOMPARE(readBytes(path(QStringLiteral("back.hy3"))), original);
}

void DataToolTest::checkReports()
{
    writeBytes(path(QStringLiteral("1.hy3")), hy3bytes::file(20));
    const Run run = runTool({QStringLiteral("check"), path(QStringLiteral("1.hy3"))});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(QStringLiteral("：20 行\n")), qPrintable(run.out));
    QVERIFY(run.out.contains(QStringLiteral("コード ページ 932 で表せない地名：なし\n")));
    // 20 rows give the sections 1 to 19, one fewer than the rows. That agrees with the refusal of
    // a file with a single row, which has no section to start at.
    QVERIFY(run.out.contains(QStringLiteral("開始できる区間：1〜19\n")));
}

// Each row pairs a file with a piece of the report and a piece of the error. Where the expected
// report is QString(), standard output is in effect not checked, as any text contains an empty
// one.
void DataToolTest::checkRefuses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    QTest::newRow("no rows") << QStringLiteral("0.hy3") << hy3bytes::file(0)
                             << QStringLiteral("開始できる区間：なし")
                             << QStringLiteral("データの数が 0 です");
    QTest::newRow("one row") << QStringLiteral("1.hy3") << hy3bytes::file(1)
                             << QStringLiteral("開始できる区間：なし")
                             << QStringLiteral("2 行以上が必要です");
    // The file announces 20 rows but ends after 6, so row 7 is the first that cannot be read.
    QTest::newRow("truncated") << QStringLiteral("2.hy3") << hy3bytes::file(20, 6) << QString()
                               << QStringLiteral(
                                      "運賃データファイルが途中で終わっています（行 7 / 20");
    // One row above the maximum of 301 named in the message.
    QTest::newRow("302 rows") << QStringLiteral("3.hy3") << hy3bytes::file(302) << QString()
                              << QStringLiteral("行数が多すぎます（302 行、最大 301 行）");
    // The bus is one character but two UTF-16 units. The report has to quote it whole and give
    // U+1F68C, not half of the pair.
    QTest::newRow("CSV name outside code page 932")
        << QStringLiteral("4.csv") << QStringLiteral("駅,1\n港🚌,2\n").toUtf8()
        << QStringLiteral("コード ページ 932 で表せない地名：行 2「港🚌」の「🚌」（U+1F68C）")
        << QStringLiteral("コード ページ 932 で表せない地名があります");
    // Code page 932 has a wave, but its bytes decode to U+FF5E. A name with U+301C would come back
    // as a different name, so it counts as not representable.
    QTest::newRow("CSV name that would not come back")
        << QStringLiteral("6.csv") << QStringLiteral("駅,1\n港,2\n系統1〜3,3\n").toUtf8()
        << QStringLiteral("コード ページ 932 で表せない地名：行 3「系統1〜3」の「〜」（U+301C）")
        << QStringLiteral("コード ページ 932 で表せない地名があります");
    // Built by hand because the name must be invalid: 0x81 starts a two-byte character and 0x20
    // cannot end one. The second record brings the file to two rows, so that it is not refused for
    // being too short.
    QByteArray badName;
    hy3bytes::putI16(badName, 2);
    badName.append(hy3bytes::record(QByteArray("\x81\x20", 2), 1, [](int) { return qint16(0); }));
    badName.append(hy3bytes::record({}, 2, [](int) { return qint16(0); }));
    QTest::newRow("hy3 name with invalid bytes")
        << QStringLiteral("5.hy3") << badName
        << QStringLiteral("コード ページ 932 で表せない地名：行 1")
        << QStringLiteral("コード ページ 932 で表せない地名があります");
}

void DataToolTest::checkRefuses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, out);
    QFETCH(QString, err);
    writeBytes(path(name), bytes);
    const Run run = runTool({QStringLiteral("check"), path(name)});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.out.contains(out), qPrintable(run.out));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
}

// "@" stands for the test's directory, which does not exist yet when the rows are made. Rows that
// name an output use bad.hy3 or out.csv where the test must find nothing afterwards.
void DataToolTest::badInputExits_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    QTest::newRow("no command") << QStringList() << 2 << QStringLiteral("コマンドがありません");
    QTest::newRow("unknown command") << QStringList{QStringLiteral("convert")} << 2
                                     << QStringLiteral("不明なコマンドです：convert");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("check"), QStringLiteral("--utf16")} << 2
        << QStringLiteral("不明なオプションです：--utf16");
    // a.hy3 does not exist either. Exit code 2 instead of 1 shows that the missing argument is
    // reported ahead of the missing file.
    QTest::newRow("missing output")
        << QStringList{QStringLiteral("to-csv"), QStringLiteral("a.hy3")} << 2
        << QStringLiteral("to-csv のファイルの数が違います");
    QTest::newRow("missing input")
        << QStringList{QStringLiteral("to-csv"), QStringLiteral("@/none.hy3"),
                       QStringLiteral("@/none.csv")}
        << 1 << QStringLiteral("運賃データファイルを開けません");
    QTest::newRow("bad CSV") << QStringList{QStringLiteral("to-hy3"), QStringLiteral("@/bad.csv"),
                                            QStringLiteral("@/bad.hy3")}
                             << 1 << QStringLiteral("CSV 2 行目、3 番目の欄「abc」");
    QTest::newRow("name that would not come back")
        << QStringList{QStringLiteral("to-hy3"), QStringLiteral("@/wave.csv"),
                       QStringLiteral("@/bad.hy3")}
        << 1
        << QStringLiteral(
               "行 2 の地名「系統1〜3」の文字「〜」（U+301C）はコード ページ 932 で表せません");
    // Opening a pipe for reading waits until something writes to it, and nothing does here. A tool
    // that did not look at the kind of file first would hang until runTool gives up.
    QTest::newRow("check a pipe") << QStringList{QStringLiteral("check"),
                                                 QStringLiteral("@/pipe.hy3")}
                                  << 1 << QStringLiteral("pipe.hy3 は通常のファイルではありません");
    QTest::newRow("to-csv from a pipe")
        << QStringList{QStringLiteral("to-csv"), QStringLiteral("@/pipe.hy3"),
                       QStringLiteral("@/out.csv")}
        << 1 << QStringLiteral("pipe.hy3 は通常のファイルではありません");
    QTest::newRow("to-hy3 from a pipe")
        << QStringList{QStringLiteral("to-hy3"), QStringLiteral("@/pipe.hy3"),
                       QStringLiteral("@/bad.hy3")}
        << 1 << QStringLiteral("pipe.hy3 は通常のファイルではありません");
    QTest::newRow("output is the input")
        << QStringList{QStringLiteral("to-hy3"), QStringLiteral("@/good.csv"),
                       QStringLiteral("@/good.csv")}
        << 2 << QStringLiteral("入力と出力が同じファイルです");
    // The two names differ though the file is the same, so comparing the paths as text would not
    // be enough.
    QTest::newRow("output is the input through a link")
        << QStringList{QStringLiteral("to-hy3"), QStringLiteral("@/good.csv"),
                       QStringLiteral("@/link.csv")}
        << 2 << QStringLiteral("入力と出力が同じファイルです");
    QTest::newRow("unwritable output")
        << QStringList{QStringLiteral("to-hy3"), QStringLiteral("@/good.csv"),
                       QStringLiteral("@/no/such/folder/x.hy3")}
        << 1 << QStringLiteral("に書けません");
}

void DataToolTest::badInputExits()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    writeBytes(path(QStringLiteral("bad.csv")), QByteArrayLiteral("駅,1,2\n港,2,abc\n"));
    writeBytes(path(QStringLiteral("good.csv")), QByteArrayLiteral("駅,1,2\n港,2,3\n"));
    writeBytes(path(QStringLiteral("wave.csv")), QStringLiteral("駅,1,2\n系統1〜3,2,3\n").toUtf8());
    // Made anew for each row, in the directory init has just replaced; mkfifo would fail if the
    // name existed already.
    QVERIFY(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.hy3"))).constData(), 0600) == 0);
    QVERIFY(QFile::link(path(QStringLiteral("good.csv")), path(QStringLiteral("link.csv"))));
    for (QString& a : arguments)
        a.replace(QStringLiteral("@"), m_dir->path());
    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // No fixture has these names, so their presence would mean that a failed run left an output
    // behind.
    QVERIFY(!QFile::exists(path(QStringLiteral("bad.hy3"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("out.csv"))));
    // Two rows name good.csv as input and output at once. Its bytes must survive, so the refusal
    // has to come before the output is opened.
    QCOMPARE(readBytes(path(QStringLiteral("good.csv"))), QByteArrayLiteral("駅,1,2\n港,2,3\n"));
}

void DataToolTest::dashIsStandardOutput()
{
    writeBytes(path(QStringLiteral("12.hy3")), hy3bytes::file(20));
    QVERIFY(runTool({QStringLiteral("to-csv"), path(QStringLiteral("12.hy3")),
                     path(QStringLiteral("12.csv"))})
                .exitCode == 0);
    // The child works in the test's directory so that a tool taking "-" for a file name would
    // create the file there, where the last check looks for it.
    const Run run =
        runTool({QStringLiteral("to-csv"), QStringLiteral("12.hy3"), QStringLiteral("-")},
                RLIM_INFINITY, {QStringLiteral("LANG=ja_JP.UTF-8")}, m_dir->path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.toUtf8(), readBytes(path(QStringLiteral("12.csv"))));
    // The summary goes to standard error; on standard output it would end up inside the CSV.
    QVERIFY(run.err.contains(QStringLiteral("（20 行）")));
    QVERIFY(!QFile::exists(path(QStringLiteral("-"))));
}

void DataToolTest::help()
{
    const Run run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith(QStringLiteral("使い方: minatoboard-data")));
    for (const char* word : {"to-csv", "to-hy3", "check", "--cp932"})
        QVERIFY(run.out.contains(QLatin1String(word)));
}

void DataToolTest::speaksTheUsersLanguage_data()
{
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<bool>("japanese");
    const auto l = [](std::initializer_list<const char*> settings) {
        QStringList out;
        for (const char* s : settings)
            out << QString::fromLatin1(s);
        return out;
    };
    QTest::newRow("ja_JP.UTF-8") << l({"LANG=ja_JP.UTF-8"}) << true;
    // The encoding in the locale does not matter to the choice of language, and the output is
    // still expected in UTF-8, as runTool decodes it so.
    QTest::newRow("ja_JP.eucJP") << l({"LANG=ja_JP.eucJP"}) << true;
    QTest::newRow("en_US.UTF-8") << l({"LANG=en_US.UTF-8"}) << false;
    QTest::newRow("C") << l({"LANG=C"}) << false;
    QTest::newRow("nothing set") << QStringList() << false;
    // LC_ALL and LC_MESSAGES both outrank LANG. One row turns an English setting Japanese, the
    // other a Japanese one into something else, which gets English.
    QTest::newRow("LC_ALL over LANG") << l({"LANG=en_GB.UTF-8", "LC_ALL=ja_JP.UTF-8"}) << true;
    QTest::newRow("LC_MESSAGES over LANG")
        << l({"LANG=ja_JP.UTF-8", "LC_MESSAGES=de_DE.UTF-8"}) << false;
}

void DataToolTest::speaksTheUsersLanguage()
{
    QFETCH(QStringList, locale);
    QFETCH(bool, japanese);
    const Run help = runTool({QStringLiteral("--help")}, RLIM_INFINITY, locale);
    QCOMPARE(help.exitCode, 0);
    QVERIFY2(help.out.startsWith(japanese ? QStringLiteral("使い方: minatoboard-data")
                                          : QStringLiteral("Usage: minatoboard-data")),
             qPrintable(help.out));
    const Run wrong = runTool({QStringLiteral("convert")}, RLIM_INFINITY, locale);
    QCOMPARE(wrong.exitCode, 2);
    // The complete text is compared, so anything more on standard error, such as a warning about
    // the locale, fails the test.
    QCOMPARE(wrong.err, japanese
                            ? QStringLiteral("不明なコマンドです：convert\n"
                                             "使い方は minatoboard-data --help で表示します\n")
                            : QStringLiteral("Unknown command: convert\n"
                                             "Run minatoboard-data --help for how to use it\n"));

    writeBytes(path(QStringLiteral("1.hy3")), hy3bytes::file(20));
    const Run check =
        runTool({QStringLiteral("check"), path(QStringLiteral("1.hy3"))}, RLIM_INFINITY, locale);
    QCOMPARE(check.exitCode, 0);
    QVERIFY2(check.out.contains(
                 japanese ? QStringLiteral("開始できる区間：1〜19\n")
                          : QStringLiteral("Sections a route set can start at: 1 to 19\n")),
             qPrintable(check.out));
}

void DataToolTest::failedWriteKeepsTheOldOutput_data()
{
    QTest::addColumn<bool>("linked");
    QTest::addColumn<rlim_t>("limit");
    QTest::addColumn<QString>("err");
    // The fixture's CSV is 35 bytes long, 8 for each of the first two lines and 19 for the third,
    // so writing it out again hits a limit of 20 part-way.
    QTest::newRow("disk full after 20 bytes")
        << false << rlim_t(20) << QStringLiteral("書き込みが途中で失敗しました");
    QTest::newRow("output is a link")
        << true << RLIM_INFINITY << QStringLiteral("シンボリック リンク");
}

void DataToolTest::failedWriteKeepsTheOldOutput()
{
    QFETCH(bool, linked);
    QFETCH(rlim_t, limit);
    QFETCH(QString, err);
    const QString csv = path(QStringLiteral("good.csv"));
    writeBytes(csv, QByteArrayLiteral("駅,1,2\n港,2,3\n宮前,3,4,5,6,7,8\n"));
    // In the linked row this is the link's target. Both rows thus read "kept" through the same
    // output name before and after the run.
    const QString old = path(QStringLiteral("old.csv"));
    writeBytes(old, QByteArrayLiteral("kept"));
    const QString out = path(QStringLiteral("out.csv"));
    if (linked)
        QVERIFY(QFile::link(old, out));
    else
        writeBytes(out, QByteArrayLiteral("kept"));
    const QString hy3 = path(QStringLiteral("good.hy3"));
    // Made without the limit, so that the failure can come from the second conversion alone.
    QCOMPARE(runTool({QStringLiteral("to-hy3"), csv, hy3}).exitCode, 0);

    const Run run = runTool({QStringLiteral("to-csv"), hy3, out}, limit);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QCOMPARE(readBytes(out), QByteArrayLiteral("kept"));
    // A tool that writes a new file and renames it over the output would turn the link into a
    // plain file; this catches it even where the contents agree.
    QCOMPARE(QFileInfo(out).isSymLink(), linked);
}

QTEST_GUILESS_MAIN(DataToolTest)
#include "datatool_test.moc"
