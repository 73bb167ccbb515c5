/*
 * Checks how caselessfile::resolve finds a file whose name differs from the requested one in case.
 * Each row lists files and folders, which resolve() creates in a temporary folder before it asks
 * for the path. The rows fix the order of choice: an entry with the exact name, then a preferred
 * spelling, then the first by name, and otherwise the path unchanged. Several rows need a file
 * system that keeps names differing in case apart.
 */
#include <reslib/caselessfile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class CaselessFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void resolve_data();
    void resolve();
    void bareNameLooksInCurrentFolder();
};

void CaselessFileTest::resolve_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("requested");
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("found"); // empty: the requested path unchanged

    const QStringList none;
    const QStringList tp{QStringLiteral("1Tp.csv")};
    // The exact name wins although the preferred spelling is there too.
    QTest::newRow("exact") << QStringList{QStringLiteral("1tp.csv"), QStringLiteral("1Tp.csv")}
                           << none << QStringLiteral("1tp.csv") << tp << QString();
    QTest::newRow("other case") << QStringList{QStringLiteral("1TP.CSV")} << none
                                << QStringLiteral("1tp.csv") << tp << QStringLiteral("1TP.CSV");
    QTest::newRow("preferred among several")
        << QStringList{QStringLiteral("1TP.csv"), QStringLiteral("1Tp.csv"),
                       QStringLiteral("1tP.csv")}
        << none << QStringLiteral("1tp.csv") << tp << QStringLiteral("1Tp.csv");
    // The preferred 1Tp.csv is absent, since the file here ends in .CSV. Capitals sort before
    // small letters, so 1TP.CSV comes first although 1tP.csv is created first.
    QTest::newRow("first by name among several")
        << QStringList{QStringLiteral("1tP.csv"), QStringLiteral("1TP.CSV"),
                       QStringLiteral("1Tp.CSV")}
        << none << QStringLiteral("1tp.csv") << tp << QStringLiteral("1TP.CSV");
    QTest::newRow("hy3 extension") << QStringList{QStringLiteral("12.HY3")} << none
                                   << QStringLiteral("12.hy3") << none << QStringLiteral("12.HY3");
    // The whole name has to match: 112.hy3 merely ends in the requested 12.hy3.
    QTest::newRow("other number") << QStringList{QStringLiteral("11.HY3"),
                                                 QStringLiteral("112.hy3")}
                                  << none << QStringLiteral("12.hy3") << none << QString();
    // An entry with the exact name ends the search even when it is a folder, so the preferred file
    // is not taken.
    QTest::newRow("folder of that name is the named entry")
        << QStringList{QStringLiteral("1Tp.csv")} << QStringList{QStringLiteral("1tp.csv")}
        << QStringLiteral("1tp.csv") << tp << QString();
    QTest::newRow("folder in other case is no file")
        << none << QStringList{QStringLiteral("1TP.csv")} << QStringLiteral("1tp.csv") << tp
        << QString();
    // Used as a pattern, 1* would find 1ab.
    QTest::newRow("wildcards match themselves only")
        << QStringList{QStringLiteral("1ab")} << none << QStringLiteral("1*") << none << QString();
}

void CaselessFileTest::resolve()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, requested);
    QFETCH(QStringList, preferred);
    QFETCH(QString, found);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QString& name : files) {
        // Opening for writing creates the empty file, and the destructor closes it at the end of
        // each pass.
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const QString& name : folders)
        QVERIFY(QDir(dir.path()).mkdir(name));

    const QString path = dir.path() + u'/' + requested;
    const QString expected = found.isEmpty() ? path : dir.path() + u'/' + found;
    QCOMPARE(caselessfile::resolve(path, preferred), expected);
}

void CaselessFileTest::bareNameLooksInCurrentFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("7.HY3")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const QString found = caselessfile::resolve(QStringLiteral("7.hy3"));
    // The old folder is restored before the result is compared, because a failing QCOMPARE returns
    // at once and would leave the process inside a folder that is about to be deleted.
    QVERIFY(QDir::setCurrent(before));
    // A bare name comes back bare, without the folder it was found in.
    QCOMPARE(found, QStringLiteral("7.HY3"));
}

QTEST_GUILESS_MAIN(CaselessFileTest)
#include "caselessfile_test.moc"
