/*
 * Checks how selected digits become a route number, a start section, a fare file path and ticket
 * date texts. Most slots are table driven: QTest calls the matching _data function first, then
 * runs the slot once for each row, and QFETCH picks up the columns by name. The date checks pass
 * in a fixed day, so no result depends on the clock.
 */
#include <fare/routeset.h>
#include <fare/ticketdate.h>

#include <QTest>

class RouteSetTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void joinsSelectedItems();
    void sectionNo_data();
    void sectionNo();
    void fileNumber_data();
    void fileNumber();
    void fareFilePath_data();
    void fareFilePath();
    void ticketDates();
};

void RouteSetTest::joinsSelectedItems()
{
    // Only List2(3) on "1" and List2(4) on "2" selected.
    QCOMPARE(routeset::joinSelected(
                 {QString(), QString(), QString(), QStringLiteral("1"), QStringLiteral("2")}),
             QStringLiteral("12"));
    // Zeros are kept while joining, as digits like the others. They are dropped later:
    // fileNumber() turns 00012 into 12.
    QCOMPARE(routeset::joinSelected({QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                                     QStringLiteral("1"), QStringLiteral("2")}),
             QStringLiteral("00012"));
    QCOMPARE(routeset::joinSelected({QString(), QString(), QString()}), QString());
}

void RouteSetTest::sectionNo_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("sectionNo");
    // Text without a usable number is not an error: empty, zero, negative and unreadable input all
    // end at section 1, the lower bound.
    QTest::newRow("empty") << QString() << 1;
    QTest::newRow("0") << QStringLiteral("0") << 1;
    QTest::newRow("000") << QStringLiteral("000") << 1;
    QTest::newRow("1") << QStringLiteral("1") << 1;
    QTest::newRow("005") << QStringLiteral("005") << 5;
    QTest::newRow("300") << QStringLiteral("300") << 300;
    // The upper bound is 300, so 301 and 999 both come back as 300.
    QTest::newRow("301") << QStringLiteral("301") << 300;
    QTest::newRow("999") << QStringLiteral("999") << 300;
    // Twenty nines exceed even a 64-bit integer, so the limit has to apply before the value is
    // narrowed to qint16.
    QTest::newRow("many digits") << QStringLiteral("99999999999999999999") << 300;
    QTest::newRow("spaces") << QStringLiteral(" 12 ") << 12;
    // Fractions go to the nearest whole number and a tie goes to the even one: 2.6 gives 3, but
    // 2.5 gives 2.
    QTest::newRow("fraction up") << QStringLiteral("2.6") << 3;
    QTest::newRow("half to even") << QStringLiteral("2.5") << 2;
    QTest::newRow("digits then garbage") << QStringLiteral("7x") << 7;
    QTest::newRow("garbage") << QStringLiteral("abc") << 1;
    QTest::newRow("negative") << QStringLiteral("-5") << 1;
}

void RouteSetTest::sectionNo()
{
    QFETCH(QString, text);
    QFETCH(int, sectionNo);
    // QCOMPARE needs both sides to have the same type, hence the cast; the expected values are at
    // most 300 and fit.
    QCOMPARE(routeset::sectionNoFromText(text), qint16(sectionNo));
}

void RouteSetTest::fileNumber_data()
{
    QTest::addColumn<QString>("routeNo");
    QTest::addColumn<QString>("n");
    QTest::addColumn<int>("number");
    QTest::newRow("00012") << QStringLiteral("00012") << QStringLiteral("12") << 12;
    QTest::newRow("12") << QStringLiteral("12") << QStringLiteral("12") << 12;
    QTest::newRow("empty") << QString() << QStringLiteral("0") << 0;
    QTest::newRow("00000") << QStringLiteral("00000") << QStringLiteral("0") << 0;
    // Only leading zeros are dropped; those inside or at the end belong to the number.
    QTest::newRow("10200") << QStringLiteral("10200") << QStringLiteral("10200") << 10200;
    QTest::newRow("garbage") << QStringLiteral("x1") << QStringLiteral("0") << 0;
    // The two results part here: the text keeps all eleven digits, while the int stops at its
    // maximum.
    QTest::newRow("huge") << QStringLiteral("0099999999999") << QStringLiteral("99999999999")
                          << 2147483647;
}

void RouteSetTest::fileNumber()
{
    QFETCH(QString, routeNo);
    QFETCH(QString, n);
    QFETCH(int, number);
    QCOMPARE(routeset::fileNumber(routeNo), n);
    QCOMPARE(routeset::routeNumber(routeNo), number);
}

void RouteSetTest::fareFilePath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("routeNo");
    QTest::addColumn<QString>("path");
    // An empty folder adds no separator, as "/12.hy3" would point at the root.
    QTest::newRow("empty folder") << QString() << QStringLiteral("00012")
                                  << QStringLiteral("12.hy3");
    QTest::newRow("folder") << QStringLiteral("data/fare") << QStringLiteral("1")
                            << QStringLiteral("data/fare/1.hy3");
    // A separator already there is not doubled, and an empty route number leads to file 0.
    QTest::newRow("folder with separator")
        << QStringLiteral("/srv/fare/") << QString() << QStringLiteral("/srv/fare/0.hy3");
}

void RouteSetTest::fareFilePath()
{
    QFETCH(QString, folder);
    QFETCH(QString, routeNo);
    QFETCH(QString, path);
    QCOMPARE(routeset::fareFilePath(folder, routeNo), path);
}

void RouteSetTest::ticketDates()
{
    const QDate today(2009, 1, 24);
    QCOMPARE(ticketdate::dateText(today), QStringLiteral("01-24-2009"));
    QCOMPARE(ticketdate::timeText(QTime(7, 5, 9)), QStringLiteral("07:05:09"));
    QCOMPARE(ticketdate::timeText(QTime(19, 0, 0)), QStringLiteral("19:00:00"));

    // This text uses another date format than dateText(), so any reformatting of it would show.
    const QString fixed = QStringLiteral("2008/12/31");
    using ticketdate::Source;
    QCOMPARE(ticketdate::atRouteSet(Source::PrintDate, fixed, today), QStringLiteral("01-24-2009"));
    QCOMPARE(ticketdate::atRouteSet(Source::RouteSetDate, fixed, today),
             QStringLiteral("01-24-2009"));
    QCOMPARE(ticketdate::atRouteSet(Source::Fixed, fixed, today), fixed);

    // Four days before today, so each result below shows which date was picked. PrintDate follows
    // the current day, while RouteSetDate keeps this one.
    const QString atSet = QStringLiteral("01-20-2009");
    QCOMPARE(ticketdate::forDisplay(Source::PrintDate, atSet, fixed, today),
             QStringLiteral("01-24-2009"));
    QCOMPARE(ticketdate::forDisplay(Source::RouteSetDate, atSet, fixed, today), atSet);
    QCOMPARE(ticketdate::forDisplay(Source::Fixed, atSet, fixed, today), fixed);
}

QTEST_GUILESS_MAIN(RouteSetTest)
#include "routeset_test.moc"
