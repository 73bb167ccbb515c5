/*
 * Checks the text versionBoxText() makes from a model name and a date: CRLF-ended lines, the last
 * closing with the years.
 */
#include <control/versiontext.h>

#include <QTest>

class VersionTextTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linesOfTheVersionBox()
    {
        const QString text = versionBoxText(QStringLiteral("A1"), QDate(2031, 6, 1));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        // The closing CRLF goes first; split() would otherwise give a sixth, empty line.
        const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines[0], QStringLiteral("機種：A1"));
        QCOMPARE(lines[1], QStringLiteral("バージョン：4.0.0  ServiceRelease 1"));
        QCOMPARE(lines[2], QString());
        QVERIFY(!lines[3].isEmpty());
        QVERIFY(lines[4].endsWith(QStringLiteral("2026-2031")));
    }

    void aClockBeforeTheFirstReleaseShowsItsYear()
    {
        // A year before 2026 stands alone instead of making a backward span.
        const QString text = versionBoxText(QStringLiteral("A1"), QDate(2025, 1, 1));
        QVERIFY(text.endsWith(QStringLiteral(" 2025\r\n")));
    }
};

QTEST_GUILESS_MAIN(VersionTextTest)
#include "versiontext_test.moc"
