/*
 * Checks where the program's settings go: beside the program or in the user's configuration
 * folder. A model name is taken from argv[0], the program's folder is judged installed or not, and
 * settingsFolder combines both with what the folder allows and holds. The table tests hand in
 * predicates that answer from the row, so they need no real folders; later tests pass the real
 * checks over temporary ones. The last test works in a child process with a user namespace of its
 * own, because root would otherwise write into a closed folder.
 */
#include <support/childprocess.h>

#include <reslib/programplace.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sched.h>

namespace {

const QString programFolder = QStringLiteral("/opt/minato");
const QString userFolder = QStringLiteral("/home/driver/.config/A1");

} // namespace

class ProgramPlaceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rule the rows pin down: keep what follows the last slash and drop one final .exe,
    // whatever its case, so mb.exe.exe gives mb.exe. Other dots belong to the name; cutting
    // MB-4.0.1 at its last dot would give MB-4.0 and lead to another model's settings file.
    void modelName_data()
    {
        QTest::addColumn<QString>("argv0");
        QTest::addColumn<QString>("model");
        QTest::newRow("installed")
            << QStringLiteral("/usr/bin/minatoboard") << QStringLiteral("minatoboard");
        QTest::newRow("found on the path") << QStringLiteral("A1") << QStringLiteral("A1");
        QTest::newRow("link named A1, as typed")
            << QStringLiteral("./bin/A1") << QStringLiteral("A1");
        QTest::newRow("dots are part of the name")
            << QStringLiteral("/opt/mb/MB-4.0.1") << QStringLiteral("MB-4.0.1");
        QTest::newRow("one dot") << QStringLiteral("minato.board")
                                 << QStringLiteral("minato.board");
        QTest::newRow("final .exe dropped")
            << QStringLiteral("C:/bus/MB.exe") << QStringLiteral("MB");
        QTest::newRow(".EXE in capitals") << QStringLiteral("MB.EXE") << QStringLiteral("MB");
        QTest::newRow("only the final .exe")
            << QStringLiteral("mb.exe.exe") << QStringLiteral("mb.exe");
        QTest::newRow(".exe not at the end")
            << QStringLiteral("mb.exe.bak") << QStringLiteral("mb.exe.bak");
        QTest::newRow("dotted folder") << QStringLiteral("/tmp/v4.0/bus") << QStringLiteral("bus");
        QTest::newRow("empty") << QString() << QString();
    }

    void modelName()
    {
        QFETCH(QString, argv0);
        QFETCH(QString, model);
        QCOMPARE(programplace::modelNameFrom(argv0), model);
    }

    // The rows follow this order: an installed copy uses the user's folder, even if the program's
    // folder is writable and holds the file; otherwise a writable folder keeps the settings;
    // otherwise they stay there only if the folder holds baseName + .in4.
    void settingsFolder_data()
    {
        QTest::addColumn<QString>("baseName");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        QTest::newRow("writable folder")
            << QStringLiteral("A1") << true << none << false << programFolder;
        // An installed copy, root's above all, never writes among the programs.
        QTest::newRow("installed, writable")
            << QStringLiteral("A1") << true << none << true << userFolder;
        QTest::newRow("installed, writable, holding the file")
            << QStringLiteral("A1") << true << QStringList{QStringLiteral("A1.in4")} << true
            << userFolder;
        QTest::newRow("writable folder holding the file")
            << QStringLiteral("A1") << true << QStringList{QStringLiteral("A1.in4")} << false
            << programFolder;
        QTest::newRow("read-only folder")
            << QStringLiteral("A1") << false << none << false << userFolder;
        QTest::newRow("read-only folder holding the file")
            << QStringLiteral("A1") << false << QStringList{QStringLiteral("A1.in4")} << false
            << programFolder;
        // A link named A1 to the installed program: the target's file is not A1's.
        QTest::newRow("link's name, target's file only")
            << QStringLiteral("A1") << false << QStringList{QStringLiteral("minatoboard.in4")}
            << false << userFolder;
        // The suffix is appended to the full name: MB-4.0.1 looks for MB-4.0.1.in4. Replacing what
        // follows the last dot would look for MB-4.0.in4, the case of the next row.
        QTest::newRow("dotted name holding its file")
            << QStringLiteral("MB-4.0.1") << false << QStringList{QStringLiteral("MB-4.0.1.in4")}
            << false << programFolder;
        QTest::newRow("dotted name, only a shortened name's file")
            << QStringLiteral("MB-4.0.1") << false << QStringList{QStringLiteral("MB-4.0.in4")}
            << false << userFolder;
        QTest::newRow("only the second settings file")
            << QStringLiteral("A1") << false << QStringList{QStringLiteral("A1.ini")} << false
            << userFolder;
    }

    void settingsFolder()
    {
        QFETCH(QString, baseName);
        QFETCH(bool, writable);
        QFETCH(QStringList, files);
        QFETCH(bool, installed);
        QFETCH(QString, expected);
        QStringList asked;
        const auto canWrite = [&](const QString& folder) {
            asked << folder;
            return writable;
        };
        // Answers from the row: /opt/minato/A1.in4 loses its first 11 + 1 characters and A1.in4 is
        // sought in files. Paths elsewhere do not exist.
        const auto exists = [&](const QString& path) {
            asked << path;
            return path.startsWith(programFolder + u'/') &&
                   files.contains(path.mid(programFolder.size() + 1));
        };
        QCOMPARE(programplace::settingsFolder(programFolder, baseName, userFolder, installed,
                                              canWrite, exists),
                 expected);
        // Only the program's folder is looked at.
        for (const QString& path : asked)
            QVERIFY2(path.startsWith(programFolder), qPrintable(path));
    }

    // There are two ways to count as installed: the folder is this build's bin or lies below it,
    // data or not; or it is, or lies below, a bin whose prefix has the data folder. Thus
    // /opt/bus/bin leads to /opt/bus/share/minatoboard, which exists, while /home/d/bin finds
    // nothing. Names are matched as whole parts, so /usr/binx and /usr/local/bin2 fail.
    void installedProgramFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("installed");
        // Installed data under /usr and /opt/bus; this build's own bin is
        // /usr/local/bin.
        QTest::newRow("the package's bin") << QStringLiteral("/usr/bin") << true;
        QTest::newRow("written with a trailing slash") << QStringLiteral("/usr/bin/") << true;
        QTest::newRow("below the package's bin") << QStringLiteral("/usr/bin/minato") << true;
        QTest::newRow("this build's bin, no data") << QStringLiteral("/usr/local/bin") << true;
        QTest::newRow("below this build's bin") << QStringLiteral("/usr/local/bin/x") << true;
        QTest::newRow("another prefix with the data") << QStringLiteral("/opt/bus/bin") << true;
        QTest::newRow("a bin without the data beside") << QStringLiteral("/home/d/bin") << false;
        QTest::newRow("the prefix itself") << QStringLiteral("/usr") << false;
        QTest::newRow("a folder of its own") << QStringLiteral("/opt/minato") << false;
        QTest::newRow("named like bin, longer") << QStringLiteral("/usr/binx") << false;
        QTest::newRow("this build's bin, longer") << QStringLiteral("/usr/local/bin2") << false;
        QTest::newRow("the root's bin, no data") << QStringLiteral("/bin") << false;
    }
    void installedProgramFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, installed);
        const programplace::InstallLayout layout{QStringLiteral("/usr/local/bin"),
                                                 QStringLiteral("bin"),
                                                 QStringLiteral("share/minatoboard")};
        // The lookup compares exact strings, so /usr/bin/ must also lead to
        // /usr/share/minatoboard, without a doubled slash.
        const QStringList data{QStringLiteral("/usr/share/minatoboard"),
                               QStringLiteral("/opt/bus/share/minatoboard")};
        QCOMPARE(programplace::isInstalledProgramFolder(
                     folder, layout, [&](const QString& path) { return data.contains(path); }),
                 installed);
    }

    // A copy installed into a prefix of its own, as a package is staged:
    // root may write among its programs, but its settings go to the user.
    void anInstalledCopySendsTheSettingsToTheUser()
    {
        QTemporaryDir prefix;
        QVERIFY(prefix.isValid());
        const programplace::InstallLayout layout = programplace::installLayout();
        QCOMPARE(layout.binName, QStringLiteral("bin"));
        const QString bin = prefix.filePath(layout.binName);
        QVERIFY(QDir().mkpath(bin));
        const auto isFolder = [](const QString& path) { return QFileInfo(path).isDir(); };
        // The same folder is asked about before and after the data folder appears, so nothing else
        // can account for the change of answer.
        QVERIFY(!programplace::isInstalledProgramFolder(bin, layout, isFolder));
        QVERIFY(QDir().mkpath(prefix.filePath(layout.dataInPrefix)));
        QVERIFY(programplace::isInstalledProgramFolder(bin, layout, isFolder));
        QVERIFY(programplace::canCreateFileIn(bin));
        const auto exists = [](const QString& path) { return QFileInfo::exists(path); };
        QCOMPARE(programplace::settingsFolder(
                     bin, QStringLiteral("A1"), userFolder,
                     programplace::isInstalledProgramFolder(bin, layout, isFolder),
                     programplace::canCreateFileIn, exists),
                 userFolder);
        // This build's own bin counts by its path, so the check holds on a machine where nothing
        // has been installed.
        QVERIFY(programplace::isInstalledProgramFolder(layout.bin, layout, isFolder));
    }

    void userConfigFolderIsNamedAfterTheModel()
    {
        // Must come before the folder is asked for: it moves Qt's standard locations to test ones,
        // away from the real configuration, and stays on for the rest of the process.
        QStandardPaths::setTestModeEnabled(true);
        const QString folder = programplace::userConfigFolder(QStringLiteral("MB-4.0.1"));
        QVERIFY(folder.endsWith(QLatin1String("/MB-4.0.1")));
        QVERIFY(folder.startsWith(
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)));
    }

    // The trial must leave no file behind, hidden ones included. A missing folder and a path
    // naming a plain file both have to answer false.
    void aWritableFolderIsFoundByTryingAndLeftAsItWas()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(programplace::canCreateFileIn(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!programplace::canCreateFileIn(dir.filePath(QStringLiteral("gone"))));
        QFile file(dir.filePath(QStringLiteral("plain")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!programplace::canCreateFileIn(file.fileName()));
    }

    // Root writes anywhere; a process in a user namespace of its own, where
    // the folder's owner is unknown, is held to the folder's permission bits
    // like any user of an installed copy.
    void aFolderThatCannotBeWrittenSendsTheSettingsToTheUser()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString closed = dir.filePath(QStringLiteral("closed"));
        const QString holding = dir.filePath(QStringLiteral("holding"));
        QVERIFY(QDir().mkdir(closed) && QDir().mkdir(holding));
        QFile in4(QDir(holding).filePath(QStringLiteral("A1.in4")));
        QVERIFY(in4.open(QIODevice::WriteOnly));
        in4.close();
        // Read and execute stay set: without execute, which on a folder means search, the check
        // for A1.in4 inside could not see it.
        const QFileDevice::Permissions readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                  QFileDevice::ReadOther | QFileDevice::ExeOther;
        QVERIFY(QFile::setPermissions(closed, readOnly) &&
                QFile::setPermissions(holding, readOnly));

        // Passes false for installed, so the answer rests on the real write and existence checks.
        // It runs both in the child and here, and under root the two differ for the closed folder.
        const auto place = [&](const QString& folder) {
            return programplace::settingsFolder(
                folder, QStringLiteral("A1"), userFolder, false, programplace::canCreateFileIn,
                [](const QString& path) { return QFileInfo::exists(path); });
        };
        // 0 all as expected, 1 a wrong answer, 2 no user namespace here.
        const int result = runInChild([&]() {
            // unshare changes the calling process itself, so it is left to a child and this
            // process keeps its rights. The permission bits bind there because no user id is
            // mapped into the new namespace.
            if (::unshare(CLONE_NEWUSER) != 0)
                return 2;
            if (programplace::canCreateFileIn(closed) || place(closed) != userFolder)
                return 1;
            // The folder can't be written here either, yet A1.in4 inside keeps the settings with
            // the program.
            return place(holding) == holding ? 0 : 1;
        });
        // Write permission returns before the skip and the comparison, as both may leave the
        // function, and QTemporaryDir can't remove a file from a folder closed to its owner.
        QFile::setPermissions(closed, readOnly | QFileDevice::WriteOwner);
        QFile::setPermissions(holding, readOnly | QFileDevice::WriteOwner);
        if (result == 2)
            QSKIP("this system gives a process no user namespace of its own");
        QCOMPARE(result, 0);
        // Outside the namespace root may write there: the rule keeps the
        // settings beside the program.
        QCOMPARE(place(closed), closed);
    }
};

QTEST_GUILESS_MAIN(ProgramPlaceTest)
#include "programplace_test.moc"
