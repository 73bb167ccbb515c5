/*
 * Checks that the optionreaders functions turn raw option records, with their qint16 button and
 * box values, into the settings structs the callers use. Each test is a table: a _data slot adds
 * rows of raw values beside the expected result, and its partner fetches one row, has a record
 * built from it, calls the reader and compares. Every row gets its own record, so rows don't
 * depend on each other. File names, colours and window numbers differ from field to field, so a
 * reader that takes the wrong field fails.
 */
#include <control/optionreaders.h>

#include <QTest>

namespace {

// Check boxes as the records hold them: 0 clear, 1 ticked, 2 grey.
constexpr qint16 clear = 0;
constexpr qint16 ticked = 1;
// Counts as on, so a reader has to test for non-zero; comparing with 1 alone would fail the grey
// rows.
constexpr qint16 grey = 2;
// Option buttons: -1 selected, 0 not.
constexpr qint16 selected = -1;
// Option buttons come in groups, so the records below set a button's partner to the opposite
// value.
constexpr qint16 unselected = 0;

// The arguments vary only the five switches. The window and column numbers are fixed here and
// repeated as literals in infoNumbers(), so change both together.
OptDegit degit(qint16 stopOn, qint16 zeroBase, qint16 seiriOn, qint16 routeOn, qint16 colOn)
{
    OptDegit d;
    d.InfoStopOn = stopOn;
    d.InfoStopKoma = 3;
    d.InfoZeroBase = zeroBase;
    d.InfoSeiriOn = seiriOn;
    d.InfoSeiriKoma = 5;
    d.InfoRouteOn = routeOn;
    d.InfoRouteKoma = 7;
    d.InfoColOn = colOn;
    // Combo4(3) is the window, Combo4(4) the column: kept apart on purpose.
    d.InfoColKoma = 11;
    d.InfoColNo = 2;
    return d;
}

// Each argument sets one button and derives its partner. With individual = -1, PanelIndiv is -1
// and PanelAuto 0; with 0 it is the other way round, so exactly one of each pair is selected.
OptPanel panel(qint16 individual, qint16 offUser, qint16 on1User, qint16 on2User)
{
    OptPanel p;
    p.PanelAuto = individual != 0 ? unselected : selected;
    p.PanelIndiv = individual;
    p.PanelOffUser = offUser;
    p.PanelOffBuiltIn = offUser != 0 ? unselected : selected;
    p.PanelOn1User = on1User;
    p.PanelOn1BuiltIn = on1User != 0 ? unselected : selected;
    p.PanelOn2User = on2User;
    p.PanelOn2BuiltIn = on2User != 0 ? unselected : selected;
    // Colour and file name are filled for every state, even where the built-in picture is chosen,
    // because the reader is expected to hand them over regardless.
    p.SeiriColorOff = 0x000001;
    p.SeiriColorOn1 = 0x000002;
    p.SeiriColorOn2 = 0x000003;
    p.PanelFileOff = QStringLiteral("off.png");
    p.PanelFileOn1 = QStringLiteral("on1.png");
    p.PanelFileOn2 = QStringLiteral("on2.png");
    return p;
}

} // namespace

// QtTest pairs slots by name: it runs x_data() first, then x() once per row. Renaming only one of
// a pair leaves the test without its rows.
class OptionReadersTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void infoNumbers_data();
    void infoNumbers();
    void stepSound_data();
    void stepSound();
    void preSound_data();
    void preSound();
    void ticketDateSource_data();
    void ticketDateSource();
    void backlightPicture_data();
    void backlightPicture();
};

void OptionReadersTest::infoNumbers_data()
{
    QTest::addColumn<OptDegit>("record");
    QTest::addColumn<QList<bool>>("on"); // stop, zero base, seiri, route, column
    QTest::newRow("all clear") << degit(clear, clear, clear, clear, clear)
                               << QList<bool>{false, false, false, false, false};
    QTest::newRow("all ticked") << degit(ticked, ticked, ticked, ticked, ticked)
                                << QList<bool>{true, true, true, true, true};
    QTest::newRow("grey counts as ticked")
        << degit(grey, grey, grey, grey, grey) << QList<bool>{true, true, true, true, true};
    // Neighbouring switches differ here, so a reader that swaps two of them fails, which the
    // uniform rows above can't show.
    QTest::newRow("each its own") << degit(ticked, clear, grey, clear, ticked)
                                  << QList<bool>{true, false, true, false, true};
}

void OptionReadersTest::infoNumbers()
{
    QFETCH(OptDegit, record);
    QFETCH(QList<bool>, on);
    const InfoNumberSettings info = optionreaders::infoNumbers(record);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into more macro arguments.
    QCOMPARE((QList<bool>{info.stopOn, info.zeroBase, info.seiriOn, info.routeOn, info.colOn}), on);
    QCOMPARE(info.stopWindowIndex, 3);
    QCOMPARE(info.seiriWindowIndex, 5);
    QCOMPARE(info.routeWindowIndex, 7);
    QCOMPARE(info.colWindowIndex, 11);
    QCOMPARE(info.colIndex, 2);
}

void OptionReadersTest::stepSound_data()
{
    QTest::addColumn<qint16>("always");
    QTest::addColumn<qint16>("column");
    QTest::addColumn<bool>("expectAlways");
    QTest::newRow("one sound") << selected << qint16(0) << true;
    QTest::newRow("by column") << unselected << qint16(16) << false;
    // A column of -1 must come through unchanged, neither clamped to 0 nor turned into the always
    // choice.
    QTest::newRow("no column chosen") << unselected << qint16(-1) << false;
}

void OptionReadersTest::stepSound()
{
    QFETCH(qint16, always);
    QFETCH(qint16, column);
    QFETCH(bool, expectAlways);
    OptSound record;
    record.StepSndAlways = always;
    record.StepSndByCol = always != 0 ? unselected : selected;
    record.StepSndCol = column;
    record.SndStep = QStringLiteral("step.wav");
    record.SndStep1 = QStringLiteral("1.wav");
    record.SndStep2 = QStringLiteral("2.wav");
    record.SndStep3 = QStringLiteral("3.wav");
    // The announcement sounds are another choice.
    record.SndPre = QStringLiteral("pre.wav");
    const StepSoundSettings settings = optionreaders::stepSound(record);
    QCOMPARE(settings.always, expectAlways);
    QCOMPARE(settings.columnIndex, int(column));
    QCOMPARE(settings.alwaysFile, QStringLiteral("step.wav"));
    // The array counts from 0 and the record's fields from 1: SndStep1 lands at index 0, SndStep3
    // at index 2.
    QCOMPARE(settings.byValueFiles,
             (std::array<QString, 3>{QStringLiteral("1.wav"), QStringLiteral("2.wav"),
                                     QStringLiteral("3.wav")}));
}

void OptionReadersTest::preSound_data()
{
    QTest::addColumn<qint16>("always");
    QTest::addColumn<qint16>("sync");
    QTest::addColumn<bool>("expectAlways");
    QTest::addColumn<bool>("expectSync");
    QTest::newRow("always, to its end") << selected << selected << true << true;
    QTest::newRow("by flag, alongside") << unselected << unselected << false << false;
    // The two choices differ here: always is 0 and sync -1, giving false and true. A reader that
    // took one for the other would fail on this row.
    QTest::newRow("by flag, to its end") << unselected << selected << false << true;
}

void OptionReadersTest::preSound()
{
    QFETCH(qint16, always);
    QFETCH(qint16, sync);
    QFETCH(bool, expectAlways);
    QFETCH(bool, expectSync);
    OptSound record;
    record.PreSndAlways = always;
    record.PreSndByFlag = always != 0 ? unselected : selected;
    record.PreSndSync = sync;
    record.PreSndAsync = sync != 0 ? unselected : selected;
    record.SndPre = QStringLiteral("p.wav");
    record.SndPre1 = QStringLiteral("p1.wav");
    record.SndPre2 = QStringLiteral("p2.wav");
    record.SndPre3 = QStringLiteral("p3.wav");
    // A decoy: the step sound must not turn up among the four announcement files.
    record.SndStep = QStringLiteral("step.wav");
    const PreSoundSettings settings = optionreaders::preSound(record);
    QCOMPARE(settings.PreSndAlways, expectAlways);
    QCOMPARE(settings.PreSndSync, expectSync);
    QCOMPARE((QStringList{settings.SndPre, settings.SndPre1, settings.SndPre2, settings.SndPre3}),
             (QStringList{QStringLiteral("p.wav"), QStringLiteral("p1.wav"),
                          QStringLiteral("p2.wav"), QStringLiteral("p3.wav")}));
}

void OptionReadersTest::ticketDateSource_data()
{
    using ticketdate::Source;
    QTest::addColumn<qint16>("print");
    QTest::addColumn<qint16>("routeSet");
    QTest::addColumn<qint16>("fixed");
    QTest::addColumn<Source>("drawn");
    QTest::addColumn<Source>("atRouteSet");
    QTest::newRow("print date") << selected << unselected << unselected << Source::PrintDate
                                << Source::PrintDate;
    // Here the two readers part: ticketDateSource gives RouteSetDate, while routeSetDateSource
    // gives PrintDate for the same record. They also differ when no button is selected, falling
    // back to Fixed and PrintDate.
    QTest::newRow("route set date")
        << unselected << selected << unselected << Source::RouteSetDate << Source::PrintDate;
    QTest::newRow("fixed date") << unselected << unselected << selected << Source::Fixed
                                << Source::Fixed;
    // A file may leave every button unselected.
    QTest::newRow("none") << unselected << unselected << unselected << Source::Fixed
                          << Source::PrintDate;
}

void OptionReadersTest::ticketDateSource()
{
    QFETCH(qint16, print);
    QFETCH(qint16, routeSet);
    QFETCH(qint16, fixed);
    QFETCH(ticketdate::Source, drawn);
    QFETCH(ticketdate::Source, atRouteSet);
    OptSeiriPrev record;
    record.DatePrint = print;
    record.DateRouteSet = routeSet;
    record.DateFixed = fixed;
    QCOMPARE(optionreaders::ticketDateSource(record), drawn);
    QCOMPARE(optionreaders::routeSetDateSource(record), atRouteSet);
}

void OptionReadersTest::backlightPicture_data()
{
    QTest::addColumn<OptPanel>("record");
    QTest::addColumn<int>("state");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<bool>("user");
    QTest::addColumn<QString>("file");
    // One record serves three states. Only ON1 has its user button selected, so the user flag must
    // be false, true, false for states 0, 1, 2.
    const OptPanel onlyOn1 = panel(selected, unselected, selected, unselected);
    QTest::newRow("OFF built in") << onlyOn1 << 0 << 0x000001u << false << "off.png";
    QTest::newRow("ON1 user") << onlyOn1 << 1 << 0x000002u << true << "on1.png";
    QTest::newRow("ON2 built in") << onlyOn1 << 2 << 0x000003u << false << "on2.png";
    // PanelIndiv is 0 here, which overrides the selected user buttons: the flag is false although
    // PanelOn1User is -1. Colour and file name still follow the state.
    QTest::newRow("user choice without individual")
        << panel(unselected, selected, selected, selected) << 1 << 0x000002u << false << "on1.png";
    QTest::newRow("OFF user") << panel(selected, selected, unselected, unselected) << 0 << 0x000001u
                              << true << "off.png";
    // State -1 is read as 0. Only OFF has its user button selected, so the expected true can come
    // from no other state.
    QTest::newRow("below range is OFF") << panel(selected, selected, unselected, unselected) << -1
                                        << 0x000001u << true << "off.png";
    // State 7 is read as 2, and only ON2 has its user button selected.
    QTest::newRow("above range is ON2")
        << panel(selected, unselected, unselected, selected) << 7 << 0x000003u << true << "on2.png";
}

void OptionReadersTest::backlightPicture()
{
    QFETCH(OptPanel, record);
    QFETCH(int, state);
    QFETCH(quint32, color);
    QFETCH(bool, user);
    QFETCH(QString, file);
    const BacklightOptions options = optionreaders::backlightPicture(record, state);
    QCOMPARE(options.ticketColor, WinColor(color));
    QCOMPARE(options.userPicture, user);
    QCOMPARE(options.pictureFile, file);
}

// The readers need no widgets, so a main without a GUI application is enough and the test runs
// without a display.
QTEST_GUILESS_MAIN(OptionReadersTest)
#include "optionreaders_test.moc"
