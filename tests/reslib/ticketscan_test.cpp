#include "ticketpluginfixture.h"

#include <support/barcodescan.h>

#include <reslib/ticketbarcode.h>
#include <reslib/ticketpainter.h>
#include <reslib/ticketpluginfile.h>

#include <QImage>
#include <QTest>

#include <algorithm>

namespace {

using barcodescan::i25;
using barcodescan::readings;

QImage ticket(const TicketPlugin& plugin, qint32 route, qint16 seiriNum)
{
    QImage image(plugin.info.PrevWidth, plugin.info.PrevHeight, QImage::Format_RGB32);
    TicketFields fields;
    fields.stopName = QStringLiteral("みなと市役所前");
    fields.date = QStringLiteral("2026-12-20");
    fields.time = QStringLiteral("08:15:30");
    fields.route = route;
    fields.seiriNum = seiriNum;
    fields.corpIndex = 0;
    if (!ticketpainter::draw(plugin, &image, fields))
        qFatal("the ticket was not drawn");
    return image;
}

TicketPlugin samplePlugin()
{
    const TicketPluginFile::ReadResult r =
        TicketPluginFile::readFile(QStringLiteral(MINATO_SAMPLE_PLUGIN));
    if (!r.ok())
        qFatal("the sample plug-in does not load: %s", qPrintable(r.error));
    return *r.plugin;
}

// The blank columns of `image` on each side of the ink in `share`, counted
// inwards from the share's edges, and the narrowest run of ink.
struct Margins {
    int left = 0;
    int right = 0;
    int narrowest = 0;
};

Margins marginsIn(const QImage& image, const QRect& share)
{
    const int y = share.center().y();
    const auto inked = [&](int x) { return image.pixel(x, y) != qRgb(255, 255, 255); };
    Margins m;
    int first = share.left();
    while (first <= share.right() && !inked(first))
        ++first;
    int last = share.right();
    while (last >= first && !inked(last))
        --last;
    m.left = first - share.left();
    m.right = share.right() - last;
    m.narrowest = share.width();
    int run = 0;
    for (int x = first; x <= last + 1; ++x) {
        if (x <= last && inked(x)) {
            ++run;
        } else if (run > 0) {
            m.narrowest = std::min(m.narrowest, run);
            run = 0;
        }
    }
    return m;
}

} // namespace

class TicketScanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The sample's notes: on the left the route in three digits and the
    // return-trip flag, on the right the ticket number in two digits; nothing
    // outside routes 1 to 999 and tickets 1 to 99.
    void sampleTicketsReadAsTheNotesSay_data()
    {
        QTest::addColumn<int>("route");
        QTest::addColumn<int>("seiriNum");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("route 58, ticket 4") << 58 << 4 << i25({"0580", "04"});
        QTest::newRow("first route and ticket") << 1 << 1 << i25({"0010", "01"});
        QTest::newRow("longest route, highest ticket") << 999 << 99 << i25({"9990", "99"});
        QTest::newRow("route 123, ticket 10") << 123 << 10 << i25({"1230", "10"});
        QTest::newRow("route 7, highest ticket") << 7 << 99 << i25({"0070", "99"});
        QTest::newRow("longest route, ticket 36") << 999 << 36 << i25({"9990", "36"});
        QTest::newRow("route past the highest") << 1000 << 5 << QStringList();
        QTest::newRow("ticket past the highest") << 58 << 100 << QStringList();
        QTest::newRow("ticket 0") << 58 << 0 << QStringList();
    }

    void sampleTicketsReadAsTheNotesSay()
    {
        QFETCH(int, route);
        QFETCH(int, seiriNum);
        QFETCH(QStringList, expected);
        const TicketPlugin plugin = samplePlugin();
        QCOMPARE(readings(ticket(plugin, route, qint16(seiriNum))), expected);
    }

    void sampleGivesEachCodeItsQuietZones()
    {
        const TicketPlugin plugin = samplePlugin();
        const QImage image = ticket(plugin, 999, 99);
        const QRect box = *plugin.layout.barcode;
        const int share = (box.width() - TicketLayout::barcodeGap) / 2;
        for (const QRect& s : {QRect(box.left(), box.top(), share, box.height()),
                               QRect(box.left() + share + TicketLayout::barcodeGap, box.top(),
                                     share, box.height())}) {
            const Margins m = marginsIn(image, s);
            QVERIFY(m.narrowest >= 1);
            QVERIFY2(m.left >= ticketbarcode::quietModules * m.narrowest &&
                         m.right >= ticketbarcode::quietModules * m.narrowest,
                     qPrintable(
                         QStringLiteral("%1 | %2 | %3").arg(m.left).arg(m.narrowest).arg(m.right)));
        }
    }

    // A box just wide enough takes both codes at one pixel a module with ten
    // blank pixels either side, and they still read.
    void narrowestBoxStillReads()
    {
        // 9990 is 45 modules: with the quiet zones each share needs 65 pixels.
        const TicketPluginFile::ReadResult r = TicketPluginFile::read(
            TicketPluginFixture::full()
                .replace(QStringLiteral("barcode"), QStringLiteral("barcode=4,84,138,14"))
                .bytes());
        QVERIFY2(r.ok(), qPrintable(r.error));
        const QImage image = ticket(*r.plugin, 999, 99);
        QCOMPARE(readings(image), i25({"9990", "99"}));
        const Margins route = marginsIn(image, QRect(4, 84, 65, 14));
        QCOMPARE(route.narrowest, 1);
        QCOMPARE(route.left, 10);
        QCOMPARE(route.right, 10);
    }

    void readerRefusesABoxWithoutRoomForQuietZones()
    {
        const TicketPluginFixture f = TicketPluginFixture::full().replace(
            QStringLiteral("barcode"), QStringLiteral("barcode=4,84,137,14"));
        const TicketPluginFile::ReadResult r = TicketPluginFile::read(f.bytes());
        QVERIFY(!r.ok());
        QCOMPARE(r.line, f.lineOf(QStringLiteral("barcode")));
        QVERIFY2(r.error.contains(QLatin1String("barcode")) &&
                     r.error.contains(QLatin1String("65")),
                 qPrintable(r.error));
    }

    // A layout handed over without the reader's check: the route code that
    // cannot have its quiet zones is left out, the shorter ticket code kept.
    void painterLeavesOutACodeWithoutRoom()
    {
        TicketPlugin plugin = *TicketPluginFile::read(TicketPluginFixture::full().bytes()).plugin;
        // Shares of 50 pixels: the ticket code (27 modules) fits, 9990 not.
        plugin.layout.barcode = QRect(4, 84, 108, 14);
        const QImage image = ticket(plugin, 999, 99);
        QCOMPARE(readings(image), i25({"99"}));
        QCOMPARE(marginsIn(image, QRect(4, 84, 50, 14)).left, 50);
    }
};

QTEST_MAIN(TicketScanTest)
#include "ticketscan_test.moc"
