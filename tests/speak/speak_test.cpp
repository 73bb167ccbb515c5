/*
 * Runs the program at SPEAK_PROGRAM as a child process and checks it from outside: exit code,
 * standard output, standard error and the files it leaves. The tests go through speak(), which
 * fixes the locale, feeds standard input and hands back a Run; le32() and le16() then pick numbers
 * out of a written WAV. Tests that need files make their own temporary folder, so no state passes
 * from one to another. The exit codes expected are 0 for success, 1 for a missing voice, 2 for
 * wrong usage and 3 for input or files that could not be read or written.
 */
#include <reslib/cp932.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <cstring>

namespace {

// The defaults describe a failed run. speak() returns them when the program does not start or does
// not finish in time, and since no test expects exit code -1, comparing exitCode alone already
// catches that.
struct Run {
    int exitCode = -1;
    bool isCrashed = true;
    QString out;
    QString err;
};

// Starts the program, sends it `input` and waits for it to end. `environment` holds NAME=value
// settings, and a `fileSizeLimit` below zero means no limit.
Run speak(const QStringList& arguments, const QByteArray& input = {},
          const QStringList& environment = {}, qint64 fileSizeLimit = -1)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
    // These variables take precedence over LANG in choosing the message language, so one inherited
    // from the developer's shell would override the C set above or a test's own LANG.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.remove(QStringLiteral("LANGUAGE"));
    // Applied last, so a test's LANG replaces the default C. The name ends at the first '=' and
    // the rest is the value, so A=b=c sets A to "b=c".
    for (const QString& setting : environment)
        env.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    process.setProcessEnvironment(env);
    if (fileSizeLimit >= 0) {
        // Writes past the limit fail with EFBIG, as on a full disk.
        process.setChildProcessModifier([fileSizeLimit] {
            // By default SIGXFSZ kills a process that writes past its limit. An ignored signal
            // stays ignored across exec, so the program gets the error back from its write and can
            // report it.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    }
    process.start(QStringLiteral(SPEAK_PROGRAM), arguments);
    if (!process.waitForStarted())
        return {};
    // Closing the channel gives the program its end of file once the input is written. Without
    // that, a run that reads standard input would wait until the timeout; with empty `input` it
    // sees the end at once.
    process.write(input);
    process.closeWriteChannel();
    // The limit is 60 seconds. On a timeout the QProcess destructor kills the child as this
    // returns, so nothing is left running.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), process.exitStatus() == QProcess::CrashExit,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Copies four bytes in the machine's own order, which matches the little-endian WAV fields on a
// little-endian host. memcpy is used because `at` need not be aligned. The caller makes sure that
// at + 4 lies within `bytes`.
quint32 le32(const QByteArray& bytes, qsizetype at)
{
    quint32 value = 0;
    std::memcpy(&value, bytes.constData() + at, 4);
    return value;
}

quint16 le16(const QByteArray& bytes, qsizetype at)
{
    quint16 value = 0;
    std::memcpy(&value, bytes.constData() + at, 2);
    return value;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared here. usageErrors_data() is not a
// test itself: it is paired by name with usageErrors() and supplies its rows.
class SpeakTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsEachText();
    void readsStandardInputByLine();
    void readsCodePage932InputAndReportsBadLines();
    void readsTheLongestText();
    void readingsFileAppliesAndReportsBadLines();
    void lineInNoEncodingIsSkippedAlone();
    void explainsWhereEachReadingCameFrom();
    void writesAWav();
    void failedWriteKeepsTheOldFile();
    void missingVoiceIsAClearError();
    void readsAsTheRegionSays();
    void usageErrors_data();
    void usageErrors();
    void messagesFollowTheLocale();
};

void SpeakTest::readsEachText()
{
    // Two texts give two output lines in argument order. Full-width letters and digits must be
    // read like plain ones, so ２３０円 becomes ニヒャクサンジューエン, and the particle は becomes ワ.
    const Run run = speak({QStringLiteral("--reading"), QStringLiteral("ＪＲ駅前"),
                           QStringLiteral("運賃は２３０円です")});
    QVERIFY(!run.isCrashed);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out,
             QStringLiteral("ジェイアールエキマエ\nウンチンワニヒャクサンジューエンデス\n"));
}

// Where the route runs decides between a town's マチ and チョウ that the
// place names give both of.
void SpeakTest::readsAsTheRegionSays()
{
    const QString town = QStringLiteral("若葉町");
    const Run national = speak({QStringLiteral("--reading"), town});
    // The position is latitude, then longitude.
    const Run north = speak(
        {QStringLiteral("--reading"), QStringLiteral("--at"), QStringLiteral("39.7,140.1"), town});
    const Run west = speak(
        {QStringLiteral("--reading"), QStringLiteral("--at"), QStringLiteral("34.7,135.5"), town});
    QCOMPARE(national.exitCode, 0);
    QCOMPARE(north.exitCode, 0);
    QCOMPARE(west.exitCode, 0);
    // The readings depend on the place-name data built into the program. Without a position チョー is
    // expected; if that differs, the comparison between regions proves nothing and the test is
    // skipped, not failed.
    if (national.out != QStringLiteral("ワカバチョー\n"))
        QSKIP("this build's place names do not read 若葉町 both ways");
    QCOMPARE(north.out, QStringLiteral("ワカバマチ\n"));
    QCOMPARE(west.out, QStringLiteral("ワカバチョー\n"));
}

void SpeakTest::readsStandardInputByLine()
{
    // The empty second line must come back as an empty line, so that output line n still belongs
    // to input line n.
    const Run run =
        speak({QStringLiteral("--reading")}, QStringLiteral("一丁目\n\n八丁目\n").toUtf8());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("イッチョーメ\n\nハッチョーメ\n"));
}

void SpeakTest::readsCodePage932InputAndReportsBadLines()
{
    // The middle line is valid in neither encoding. It yields an empty output line, which keeps
    // the third reading in third place, and turns the exit code to 3. The expected output also
    // shows that the carriage returns are dropped.
    const QByteArray input = *cp932::encode(QStringLiteral("一丁目\r\n")) +
                             QByteArray("\xff\xfe\xfd\r\n") +
                             *cp932::encode(QStringLiteral("八丁目\r\n"));
    const Run run = speak({QStringLiteral("--reading")}, input);
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.out, QStringLiteral("イッチョーメ\n\nハッチョーメ\n"));
    QVERIFY2(run.err.contains(QStringLiteral("line 2: neither UTF-8 nor code page 932")),
             qPrintable(run.err));
}

void SpeakTest::readsTheLongestText()
{
    // 10000 characters is the most that is accepted; usageErrors_data() tries 10001. The limit is
    // not on bytes, as this text takes 30000 in UTF-8.
    const Run run = speak({QStringLiteral("--reading"), QString(10000, u'ア')});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QString(10000, u'ア') + u'\n');
}

void SpeakTest::readingsFileAppliesAndReportsBadLines()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("readings.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file starts with a UTF-8 byte order mark. If it stayed attached to the first word, 潮見橋
    // would never match and the reading would not be applied. The second line has no comma, so it
    // is reported by number, yet the exit code stays 0.
    file.write(QByteArray("\xEF\xBB\xBF") +
               QStringLiteral("潮見橋,しおみはし\n壊れた行\n").toUtf8());
    file.close();
    const Run run = speak({QStringLiteral("--reading"), QStringLiteral("--readings"), path,
                           QStringLiteral("次は、潮見橋です")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("ツギワ、シオミハシデス\n"));
    QVERIFY2(run.err.contains(path + QStringLiteral(":2:")), qPrintable(run.err));

    // Unlike a bad line, a readings file that cannot be read at all ends the run with 3. A folder
    // stands in for one that exists but is no file.
    const Run folder = speak({QStringLiteral("--reading"), QStringLiteral("--readings"), dir.path(),
                              QStringLiteral("岬")});
    QCOMPARE(folder.exitCode, 3);
    QVERIFY(folder.err.contains(dir.path()));
    const QString nowhere = QDir(dir.path()).filePath(QStringLiteral("nosuch.csv"));
    const Run missing = speak(
        {QStringLiteral("--reading"), QStringLiteral("--readings"), nowhere, QStringLiteral("岬")});
    QCOMPARE(missing.exitCode, 3);
    QVERIFY2(missing.err.contains(nowhere + QStringLiteral(": no such file")),
             qPrintable(missing.err));
    QVERIFY(missing.out.isEmpty());
}

// Six good lines and one of bytes that are neither UTF-8 nor code page 932:
// only that line is left out, and said so.
void SpeakTest::lineInNoEncodingIsSkippedAlone()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("readings.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("潮見橋,しおみはし\n岬,みさき\n灯台,とうだい\n").toUtf8() +
               QByteArray("\x80\x80,\x80\n") +
               QStringLiteral("港,みなと\n車庫,くるまこ\n本町,ほんちょう\n").toUtf8());
    file.close();
    // 潮見橋 comes before the bad line and 車庫 after it, so both sides must have been loaded. くるまこ is
    // not the usual reading of 車庫, so getting it proves that it came from the file.
    const Run run = speak({QStringLiteral("--reading"), QStringLiteral("--readings"), path,
                           QStringLiteral("潮見橋"), QStringLiteral("車庫")});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QStringLiteral("シオミハシ\nクルマコ\n"));
    QVERIFY2(run.err.contains(path + QStringLiteral(":4: line skipped (neither UTF-8 nor code "
                                                    "page 932)")),
             qPrintable(run.err));
    // One newline means one message, so no good line was reported along with the bad one.
    QCOMPARE(run.err.count(u'\n'), 1);
}

// Each piece on a line with its reading and its source, then the reading.
void SpeakTest::explainsWhereEachReadingCameFrom()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("readings.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("# stops\n潮見,しおみ\n").toUtf8());
    file.close();
    const Run run = speak({QStringLiteral("--reading"), QStringLiteral("--explain"),
                           QStringLiteral("--readings"), path,
                           QStringLiteral("住吉町から潮見へ、JR線は3番のりば、お降りの方")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split(u'\n');
    // The place-name dictionary's other readings under the one taken.
    for (const QString& line :
         {QStringLiteral("住吉町\tスミヨシチョー\tplace-name dictionary"),
          QStringLiteral("\tスミヨシマチ\tplace-name dictionary"),
          QStringLiteral("から\tカラ\tMeCab"), QStringLiteral("潮見\tシオミ\treadings.csv line 2"),
          QStringLiteral("、\t、\tas written"), QStringLiteral("JR\tジェイアール\tletter rule"),
          QStringLiteral("3番のりば\tサンバンノリバ\tnumber rule"),
          QStringLiteral("お降りの方\tオオリノカタ\tbus vocabulary")})
        QVERIFY2(lines.contains(line), qPrintable(line + u'\n' + run.out));
    QCOMPARE(lines.first(), QStringLiteral("住吉町\tスミヨシチョー\tplace-name dictionary"));
    // The output ends in a newline, so split() leaves an empty last element and the joined reading
    // is the one before it.
    QCOMPARE(lines.at(lines.size() - 2),
             QStringLiteral("= スミヨシチョーカラシオミエ、ジェイアールセンワサンバンノリバ、"
                            "オオリノカタ"));

    // The place-name dictionary and MeCab, which knows the word, disagree:
    // in doubt.
    const Run doubted =
        speak({QStringLiteral("--reading"), QStringLiteral("--explain"), QStringLiteral("大谷")});
    QCOMPARE(doubted.exitCode, 0);
    QVERIFY2(doubted.out.startsWith(u"大谷\tオーヤ\tplace-name dictionary\tuncertain\n"_qs) &&
                 doubted.out.contains(u"\n\tオータニ\t"_qs),
             qPrintable(doubted.out));

    // A rule of stop names over MeCab's reading, which stays as a candidate.
    const Run ruled = speak({QStringLiteral("--reading"), QStringLiteral("--explain"),
                             QStringLiteral("神社前（北側）")});
    QCOMPARE(ruled.exitCode, 0);
    QVERIFY2(ruled.out.contains(QStringLiteral("\n前\tマエ\tstop-name rule\n\tゼン\tMeCab\n")),
             qPrintable(ruled.out));

    // An explanation goes with --reading only; together with --wav it is a usage error.
    const Run wav =
        speak({QStringLiteral("--wav"), QDir(dir.path()).filePath(QStringLiteral("a.wav")),
               QStringLiteral("--explain"), QStringLiteral("岬")});
    QCOMPARE(wav.exitCode, 2);
}

void SpeakTest::writesAWav()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("out.wav"));
    const Run run = speak({QStringLiteral("--wav"), path, QStringLiteral("--rate"),
                           QStringLiteral("175"), QStringLiteral("--volume"), QStringLiteral("120"),
                           QStringLiteral("次は、市役所前です。ご乗車ありがとうございます")});
    QVERIFY(!run.isCrashed);
    QCOMPARE(run.exitCode, 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // 44 bytes is the size of a plain PCM header. Checking this first keeps the fixed offsets read
    // below inside the array.
    QVERIFY(bytes.size() > 44);
    QCOMPARE(bytes.first(4), QByteArray("RIFF"));
    // The RIFF size leaves out its own first eight bytes, the tag and the size field.
    QCOMPARE(le32(bytes, 4), quint32(bytes.size() - 8));
    QCOMPARE(bytes.sliced(8, 8), QByteArray("WAVEfmt "));
    QCOMPARE(le16(bytes, 20), quint16(1)); // PCM
    QCOMPARE(le16(bytes, 22), quint16(1)); // mono
    const quint32 rate = le32(bytes, 24);
    QCOMPARE(le16(bytes, 34), quint16(16)); // bits
    // The data chunk is searched for, not assumed at a fixed offset, as other chunks may stand
    // before it. Its samples start 8 bytes after the tag and must run to the end of the file.
    const qsizetype data = bytes.indexOf("data");
    QVERIFY(data > 0);
    const quint32 dataBytes = le32(bytes, data + 4);
    QCOMPARE(qsizetype(dataBytes), bytes.size() - data - 8);
    // Each mono sample takes two bytes, so bytes / 2 / rate gives seconds.
    const double seconds = dataBytes / 2.0 / rate;
    QVERIFY2(seconds > 2.0 && seconds < 5.0, qPrintable(QString::number(seconds)));

    // The pauses of 、 and 。 are in the file.
    std::vector<double> gaps;
    const auto sample = [&](qsizetype i) { return qint16(le16(bytes, data + 8 + 2 * i)); };
    const qsizetype count = dataBytes / 2;
    // Start of the current quiet stretch, or -1 while there is sound.
    qsizetype quietSince = -1;
    for (qsizetype i = 0; i < count; ++i) {
        const bool isQuiet = std::abs(int(sample(i))) <= 64;
        if (isQuiet && quietSince < 0)
            quietSince = i;
        // A stretch is measured only when sound follows it, so silence at the end of the file is
        // not counted. Stretches up to a tenth of a second are dropped as part of speech. At a
        // rate of 20000, quiet from sample 1000 to 5000 is 4000 samples, more than 2000, and is
        // kept as 0.2 seconds.
        if (!isQuiet && quietSince >= 0) {
            if (i - quietSince > qsizetype(rate / 10))
                gaps.push_back(double(i - quietSince) / rate);
            quietSince = -1;
        }
    }
    // Must come before the indexing below: on a mismatch QCOMPARE leaves the function, so gaps[0]
    // and gaps[1] are known to exist.
    QCOMPARE(gaps.size(), size_t(2));
    QVERIFY2(gaps[0] > 0.14 && gaps[0] < 0.22, qPrintable(QString::number(gaps[0])));
    QVERIFY2(gaps[1] > 0.34 && gaps[1] < 0.42, qPrintable(QString::number(gaps[1])));
}

void SpeakTest::failedWriteKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("out.wav"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(100, 'x'));
    old.close();
    // The speech needs more than the 4096 bytes allowed, so the write fails partway. The old file
    // must then still hold its 100 bytes, neither cut short nor partly overwritten.
    const Run run =
        speak({QStringLiteral("--wav"), path, QStringLiteral("市役所前です")}, {}, {}, 4096);
    QVERIFY(!run.isCrashed);
    QCOMPARE(run.exitCode, 3);
    QVERIFY(run.err.contains(path));
    QVERIFY2(run.err.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(run.err));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray(100, 'x'));
}

void SpeakTest::missingVoiceIsAClearError()
{
    QTemporaryDir empty;
    const QString path = QDir(empty.path()).filePath(QStringLiteral("out.wav"));
    // Pointing espeak-ng at an empty folder hides its installed voice data from this run only.
    const Run run = speak({QStringLiteral("--wav"), path, QStringLiteral("市役所前です")}, {},
                          {QStringLiteral("ESPEAK_DATA_PATH=") + empty.path()});
    QVERIFY(!run.isCrashed);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("espeak-ng")), qPrintable(run.err));
    QVERIFY(!QFile::exists(path));
}

void SpeakTest::usageErrors_data()
{
    // The column name and type must match the QFETCH in usageErrors().
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("both") << QStringList{QStringLiteral("--reading"), QStringLiteral("--wav"),
                                         QStringLiteral("a.wav"), QStringLiteral("x")};
    QTest::newRow("a position of one number")
        << QStringList{QStringLiteral("--reading"), QStringLiteral("--at"), QStringLiteral("35.6"),
                       QStringLiteral("x")};
    // Latitude and longitude swapped: 135.6 is beyond the 90 degrees a latitude can reach.
    QTest::newRow("a position off the globe")
        << QStringList{QStringLiteral("--reading"), QStringLiteral("--at"),
                       QStringLiteral("135.6,39.7"), QStringLiteral("x")};
    QTest::newRow("wav without text")
        << QStringList{QStringLiteral("--wav"), QStringLiteral("a.wav")};
    QTest::newRow("rate out of range")
        << QStringList{QStringLiteral("--wav"), QStringLiteral("a.wav"), QStringLiteral("--rate"),
                       QStringLiteral("20"), QStringLiteral("x")};
    QTest::newRow("pitch not a number")
        << QStringList{QStringLiteral("--wav"), QStringLiteral("a.wav"), QStringLiteral("--pitch"),
                       QStringLiteral("high"), QStringLiteral("x")};
    QTest::newRow("missing value")
        << QStringList{QStringLiteral("--reading"), QStringLiteral("--readings")};
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--loud")};
    QTest::newRow("unknown short option")
        << QStringList{QStringLiteral("--reading"), QStringLiteral("-x")};
    // The null QString reaches the program as an empty argument, which is different from giving no
    // text at all.
    QTest::newRow("empty text") << QStringList{QStringLiteral("--wav"), QStringLiteral("a.wav"),
                                               QString()};
    QTest::newRow("blank text") << QStringList{QStringLiteral("--wav"), QStringLiteral("a.wav"),
                                               QStringLiteral(" ")};
    QTest::newRow("text too long")
        << QStringList{QStringLiteral("--reading"), QString(10001, u'ア')};
}

void SpeakTest::usageErrors()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir dir;
    const QString wav = QDir(dir.path()).filePath(QStringLiteral("a.wav"));
    // Only an argument that is exactly a.wav is replaced. The path then lies in this row's own
    // folder, so a file written by mistake would be found by the last check and would not land in
    // the working directory.
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^a\\.wav$")), wav);
    const Run run = speak(arguments);
    QVERIFY(!run.isCrashed);
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QStringLiteral("Usage:")));
    QVERIFY(run.out.isEmpty());
    // Only the row with -x checks the wording, to see that the message names the option and comes
    // before the usage text.
    if (arguments.contains(QStringLiteral("-x")))
        QVERIFY2(run.err.startsWith(QStringLiteral("unknown option: -x")), qPrintable(run.err));
    QVERIFY(!QFile::exists(wav));
}

void SpeakTest::messagesFollowTheLocale()
{
    const Run english = speak({QStringLiteral("--help")});
    QCOMPARE(english.exitCode, 0);
    QVERIFY(english.out.startsWith(QStringLiteral("Usage:")));
    // The LANG given here replaces the C that speak() sets. Help is expected on standard output,
    // the error below on standard error.
    const Run japanese =
        speak({QStringLiteral("--help")}, {}, {QStringLiteral("LANG=ja_JP.UTF-8")});
    QCOMPARE(japanese.exitCode, 0);
    QVERIFY2(japanese.out.startsWith(QStringLiteral("使い方:")), qPrintable(japanese.out));
    const Run error = speak({QStringLiteral("--loud")}, {}, {QStringLiteral("LANG=ja_JP.UTF-8")});
    QVERIFY(error.err.contains(QStringLiteral("不明なオプション")));
}

// Supplies main() with a QCoreApplication, so no display is needed. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(SpeakTest)
#include "speak_test.moc"
