#include <options/colorbutton.h>
#include <options/frmoption.h>
#include <options/optionrecords.h>
#include <options/optionsholder.h>
#include <panel/form1.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include <support/quietlibrary.h>

// The options records and the holder that stands in for the options dialog
// until it is built: whatever the records say, what the windows read and see
// must be what the dialog would have given them.

namespace {

// Knows one plug-in, "minato.4SP", which switches between companies.
class PluginLibrary final : public QuietLibrary {
public:
    qint32 RB4_GetPlgInfo(const QByteArray& path, PlgInfo& info) override
    {
        if (path != "minato.4SP")
            return 0;
        info = PlgInfo{};
        info.PrevWidth = 210;
        info.PrevHeight = 150;
        info.CorpSwitch = 1;
        return 1;
    }
    qint32 RB4_SetPlgComment(const QByteArray&, QPlainTextEdit* box) override
    {
        box->setPlainText(QStringLiteral("港町バスの整理券"));
        return 1;
    }
};

// Settings anyone could have stored: every field off its default.
OptionInfo ordinary()
{
    OptionInfo o;
    o.dataPath = {QStringLiteral("/運賃"), QStringLiteral("/放送")};
    OptPanel& p = o.panel;
    p.SeiriColorOff = 0x010203;
    p.SeiriColorOn1 = 0x040506;
    p.SeiriColorOn2 = 0x070809;
    p.SeiriStyle = 11;
    p.SeiriZero = 1;
    p.PanelIndiv = -1;
    p.PanelOffUser = -1;
    p.PanelOn1BuiltIn = -1;
    p.PanelOn2User = -1;
    p.PanelFileOff = QStringLiteral("/off.bmp");
    OptDegit& d = o.degit;
    d.BackColor = 0x111111;
    d.BaseForeColor = 0x222222;
    d.DegitForeColor = 0x333333;
    d.InfoStopOn = 1;
    d.InfoStopKoma = 15;
    d.InfoColOn = 1;
    d.InfoColNo = 149;
    d.InfoColKoma = 12;
    OptChimei& c = o.chimei;
    c.BackColor = 0x444444;
    c.ForeColor = 0x555555;
    c.FontMode = 4;
    c.FontBold = 1;
    c.TsugiwaMode = 2;
    c.TsugiwaColor = 0x666666;
    c.TsugiwaFontMode = 3;
    OptSound& s = o.sound;
    s.SndRouteSet = QStringLiteral("系統.wav");
    s.StepSndByCol = -1;
    s.StepSndSync = -1;
    s.SndStep = QStringLiteral("step.mid");
    s.StepSndCol = 149;
    s.PreSndByFlag = -1;
    s.PreSndAsync = -1;
    s.SndPre3 = QStringLiteral("3.wav");
    OptSeiriPrev& v = o.seiriPrev;
    v.UseSeiriPrev = 1;
    v.SeiriPlgDir = QStringLiteral("minato.4SP");
    v.DateFixed = -1;
    v.FixedDate = QStringLiteral("2010/03/05");
    return o;
}

// Values only a damaged or hand-edited file holds.
OptionInfo odd()
{
    OptionInfo o = ordinary();
    o.panel.SeiriAutoDisp = -1;
    o.panel.SeiriZero = 7;
    o.panel.SeiriStyle = 12;
    o.panel.PanelAuto = 1;
    o.panel.PanelIndiv = 1;
    o.degit.InfoStopOn = 2;
    o.degit.InfoStopKoma = 16;
    o.degit.InfoSeiriKoma = -1;
    o.degit.InfoRouteKoma = -32768;
    o.degit.InfoColNo = 150;
    o.chimei.FontMode = 5;
    o.chimei.FontBold = 2;
    o.chimei.TsugiwaMode = 3;
    o.chimei.TsugiwaFontMode = 4;
    o.sound.StepSndCol = 32767;
    o.sound.StepSndSync = 5;
    o.sound.StepSndAsync = -1;
    o.seiriPrev.DatePrint = -1;
    o.seiriPrev.DateRouteSet = -1;
    o.seiriPrev.DateFixed = -1;
    o.seiriPrev.UseSeiriPrev = 3;
    o.dataPath.FareDataDir = QString(40000, QLatin1Char('a'));
    o.dataPath.TapeDataDir = QStringLiteral("/行\n改行");
    o.seiriPrev.FixedDate = QStringLiteral("いつか");
    return o;
}

// Every option button group left with nothing set.
OptionInfo nothingSelected()
{
    OptionInfo o = ordinary();
    o.panel.PanelAuto = o.panel.PanelIndiv = 0;
    o.panel.PanelOffBuiltIn = o.panel.PanelOffUser = 0;
    o.panel.PanelOn1BuiltIn = o.panel.PanelOn1User = 0;
    o.panel.PanelOn2BuiltIn = o.panel.PanelOn2User = 0;
    o.sound.StepSndAlways = o.sound.StepSndByCol = 0;
    o.sound.StepSndSync = o.sound.StepSndAsync = 0;
    o.sound.PreSndAlways = o.sound.PreSndByFlag = 0;
    o.sound.PreSndSync = o.sound.PreSndAsync = 0;
    o.seiriPrev.DatePrint = o.seiriPrev.DateRouteSet = o.seiriPrev.DateFixed = 0;
    return o;
}

void compareRecords(const OptionInfo& got, const OptionInfo& expected)
{
    QVERIFY(got.dataPath == expected.dataPath);
    QVERIFY(got.panel == expected.panel);
    QVERIFY(got.degit == expected.degit);
    QVERIFY(got.chimei == expected.chimei);
    QVERIFY(got.sound == expected.sound);
    QVERIFY(got.seiriPrev == expected.seiriPrev);
}

// Every control of the dialog by name: enabled or not, and the value it holds.
QStringList controlStates(const frmOption& dialog)
{
    QStringList states;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty())
            continue;
        QString state = w->objectName() +
                        (w->isEnabledTo(&dialog) ? QStringLiteral(" on") : QStringLiteral(" off"));
        if (const auto* box = qobject_cast<const QCheckBox*>(w))
            state += QStringLiteral(" check %1 %2").arg(box->checkState()).arg(box->isTristate());
        else if (const auto* color = qobject_cast<const ColorButton*>(w))
            state += QStringLiteral(" colour %1").arg(color->color());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            state += QStringLiteral(" checked %1").arg(button->isChecked());
        else if (const auto* list = qobject_cast<const QComboBox*>(w))
            state += QStringLiteral(" index %1").arg(list->currentIndex());
        else if (const auto* line = qobject_cast<const QLineEdit*>(w))
            state += QStringLiteral(" text ") + line->text();
        else if (const auto* label = qobject_cast<const QLabel*>(w))
            state += QStringLiteral(" text ") + label->text();
        else if (const auto* items = qobject_cast<const QListWidget*>(w))
            state += QStringLiteral(" items %1").arg(items->count());
        else if (const auto* notes = qobject_cast<const QPlainTextEdit*>(w))
            state += QStringLiteral(" notes ") + notes->toPlainText();
        states << state;
    }
    return states;
}

// The sound files named, each once.
QStringList namedSounds(const QSignalSpy& spy)
{
    QStringList names;
    for (const QList<QVariant>& s : spy)
        if (!s.at(0).toString().isEmpty())
            names << s.at(0).toString();
    names.sort();
    names.removeDuplicates();
    return names;
}

// The display panel, the holder over it and what the holder told the windows.
struct Windows {
    Form1 panel;
    OptionsHolder holder{panel.parts()};
    QSignalSpy styles{&holder, &OptionsHolder::ticketNumberStyleChosen};
    QSignalSpy changes{&holder, &OptionsHolder::panelOptionsChanged};
    QSignalSpy plugins{&holder, &OptionsHolder::pluginLoaded};
    QSignalSpy sounds{&holder, &OptionsHolder::soundNamed};

    Windows()
    {
        QObject::connect(&holder, &OptionsHolder::ticketNumberStyleChosen, &panel,
                         &Form1::SeirikenNumSet);
    }
    // The start-up: defaults, then the settings file, then the look.
    void start(const QList<OptionInfo>& loads)
    {
        holder.setDefaults();
        holder.SetProp();
        for (const OptionInfo& loaded : loads) {
            holder.load(loaded, CustColorTable{0x0A0B0C});
            holder.SetProp();
        }
    }
};

} // namespace

class OptionsHolderTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { reslib::install(std::make_unique<PluginLibrary>()); }
    void cleanupTestCase() { reslib::install(nullptr); }

    void freshIsNewDialog();
    void settledIsDialog_data();
    void settledIsDialog();
    void notBuiltUntilWanted();
    void sameBuiltLate_data();
    void sameBuiltLate();
    void editsCountFromOk();
};

void OptionsHolderTest::freshIsNewDialog()
{
    Form1 panel;
    frmOption dialog(panel.parts());
    compareRecords(dialog.currentOptionInfo(), optionrecords::fresh(QDate::currentDate()));
    QCOMPARE(optionrecords::fresh(QDate(2010, 3, 5)).seiriPrev.FixedDate,
             QStringLiteral("2010/03/05"));
}

void OptionsHolderTest::settledIsDialog_data()
{
    QTest::addColumn<QList<OptionInfo>>("loads");
    QTest::newRow("zeros") << QList<OptionInfo>{OptionInfo()};
    QTest::newRow("ordinary") << QList<OptionInfo>{ordinary()};
    QTest::newRow("odd values") << QList<OptionInfo>{odd()};
    QTest::newRow("no option button set") << QList<OptionInfo>{nothingSelected()};
    QTest::newRow("odd, then nothing set") << QList<OptionInfo>{odd(), nothingSelected()};
    QTest::newRow("ordinary, then zeros") << QList<OptionInfo>{ordinary(), OptionInfo()};
}

// The records settled as the rules say are the records the dialog gives back.
void OptionsHolderTest::settledIsDialog()
{
    QFETCH(QList<OptionInfo>, loads);
    Form1 panel;
    frmOption dialog(panel.parts());
    OptionInfo settled = optionrecords::fresh(QDate::currentDate());
    for (const OptionInfo& loaded : loads) {
        dialog.optionInfo = loaded;
        dialog.SetOptionInfo();
        settled = optionrecords::settled(settled, loaded);
    }
    compareRecords(settled, dialog.currentOptionInfo());
}

void OptionsHolderTest::notBuiltUntilWanted()
{
    Windows windows;
    windows.start({ordinary()});
    QVERIFY(!windows.holder.isBuilt());
    QCOMPARE(windows.holder.customColours()[0], WinColor(0x0A0B0C));
    frmOption& dialog = windows.holder.dialog();
    QVERIFY(windows.holder.isBuilt());
    QCOMPARE(&windows.holder.dialog(), &dialog);
    QCOMPARE(dialog.CustColors[0], WinColor(0x0A0B0C));
    // Built, the dialog's own changes reach the windows.
    dialog.page4.txtSelectSound[0]->setText(QStringLiteral("新しい.mid"));
    QCOMPARE(windows.sounds.last().at(0).toString(), QStringLiteral("新しい.mid"));
    dialog.page1.Check1->setChecked(true);
    dialog.SetProp();
    QVERIFY(windows.panel.lblSeiriNum[1]->isVisibleTo(&windows.panel));
}

void OptionsHolderTest::sameBuiltLate_data()
{
    settledIsDialog_data();
}

// A holder whose dialog is built only after start-up tells the windows and
// shows on the panel what one built at once does, and its dialog then stands
// exactly as the other's, down to the controls each loaded setting enabled
// or disabled.
void OptionsHolderTest::sameBuiltLate()
{
    QFETCH(QList<OptionInfo>, loads);
    Windows early;
    early.holder.dialog();
    early.start(loads);
    Windows late;
    late.start(loads);
    QVERIFY(!late.holder.isBuilt());

    compareRecords(late.holder.current(), early.holder.current());
    QCOMPARE(late.styles, early.styles);
    QCOMPARE(late.changes.count(), early.changes.count());
    QCOMPARE(late.plugins, early.plugins);
    QCOMPARE(namedSounds(late.sounds), namedSounds(early.sounds));
    QCOMPARE(late.panel.grab().toImage(), early.panel.grab().toImage());

    frmOption& built = late.holder.dialog();
    QCOMPARE(controlStates(built), controlStates(early.holder.dialog()));
    compareRecords(late.holder.current(), early.holder.current());
    // Building told the windows nothing new.
    QCOMPARE(late.changes.count(), early.changes.count());
    QCOMPARE(late.plugins.count(), early.plugins.count());
}

// The dialog edits a copy: the windows read the holder's records, which take
// the edits only when "OK" hands them back, before they are applied.
void OptionsHolderTest::editsCountFromOk()
{
    Windows windows;
    windows.start({ordinary()});
    frmOption& dialog = windows.holder.dialog();
    const OptionInfo before = windows.holder.current();
    dialog.page0.Text2[0]->setText(QStringLiteral("/新しい運賃"));
    dialog.page3.Check4->setChecked(!dialog.page3.Check4->isChecked());
    dialog.CustColors[3] = 0x123456;
    QVERIFY(windows.holder.current() == before);
    QCOMPARE(windows.holder.customColours()[3], WinColor(0));

    // What the windows find when they hear of the applied options.
    OptionInfo seen;
    connect(&windows.holder, &OptionsHolder::panelOptionsChanged, this,
            [&] { seen = windows.holder.current(); });
    dialog.Command4->click();
    OptionInfo expected = before;
    expected.dataPath.FareDataDir = QStringLiteral("/新しい運賃");
    expected.chimei.FontBold = before.chimei.FontBold == 0 ? 1 : 0;
    compareRecords(windows.holder.current(), expected);
    compareRecords(seen, expected);
    QCOMPARE(windows.holder.customColours()[3], WinColor(0x123456));
}

QTEST_MAIN(OptionsHolderTest)
#include "optionsholder_test.moc"
