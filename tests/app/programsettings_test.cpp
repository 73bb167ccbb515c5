/*
 * Checks how the program's settings are read from an ini file and written back to it. describe()
 * turns a whole ProgramSettings into one line of text, so a single comparison covers every field
 * and a failure shows them all side by side. The table test reads given file contents; the other
 * writes the groups one by one through the same ProgramIni and reads them back.
 */
#include <app/programsettings.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString describe(const ProgramSettings& s)
{
    const lcd::LcdSettings& l = s.lcd;
    // Adds words only when stop times are off, and brings its own leading space because %15
    // follows %14 directly.
    const QString stopTimes = l.showsStopTimes ? QString() : QStringLiteral(" no stop times");
    // Each arg() call fills the lowest number still open, and a call with two strings fills two,
    // so the calls have to stay in the order of the placeholders. The colour is padded to at least
    // six hex digits: 0x0000FE gives 0000fe, while 0x1000000 keeps all seven.
    return QStringLiteral("size %1 | voice %2 %3 %4 | lcd %5,%6 %7x%8 %9 %10 %11 %12 %13 %14%15")
        .arg(s.displaySize)
        .arg(s.voice.rate)
        .arg(s.voice.pitch)
        .arg(s.voice.volume)
        .arg(l.geometry.left())
        .arg(l.geometry.top())
        .arg(l.geometry.width())
        .arg(l.geometry.height())
        .arg(l.isShown ? QStringLiteral("shown") : QStringLiteral("hidden"),
             l.theme == lcd::LcdTheme::Black ? QStringLiteral("black") : QStringLiteral("white"))
        .arg(l.pageSeconds)
        .arg(l.turnSeconds)
        .arg(l.keyColour, 6, 16, QLatin1Char('0'))
        .arg(l.showsChildFares ? QStringLiteral("children") : QStringLiteral("adults"), stopTimes);
}

} // namespace

class ProgramSettingsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheFile_data();
    void readsTheFile();
    void eachGroupRoundTripsAndKeepsTheOthers();
};

void ProgramSettingsTest::readsTheFile_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("read");

    const QString defaults =
        QStringLiteral("size 100 | voice 175 50 100 | lcd 0,0 0x0 hidden white 5 3 00ff00 adults");
    // Empty contents make readsTheFile() write no file at all.
    QTest::newRow("no file") << QByteArray() << defaults;
    // Size counts only under [display], and Colour is not KeyColour, so neither entry may have an
    // effect.
    QTest::newRow("other groups and keys only")
        << QByteArray("[panel]\nSize=150\n[lcd]\nColour=0000ff\n") << defaults;
    // No entry here equals its default, so a key that is not read would show.
    QTest::newRow("every key")
        << QByteArray("[display]\nSize=150\n[voice]\nRate=200\nPitch=60\nVolume=90\n"
                      "[lcd]\nLeft=10\nTop=-20\nWidth=1300\nHeight=740\nShown=1\n"
                      "Theme=black\nPageSeconds=99\nTurnSeconds=4\nKeyColour=0000ff\nChildFares=1\n"
                      "StopTimes=0\n")
        << QStringLiteral("size 150 | voice 200 60 90 | lcd 10,-20 1300x740 shown black 99 4 "
                          "0000ff children no stop times");
    // The display size reads as 0 here, while the voice rate, page seconds and key colour keep
    // their defaults.
    QTest::newRow("entries that are no numbers")
        << QByteArray("[display]\nSize=big\n[voice]\nRate=fast\n[lcd]\nWidth=wide\nShown=yes\n"
                      "PageSeconds=\nKeyColour=green\nChildFares=some\n")
        << QStringLiteral("size 0 | voice 175 50 100 | lcd 0,0 0x0 hidden white 5 3 00ff00 adults");
    // The theme's name is matched with its case, so Black is not black. Any number but 0, such as
    // 2, counts as shown.
    QTest::newRow("any theme but black is white")
        << QByteArray("[lcd]\nTheme=Black\nShown=2\n")
        << QStringLiteral(
               "size 100 | voice 175 50 100 | lcd 0,0 0x0 shown white 5 3 00ff00 adults");
    // A place or size no screen has leaves the record's; within Qt's
    // largest widget size it is read, to be brought onto a screen later.
    QTest::newRow("place and size past any screen's numbers")
        << QByteArray("[lcd]\nLeft=2147483647\nTop=2147483000\nWidth=2147483647\n"
                      "Height=2147483647\nShown=1\n")
        << QStringLiteral(
               "size 100 | voice 175 50 100 | lcd 0,0 0x0 shown white 5 3 00ff00 adults");
    // The top, 16777216, is one past the limit. The place is refused, but the size beside it is
    // still read.
    QTest::newRow("far left, a usable size")
        << QByteArray("[lcd]\nLeft=-2147483648\nTop=16777216\nWidth=1280\nHeight=720\n")
        << QStringLiteral(
               "size 100 | voice 175 50 100 | lcd 0,0 1280x720 hidden white 5 3 00ff00 adults");
    // The limit itself, 16777215, is accepted in both directions.
    QTest::newRow("far off, within a widget's size")
        << QByteArray("[lcd]\nLeft=16777215\nTop=-16777215\nWidth=16777215\nHeight=720\n")
        << QStringLiteral("size 100 | voice 175 50 100 | lcd 16777215,-16777215 16777215x720 "
                          "hidden white 5 3 00ff00 adults");
    // The reader hands these on as they stand, even a colour one above ffffff.
    QTest::newRow("out of range, not clamped here")
        << QByteArray("[voice]\nRate=9999\n[lcd]\nTurnSeconds=0\nKeyColour=1000000\n")
        << QStringLiteral(
               "size 100 | voice 9999 50 100 | lcd 0,0 0x0 hidden white 5 0 1000000 adults");
}

void ProgramSettingsTest::readsTheFile()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, read);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("minato.ini"));
    if (!file.isEmpty()) {
        QFile out(path);
        // `out` is closed at the end of this block, so the contents are on disk before they are
        // read.
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(file), file.size());
    }
    QCOMPARE(describe(ProgramSettings::read(ProgramIni(path))), read);
}

void ProgramSettingsTest::eachGroupRoundTripsAndKeepsTheOthers()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramIni ini(dir.filePath(QStringLiteral("minato.ini")));

    // Every field is set to something other than its default; a field that is not written would
    // come back as the default and fail the comparison.
    ProgramSettings chosen;
    chosen.displaySize = 75;
    chosen.voice = {300, 20, 150};
    chosen.lcd.geometry = QRect(-5, 40, 1400, 800);
    chosen.lcd.isShown = true;
    chosen.lcd.theme = lcd::LcdTheme::Black;
    chosen.lcd.pageSeconds = 12;
    chosen.lcd.turnSeconds = 7;
    chosen.lcd.keyColour = 0x0000FE;
    chosen.lcd.showsChildFares = true;
    chosen.lcd.showsStopTimes = false;

    // All three groups go into one file, and only then is it read, so a write that dropped an
    // earlier group would be noticed.
    QVERIFY(ProgramSettings::writeLcd(ini, chosen.lcd).ok());
    QVERIFY(ProgramSettings::writeVoice(ini, chosen.voice).ok());
    QVERIFY(ProgramSettings::writeDisplaySize(ini, chosen.displaySize).ok());
    QCOMPARE(describe(ProgramSettings::read(ini)), describe(chosen));

    // Writing one group a second time must replace its entries and leave the other two as they
    // were.
    chosen.voice.pitch = 80;
    QVERIFY(ProgramSettings::writeVoice(ini, chosen.voice).ok());
    QCOMPARE(describe(ProgramSettings::read(ini)), describe(chosen));
}

// No QApplication is needed: the settings are plain values and no window is opened.
QTEST_GUILESS_MAIN(ProgramSettingsTest)
#include "programsettings_test.moc"
