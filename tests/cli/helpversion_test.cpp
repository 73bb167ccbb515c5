/*
 * Checks how the programs answer a request for help or version, first in the functions that decide
 * and then in the built programs. The table tests call requestOf() and languageOf() directly. The
 * others start the programs through runWithoutDisplay(), which returns a Run with the exit state
 * and both outputs, and judge that. The program paths and MINATO_VERSION are macros that the build
 * has to define.
 */
#include <cli/helpversion.h>

#include <QProcess>
#include <QTest>

using cli::Language;
using cli::Request;

// QtTest keeps table values in QVariant, which needs these declarations before the two types can
// be columns.
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(Request)

namespace {

// The initial values describe a failed run, so a Run returned before it was filled in cannot pass
// for a success.
struct Run {
    bool isFinished = false;
    bool isCrashed = true;
    int exitCode = -1;
    QString out;
    QString err;
};

// `program` run with `arguments` where no window system can be reached: no
// display named, and Qt told to use X, so that making a QApplication ends
// the program.
Run runWithoutDisplay(const QString& program, const QStringList& arguments, const QString& lang)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL, LC_MESSAGES and LANGUAGE outrank LANG when the language of messages is chosen, so a
    // value inherited from the caller would hide the one under test.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("LANG"), lang);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run run;
    // False means that the program did not start or was still running after 30 seconds. The
    // defaults are returned then, and the destructor of QProcess kills a program that is still
    // running.
    if (!process.waitForFinished(30000))
        return run;
    run.isFinished = true;
    // Read along with the exit code because that code means something only after a normal exit.
    run.isCrashed = process.exitStatus() == QProcess::CrashExit;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString nameOf(const QString& path)
{
    // For "/a/b/prog" the last slash is at 4 and the name starts at 5. Without a slash
    // lastIndexOf() gives -1, so the start is 0 and the whole text is returned.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

} // namespace

class HelpVersionTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void request_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Request>("request");
        // Puts a program name in front, since requestOf() takes the list as main() receives it and
        // does not read the first entry as an option. The last row checks just that with a program
        // called --help.
        const auto args = [](std::initializer_list<const char*> list) {
            QStringList out{QStringLiteral("program")};
            for (const char* a : list)
                out << QString::fromLatin1(a);
            return out;
        };
        QTest::newRow("nothing") << args({}) << Request::Run;
        QTest::newRow("a file") << args({"1.hy3"}) << Request::Run;
        QTest::newRow("-h") << args({"-h"}) << Request::Help;
        // Neither a file nor an unknown option ends the search for a request.
        QTest::newRow("--help after others")
            << args({"1.hy3", "--bogus", "--help"}) << Request::Help;
        QTest::newRow("-v") << args({"-v"}) << Request::Version;
        QTest::newRow("--version") << args({"--version"}) << Request::Version;
        // Help wins although the version was asked for first, so the order of the two does not
        // decide.
        QTest::newRow("help over version") << args({"--version", "-h"}) << Request::Help;
        QTest::newRow("after --") << args({"--", "--help", "-v"}) << Request::Run;
        // The -v before the -- counts and the --help behind it does not; otherwise help would win
        // here as well.
        QTest::newRow("before --") << args({"-v", "--", "--help"}) << Request::Version;
        QTest::newRow("a value, not an option") << args({"--helpful"}) << Request::Run;
        QTest::newRow("program's name alone")
            << QStringList{QStringLiteral("--help")} << Request::Run;
    }

    void request()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Request, request);
        QCOMPARE(cli::requestOf(arguments), request);
    }

    void language_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<Language>("language");
        QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << Language::Japanese;
        QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                               << Language::English;
        // A language other than Japanese falls back to English, and so does the C locale.
        QTest::newRow("de") << QLocale(QLocale::German) << Language::English;
        QTest::newRow("C") << QLocale::c() << Language::English;
    }

    void language()
    {
        QFETCH(QLocale, locale);
        QFETCH(Language, language);
        QCOMPARE(cli::languageOf(locale), language);
    }

    // Each program, asked for its help or version, answers on standard
    // output in the locale's language and ends, although no display is
    // there.
    void everyProgramAnswersWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("expected"); // the start of standard output
        // Five rows for each of four programs make 20 child processes, covering both languages and
        // the short and long form of each option.
        for (const char* program :
             {SIMULATOR_PROGRAM, EDITOR_PROGRAM, DATA_PROGRAM, SPEAK_PROGRAM}) {
            const QString path = QString::fromLocal8Bit(program);
            const QString name = nameOf(path);
            const QString ja = QStringLiteral("ja_JP.UTF-8"), en = QStringLiteral("en_US.UTF-8");
            const auto row = [&](const QString& lang, const char* argument,
                                 const QString& expected) {
                QTest::addRow("%s %s %s", qPrintable(name), argument, qPrintable(lang))
                    << path << lang << QString::fromLatin1(argument) << expected;
            };
            row(ja, "--help", QStringLiteral("使い方:"));
            row(en, "-h", QStringLiteral("Usage:"));
            row(QStringLiteral("C"), "--help", QStringLiteral("Usage:"));
            // The version macro is joined to its neighbours by the compiler, so it must be a
            // string literal. The Japanese line has full-width brackets around the name, the
            // English one plain brackets.
            row(ja, "--version",
                QStringLiteral("ミナトボード（%1）バージョン " MINATO_VERSION "\n").arg(name));
            row(en, "-v",
                QStringLiteral("ミナトボード (%1) version " MINATO_VERSION "\n").arg(name));
        }
    }

    void everyProgramAnswersWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, lang);
        QFETCH(QString, argument);
        QFETCH(QString, expected);
        const Run run = runWithoutDisplay(program, {argument}, lang);
        QVERIFY(run.isFinished);
        QVERIFY2(!run.isCrashed && run.exitCode == 0, qPrintable(run.err));
        QVERIFY2(run.out.startsWith(expected), qPrintable(run.out));
        // For help, expected holds only the first word, so two more details are looked for in the
        // text. The version answer is short enough to be compared whole, line break included.
        if (argument.startsWith(u"-h") || argument == u"--help") {
            QVERIFY2(run.out.contains(nameOf(program)), qPrintable(run.out));
            QVERIFY2(run.out.contains(QStringLiteral("--version")), qPrintable(run.out));
        } else {
            QCOMPARE(run.out, expected);
        }
        // Even a warning on standard error fails the row, for instance one from Qt about the
        // display or the locale.
        QCOMPARE(run.err, QString());
    }

    // The other side of the test above: the window programs started for work
    // in the same surroundings cannot open their windows.
    void windowProgramsNeedTheDisplayOtherwise()
    {
        for (const char* program : {SIMULATOR_PROGRAM, EDITOR_PROGRAM}) {
            const Run run =
                runWithoutDisplay(QString::fromLocal8Bit(program), {}, QStringLiteral("C"));
            // Has to be checked first: a Run that never finished still has isCrashed set and would
            // satisfy the next line.
            QVERIFY(run.isFinished);
            // Qt aborts when it cannot load its platform plugin, which counts as a crash, but an
            // orderly exit with an error code is accepted too. If a window program succeeded here,
            // the surroundings would not be without a display and the test above would prove
            // nothing.
            QVERIFY2(run.isCrashed || run.exitCode != 0, program);
        }
    }
};

// Creates a QCoreApplication only, so this test itself needs no display.
QTEST_GUILESS_MAIN(HelpVersionTest)
#include "helpversion_test.moc"
