/*
 * Tests the reader of MINATO-4SP plug-in files on input made from TicketPluginFixture, a set of
 * lines that a row can edit before turning it into bytes. Good input is compared in its info,
 * notes, companies and layout; bad input must give an error and the line it stands on, or 0 when
 * no single line is to blame. The last tests go through readFile, with oversized files and odd
 * paths, and end with a sample plug-in.
 */
#include "ticketpluginfixture.h"

#include <reslib/cp932.h>
#include <reslib/ticketpluginfile.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// addColumn and QFETCH need the type known to Qt's meta-type system.
Q_DECLARE_METATYPE(PlgInfo)

namespace {

using Spoil = std::function<void(TicketPluginFixture&)>;

QString s(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// The list must hold fourteen values, taken by position in the order below; p[13] is read without
// a look at the length.
PlgInfo info(std::initializer_list<qint32> v)
{
    const auto* p = v.begin();
    PlgInfo i;
    i.PlgReserved = p[0];
    i.PrevWidth = p[1];
    i.PrevHeight = p[2];
    i.CanDate = p[3];
    i.CanTime = p[4];
    i.CanRoute = p[5];
    i.CanStopName = p[6];
    i.CanBarcode = p[7];
    i.BarcodeCount = p[8];
    i.MaxRoute = p[9];
    i.BarcodeScheme = p[10];
    i.StopRangeLow = p[11];
    i.StopRangeHigh = p[12];
    i.CorpSwitch = p[13];
    return i;
}

// Fields are compared singly so that a failure names the one that differs. A failing QCOMPARE
// returns from this helper only: the test is marked failed, but its caller runs on.
void compareInfo(const PlgInfo& a, const PlgInfo& b)
{
    QCOMPARE(a.PlgReserved, b.PlgReserved);
    QCOMPARE(a.PrevWidth, b.PrevWidth);
    QCOMPARE(a.PrevHeight, b.PrevHeight);
    QCOMPARE(a.CanDate, b.CanDate);
    QCOMPARE(a.CanTime, b.CanTime);
    QCOMPARE(a.CanRoute, b.CanRoute);
    QCOMPARE(a.CanStopName, b.CanStopName);
    QCOMPARE(a.CanBarcode, b.CanBarcode);
    QCOMPARE(a.BarcodeCount, b.BarcodeCount);
    QCOMPARE(a.MaxRoute, b.MaxRoute);
    QCOMPARE(a.BarcodeScheme, b.BarcodeScheme);
    QCOMPARE(a.StopRangeLow, b.StopRangeLow);
    QCOMPARE(a.StopRangeHigh, b.StopRangeHigh);
    QCOMPARE(a.CorpSwitch, b.CorpSwitch);
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TicketPluginFileTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fillsEveryField_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PlgInfo>("expected");
        QTest::newRow("full") << TicketPluginFixture::full().bytes()
                              << info({1, 200, 100, 1, 1, 1, 1, 1, 2, 999, 2, 1, 99, 1});
        QTest::newRow("minimal") << TicketPluginFixture::minimal().bytes()
                                 << info({1, 120, 60, 0, 0, 0, 0, 0, 0, 50, 0, 3, 40, 0});
        // The time box goes together with CanTime=0, since a box for an item that is not printed
        // is refused. The blanks round the key and the value must be dropped by the reader.
        QTest::newRow("one serial bar code, spaced keys")
            << TicketPluginFixture::full()
                   .replace(QStringLiteral("BarcodeCount"), QStringLiteral("  BarcodeCount = 1 "))
                   .replace(QStringLiteral("BarcodeScheme"), QStringLiteral("BarcodeScheme=1"))
                   .replace(QStringLiteral("CanTime"), QStringLiteral("CanTime=0"))
                   .remove(QStringLiteral("time"))
                   .bytes()
            << info({1, 200, 100, 1, 0, 1, 1, 1, 1, 999, 1, 1, 99, 1});
    }

    void fillsEveryField()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(PlgInfo, expected);
        const TicketPluginFile::ReadResult r = TicketPluginFile::read(bytes);
        QVERIFY2(r.ok(), qPrintable(r.error));
        QVERIFY(r.error.isEmpty());
        compareInfo(r.plugin->info, expected);
    }

    void readsNotesCompaniesAndLayout()
    {
        const TicketPluginFile::ReadResult r =
            TicketPluginFile::read(TicketPluginFixture::full().bytes());
        QVERIFY(r.ok());
        const TicketPlugin& p = *r.plugin;
        // Inside the notes a bracketed word does not start a section, and the blank line between
        // the paragraphs is kept.
        QCOMPARE(p.notes, QStringLiteral("一行目の注意\n[注意] も本文のうち\n\n三行目"));
        // The fixture writes the second name with blanks around it; the reader trims them.
        QCOMPARE(p.companies,
                 (QStringList{QStringLiteral("みなと交通"), QStringLiteral("みなと市営バス"),
                              QStringLiteral("岬観光バス")}));
        const TicketLayout& l = p.layout;
        QVERIFY(!l.frame);
        QCOMPARE(l.title.box, QRect(4, 18, 80, 24));
        QCOMPARE(l.title.text, QStringLiteral("整理券"));
        QVERIFY(l.title.bold);
        QCOMPARE(l.number.box, QRect(120, 18, 76, 50));
        QCOMPARE(l.number.pixelSize, 48);
        QCOMPARE(l.number.align, Qt::Alignment(Qt::AlignRight));
        QVERIFY(l.number.bold); // always, though the line asks for no bold
        QVERIFY(l.company && l.date && l.time && l.route && l.stop && l.barcode);
        QCOMPARE(l.route->text, QStringLiteral("{}系統"));
        QCOMPARE(l.time->text, QStringLiteral("{} 発行"));
        QCOMPARE(l.time->align, Qt::Alignment(Qt::AlignHCenter));
        QCOMPARE(l.date->text, QStringLiteral("{}"));
        QVERIFY(!l.date->bold);
        // At 192 wide each of the two codes gets (192 - 8) / 2 = 92 pixels, enough for the 65 that
        // 9990 needs with ten blank modules on each side.
        QCOMPARE(*l.barcode, QRect(4, 84, 192, 14));

        const TicketPluginFile::ReadResult m =
            TicketPluginFile::read(TicketPluginFixture::minimal().bytes());
        QVERIFY(m.ok());
        QVERIFY(m.plugin->notes.isEmpty());
        QVERIFY(m.plugin->companies.isEmpty());
        QCOMPARE(m.plugin->layout.title.text, QStringLiteral("整理券番号"));
        // Items switched off in info have no box at all, rather than an empty one.
        QVERIFY(!m.plugin->layout.company && !m.plugin->layout.date && !m.plugin->layout.time &&
                !m.plugin->layout.route && !m.plugin->layout.stop && !m.plugin->layout.barcode);
    }

    void acceptsOtherEncodingsAndLineEnds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const TicketPluginFixture full = TicketPluginFixture::full();
        QTest::newRow("CR LF") << full.text(QStringLiteral("\r\n")).toUtf8();
        QTest::newRow("UTF-8 BOM") << QByteArray("\xEF\xBB\xBF") + full.bytes();
        // The first line names the encoding, so it has to change together with the bytes. A copy
        // is edited because full serves the other rows.
        QTest::newRow("code page 932") << cp932::encodeLossy(
            TicketPluginFixture(full)
                .replace(QStringLiteral("MINATO-4SP 1 UTF-8"), QStringLiteral("MINATO-4SP 1 CP932"))
                .text());
        QTest::newRow("no final newline") << full.bytes().chopped(1);
    }

    void acceptsOtherEncodingsAndLineEnds()
    {
        QFETCH(QByteArray, bytes);
        const TicketPluginFile::ReadResult r = TicketPluginFile::read(bytes);
        QVERIFY2(r.ok(), qPrintable(r.error));
        // The unchanged fixture is the reference: an encoding or a line end may change how the
        // file is written, not what is read.
        const TicketPlugin reference =
            *TicketPluginFile::read(TicketPluginFixture::full().bytes()).plugin;
        compareInfo(r.plugin->info, reference.info);
        QCOMPARE(r.plugin->notes, reference.notes);
        QCOMPARE(r.plugin->companies, reference.companies);
        QCOMPARE(r.plugin->layout.stop->box, reference.layout.stop->box);
    }

    void refusesBadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The line the error names; 0 for the file as a whole.
        QTest::addColumn<int>("line");

        // Starts from a fresh full fixture, so a row's edits do not reach the next one.
        const auto spoiled = [](const Spoil& spoil) {
            TicketPluginFixture f = TicketPluginFixture::full();
            spoil(f);
            return f;
        };
        // lineOf is asked after the edit, so lineKey has to name the line as it then stands, which
        // is why rows that change the first line repeat its new text. An empty lineKey expects 0.
        const auto row = [&](const char* name, const Spoil& spoil, const QString& lineKey) {
            const TicketPluginFixture f = spoiled(spoil);
            QTest::newRow(name) << f.bytes() << (lineKey.isEmpty() ? 0 : f.lineOf(lineKey));
        };
        const auto set = [](const QString& key, const QString& line) -> Spoil {
            return [=](TicketPluginFixture& f) { f.replace(key, line); };
        };
        const auto drop = [](const QString& key) -> Spoil {
            return [=](TicketPluginFixture& f) { f.remove(key); };
        };
        const QString none;

        // An empty file fails on its first line, where the magic is missing, while a good magic
        // line with nothing after it fails as a whole: the absent sections have no line to name.
        QTest::newRow("empty") << QByteArray() << 1;
        QTest::newRow("only a magic line") << QByteArray("MINATO-4SP 1 UTF-8\n") << 0;
        // The length is given because the data begins with a NUL byte, where a count by strlen
        // would stop at 0.
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02\xFF", 4) << 1;
        row("other format version", set(s("MINATO-4SP 1 UTF-8"), s("MINATO-4SP 2 UTF-8")),
            s("MINATO-4SP 2 UTF-8"));
        row("unknown encoding", set(s("MINATO-4SP 1 UTF-8"), s("MINATO-4SP 1 EUC-JP")),
            s("MINATO-4SP 1 EUC-JP"));
        row("magic in lower case", set(s("MINATO-4SP 1 UTF-8"), s("minato-4sp 1 utf-8")),
            s("minato-4sp 1 utf-8"));
        QTest::newRow("BOM before a CP932 magic")
            << QByteArray("\xEF\xBB\xBF") +
                   cp932::encodeLossy(TicketPluginFixture::full()
                                          .replace(s("MINATO-4SP 1 UTF-8"), s("MINATO-4SP 1 CP932"))
                                          .text())
            << 1;
        QTest::newRow("invalid UTF-8")
            << TicketPluginFixture::full().bytes().replace("三行目", "\xFF\xFE") << 0;
        // The 3 keeps the NUL inside the array; without it the text would end after the a.
        QTest::newRow("NUL byte") << TicketPluginFixture::full().bytes().replace(
                                         "三行目", QByteArray("a\0b", 3))
                                  << 0;
        QTest::newRow("escape character")
            << TicketPluginFixture::full().bytes().replace("三行目", "\x1B[2J") << 0;
        {
            // The CR goes into the bytes, not into f, so lineOf still counts the untouched lines.
            // A lone CR is refused instead of ending a line, so the error stays on the line of
            // MaxRoute.
            const TicketPluginFixture f = TicketPluginFixture::full();
            QTest::newRow("CR inside a line")
                << f.bytes().replace("MaxRoute=999", "MaxRoute=9\r99") << f.lineOf(s("MaxRoute"));
        }
        row(
            "no [info]",
            [](TicketPluginFixture& f) {
                // The keys go along with the header, since left behind they would be reported as
                // lines outside any section, the error of the next row.
                for (const char* key :
                     {"[info]", "PrevWidth", "PrevHeight", "CanDate", "CanTime", "CanRoute",
                      "CanStopName", "CanBarcode", "BarcodeCount", "MaxRoute", "BarcodeScheme",
                      "StopRangeLow", "StopRangeHigh", "CorpSwitch"})
                    f.remove(QString::fromUtf8(key));
            },
            none);
        // Without [info] its keys are lines outside any section.
        row("keys outside any section", drop(s("[info]")), s("PrevWidth"));
        row(
            "no [layout]",
            [](TicketPluginFixture& f) {
                for (const char* key : {"[layout]", "frame", "company", "route", "title", "number",
                                        "date", "time", "stop", "barcode"})
                    f.remove(QString::fromUtf8(key));
            },
            none);
        // The blank after the bracket lets lineOf tell this header from the first, and does not
        // stop the line from being a header.
        row(
            "section twice", [](TicketPluginFixture& f) { f.append(s("[info] ")); }, s("[info] "));
        row("line without =", set(s("CanDate"), s("CanDate 1")), s("CanDate 1"));
        row("key without name", set(s("CanDate"), s("=1")), s("=1"));
        row(
            "unknown key",
            [](TicketPluginFixture& f) { f.insertAfter(s("CorpSwitch"), s("Colour=1")); },
            s("Colour"));
        // The blanks round = make this line distinct for lineOf; the error belongs to the repeated
        // key, not to the first.
        row(
            "key twice",
            [](TicketPluginFixture& f) { f.insertAfter(s("CorpSwitch"), s("CanDate = 1")); },
            s("CanDate = 1"));
        // A key that is absent has no line to name, hence 0.
        row("missing key", drop(s("CanTime")), none);
        row("empty value", set(s("PrevWidth"), s("PrevWidth=")), s("PrevWidth"));
        row("not a number", set(s("PrevWidth"), s("PrevWidth=2OO")), s("PrevWidth"));
        row("plus sign", set(s("PrevWidth"), s("PrevWidth=+200")), s("PrevWidth"));
        row("hexadecimal", set(s("PrevWidth"), s("PrevWidth=0xC8")), s("PrevWidth"));
        row("inner blank", set(s("PrevWidth"), s("PrevWidth=2 00")), s("PrevWidth"));
        row("full-width digits", set(s("PrevWidth"), s("PrevWidth=２００")), s("PrevWidth"));
        // 99999999999 is beyond 2147483647, the highest qint32, and must be refused, not wrapped.
        row("overflowing number", set(s("MaxRoute"), s("MaxRoute=99999999999")), s("MaxRoute"));
        row("too narrow", set(s("PrevWidth"), s("PrevWidth=31")), s("PrevWidth"));
        row("too wide", set(s("PrevWidth"), s("PrevWidth=641")), s("PrevWidth"));
        row("too high", set(s("PrevHeight"), s("PrevHeight=481")), s("PrevHeight"));
        row("flag 2", set(s("CanDate"), s("CanDate=2")), s("CanDate"));
        row("flag -1", set(s("CanStopName"), s("CanStopName=-1")), s("CanStopName"));
        row("three bar codes", set(s("BarcodeCount"), s("BarcodeCount=3")), s("BarcodeCount"));
        row("route 0", set(s("MaxRoute"), s("MaxRoute=0")), s("MaxRoute"));
        row("route 100000", set(s("MaxRoute"), s("MaxRoute=100000")), s("MaxRoute"));
        row("scheme 3", set(s("BarcodeScheme"), s("BarcodeScheme=3")), s("BarcodeScheme"));
        row("stop -1", set(s("StopRangeLow"), s("StopRangeLow=-1")), s("StopRangeLow"));
        row("stop 10000", set(s("StopRangeHigh"), s("StopRangeHigh=10000")), s("StopRangeHigh"));
        row("company switch 2", set(s("CorpSwitch"), s("CorpSwitch=2")), s("CorpSwitch"));
        // 100 lies above StopRangeHigh, which is 99; the fault is in the pair, so no single line
        // is named.
        row("stop range upside down", set(s("StopRangeLow"), s("StopRangeLow=100")), none);
        // Count 0 and, in the next row, scheme 0 are fine while CanBarcode is 0, as in the minimal
        // plug-in; with CanBarcode=1 they contradict it.
        row("bar codes without count", set(s("BarcodeCount"), s("BarcodeCount=0")), none);
        row("bar codes without scheme", set(s("BarcodeScheme"), s("BarcodeScheme=0")), none);
        row(
            "count without bar codes",
            [](TicketPluginFixture& f) {
                // The box is removed too, so that the count of 2 is what remains at odds with
                // CanBarcode=0.
                f.replace(s("CanBarcode"), s("CanBarcode=0")).remove(s("barcode"));
            },
            none);
        row(
            "company switch without companies",
            [](TicketPluginFixture& f) {
                // With the company box gone as well, what is left wrong is CorpSwitch=1 without a
                // name to choose.
                f.remove(s("みなと交通")).remove(s("  みなと市営バス  ")).remove(s("岬観光バス"));
                f.remove(s("company"));
            },
            none);
        row("company name too long", set(s("岬観光バス"), QString(41, u'岬')), QString(41, u'岬'));
        row(
            "seventeen companies",
            [](TicketPluginFixture& f) {
                // Fourteen more after the fixture's three make 17. Each is put directly after the
                // same line, pushing earlier ones down, so 社0 ends last and is the one over the
                // limit.
                for (int i = 0; i < 14; ++i)
                    f.insertAfter(s("岬観光バス"), s("社%1").arg(i));
            },
            s("社0"));
        row("notes too long", set(s("三行目"), QString(8193, u'x')), none);
        // 120 + 81 = 201 passes the width of 200 by one; in the next row 70 + 31 = 101 passes the
        // height of 100.
        row("box off the right edge", set(s("number"), s("number=120,18,81,50,48,R")), s("number"));
        row("box off the bottom", set(s("stop"), s("stop=4,70,192,31,11,L")), s("stop"));
        row("box at a negative place", set(s("title"), s("title=-1,18,80,24,20,LB")), s("title"));
        row("empty box", set(s("title"), s("title=4,18,0,24,20,LB")), s("title"));
        row("face too small", set(s("date"), s("date=4,44,100,12,5,L")), s("date"));
        row("face too large", set(s("number"), s("number=120,18,76,50,201,R")), s("number"));
        row("unknown alignment", set(s("date"), s("date=4,44,100,12,10,X")), s("date"));
        row("alignment with junk", set(s("date"), s("date=4,44,100,12,10,LX")), s("date"));
        row("missing alignment", set(s("date"), s("date=4,44,100,12,10")), s("date"));
        row("text without {}", set(s("route"), s("route=130,2,66,14,12,R,系統")), s("route"));
        row("empty text", set(s("route"), s("route=130,2,66,14,12,R,")), s("route"));
        // {} and 39 letters make 41 characters.
        row("text too long", set(s("route"), s("route=130,2,66,14,12,R,{}") + QString(39, u'x')),
            s("route"));
        row("no number box", drop(s("number")), none);
        row("no title box", drop(s("title")), none);
        row("no date box for a printed date", drop(s("date")), none);
        row("no company box for named companies", drop(s("company")), none);
        // Here the surplus line can be named; a box that is missing, as in the rows above, cannot.
        row("date box for an unprinted date", set(s("CanDate"), s("CanDate=0")), s("date"));
        row("bar codes without box", drop(s("barcode")), none);
        row("bar code box of three numbers", set(s("barcode"), s("barcode=4,84,192")),
            s("barcode"));
        // Each of two codes gets (52 - 8) / 2 = 22 pixels; 9990 needs 45 modules.
        row("bar codes that do not fit", set(s("barcode"), s("barcode=4,84,52,14")), s("barcode"));
        row("frame 2", set(s("frame"), s("frame=2")), s("frame"));
        row(
            "unknown layout key", [](TicketPluginFixture& f) { f.append(s("logo=1,1,2,2")); },
            s("logo"));
        {
            // Over the size limit, though nothing else is wrong with it.
            QByteArray big = TicketPluginFixture::full().bytes();
            // Fills up with blanks to exactly maxBytes + 1.
            big.append(QByteArray(TicketPluginFile::maxBytes - big.size() + 1, ' '));
            QTest::newRow("oversized") << big << 0;
        }
    }

    void refusesBadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, line);
        const TicketPluginFile::ReadResult r = TicketPluginFile::read(bytes);
        QVERIFY(!r.ok());
        QVERIFY(!r.error.isEmpty());
        QCOMPARE(r.line, line);
    }

    void takesAFileUpToTheLimit()
    {
        QByteArray bytes = TicketPluginFixture::full().bytes();
        // Blanks after the last line are allowed, and exactly maxBytes is still accepted, so the
        // oversized row above fails for its one extra byte alone.
        bytes.append(QByteArray(TicketPluginFile::maxBytes - bytes.size(), ' '));
        QCOMPARE(bytes.size(), TicketPluginFile::maxBytes);
        QVERIFY(TicketPluginFile::read(bytes).ok());
    }

    void readsFiles()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString good = dir.filePath(QStringLiteral("港.4SP"));
        QVERIFY(writeFile(good, TicketPluginFixture::full().bytes()));
        QVERIFY(TicketPluginFile::readFile(good).ok());

        QByteArray big = TicketPluginFixture::full().bytes();
        big.append(QByteArray(TicketPluginFile::maxBytes, ' '));
        const QString oversized = dir.filePath(QStringLiteral("big.4SP"));
        QVERIFY(writeFile(oversized, big));
        QVERIFY(!TicketPluginFile::readFile(oversized).ok());

        QVERIFY(!TicketPluginFile::readFile(dir.filePath(QStringLiteral("missing.4SP"))).ok());
        QVERIFY(!TicketPluginFile::readFile(dir.path()).ok());
        QVERIFY(!TicketPluginFile::readFile(QString()).ok());
        // This device never reaches an end, so a reader that first took in everything would not
        // return.
        QVERIFY(!TicketPluginFile::readFile(QStringLiteral("/dev/zero")).ok());
    }

    void readsTheSamplePlugin()
    {
        // MINATO_SAMPLE_PLUGIN must be a macro for a string literal, as QStringLiteral needs one
        // at compile time.
        const TicketPluginFile::ReadResult r =
            TicketPluginFile::readFile(QStringLiteral(MINATO_SAMPLE_PLUGIN));
        QVERIFY2(r.ok(), qPrintable(QString::number(r.line) + u' ' + r.error));
        const PlgInfo& i = r.plugin->info;
        QCOMPARE(i.CanBarcode, 1);
        QCOMPARE(i.BarcodeCount, 2);
        QCOMPARE(i.MaxRoute, 999);
        QCOMPARE(i.StopRangeLow, 1);
        QCOMPARE(i.StopRangeHigh, 99);
        QCOMPARE(i.CorpSwitch, 1);
        QVERIFY(i.CanDate == 1 && i.CanTime == 1 && i.CanRoute == 1 && i.CanStopName == 1);
        QCOMPARE(r.plugin->companies.size(), 3);
        QVERIFY(!r.plugin->notes.isEmpty());
        // Unlike the fixture, the sample asks for a frame, so both values of the flag are covered.
        QVERIFY(r.plugin->layout.frame);
    }
};

QTEST_GUILESS_MAIN(TicketPluginFileTest)
#include "ticketpluginfile_test.moc"
