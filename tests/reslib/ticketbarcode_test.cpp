/*
 * Checks the way from a plug-in's settings to bar code widths: codes turns a route and a stop into
 * digit strings, itfWidths turns digits into alternating bar and space widths, and moduleWidth
 * finds how many pixels one module may take in the given room. Input that cannot be encoded gives
 * an empty list, and room that is too small gives 0.
 */
#include <reslib/ticketbarcode.h>

#include <QTest>

Q_DECLARE_METATYPE(PlgInfo)

namespace {

PlgInfo barcodes(qint32 count, qint32 scheme, qint32 maxRoute, qint32 low, qint32 high)
{
    PlgInfo info;
    info.CanBarcode = 1;
    info.BarcodeCount = count;
    info.BarcodeScheme = scheme;
    info.MaxRoute = maxRoute;
    info.StopRangeLow = low;
    info.StopRangeHigh = high;
    return info;
}

} // namespace

class TicketBarcodeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void codes_data()
    {
        QTest::addColumn<PlgInfo>("info");
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("stop");
        QTest::addColumn<QStringList>("expected");
        // Two separate codes, with a flag digit from scheme 2, routes up to 999 and stops 1 to 99.
        const PlgInfo twoFlagged = barcodes(2, 2, 999, 1, 99);
        // Route 12 is padded to the three digits of 999 and gets the flag 0, giving 0120; stop 7
        // is padded to the two digits of 99.
        QTest::newRow("route with flag, stop")
            << twoFlagged << 12 << 7 << QStringList{QStringLiteral("0120"), QStringLiteral("07")};
        QTest::newRow("highest route and stop")
            << twoFlagged << 999 << 99 << QStringList{QStringLiteral("9990"), QStringLiteral("99")};
        QTest::newRow("serial route") << barcodes(2, 1, 999, 1, 99) << 12 << 7
                                      << QStringList{QStringLiteral("012"), QStringLiteral("07")};
        // Widths follow the highest values: 50 gives two digits for the route and 250 three for
        // the stop, so 5 and 0 join as 05 and 000. Stop 0 is valid because the range starts at 0.
        QTest::newRow("one code for both")
            << barcodes(1, 1, 50, 0, 250) << 5 << 0 << QStringList{QStringLiteral("05000")};
        QTest::newRow("one code, flagged") << barcodes(1, 2, 99999, 1, 9) << 321 << 4
                                           << QStringList{QStringLiteral("00321"
                                                                         "0"
                                                                         "4")};
        QTest::newRow("route 0") << twoFlagged << 0 << 7 << QStringList();
        QTest::newRow("route over the highest") << twoFlagged << 1000 << 7 << QStringList();
        QTest::newRow("negative route") << twoFlagged << -12 << 7 << QStringList();
        QTest::newRow("stop below the range") << twoFlagged << 12 << 0 << QStringList();
        QTest::newRow("stop above the range") << twoFlagged << 12 << 100 << QStringList();
        // The range starts at 0 here, so -1 is the first value below it.
        QTest::newRow("negative stop") << barcodes(2, 2, 999, 0, 99) << 12 << -1 << QStringList();
        PlgInfo none = twoFlagged;
        none.CanBarcode = 0;
        QTest::newRow("no bar codes") << none << 12 << 7 << QStringList();
        QTest::newRow("three bar codes") << barcodes(3, 2, 999, 1, 99) << 12 << 7 << QStringList();
    }

    void codes()
    {
        QFETCH(PlgInfo, info);
        QFETCH(int, route);
        QFETCH(int, stop);
        QFETCH(QStringList, expected);
        QCOMPARE(ticketbarcode::codes(info, route, qint16(stop)), expected);
    }

    void itfWidths_data()
    {
        // 1 is a narrow element and 3 a wide one; the first is a bar, the next a space, and so on.
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QList<int>>("widths");
        // Start, then 1 in the bars (WNNNW) interleaved with 2 in the spaces
        // (NWNNW), then the stop.
        QTest::newRow("12") << QStringLiteral("12")
                            << QList<int>{1, 1, 1, 1, 3, 1, 1, 3, 1, 1, 1, 1, 3, 3, 3, 1, 1};
        // 0 (NNWWN) in the bars, 7 (NNNWW) in the spaces.
        QTest::newRow("07") << QStringLiteral("07")
                            << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 3, 3, 1, 3, 3, 1, 1};
        QTest::newRow("odd count gets a leading 0")
            << QStringLiteral("7") << QList<int>{1, 1, 1, 1, 1, 1, 1, 1, 3, 1, 3, 3, 1, 3, 3, 1, 1};
        QTest::newRow("empty") << QString() << QList<int>();
        QTest::newRow("letter") << QStringLiteral("1A") << QList<int>();
        // QChar counts this character as a digit, but only ASCII digits may be encoded.
        QTest::newRow("full-width digit") << QStringLiteral("1２") << QList<int>();
    }

    void itfWidths()
    {
        QFETCH(QString, digits);
        QFETCH(QList<int>, widths);
        QCOMPARE(ticketbarcode::itfWidths(digits), widths);
    }

    void moduleWidth_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<int>("modules");
        QTest::addColumn<int>("width");
        // 45 modules and ten on each side: 65 a pixel.
        QTest::newRow("exactly one pixel") << 65 << 45 << 1;
        QTest::newRow("a pixel short") << 64 << 45 << 0;
        QTest::newRow("just under two") << 129 << 45 << 1;
        QTest::newRow("exactly two") << 130 << 45 << 2;
        QTest::newRow("wide room") << 470 << 27 << 10;
        // With no modules the ten on each side would still fit 5 times into 100 (100 / 20), so
        // this case needs a check of its own.
        QTest::newRow("no symbol") << 100 << 0 << 0;
        QTest::newRow("no room") << 0 << 27 << 0;
        QTest::newRow("negative room") << -50 << 27 << 0;
    }

    void moduleWidth()
    {
        QFETCH(int, room);
        QFETCH(int, modules);
        QFETCH(int, width);
        QCOMPARE(ticketbarcode::moduleWidth(room, modules), width);
    }

    void everyDigitHasTwoWideElements()
    {
        for (int d = 0; d <= 9; ++d) {
            // The same digit twice puts its pattern once in the bars and once in the spaces.
            const QString pair = QString::number(d) + QString::number(d);
            const QList<int> widths = ticketbarcode::itfWidths(pair);
            // Start (4), ten interleaved elements, stop (3); 2 + 2 of the ten are wide.
            QCOMPARE(widths.size(), 17);
            // 18 is four wide elements of 3 plus six narrow ones of 1; the stop is 3 + 1 + 1 = 5.
            QCOMPARE(ticketbarcode::moduleCount(widths), 4 + 18 + 5);
            QCOMPARE(widths.mid(4, 10).count(3), 4);
        }
        QCOMPARE(ticketbarcode::moduleCount(ticketbarcode::itfWidths(QStringLiteral("9990"))),
                 4 + 2 * 18 + 5);
    }
};

QTEST_GUILESS_MAIN(TicketBarcodeTest)
#include "ticketbarcode_test.moc"
