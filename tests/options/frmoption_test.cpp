/*
 * Drives the options dialog through real mouse clicks and through its settings record, with a real
 * main form behind it and a fake library answering the pickers and plug-in calls. Library, form
 * and dialog are built anew for each test row, in that order, because the dialog is made from the
 * form's parts. Values travel from optionInfo into the controls with SetOptionInfo, back with
 * GetOptionInfo, and from the controls to the form with SetProp. Small fakes listen to the
 * dialog's signals in place of the control panel, and hooks in them sample the state halfway
 * through a load to check its order.
 */
#include <options/colorbutton.h>
#include <options/frmoption.h>
#include <panel/form1.h>
#include <reslib/cp932.h>
#include <reslib/wincolorqt.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/previewsegmentdigits.h>
#include <widgets/segmentdigits.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

#include <support/quietlibrary.h>

namespace {

// The text must be one that code page 932 can carry, since value() takes the encoded result as
// present. Names outside it, such as the Hangul path in setPlginEmptyPath, go to the dialog as
// QString instead.
QByteArray enc(const QString& text)
{
    return cp932::encode(text).value();
}

// Answers every picker and plug-in call as told, and records what it received.
class FakeLibrary final : public QuietLibrary {
public:
    struct FileCall {
        QWidget* owner = nullptr;
        // Starts at -1 because filePickers expects 0: a call recorded without its flags would then
        // fail the comparison instead of passing by chance.
        qint32 flags = -1;
        QByteArray filter;
        QByteArray initialPath;
        QByteArray title;
    };

    // An empty reply plays a cancelled dialog. That is also the starting state of every test row,
    // as init installs a new library each time.
    QByteArray folderReply;
    QByteArray fileReply;
    // 0 plays a cancelled choice and leaves the caller's colour alone; any other value hands
    // colorChosen back. dateReply and dateChosen work the same way.
    qint32 colorReply = 0;
    WinColor colorChosen = 0;
    qint32 dateReply = 0;
    SystemTime dateChosen{};
    // Without a value, RB4_GetPlgInfo returns 0, which is how a file that is no plug-in looks to
    // the dialog.
    std::optional<PlgInfo> plugin;
    QString pluginNotes;
    QStringList companies;
    // Runs in the middle of a plug-in query, after the path is recorded and before the answer is
    // given, so a test can see what the dialog's controls hold at that moment.
    std::function<void()> onGetPlgInfo;

    QList<QByteArray> folderPrompts;
    // Shared by the folder, colour and date pickers in the order they are called. File pickers
    // keep their owner in FileCall instead.
    QList<QWidget*> owners;
    QList<FileCall> fileCalls;
    QList<WinColor> colorsOffered;
    int dateCalls = 0;
    SystemTime dateOffered{};
    QList<QByteArray> pluginsAsked;
    int corpListCalls = 0;

    qint32 Call_dlg111(QWidget* owner, SystemTime& date) override
    {
        owners << owner;
        ++dateCalls;
        // Recorded before the reply is written over it, so dateOffered holds what the dialog
        // passed in, not what it got back.
        dateOffered = date;
        if (dateReply != 0)
            date = dateChosen;
        return dateReply;
    }
    qint32 Rb3ChooseColor(QWidget* owner, WinColor& color, CustColorTable& custColors) override
    {
        owners << owner;
        colorsOffered << color;
        // Changes the table whatever the reply, so a test can tell whether the dialog passed its
        // own table by reference. With 0x100 in entry 0, entry 16 becomes 0x101, even on a
        // cancelled choice.
        custColors[16] = custColors[0] + 1;
        if (colorReply != 0)
            color = colorChosen;
        return colorReply;
    }
    QByteArray Rb3FileDlg(QWidget* owner, qint32 flags, const QByteArray& filter,
                          const QByteArray& initialPath, const QByteArray& title) override
    {
        fileCalls << FileCall{owner, flags, filter, initialPath, title};
        return fileReply;
    }
    QByteArray Rb3FolderDlg(QWidget* owner, const QByteArray& prompt) override
    {
        owners << owner;
        folderPrompts << prompt;
        return folderReply;
    }
    qint32 LenB_ASCII(const QByteArray& text) override { return qint32(text.size()); }
    // Hands back the whole text and ignores both numbers, so a test that depends on cutting text
    // by bytes needs a fuller fake.
    QByteArray MidB_ASCII(const QByteArray& text, qint32, qint32) override { return text; }
    qint32 RB4_GetPlgInfo(const QByteArray& path, PlgInfo& info) override
    {
        pluginsAsked << path;
        if (onGetPlgInfo)
            onGetPlgInfo();
        // On failure info stays as the caller passed it; the return value alone tells the dialog
        // that nothing was loaded.
        if (!plugin)
            return 0;
        info = *plugin;
        return 1;
    }
    qint32 RB4_SetPlgComment(const QByteArray&, QPlainTextEdit* box) override
    {
        box->setPlainText(pluginNotes);
        return 1;
    }
    qint32 RB4_SetCorpAddList(const QByteArray&, QComboBox* list) override
    {
        ++corpListCalls;
        // Appends without clearing first. Names from an earlier plug-in therefore stay unless the
        // list was emptied before, which pluginPicker relies on to check that it was.
        list->addItems(companies);
        return 1;
    }
};

// Stands in for the control panel: the backlight state it shows, and each
// time it is asked to apply that state again.
struct FakePanel {
    // Set by the test, not by the dialog: a test that changes it also calls setBacklight with the
    // same number, because nothing here keeps the two in step.
    qint16 selected = 0;
    QList<qint16> clicks;
    std::function<void(qint16)> onClick;

    void reapply()
    {
        // The click is recorded before the hook runs, so the count stays right whatever the hook
        // does.
        clicks << selected;
        if (onClick)
            onClick(selected);
    }
};

// Does with a plug-in what the control panel does: empties its company list
// when a file is being chosen, takes the preview size and fills the list.
struct FakePreview {
    // May be null, which stands for a panel without a company list; both handlers check it before
    // use.
    QComboBox* companies = nullptr;
    QSize previewSize;

    // The connections live as long as context does, so destroying context plays a control panel
    // that is gone. The handlers keep this object's address, so it must outlive context; the tests
    // declare it first for that reason.
    void attach(frmOption& dialog, QObject* context)
    {
        // Emptied as soon as a file is chosen, before it is known to be a plug-in. A rejected file
        // therefore leaves no companies, while a cancelled picker leaves the list as it was.
        QObject::connect(&dialog, &frmOption::pluginChosen, context, [this] {
            if (companies)
                companies->clear();
        });
        QObject::connect(&dialog, &frmOption::pluginLoaded, context,
                         [this](const QByteArray& plugin, const QSize& size, bool companySwitch) {
                             previewSize = size;
                             // Filled only for a plug-in that can switch companies. Otherwise the
                             // library is not asked for names at all, which corpListCalls shows.
                             if (companySwitch && companies)
                                 reslib::library().RB4_SetCorpAddList(plugin, companies);
                         });
    }
};

// Closes each message box as it comes up and keeps what it said.
class MessageCatcher final : public QObject {
public:
    struct Seen {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };
    QList<Seen> seen;

    MessageCatcher()
    {
        // A message box opened with exec blocks the click that caused it, but timers still fire in
        // its event loop. Polling every 10 ms gets in there and closes the box, so the catcher has
        // to exist before the click.
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The cast passes over other modal widgets, such as an options dialog that is itself
            // running, so these are not closed by mistake.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Read before accept, while the box is sure to exist still.
                seen << Seen{box->windowTitle(), box->text(), box->icon()};
                box->accept();
            }
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

// Receives what the desktop would be asked to open.
class UrlRecorder final : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices finds this by the name "open", so it has to stay a slot that takes one
    // QUrl.
    void open(const QUrl& url) { urls << url; }
};

// Clicks where the operator would: on the indicator of a check box or option
// button, whose stretched row can reach past its caption.
void click(QWidget* widget)
{
    // Six pixels in from the left edge, halfway down: a button 25 high is clicked at (6, 12). The
    // centre of a wide row could lie to the right of a short caption, where a check box ignores
    // the click.
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
}

QString accessibleName(QWidget* widget)
{
    // Asks the accessibility interface and not the widget's own property, because the name may
    // also come from the button's text or from a label tied to it. A widget with no interface
    // gives an empty string.
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// A control's value as the settings keep it.
QVariant valueOf(QWidget* w)
{
    // The order of the casts matters. Colour buttons and check boxes are abstract buttons too, so
    // the general case has to come after them, or they would be read as plain on and off.
    if (auto* c = qobject_cast<ColorButton*>(w))
        return QVariant::fromValue(uint(c->color()));
    // Check boxes store 0, 1 or 2, with 2 for the grey state.
    if (auto* b = qobject_cast<QCheckBox*>(w))
        return b->checkState() == Qt::Checked ? 1 : b->checkState() == Qt::PartiallyChecked ? 2 : 0;
    // Option buttons store -1 for on, unlike the 1 of a check box, so the two must not be swapped
    // in the expected values.
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return b->isChecked() ? -1 : 0;
    // The position in the list, counted from 0, or -1 when nothing is selected.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentIndex();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    // An invalid value, which equals none of the expected ones, so a control of an unhandled kind
    // fails its row.
    return {};
}

QVariant color(WinColor c)
{
    // Wrapped as the same unsigned type that valueOf uses. In these numbers red is the lowest
    // byte: 0x72D2F8 has red F8, green D2 and blue 72.
    return QVariant::fromValue(uint(c));
}

QStringList numbers(int last)
{
    // Entries count from 1 while positions count from 0, so a stored position of 149 is the entry
    // "150".
    QStringList items;
    for (int n = 1; n <= last; ++n)
        items << QString::number(n);
    return items;
}

QStringList itemsOf(const QComboBox* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}

QStringList linesOf(const QListWidget* list)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

QString today()
{
    // Month and day are padded to two digits, as the dialog's date label shows them: 5 March 2010
    // is 2010/03/05.
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
}

// Settings in which every field differs from the defaults.
OptionInfo changedSettings()
{
    OptionInfo o;
    o.dataPath = {QStringLiteral("/運賃"), QStringLiteral("/放送")};
    // Option buttons of one group come in sets where exactly one holds -1, because the controls
    // could not show two at once. The automatic choice is 0 here, so the individual one has to be
    // -1.
    OptPanel& p = o.panel;
    p.SeiriAutoDisp = 0;
    p.SeiriColorOff = 0x010203;
    p.SeiriColorOn1 = 0x040506;
    p.SeiriColorOn2 = 0x070809;
    // The last of twelve entries. List values here sit at or near the end of their lists, so a
    // list that is too short shows up as a changed value.
    p.SeiriStyle = 11;
    p.SeiriZero = 1;
    p.PanelAuto = 0;
    p.PanelIndiv = -1;
    p.PanelOffBuiltIn = 0;
    p.PanelOffUser = -1;
    p.PanelOn1BuiltIn = 0;
    p.PanelOn1User = -1;
    p.PanelOn2BuiltIn = 0;
    p.PanelOn2User = -1;
    p.PanelFileOff = QStringLiteral("/off.bmp");
    p.PanelFileOn1 = QStringLiteral("/on1.gif");
    p.PanelFileOn2 = QStringLiteral("/on2.jpg");
    OptDegit& d = o.degit;
    d.BackColor = 0x111111;
    d.BaseForeColor = 0x222222;
    d.DegitForeColor = 0x333333;
    d.InfoStopOn = 1;
    // The four positions 15, 14, 13 and 12 differ on purpose: two lists read into each other's
    // field would not come back equal.
    d.InfoStopKoma = 15;
    d.InfoZeroBase = 1;
    d.InfoSeiriOn = 1;
    d.InfoSeiriKoma = 14;
    d.InfoRouteOn = 1;
    d.InfoRouteKoma = 13;
    d.InfoColOn = 1;
    // Position 149 in a list of 150 columns, the highest it can hold.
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
    c.TsugiwaBold = 1;
    OptSound& s = o.sound;
    s.SndRouteSet = QStringLiteral("系統.wav");
    s.SndReset = QStringLiteral("reset.wav");
    // Forward and back sounds are set to follow a column and play in step, while the ones before
    // announcements follow a flag and play alongside. Each is the opposite of its default, so
    // neither group can pass by being left alone.
    s.StepSndAlways = 0;
    s.StepSndByCol = -1;
    s.StepSndSync = -1;
    s.StepSndAsync = 0;
    s.SndStep = QStringLiteral("step.mp3");
    s.StepSndCol = 149;
    s.SndStep1 = QStringLiteral("1.wav");
    s.SndStep2 = QStringLiteral("2.wav");
    s.SndStep3 = QStringLiteral("3.wav");
    s.PreSndAlways = 0;
    s.PreSndByFlag = -1;
    s.PreSndSync = 0;
    s.PreSndAsync = -1;
    s.SndPre = QStringLiteral("pre.mid");
    s.SndPre1 = QStringLiteral("p1.wav");
    s.SndPre2 = QStringLiteral("p2.wav");
    s.SndPre3 = QStringLiteral("p3.wav");
    OptSeiriPrev& v = o.seiriPrev;
    v.UseSeiriPrev = 1;
    v.SeiriPlgDir = QStringLiteral("/券/a.4SP");
    // Of the three date choices only the fixed one is on, and FixedDate differs from today's date
    // that a new dialog shows.
    v.DatePrint = 0;
    v.DateRouteSet = 0;
    v.DateFixed = -1;
    v.FixedDate = QStringLiteral("2010/03/05");
    return o;
}

} // namespace

class FrmOptionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void dialogWindow();
    void tabs();
    void captions_data();
    void captions();
    void defaults_data();
    void defaults();
    void lists();
    void topToBottom_data();
    void topToBottom();
    void nothingCutOrSqueezed();
    void tabsSwitchPagesOnly();

    void checkBoxesFlipDependants_data();
    void checkBoxesFlipDependants();
    void zeroBaseKeepsValueWhenDisabled();
    void pictureFramesFollowAutomaticPanels();
    void previewFramesFollowTheirCheckBox();
    void loadedSettingsRunTheRules();

    void folderPicker_data();
    void folderPicker();
    void colourPicker_data();
    void colourPicker();
    void digitColourRefreshesPreview();
    void filePickers_data();
    void filePickers();
    void datePicker();
    void openFolder();
    void clearPlugin();
    void pluginPicker();
    void pluginPickerRejectsNonPlugin();
    void pluginWithoutCompanies();
    void setPlginEmptyPath();

    void roundTrip();
    void defaultsAsRecords();
    void setOptionInfoOrder();

    void setPropRecoloursDigits();
    void setPropLabels();
    void setPropStopName();
    void setPropWithoutSettings();
    void setPropReappliesBacklightLast();
    void okAppliesAndHides();
    void noWayOutButOk();

private:
    template <class W = QWidget> W* control(const QString& name) const
    {
        // Searches the whole dialog by object name, nested frames included. It gives null when the
        // name is missing or belongs to a widget that is not a W, so callers check the result
        // before relying on it.
        return m_dialog->findChild<W*>(name);
    }
    void showAll();
    void showTab(int tab, int soundPage = -1);

    // Declared before the dialog that is built from its parts, so it is destroyed after it even if
    // cleanup does not run.
    std::unique_ptr<Form1> m_form;
    FakePanel m_panel;
    // Not owned: the library belongs to reslib once installed. The pointer holds until the next
    // init or cleanupTestCase installs something else.
    FakeLibrary* m_library = nullptr;
    std::unique_ptr<frmOption> m_dialog;
};

void FrmOptionTest::init()
{
    // The fake goes in before form and dialog exist, so any library call made while they are built
    // already reaches it.
    auto library = std::make_unique<FakeLibrary>();
    // Taken before the move, which leaves the local pointer empty.
    m_library = library.get();
    reslib::install(std::move(library));
    // Also drops the hook of the previous test, whose captured locals are gone by now.
    m_panel = FakePanel();
    m_form = std::make_unique<Form1>();
    m_dialog = std::make_unique<frmOption>(m_form->parts());
    // A change of number style reaches the real form, while a request to apply the backlight again
    // goes to the fake panel, where it can be counted.
    connect(m_dialog.get(), &frmOption::ticketNumberStyleChosen, m_form.get(),
            &Form1::SeirikenNumSet);
    connect(m_dialog.get(), &frmOption::panelOptionsChanged, this, [this] { m_panel.reapply(); });
}

void FrmOptionTest::cleanup()
{
    // The dialog goes first, since it was built from parts that belong to the form.
    m_dialog.reset();
    m_form.reset();
}

void FrmOptionTest::cleanupTestCase()
{
    // Cleanup leaves the fake installed because the next init replaces it; after the last test
    // nothing would, so it is taken out here.
    reslib::install(nullptr);
}

// Both option-dependent frame groups shown, the dialog on screen.
void FrmOptionTest::showAll()
{
    // Individual panels bring up the three picture frames, and the preview box brings up the
    // plug-in and date frames. Without both, clicks and layout checks on those controls would meet
    // hidden widgets.
    m_dialog->page1.Option3[1]->setChecked(true);
    m_dialog->page5.chkUseSeiriPrev->setChecked(true);
    m_dialog->show();
}

void FrmOptionTest::showTab(int tab, int soundPage)
{
    click(m_dialog->Option1[tab]);
    // Page 4 has two inner pages, chosen by their own pair of buttons. With -1 the inner page
    // stays as it is.
    if (soundPage >= 0)
        click(m_dialog->page4.Option5[soundPage]);
    // Lets pending layout work finish, so sizes and positions read next are those of the page now
    // shown.
    QCoreApplication::processEvents();
}

void FrmOptionTest::dialogWindow()
{
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("オプション"));
    QCOMPARE(m_dialog->size(), QSize(638, 374));
    // Equal limits fix the size, so the operator cannot resize the window.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    const Qt::WindowFlags flags = m_dialog->windowFlags();
    // Without this hint the window system may add its default buttons; with it the title bar gets
    // just the hints that are set.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinMaxButtonsHint));
    QVERIFY(m_dialog->isHidden());

    m_dialog->show();
    const QImage shot = m_dialog->grab().toImage();
    // The frames end at y = 337 (5 + 333 - 1) and the OK button starts at x = 533, so the point
    // (300, 360) shows the dialog's bare background.
    QCOMPARE(shot.pixelColor(300, 360), QColor(0xC0, 0xC0, 0xC0));

    // All six frames share one rectangle: they are stacked pages, told apart only by which one is
    // visible.
    for (int k = 0; k < 6; ++k)
        QCOMPARE(m_dialog->Frame1[k]->geometry(), QRect(97, 5, 533, 333));
    QCOMPARE(m_dialog->Command4->geometry(), QRect(533, 343, 92, 25));
    QCOMPARE(m_dialog->Command4->text(), QStringLiteral("OK"));
}

void FrmOptionTest::tabs()
{
    // Buttons are 55 high, so the first gap is 2 pixels (3 + 55 = 58, next at 60) and the later
    // ones are 1 (60 + 55 = 115, next at 116).
    const int y[6] = {3, 60, 116, 172, 228, 284};
    const QString captions[6] = {
        QStringLiteral("運賃データと　放送用データ"),
        QStringLiteral("パネルと整理券番号表示"),
        QStringLiteral("デジタル部品と情報用数字"),
        QStringLiteral("停名の設定"),
        QStringLiteral("サウンド"),
        QStringLiteral("　　整理券　　　プレビュー"),
    };
    for (int k = 0; k < 6; ++k) {
        QPushButton* tab = m_dialog->Option1[k];
        QCOMPARE(tab->objectName(), QStringLiteral("Option1(%1)").arg(k));
        QCOMPARE(tab->geometry(), QRect(6, y[k], 83, 55));
        QVERIFY(tab->isCheckable());
        // The accessible name keeps the caption with its full-width spaces; the line breaks exist
        // only in the label drawn on the button.
        QCOMPARE(accessibleName(tab), captions[k]);
        QCOMPARE(tab->isChecked(), k == 0);
    }
    // The full-width spaces are where the caption breaks.
    auto* first = m_dialog->Option1[0]->findChild<QLabel*>();
    QCOMPARE(first->text(), QStringLiteral("運賃データと\n放送用データ"));
    auto* last = m_dialog->Option1[5]->findChild<QLabel*>();
    // The two leading spaces vanish and the run of three in the middle becomes a single line
    // break.
    QCOMPARE(last->text(), QStringLiteral("整理券\nプレビュー"));
}

void FrmOptionTest::captions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // The object name doubles as the row name, so a failure names the control at once.
    const auto row = [](const char* name, const QString& caption) {
        QTest::newRow(name) << QString::fromUtf8(name) << caption;
    };
    row("Frame1(0)", QStringLiteral("運賃データと放送用データ"));
    row("Frame1(1)", QStringLiteral("パネルと整理券番号表示"));
    row("Frame1(2)", QStringLiteral("デジタル部品と情報用数字"));
    row("Frame1(3)", QStringLiteral("停名の設定"));
    row("Frame1(4)",
        QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"));
    row("Frame1(5)", QStringLiteral("整理券プレビュー"));

    row("Label3(0)", QStringLiteral("運賃データ(*.hy3)のあるフォルダー："));
    row("Text2(0)", QStringLiteral("運賃データ(*.hy3)のあるフォルダー："));
    row("Command3(0)", QStringLiteral("..."));
    row("Command10(0)", QStringLiteral("上記運賃データの場所をエクスプローラで開く"));
    row("Label3(1)", QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー："));
    row("Text2(1)", QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー："));
    row("Command3(1)", QStringLiteral("..."));
    row("Command10(1)", QStringLiteral("上記放送用データの場所をエクスプローラで開く"));

    row("Check1", QStringLiteral("整理券番号自動表示機能を使用"));
    row("Label15", QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェック"
                                  "をOFFにしてください。"));
    row("Label4(1)", QStringLiteral("整理券番号のバックライトカラー(文字色)"));
    row("Command5(0)", QStringLiteral("OFF："));
    row("Command5(1)", QStringLiteral("ON1："));
    row("Command5(2)", QStringLiteral("ON2："));
    row("Label4(5)", QStringLiteral("整理券番号表示設定"));
    row("Combo2", QStringLiteral("整理券番号表示設定"));
    row("Check2", QStringLiteral("数字が1桁の番号は頭に0を付け足す"));
    row("Frame4", QStringLiteral("本体パネル"));
    row("Option3(0)", QStringLiteral("内蔵しているパネルを自動で割り当てる"));
    row("Option3(1)", QStringLiteral("個別に設定する"));
    row("Frame6(0)", QStringLiteral("バックライトOFF時の画像："));
    // The numbers do not follow the order on screen: 7 and 6 belong to OFF, 3 and 2 to ON1, 4 and
    // 5 to ON2. In the last pair the built-in choice has the lower number, in the other two the
    // higher.
    row("Option3(7)", QStringLiteral("内蔵"));
    row("Option3(6)", QStringLiteral("ユーザーパネル"));
    row("Command6(0)", QStringLiteral("..."));
    row("Frame6(1)", QStringLiteral("ON1の画像："));
    row("Option3(3)", QStringLiteral("内蔵"));
    row("Option3(2)", QStringLiteral("ユーザーパネル"));
    row("Command6(1)", QStringLiteral("..."));
    row("Frame6(2)", QStringLiteral("ON2の画像："));
    row("Option3(4)", QStringLiteral("内蔵"));
    row("Option3(5)", QStringLiteral("ユーザーパネル"));
    row("Command6(2)", QStringLiteral("..."));
    row("Label5(1)",
        QStringLiteral(
            "※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大きいパネルの場合、"
            "はみ出た部分（右・下）が切り取られます。逆に小さいパネルの場合は左上から表示され、"
            "余白部分はグレーになりますのでご注意ください。"));

    row("Frame5(0)",
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"));
    row("Command8(0)", QStringLiteral("背景色："));
    row("Command8(1)", QStringLiteral("未発光時の文字色："));
    row("Command8(2)", QStringLiteral("発光時の文字色："));
    row("M_Degit1", QStringLiteral("プレビュー"));
    row("Frame5(1)", QStringLiteral("情報用数字の設定"));
    row("Check3(0)", QStringLiteral("停留所の順番（区間・個数）を、"));
    // The list stands in the middle of a sentence, so it is named by the text that follows it, not
    // by the check box in front.
    row("Combo4(0)", QStringLiteral("コマ目に表示する。"));
    row("Check3(4)", QStringLiteral("0から数える"));
    row("Check3(1)", QStringLiteral("整理券番号を、"));
    row("Combo4(1)", QStringLiteral("コマ目に表示する。"));
    row("Check3(2)", QStringLiteral("系統番号を、"));
    row("Combo4(2)", QStringLiteral("コマ目に表示する。"));
    row("Check3(3)", QStringLiteral("データの"));
    // List 4 picks the data column and list 3 the position to show it at, so on screen 4 comes
    // before 3.
    row("Combo4(4)", QStringLiteral("列目の値を、"));
    row("Combo4(3)", QStringLiteral("コマ目に表示する。"));
    row("Label7",
        QStringLiteral(
            "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして設定してください。"
            "また、これら情報用数字は運賃の表示よりも優先されます。"));

    row("Frame11", QStringLiteral("停名部分の設定"));
    row("Command9(0)", QStringLiteral("背景色："));
    row("Command9(1)", QStringLiteral("文字色："));
    row("Combo3", QStringLiteral("フォントオプション："));
    row("Check4", QStringLiteral("太字（表示の不具合はサポート対象外）"));
    row("Frame12", QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"));
    row("Combo6", QStringLiteral("「次は」表示オプション："));
    row("Command9(2)", QStringLiteral("「次は」の文字色："));
    row("Combo5", QStringLiteral("フォントオプション："));
    row("Check5", QStringLiteral("太字（表示の不具合はサポート対象外）"));

    // Sound boxes 0 and 1 stand on the page itself, 3 to 6 on the inner page for announcements and
    // 7 to 10 on the one for forward and back. The tables here have no 2.
    row("txtSelectSound(0)", QStringLiteral("系統設定時のサウンド："));
    row("cmdSelectSound(0)", QStringLiteral("..."));
    row("txtSelectSound(1)", QStringLiteral("リセット時のサウンド："));
    // The number of the button is also the number of the inner frame it opens: Option5(1) shows
    // Frame2(1).
    row("Option5(1)", QStringLiteral("送り・戻し時のサウンド..."));
    row("Option5(0)", QStringLiteral("放送前のサウンド..."));
    row("Frame2(1)", QStringLiteral("送り・戻し時のサウンド"));
    row("Frame8", QStringLiteral("再生方法"));
    row("Option6(0)", QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"));
    row("Option6(1)", QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"));
    row("Option2(0)", QStringLiteral("常に右記のサウンドを鳴らす"));
    // This box has no label of its own and takes its name from the option button that switches it
    // on.
    row("txtSelectSound(7)", QStringLiteral("常に右記のサウンドを鳴らす"));
    row("Option2(1)",
        QStringLiteral(
            "運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを鳴らす"
            "（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りません）"));
    row("Label1(0)", QStringLiteral("運賃データの"));
    row("Label1(1)", QStringLiteral("列目"));
    row("Label1(2)", QStringLiteral("のデータが、"));
    row("txtSelectSound(8)", QStringLiteral("「1」の場合"));
    row("txtSelectSound(9)", QStringLiteral("「2」の場合"));
    row("txtSelectSound(10)", QStringLiteral("「3」の場合"));
    row("cmdSelectSound(10)", QStringLiteral("..."));
    row("Frame2(0)",
        QStringLiteral(
            "放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持ちません。"));
    row("Frame9", QStringLiteral("再生方法"));
    row("Option7(0)", QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"));
    row("Option7(1)", QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"));
    row("Option2(2)", QStringLiteral("常に右記のサウンドを鳴らす"));
    row("Option2(3)",
        QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                       "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"));
    row("txtSelectSound(4)", QStringLiteral("「1」の場合"));
    row("txtSelectSound(5)", QStringLiteral("「2」の場合"));
    row("txtSelectSound(6)", QStringLiteral("「3」の場合"));
    row("Label1(7)",
        QStringLiteral(
            "「放送前のサウンド」再生時は、停名のスクロールが停止することがありますので、"
            "あらかじめご了承ください。"));

    row("chkUseSeiriPrev", QStringLiteral("整理券プレビュー機能を使用する"));
    row("Frame10", QStringLiteral("整理券プラグイン設定"));
    row("Label2",
        QStringLiteral(
            "整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："));
    row("txtSeiriPlgDir",
        QStringLiteral(
            "整理券プラグイン（整理券プレビューを使用しない場合は、何も入れないでください）："));
    row("Command1", QStringLiteral("..."));
    row("List1", QStringLiteral("上記プラグインのプロパティ："));
    row("txtPlginComment", QStringLiteral("上記プラグインの特記事項："));
    row("Frame7",
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"));
    row("Option4(0)",
        QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"));
    row("Option4(1)", QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"));
    row("Label14",
        QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統設定するまで"
                       "整理券の日付変更を行いません。"));
    row("Option4(2)", QStringLiteral("右記の日付に固定"));
    row("Command7", QStringLiteral("日付選択..."));
}

// Each control shows its caption, and screen readers get the same name; a
// control without a caption is named by the label beside it.
void FrmOptionTest::captions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QWidget* w = control(name);
    // Stops the row when the name finds nothing, as the code below uses the widget without
    // checking it.
    QVERIFY2(w, qPrintable(name));
    if (qobject_cast<QComboBox*>(w)) {
        // Here screen readers hear a list's value as its name and its label
        // through the label relation.
        QCOMPARE(w->accessibleName(), caption);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        // Looks for the label among the list's relations, and one match is enough. The accessible
        // name is checked as well, so the caption has to reach screen readers both ways.
        const auto labels = face->relations(QAccessible::Label);
        QVERIFY(std::any_of(labels.begin(), labels.end(), [&](const auto& relation) {
            return relation.first->text(QAccessible::Name) == caption;
        }));
    } else {
        QCOMPARE(accessibleName(w), caption);
    }
    // Colour buttons are left out because their caption stands beside them. Their own text has to
    // be empty, which the last check of this test makes sure of.
    if (auto* button = qobject_cast<QAbstractButton*>(w); button && !qobject_cast<ColorButton*>(w))
        QCOMPARE(button->text(), caption);
    if (auto* box = qobject_cast<QGroupBox*>(w))
        QCOMPARE(box->title(), caption);
    if (auto* label = qobject_cast<QLabel*>(w))
        QCOMPARE(label->text(), caption);
    if (qobject_cast<ColorButton*>(w))
        QVERIFY(qobject_cast<ColorButton*>(w)->text().isEmpty());
}

void FrmOptionTest::defaults_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("value");
    const auto row = [](const QString& name, const QVariant& value) {
        QTest::newRow(qPrintable(name)) << name << value;
    };
    // For option buttons only; check boxes further down use plain 0 and 1.
    const QVariant on = -1, off = 0, empty = QString();
    row(QStringLiteral("Text2(0)"), empty);
    row(QStringLiteral("Text2(1)"), empty);
    row(QStringLiteral("Check1"), 1);
    row(QStringLiteral("Command5(0)"), color(0x008000));
    row(QStringLiteral("Command5(1)"), color(0x00C000));
    row(QStringLiteral("Command5(2)"), color(0x00C000));
    row(QStringLiteral("Combo2"), 0);
    row(QStringLiteral("Check2"), 0);
    // Within each pair of option buttons one is on and the other off, as a group cannot start
    // without a choice.
    row(QStringLiteral("Option3(0)"), on);
    row(QStringLiteral("Option3(1)"), off);
    row(QStringLiteral("Option3(7)"), on);
    row(QStringLiteral("Option3(6)"), off);
    row(QStringLiteral("Option3(3)"), on);
    row(QStringLiteral("Option3(2)"), off);
    row(QStringLiteral("Option3(4)"), on);
    row(QStringLiteral("Option3(5)"), off);
    for (int k = 0; k < 3; ++k)
        row(QStringLiteral("txtSelectPanel(%1)").arg(k), empty);
    row(QStringLiteral("Command8(0)"), color(0x808080));
    row(QStringLiteral("Command8(1)"), color(0x969696));
    row(QStringLiteral("Command8(2)"), color(0x72D2F8));
    for (int k = 0; k < 5; ++k) {
        row(QStringLiteral("Check3(%1)").arg(k), 0);
        row(QStringLiteral("Combo4(%1)").arg(k), 0);
    }
    row(QStringLiteral("Command9(0)"), color(0x808080));
    row(QStringLiteral("Command9(1)"), color(0x00FFFF));
    row(QStringLiteral("Command9(2)"), color(0x00FFFF));
    // These three lists start with nothing selected, unlike the number lists, which start on their
    // first entry.
    row(QStringLiteral("Combo3"), -1);
    row(QStringLiteral("Combo5"), -1);
    row(QStringLiteral("Combo6"), -1);
    row(QStringLiteral("Check4"), 0);
    row(QStringLiteral("Check5"), 0);
    // There is no sound box 2, so the numbers are listed instead of counted.
    for (int k : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
        row(QStringLiteral("txtSelectSound(%1)").arg(k), empty);
    row(QStringLiteral("Option5(1)"), on);
    row(QStringLiteral("Option5(0)"), off);
    row(QStringLiteral("Option6(0)"), off);
    row(QStringLiteral("Option6(1)"), on);
    row(QStringLiteral("Option2(0)"), on);
    row(QStringLiteral("Option2(1)"), off);
    row(QStringLiteral("Combo1"), 0);
    row(QStringLiteral("Option7(0)"), on);
    row(QStringLiteral("Option7(1)"), off);
    row(QStringLiteral("Option2(2)"), on);
    row(QStringLiteral("Option2(3)"), off);
    row(QStringLiteral("chkUseSeiriPrev"), 0);
    row(QStringLiteral("txtSeiriPlgDir"), empty);
    row(QStringLiteral("Option4(0)"), on);
    row(QStringLiteral("Option4(1)"), off);
    row(QStringLiteral("Option4(2)"), off);
    row(QStringLiteral("Label10"), today());
}

void FrmOptionTest::defaults()
{
    QFETCH(QString, name);
    QFETCH(QVariant, value);
    QWidget* w = control(name);
    QVERIFY2(w, qPrintable(name));
    // Read straight after construction: the dialog has not been shown and no settings were loaded,
    // so these are the values the controls are built with.
    QCOMPARE(valueOf(w), value);
}

void FrmOptionTest::lists()
{
    // The first four lists choose one of 16 positions. The fifth, like the sound page's list,
    // chooses one of 150 data columns.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(itemsOf(m_dialog->page2.Combo4[k]), numbers(16));
    QCOMPARE(itemsOf(m_dialog->page2.Combo4[4]), numbers(150));
    QCOMPARE(itemsOf(m_dialog->page4.Combo1), numbers(150));
    // The order is part of the stored format: settings keep the position, so moving an entry would
    // change what existing settings mean.
    QCOMPARE(itemsOf(m_dialog->page1.Combo2),
             (QStringList{
                 QStringLiteral("1,2,3... 16 （既定の表示）"), QStringLiteral("0,1,2... 15"),
                 QStringLiteral("「なし」、1,2... 15"), QStringLiteral("「なし」、2,3... 16"),
                 QStringLiteral("「無券」、1,2... 15"), QStringLiteral("「無券」、2,3... 16"),
                 QStringLiteral("「券なし」、1,2... 15"), QStringLiteral("「券なし」、2,3... 16"),
                 QStringLiteral("「券無し」、1,2... 15"), QStringLiteral("「券無し」、2,3... 16"),
                 QStringLiteral("(無地)、1,2... 15"), QStringLiteral("(無地)、2,3... 16")}));
    QCOMPARE(itemsOf(m_dialog->page3.Combo3),
             (QStringList{QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                          QStringLiteral("漢字はゴシック、それ以外は明朝"),
                          QStringLiteral("漢字は明朝、それ以外はゴシック"),
                          QStringLiteral("英数字はゴシック、それ以外は明朝")}));
    QCOMPARE(itemsOf(m_dialog->page3.Combo6),
             (QStringList{QStringLiteral("「次は」表示なし"),
                          QStringLiteral("「次は」を表示（「は」が小さい）"),
                          QStringLiteral("「次は」を表示（同じ大きさ）")}));
    QCOMPARE(itemsOf(m_dialog->page3.Combo5),
             (QStringList{QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                          QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")}));
    // An editable list could hold text that matches no entry, and a stored position could not
    // express that.
    for (QComboBox* list : m_dialog->findChildren<QComboBox*>())
        QVERIFY2(!list->isEditable(), qPrintable(list->objectName()));
    // The preview shows "123" at its fixed size.
    QCOMPARE(m_dialog->page2.M_Degit1->Value(), DigitValue(QStringLiteral("123")));
    QCOMPARE(m_dialog->page2.M_Degit1->DegitSize(), qint16(0));
    QCOMPARE(m_dialog->page2.M_Degit1->size(), QSize(52, 20));
    QVERIFY(!m_dialog->page2.M_Degit1->UserSet());
}

void FrmOptionTest::topToBottom_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("soundPage");
    QTest::addColumn<QStringList>("names");
    // Names are given in reading order, from top to bottom and from left to right within a line;
    // the test compares neighbours only.
    const auto names = [](std::initializer_list<const char*> list) {
        QStringList out;
        for (const char* n : list)
            out << QString::fromUtf8(n);
        return out;
    };
    QTest::newRow("page 0") << 0 << -1
                            << names({"Label3(0)", "Text2(0)", "Command10(0)", "Label3(1)",
                                      "Text2(1)", "Command10(1)"});
    // The box and its picker button stand on one line, so they get a row of their own. The longer
    // row above leaves the button out.
    QTest::newRow("page 0 pickers") << 0 << -1 << names({"Text2(0)", "Command3(0)"});
    QTest::newRow("page 1 left") << 1 << -1
                                 << names({"Check1", "Label15", "Label4(1)", "Command5(0)",
                                           "Command5(1)", "Command5(2)", "Label4(5)", "Combo2",
                                           "Check2", "Label12"});
    QTest::newRow("page 1 columns") << 1 << -1 << names({"Frame3", "Frame4"});
    QTest::newRow("page 1 right") << 1 << -1
                                  << names({"Option3(0)", "Option3(1)", "Frame6(0)", "Frame6(1)",
                                            "Frame6(2)"});
    QTest::newRow("page 1 picture frame")
        << 1 << -1 << names({"Option3(7)", "Option3(6)", "txtSelectPanel(0)"});
    QTest::newRow("page 2") << 2 << -1
                            << names({"Command8(0)", "Command8(1)", "Command8(2)", "Check3(0)",
                                      "Combo4(0)", "Check3(4)", "Check3(1)", "Check3(2)",
                                      "Check3(3)", "Combo4(4)", "Combo4(3)", "Label7"});
    QTest::newRow("page 3") << 3 << -1
                            << names({"Command9(0)", "Command9(1)", "Combo3", "Check4", "Combo6",
                                      "Command9(2)", "Combo5", "Check5"});
    // Runs through controls outside the inner page as well, then into the forward and back page
    // that the second number opens.
    QTest::newRow("page 4 forward/back")
        << 4 << 1
        << names({"txtSelectSound(0)", "txtSelectSound(1)", "Option5(1)", "Option5(0)",
                  "Option6(0)", "Option6(1)", "Option2(0)", "txtSelectSound(7)", "Option2(1)",
                  "Combo1", "txtSelectSound(8)", "txtSelectSound(9)", "txtSelectSound(10)",
                  "Label1(7)"});
    QTest::newRow("page 4 before announcements")
        << 4 << 0
        << names({"Option7(0)", "Option7(1)", "Option2(2)", "txtSelectSound(3)", "Option2(3)",
                  "txtSelectSound(4)", "txtSelectSound(5)", "txtSelectSound(6)", "Label1(7)"});
    QTest::newRow("page 5") << 5 << -1
                            << names({"chkUseSeiriPrev", "Label2", "txtSeiriPlgDir", "Command1",
                                      "Command11", "List1", "txtPlginComment", "Option4(0)",
                                      "Option4(1)", "Label14", "Option4(2)", "Label10",
                                      "Command7"});
}

// Each control lies below the one before it, or on its line to its right.
void FrmOptionTest::topToBottom()
{
    QFETCH(int, tab);
    QFETCH(int, soundPage);
    QFETCH(QStringList, names);
    showAll();
    showTab(tab, soundPage);
    QWidget* page = m_dialog->Frame1[tab];
    // Null until the first control has been measured, which therefore has nothing to be compared
    // with.
    QRect previous;
    QString previousName;
    for (const QString& name : names) {
        QWidget* w = control(name);
        QVERIFY2(w && w->isVisible(), qPrintable(name));
        // Controls sit in nested frames, each with its own origin. Mapping them to the page makes
        // their positions comparable.
        const QRect r(w->mapTo(page, QPoint(0, 0)), w->size());
        if (!previous.isNull()) {
            // bottom() is the last row inside the rectangle. A control at y = 10 with height 20
            // ends at 29, and the next may start at 28, so an overlap of two rows is tolerated.
            const bool below = r.top() >= previous.bottom() - 1;
            // On the same line means that the vertical ranges overlap, not that the tops match,
            // since a label and a box beside it can differ in height.
            const bool rightOnLine = r.left() > previous.right() && r.top() < previous.bottom() &&
                                     r.bottom() > previous.top();
            QVERIFY2(below || rightOnLine,
                     qPrintable(previousName + QStringLiteral(" then ") + name));
        }
        previous = r;
        previousName = name;
    }
}

// On every page, each shown control lies inside its parent, is not squeezed
// below its smallest size, and its caption fits.
void FrmOptionTest::nothingCutOrSqueezed()
{
    showAll();
    for (int tab = 0; tab < 6; ++tab) {
        // The sound page is checked twice, once for each inner page, because the hidden one would
        // be skipped below.
        const std::vector<int> soundPages =
            tab == 4 ? std::vector<int>{0, 1} : std::vector<int>{-1};
        for (int soundPage : soundPages) {
            showTab(tab, soundPage);
            for (QWidget* w : m_dialog->Frame1[tab]->findChildren<QWidget*>()) {
                // Leaves out hidden widgets, separate windows such as the drop-down of a list, and
                // the inner parts of controls, whose parent has no layout to answer for their
                // size.
                if (!w->isVisible() || w->isWindow() || !w->parentWidget()->layout())
                    continue;
                const QString where = QStringLiteral("%1 on page %2").arg(w->objectName()).arg(tab);
                QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(where));
                // Height is what a crowded page takes away first, so buttons, edit boxes and lists
                // must keep at least their smallest one.
                if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                    qobject_cast<QComboBox*>(w))
                    QVERIFY2(w->height() >= w->minimumSizeHint().height(),
                             qPrintable(where + QStringLiteral(" %1 < %2")
                                                    .arg(w->height())
                                                    .arg(w->minimumSizeHint().height())));
                if (auto* label = qobject_cast<QLabel*>(w)) {
                    // A wrapping label may be narrower than its text but then needs height for the
                    // extra lines; one that does not wrap has to fit its text in the width.
                    if (label->wordWrap())
                        QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                                 qPrintable(where));
                    else
                        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(where));
                }
                // An option button whose height depends on its width can break its caption over
                // several lines, so it is measured by height below and not by width here.
                if (qobject_cast<QCheckBox*>(w) ||
                    (qobject_cast<QRadioButton*>(w) && !w->hasHeightForWidth()))
                    QVERIFY2(w->sizeHint().width() <= w->width(), qPrintable(where));
                if (w->hasHeightForWidth() && qobject_cast<QRadioButton*>(w))
                    QVERIFY2(w->heightForWidth(w->width()) <= w->height(), qPrintable(where));
                if (auto* box = qobject_cast<QGroupBox*>(w))
                    QVERIFY2(box->fontMetrics().horizontalAdvance(box->title()) < box->width(),
                             qPrintable(where));
            }
        }
    }
}

// Switching pages changes no option: each group of option buttons is its own.
void FrmOptionTest::tabsSwitchPagesOnly()
{
    m_dialog->show();
    // The lambda returns a copy. The dialog's own record is overwritten by the next GetOptionInfo
    // and could not serve as the state before.
    const OptionInfo before = [&] {
        m_dialog->GetOptionInfo();
        return m_dialog->optionInfo;
    }();
    // Visits all six pages, starting away from page 0, so every click is a real change of page.
    for (int k : {3, 1, 5, 0, 4, 2}) {
        showTab(k);
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(m_dialog->Frame1[i]->isVisible(), i == k);
            QCOMPARE(m_dialog->Option1[i]->isChecked(), i == k);
        }
    }
    showTab(4, 0);
    QVERIFY(m_dialog->page4.Frame2[0]->isVisible());
    QVERIFY(!m_dialog->page4.Frame2[1]->isVisible());
    QVERIFY(m_dialog->page4.Option5[0]->isChecked());
    showTab(4, 1);
    QVERIFY(!m_dialog->page4.Frame2[0]->isVisible());
    QVERIFY(m_dialog->page4.Frame2[1]->isVisible());
    // Choosing an inner page must not release the tab button, which would happen if both sat in
    // one exclusive group.
    QVERIFY(m_dialog->Option1[4]->isChecked());

    // Choosing within one group leaves the others alone.
    showTab(1);
    click(m_dialog->page1.Option3[1]);
    // Button 1 belongs to the pair of automatic and individual panels, so button 7 in the OFF
    // frame stays on. Clicking 6 then releases 7 but neither 1 nor 3.
    QVERIFY(m_dialog->page1.Option3[7]->isChecked());
    QVERIFY(m_dialog->Option1[1]->isChecked());
    click(m_dialog->page1.Option3[6]);
    QVERIFY(m_dialog->page1.Option3[1]->isChecked());
    QVERIFY(m_dialog->page1.Option3[3]->isChecked());
    QVERIFY(!m_dialog->page1.Option3[7]->isChecked());

    m_dialog->GetOptionInfo();
    OptionInfo expected = before;
    // Two clicks changed two pairs, so four fields differ from the record taken at the start;
    // anything else that moved makes the comparison fail.
    expected.panel.PanelAuto = 0;
    expected.panel.PanelIndiv = -1;
    expected.panel.PanelOffBuiltIn = 0;
    expected.panel.PanelOffUser = -1;
    QVERIFY(m_dialog->optionInfo == expected);
}

void FrmOptionTest::checkBoxesFlipDependants_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("dependants");
    // Check1 starts ticked, so its frame starts enabled. The others start empty and their lists
    // start disabled.
    QTest::addColumn<bool>("enabledAtStart");
    QTest::newRow("Check1") << 1 << QStringLiteral("Check1")
                            << QStringList{QStringLiteral("Frame3")} << true;
    QTest::newRow("Check3(0)") << 2 << QStringLiteral("Check3(0)")
                               << QStringList{QStringLiteral("Combo4(0)"),
                                              QStringLiteral("Check3(4)")}
                               << false;
    QTest::newRow("Check3(1)") << 2 << QStringLiteral("Check3(1)")
                               << QStringList{QStringLiteral("Combo4(1)")} << false;
    QTest::newRow("Check3(2)") << 2 << QStringLiteral("Check3(2)")
                               << QStringList{QStringLiteral("Combo4(2)")} << false;
    QTest::newRow("Check3(3)") << 2 << QStringLiteral("Check3(3)")
                               << QStringList{QStringLiteral("Combo4(3)"),
                                              QStringLiteral("Combo4(4)")}
                               << false;
}

void FrmOptionTest::checkBoxesFlipDependants()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QStringList, dependants);
    QFETCH(bool, enabledAtStart);
    m_dialog->show();
    showTab(tab);
    // Null also when the name belongs to another kind of control, as the search asks for a check
    // box.
    auto* check = control<QCheckBox>(box);
    QVERIFY(check);
    const auto expectEnabled = [&](bool enabled) {
        for (const QString& name : dependants)
            QVERIFY2(control(name)->isEnabled() == enabled, qPrintable(name));
    };
    expectEnabled(enabledAtStart);
    // Two clicks lead back to the start, so both directions are tested from either starting state.
    click(check);
    expectEnabled(!enabledAtStart);
    click(check);
    expectEnabled(enabledAtStart);
}

void FrmOptionTest::zeroBaseKeepsValueWhenDisabled()
{
    m_dialog->show();
    showTab(2);
    auto& p = m_dialog->page2;
    click(p.Check3[0]);
    QVERIFY(p.Check3[4]->isEnabled());
    click(p.Check3[4]);
    QVERIFY(p.Check3[4]->isChecked());
    // Unticking the main box disables the dependent one but must keep its tick, so the operator
    // finds the choice again when turning the option back on.
    click(p.Check3[0]);
    QVERIFY(!p.Check3[4]->isEnabled());
    QVERIFY(p.Check3[4]->isChecked());
    // A disabled box takes no clicks, and changing it changes nothing else.
    click(p.Check3[4]);
    QVERIFY(p.Check3[4]->isChecked());
    // Had the click got through and run the rule again, this list could have been enabled while
    // its main box is empty.
    QVERIFY(!p.Combo4[0]->isEnabled());
}

void FrmOptionTest::pictureFramesFollowAutomaticPanels()
{
    m_dialog->show();
    showTab(1);
    auto& p = m_dialog->page1;
    // Checks visibility and enabling together, as the frames have to change both at once.
    const auto framesShown = [&](bool shown) {
        for (QGroupBox* frame : p.Frame6) {
            QCOMPARE(frame->isVisible(), shown);
            QCOMPARE(frame->isEnabled(), shown);
        }
    };
    framesShown(false);
    click(p.Option3[1]);
    framesShown(true);
    // Choice and file name are entered while the frames are open, then have to survive going to
    // automatic and back.
    click(p.Option3[2]);
    p.txtSelectPanel[1]->setText(QStringLiteral("/on1.bmp"));
    click(p.Option3[0]);
    framesShown(false);
    QVERIFY(p.Option3[2]->isChecked());
    QCOMPARE(p.txtSelectPanel[1]->text(), QStringLiteral("/on1.bmp"));
    click(p.Option3[1]);
    framesShown(true);
}

void FrmOptionTest::previewFramesFollowTheirCheckBox()
{
    m_dialog->show();
    showTab(5);
    auto& p = m_dialog->page5;
    // The box starts empty, so both frames start hidden and disabled.
    QVERIFY(!p.Frame10->isVisible() && !p.Frame10->isEnabled());
    QVERIFY(!p.Frame7->isVisible() && !p.Frame7->isEnabled());
    click(p.chkUseSeiriPrev);
    QVERIFY(p.Frame10->isVisible() && p.Frame10->isEnabled());
    QVERIFY(p.Frame7->isVisible() && p.Frame7->isEnabled());
    click(p.chkUseSeiriPrev);
    QVERIFY(!p.Frame10->isVisible() && !p.Frame10->isEnabled());
    QVERIFY(!p.Frame7->isVisible() && !p.Frame7->isEnabled());
}

void FrmOptionTest::loadedSettingsRunTheRules()
{
    // Fills the record from the controls first. The fields not changed below then keep the
    // dialog's defaults when it is loaded, not the zeros of an empty record.
    m_dialog->GetOptionInfo();
    // A reference into the dialog, so the edits below take effect with the next SetOptionInfo.
    OptionInfo& o = m_dialog->optionInfo;
    o.panel.SeiriAutoDisp = 0;
    o.panel.PanelAuto = 0;
    o.panel.PanelIndiv = -1;
    o.degit.InfoStopOn = 1;
    o.degit.InfoColOn = 1;
    o.seiriPrev.UseSeiriPrev = 1;
    m_dialog->SetOptionInfo();
    auto& d = *m_dialog;
    QVERIFY(!d.page1.Frame3->isEnabled());
    // The dialog is not shown in this test, so isVisible would be false for everything; isHidden
    // tells whether the frame itself was hidden.
    for (QGroupBox* frame : d.page1.Frame6)
        QVERIFY(!frame->isHidden() && frame->isEnabled());
    QVERIFY(d.page2.Combo4[0]->isEnabled() && d.page2.Check3[4]->isEnabled());
    // The ticket number option was left off, so its list must not be enabled along with its
    // neighbours.
    QVERIFY(!d.page2.Combo4[1]->isEnabled());
    QVERIFY(d.page2.Combo4[3]->isEnabled() && d.page2.Combo4[4]->isEnabled());
    QVERIFY(!d.page5.Frame10->isHidden() && d.page5.Frame7->isEnabled());

    // The way back is loaded too, since rules that only react to switching on would pass the first
    // half.
    o.panel.SeiriAutoDisp = 1;
    o.panel.PanelAuto = -1;
    o.panel.PanelIndiv = 0;
    o.degit.InfoStopOn = 0;
    o.seiriPrev.UseSeiriPrev = 0;
    m_dialog->SetOptionInfo();
    QVERIFY(d.page1.Frame3->isEnabled());
    for (QGroupBox* frame : d.page1.Frame6)
        QVERIFY(frame->isHidden() && !frame->isEnabled());
    QVERIFY(!d.page2.Combo4[0]->isEnabled() && !d.page2.Check3[4]->isEnabled());
    QVERIFY(d.page5.Frame10->isHidden() && !d.page5.Frame7->isEnabled());

    // Loading the same value again is no change and flips nothing.
    m_dialog->SetOptionInfo();
    QVERIFY(d.page1.Frame3->isEnabled());
    QVERIFY(!d.page2.Combo4[0]->isEnabled());
}

void FrmOptionTest::folderPicker_data()
{
    QTest::addColumn<int>("k");
    // The bytes the library would return, encoded in code page 932. Empty means cancelled, and the
    // box keeps its text.
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fare, cancelled") << 0 << QByteArray() << QStringLiteral("/before");
    QTest::newRow("fare, chosen") << 0 << enc(QStringLiteral("/データ/運賃"))
                                  << QStringLiteral("/データ/運賃");
    QTest::newRow("tape, cancelled") << 1 << QByteArray() << QStringLiteral("/before");
    QTest::newRow("tape, chosen") << 1 << enc(QStringLiteral("/放送")) << QStringLiteral("/放送");
}

void FrmOptionTest::folderPicker()
{
    QFETCH(int, k);
    QFETCH(QByteArray, reply);
    QFETCH(QString, expected);
    m_dialog->show();
    m_dialog->page0.Text2[k]->setText(QStringLiteral("/before"));
    // With two boxes, 1 - k is the other one: for k = 0 it is box 1. Its own text shows that the
    // choice did not land in the wrong box.
    m_dialog->page0.Text2[1 - k]->setText(QStringLiteral("/other"));
    m_library->folderReply = reply;
    click(m_dialog->page0.Command3[k]);
    QCOMPARE(m_library->folderPrompts,
             QList<QByteArray>{enc(QStringLiteral("フォルダーを選択してください"))});
    // The dialog itself has to own the picker, so that the picker opens in front of it.
    QCOMPARE(m_library->owners, QList<QWidget*>{m_dialog.get()});
    QCOMPARE(m_dialog->page0.Text2[k]->text(), expected);
    QCOMPARE(m_dialog->page0.Text2[1 - k]->text(), QStringLiteral("/other"));
}

void FrmOptionTest::colourPicker_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint32>("reply");
    for (int tab : {1, 2, 3}) {
        // Each page has its own set of three colour buttons, so with chosen and cancelled this
        // makes 18 rows.
        const char* base = tab == 1 ? "Command5" : tab == 2 ? "Command8" : "Command9";
        for (int k = 0; k < 3; ++k) {
            const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(k);
            QTest::newRow(qPrintable(name + QStringLiteral(" chosen"))) << tab << name << 1;
            QTest::newRow(qPrintable(name + QStringLiteral(" cancelled"))) << tab << name << 0;
        }
    }
}

void FrmOptionTest::colourPicker()
{
    QFETCH(int, tab);
    QFETCH(QString, name);
    QFETCH(qint32, reply);
    m_dialog->show();
    showTab(tab);
    auto* button = control<ColorButton>(name);
    QVERIFY(button);
    const WinColor before = button->color();
    // Gives the fake a known value to work from: it writes entry 0 plus 1 into entry 16.
    m_dialog->CustColors[0] = 0x100;
    m_library->colorReply = reply;
    m_library->colorChosen = 0x00ABCDEF;
    click(button);
    QCOMPARE(m_library->colorsOffered, QList<WinColor>{before});
    QCOMPARE(m_library->owners, QList<QWidget*>{m_dialog.get()});
    // The picker may change the custom colours whatever the operator chose.
    QCOMPARE(m_dialog->CustColors[16], WinColor(0x101));
    // A cancelled choice returns 0 and the button keeps the colour it offered.
    const WinColor expected = reply ? WinColor(0x00ABCDEF) : before;
    QCOMPARE(button->color(), expected);
    // Reads the middle of the drawn button as well, since the stored colour could change without a
    // repaint.
    const QImage face = button->grab().toImage();
    QCOMPARE(face.pixelColor(face.width() / 2, face.height() / 2), toQColor(expected));
}

void FrmOptionTest::digitColourRefreshesPreview()
{
    m_dialog->show();
    showTab(2);
    auto& p = m_dialog->page2;
    M_Degit* preview = p.M_Degit1;
    // The preview starts in the colours of the three buttons: background, unlit digits and lit
    // digits, in this order.
    QCOMPARE(preview->BackColor(), p.Command8[0]->color());
    QCOMPARE(preview->BaseForeColor(), p.Command8[1]->color());
    QCOMPARE(preview->DegitForeColor(), p.Command8[2]->color());

    // Even a cancelled choice redraws the preview in the buttons' colours.
    preview->setBackColor(1);
    preview->setBaseForeColor(2);
    preview->setDegitForeColor(3);
    m_library->colorReply = 0;
    click(p.Command8[1]);
    QCOMPARE(preview->BackColor(), WinColor(0x808080));
    QCOMPARE(preview->BaseForeColor(), WinColor(0x969696));
    QCOMPARE(preview->DegitForeColor(), WinColor(0x72D2F8));

    m_library->colorReply = 1;
    m_library->colorChosen = 0x123456;
    click(p.Command8[0]);
    QCOMPARE(preview->BackColor(), WinColor(0x123456));
    // The corner pixel lies outside the digits and shows the background, so the picture itself was
    // redrawn and not just the property set.
    QCOMPARE(preview->picture().pixelColor(0, 0), toQColor(0x123456));
}

void FrmOptionTest::filePickers_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<int>("soundPage");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("filter");
    QTest::addColumn<QString>("title");
    // Built from a count and a character, because a literal "\0" would be taken as an empty string
    // and add nothing.
    const QByteArray nul(1, '\0');
    // Descriptions and patterns alternate, each ended by a zero byte, and one more zero byte ends
    // the list. The comparison is exact, so a missing last byte fails.
    const QByteArray pictures = enc(QStringLiteral("ビットマップ(*.bmp)")) + nul + "*.bmp" + nul +
                                enc(QStringLiteral("GIF画像(*.gif)")) + nul + "*.gif" + nul +
                                enc(QStringLiteral("JPEG画像(*.jpg)")) + nul + "*.jpg" + nul + nul;
    const QByteArray sounds = enc(QStringLiteral("Waveサウンド(*.wav)")) + nul + "*.wav" + nul +
                              enc(QStringLiteral("MP3サウンド(*.mp3)")) + nul + "*.mp3" + nul +
                              enc(QStringLiteral("MIDIシーケンス(*.mid)")) + nul + "*.mid" + nul +
                              nul;
    for (int k = 0; k < 3; ++k)
        QTest::newRow(qPrintable(QStringLiteral("Command6(%1)").arg(k)))
            << 1 << -1 << QStringLiteral("Command6(%1)").arg(k)
            << QStringLiteral("txtSelectPanel(%1)").arg(k) << pictures
            << QStringLiteral("パネル画像の選択");
    for (int k : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) {
        // Buttons 0 and 1 are outside the inner pages and need none chosen. 3 to 6 need page 0 and
        // 7 to 10 need page 1, so 5 gives 0 and 8 gives 1.
        const int soundPage = k <= 1 ? -1 : k <= 6 ? 0 : 1;
        QTest::newRow(qPrintable(QStringLiteral("cmdSelectSound(%1)").arg(k)))
            << 4 << soundPage << QStringLiteral("cmdSelectSound(%1)").arg(k)
            << QStringLiteral("txtSelectSound(%1)").arg(k) << sounds
            << QStringLiteral("サウンドの選択");
    }
}

void FrmOptionTest::filePickers()
{
    QFETCH(int, tab);
    QFETCH(int, soundPage);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QByteArray, filter);
    QFETCH(QString, title);
    // The picture buttons are hidden while panels are automatic, so the frames have to be opened
    // before the click.
    showAll();
    showTab(tab, soundPage);
    auto* edit = control<QLineEdit>(box);
    QVERIFY(edit);
    edit->setText(QStringLiteral("/before"));

    m_library->fileReply.clear();
    click(control<QPushButton>(button));
    QCOMPARE(m_library->fileCalls.size(), 1);
    // A copy, as the second click adds to the list and could move its entries.
    const FakeLibrary::FileCall call = m_library->fileCalls[0];
    QCOMPARE(call.owner, m_dialog.get());
    QCOMPARE(call.flags, 0);
    QCOMPARE(call.filter, filter);
    // The picker is not pointed at the path already in the box.
    QVERIFY(call.initialPath.isEmpty());
    QCOMPARE(call.title, enc(title));
    QCOMPARE(edit->text(), QStringLiteral("/before"));

    // The circled digit exists in code page 932 but not in the basic JIS set, so the row fails if
    // the path is decoded with a narrower table.
    m_library->fileReply = enc(QStringLiteral("/音/ファイル①.wav"));
    click(control<QPushButton>(button));
    QCOMPARE(edit->text(), QStringLiteral("/音/ファイル①.wav"));
}

void FrmOptionTest::datePicker()
{
    showAll();
    showTab(5);
    auto& p = m_dialog->page5;
    p.Label10->setText(QStringLiteral("2001/01/01"));
    m_library->dateReply = 0;
    // Set to a wrong year first; otherwise the check for zeros would also pass if the dialog never
    // handed a date over.
    m_library->dateOffered.wYear = 9;
    click(p.Command7);
    QCOMPARE(m_library->dateCalls, 1);
    const SystemTime& offered = m_library->dateOffered;
    // The picker is given an empty date, not the one in the label.
    QVERIFY(offered.wYear == 0 && offered.wMonth == 0 && offered.wDayOfWeek == 0 &&
            offered.wDay == 0 && offered.wHour == 0 && offered.wMinute == 0 &&
            offered.wSecond == 0 && offered.wMilliseconds == 0);
    QCOMPARE(p.Label10->text(), QStringLiteral("2001/01/01"));

    m_library->dateReply = 1;
    m_library->dateChosen.wYear = 2010;
    m_library->dateChosen.wMonth = 3;
    m_library->dateChosen.wDay = 5;
    m_library->dateChosen.wDayOfWeek = 5;
    click(p.Command7);
    // Month 3 and day 5 are padded to two digits. The weekday is not shown.
    QCOMPARE(p.Label10->text(), QStringLiteral("2010/03/05"));
    QCOMPARE(m_library->owners, (QList<QWidget*>{m_dialog.get(), m_dialog.get()}));
}

void FrmOptionTest::openFolder()
{
    UrlRecorder recorder;
    // Takes over links to local files for the time of the test, so no file manager is started.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    m_dialog->show();
    m_dialog->page0.Text2[0]->setText(QStringLiteral("/運賃 データ"));
    m_dialog->page0.Text2[1]->setText(QStringLiteral("/tmp/放送"));
    // The second button is clicked first, so the order of the recorded links shows which button
    // opened which folder.
    click(m_dialog->page0.Command10[1]);
    click(m_dialog->page0.Command10[0]);
    // Taken out before recorder goes out of scope, as the registration would otherwise point at a
    // destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(recorder.urls, (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/放送")),
                                         QUrl::fromLocalFile(QStringLiteral("/運賃 データ"))}));
    // An empty folder gives nothing to open; the failure is ignored.
    m_dialog->page0.Text2[0]->clear();
    click(m_dialog->page0.Command10[0]);
    QVERIFY(m_dialog->isVisible());
}

void FrmOptionTest::clearPlugin()
{
    showAll();
    showTab(5);
    auto& p = m_dialog->page5;
    // Filled by hand and not by loading a plug-in, so the test covers the clear button alone.
    p.txtSeiriPlgDir->setText(QStringLiteral("/a.4SP"));
    p.List1->addItem(QStringLiteral("日付の印字 ---> 可能"));
    p.txtPlginComment->setPlainText(QStringLiteral("notes"));
    click(p.Command11);
    QVERIFY(p.txtSeiriPlgDir->text().isEmpty());
    QCOMPARE(p.List1->count(), 0);
    QVERIFY(p.txtPlginComment->toPlainText().isEmpty());
}

void FrmOptionTest::pluginPicker()
{
    QComboBox companies;
    // Left over from an earlier plug-in, so the test can see when the list is emptied.
    companies.addItem(QStringLiteral("前の会社"));
    FakePreview preview{&companies, {}};
    // Declared after preview and so destroyed before it, which ends the connections while preview
    // still exists.
    QObject context;
    preview.attach(*m_dialog, &context);
    showAll();
    showTab(5);
    auto& p = m_dialog->page5;
    MessageCatcher messages;

    // Cancelled: nothing changes, nothing is said.
    m_library->fileReply.clear();
    click(p.Command1);
    QCOMPARE(m_library->fileCalls.size(), 1);
    const QByteArray nul(1, '\0');
    QCOMPARE(m_library->fileCalls[0].filter,
             enc(QStringLiteral("整理券プラグイン(*.4SP)")) + nul + "*.4SP" + nul + nul);
    QCOMPARE(m_library->fileCalls[0].title, enc(QStringLiteral("プラグインの選択")));
    QVERIFY(m_library->fileCalls[0].initialPath.isEmpty());
    // The old company is still there: a cancelled picker does not announce a chosen file.
    QCOMPARE(companies.count(), 1);
    QVERIFY(m_library->pluginsAsked.isEmpty());
    QVERIFY(messages.seen.isEmpty());

    // All fields start at 0, so whatever is not set below has to be reported as not possible.
    PlgInfo info{};
    info.PrevWidth = 240;
    info.PrevHeight = 110;
    info.CanDate = 1;
    info.CanBarcode = 1;
    info.BarcodeCount = 2;
    info.MaxRoute = 999;
    info.StopRangeLow = 1;
    info.StopRangeHigh = 99;
    info.CorpSwitch = 1;
    m_library->plugin = info;
    m_library->pluginNotes = QStringLiteral("特記事項です");
    m_library->companies = {QStringLiteral("港バス"), QStringLiteral("湊交通")};
    m_library->fileReply = enc(QStringLiteral("/券/港.4SP"));
    // The file name is handed over once. The query, the property lines, the notes, the preview
    // size and the company list all follow from this click.
    click(p.Command1);
    QCOMPARE(m_library->pluginsAsked, QList<QByteArray>{enc(QStringLiteral("/券/港.4SP"))});
    QCOMPARE(p.txtSeiriPlgDir->text(), QStringLiteral("/券/港.4SP"));
    QCOMPARE(
        linesOf(p.List1),
        (QStringList{
            QStringLiteral("日付の印字 ---> 可能"), QStringLiteral("時刻の印字 ---> 不可"),
            QStringLiteral("系統番号の印字 ---> 不可"), QStringLiteral("停名の印字 ---> 不可"),
            QStringLiteral("バーコード印字 ---> 可能"), QStringLiteral("バーコード本数 ---> 2"),
            QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"),
            QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
            QStringLiteral("停留所認識範囲 ---> 1 ～ 99"),
            QStringLiteral("社名切り替え:---> 可能")}));
    QCOMPARE(p.txtPlginComment->toPlainText(), QStringLiteral("特記事項です"));
    QCOMPARE(preview.previewSize, QSize(240, 110));
    // The earlier company list is emptied before the new names are added.
    QCOMPARE(itemsOf(&companies),
             (QStringList{QStringLiteral("港バス"), QStringLiteral("湊交通")}));
    QVERIFY(messages.seen.isEmpty());
}

void FrmOptionTest::pluginPickerRejectsNonPlugin()
{
    QComboBox companies;
    companies.addItem(QStringLiteral("港バス"));
    FakePreview preview{&companies, {}};
    auto context = std::make_unique<QObject>();
    preview.attach(*m_dialog, context.get());
    showAll();
    showTab(5);
    auto& p = m_dialog->page5;
    // Path, properties and notes of the plug-in in use are set up by hand; a rejected file must
    // leave all three alone.
    p.txtSeiriPlgDir->setText(QStringLiteral("/券/港.4SP"));
    p.List1->addItem(QStringLiteral("日付の印字 ---> 可能"));
    p.txtPlginComment->setPlainText(QStringLiteral("特記事項です"));
    MessageCatcher messages;
    // With no plug-in to describe, the fake returns 0 and the dialog takes the file as invalid.
    m_library->plugin.reset();
    m_library->fileReply = enc(QStringLiteral("/not-a-plugin.4SP"));
    click(p.Command1);
    QCOMPARE(messages.seen.size(), 1);
    QCOMPARE(messages.seen[0].title, QStringLiteral("プラグインロードエラー"));
    QCOMPARE(messages.seen[0].text,
             QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    QCOMPARE(messages.seen[0].icon, QMessageBox::Critical);
    QCOMPARE(p.txtSeiriPlgDir->text(), QStringLiteral("/券/港.4SP"));
    QCOMPARE(linesOf(p.List1), QStringList{QStringLiteral("日付の印字 ---> 可能")});
    QCOMPARE(p.txtPlginComment->toPlainText(), QStringLiteral("特記事項です"));
    // The list is emptied when the file is chosen, before the check fails, so the companies are
    // gone although the old path stays.
    QCOMPARE(companies.count(), 0);
}

void FrmOptionTest::pluginWithoutCompanies()
{
    QComboBox companies;
    FakePreview preview{&companies, {}};
    auto context = std::make_unique<QObject>();
    preview.attach(*m_dialog, context.get());
    PlgInfo info{};
    info.CorpSwitch = 0;
    m_library->plugin = info;
    m_library->companies = {QStringLiteral("港バス")};
    // SetPlgin returns 2 after a successful load, and 0 when there was nothing to ask the library
    // about, as setPlginEmptyPath shows.
    QCOMPARE(m_dialog->SetPlgin(QStringLiteral("/a.4SP")), 2);
    QCOMPARE(m_library->corpListCalls, 0);
    QCOMPARE(companies.count(), 0);
    // A plug-in that can do nothing gives six property lines, against ten in pluginPicker, because
    // the details of absent features are left out.
    QCOMPARE(m_dialog->page5.List1->count(), 6);

    // Without the control panel's parts, the rest still loads.
    context.reset();
    info.CorpSwitch = 2;
    m_library->plugin = info;
    QCOMPARE(m_dialog->SetPlgin(QStringLiteral("/a.4SP")), 2);
    QCOMPARE(m_library->corpListCalls, 0);
}

void FrmOptionTest::setPlginEmptyPath()
{
    // The library would accept any path, so a result of 0 can only come from the dialog not asking
    // it.
    m_library->plugin = PlgInfo{};
    // A line to recognise: it is still there at the end, so a refused path does not clear the
    // properties either.
    m_dialog->page5.List1->addItem(QStringLiteral("前"));
    QCOMPARE(m_dialog->SetPlgin(QString()), 0);
    QVERIFY(m_library->pluginsAsked.isEmpty());
    // A name code page 932 cannot carry names no plug-in the library could open.
    QCOMPARE(m_dialog->SetPlgin(QStringLiteral("/한국.4SP")), 0);
    QVERIFY(m_library->pluginsAsked.isEmpty());
    QCOMPARE(linesOf(m_dialog->page5.List1), QStringList{QStringLiteral("前")});
}

void FrmOptionTest::roundTrip()
{
    const OptionInfo expected = changedSettings();
    // The library knows no plug-in in this test, yet the plug-in path has to come back with the
    // rest of the record.
    m_dialog->optionInfo = expected;
    m_dialog->SetOptionInfo();
    // Emptied so that GetOptionInfo has to fill every field from the controls; values left from
    // the load would hide a field it misses.
    m_dialog->optionInfo = OptionInfo();
    m_dialog->GetOptionInfo();
    const OptionInfo& got = m_dialog->optionInfo;
    // One comparison for each group, so a failure tells which page loses a value.
    QVERIFY(got.dataPath == expected.dataPath);
    QVERIFY(got.panel == expected.panel);
    QVERIFY(got.degit == expected.degit);
    QVERIFY(got.chimei == expected.chimei);
    QVERIFY(got.sound == expected.sound);
    QVERIFY(got.seiriPrev == expected.seiriPrev);

    // A grey check box value and a list index past the end read back as the
    // controls hold them.
    m_dialog->optionInfo.chimei.FontBold = 2;
    // The list has five entries, 0 to 4. Position 5 selects nothing, and an empty selection reads
    // back as -1.
    m_dialog->optionInfo.chimei.FontMode = 5;
    m_dialog->SetOptionInfo();
    m_dialog->GetOptionInfo();
    QCOMPARE(m_dialog->optionInfo.chimei.FontBold, qint16(2));
    QCOMPARE(m_dialog->optionInfo.chimei.FontMode, qint16(-1));
}

// What a first start without settings would store.
void FrmOptionTest::defaultsAsRecords()
{
    m_dialog->GetOptionInfo();
    const OptionInfo& o = m_dialog->optionInfo;
    // Only the values that differ from an empty record are set. The fields not named are expected
    // to keep the record's own initial value.
    OptPanel panel;
    panel.SeiriAutoDisp = 1;
    panel.SeiriColorOff = 0x008000;
    panel.SeiriColorOn1 = 0x00C000;
    panel.SeiriColorOn2 = 0x00C000;
    panel.PanelAuto = -1;
    panel.PanelOffBuiltIn = -1;
    panel.PanelOn1BuiltIn = -1;
    panel.PanelOn2BuiltIn = -1;
    QVERIFY(o.panel == panel);
    OptDegit degit;
    degit.BackColor = 0x808080;
    degit.BaseForeColor = 0x969696;
    degit.DegitForeColor = 0x72D2F8;
    QVERIFY(o.degit == degit);
    OptChimei chimei;
    chimei.BackColor = 0x808080;
    chimei.ForeColor = 0x00FFFF;
    // Nothing is selected in the three font and prefix lists at first, so -1 is what gets stored.
    chimei.FontMode = -1;
    chimei.TsugiwaMode = -1;
    chimei.TsugiwaColor = 0x00FFFF;
    chimei.TsugiwaFontMode = -1;
    QVERIFY(o.chimei == chimei);
    // Four choices are on, and the two zeros after them show that the opposite choice and the
    // column list stay at their start.
    QCOMPARE(o.sound.StepSndAlways, qint16(-1));
    QCOMPARE(o.sound.StepSndAsync, qint16(-1));
    QCOMPARE(o.sound.PreSndAlways, qint16(-1));
    QCOMPARE(o.sound.PreSndSync, qint16(-1));
    QCOMPARE(o.sound.StepSndByCol, qint16(0));
    QCOMPARE(o.sound.StepSndCol, qint16(0));
    QCOMPARE(o.seiriPrev.DatePrint, qint16(-1));
    QCOMPARE(o.seiriPrev.FixedDate, today());
}

// The backlight is re-applied once page 1 is in and before page 2; the
// plug-in is loaded last.
void FrmOptionTest::setOptionInfoOrder()
{
    const OptionInfo settings = changedSettings();
    // A record in which all values differ from the defaults, so a control still showing its
    // default has not been loaded yet.
    m_dialog->optionInfo = settings;
    m_panel.selected = 1;
    // The dialog's idea of the backlight and the fake panel's are set to the same number by hand.
    m_dialog->setBacklight(1);
    WinColor ticketColourAtClick = 0, digitColourAtClick = 0;
    QString panelFileAtClick;
    // Looks at three controls at the moment the backlight is applied again. Two of them belong to
    // page 1 and should be loaded by then; the third belongs to page 2 and should not.
    m_panel.onClick = [&](qint16) {
        ticketColourAtClick = m_dialog->page1.Command5[1]->color();
        panelFileAtClick = m_dialog->page1.txtSelectPanel[2]->text();
        digitColourAtClick = m_dialog->page2.Command8[0]->color();
    };
    QString dateAtLoad;
    // The date sits on the last page, so seeing the loaded date during the query shows that the
    // plug-in comes after it.
    m_library->onGetPlgInfo = [&] { dateAtLoad = m_dialog->page5.Label10->text(); };
    m_library->plugin = PlgInfo{};
    m_dialog->SetOptionInfo();

    // Exactly one request for the whole load, not one for each colour or picture.
    QCOMPARE(m_panel.clicks, QList<qint16>{1});
    QCOMPARE(ticketColourAtClick, settings.panel.SeiriColorOn1);
    QCOMPARE(panelFileAtClick, settings.panel.PanelFileOn2);
    // Still the default grey, not 0x111111 from the settings, so page 2 had not been filled yet.
    QCOMPARE(digitColourAtClick, WinColor(0x808080));
    QCOMPARE(m_library->pluginsAsked, QList<QByteArray>{enc(settings.seiriPrev.SeiriPlgDir)});
    QCOMPARE(dateAtLoad, settings.seiriPrev.FixedDate);
    // Six lines, as for a plug-in that can do nothing, so the load ran to its end.
    QCOMPARE(m_dialog->page5.List1->count(), 6);
    // The preview follows the loaded digit colours.
    QCOMPARE(m_dialog->page2.M_Degit1->BackColor(), settings.degit.BackColor);
    QCOMPARE(m_dialog->page2.M_Degit1->BaseForeColor(), settings.degit.BaseForeColor);
    QCOMPARE(m_dialog->page2.M_Degit1->DegitForeColor(), settings.degit.DegitForeColor);
}

void FrmOptionTest::setPropRecoloursDigits()
{
    // Window 0 takes no part in the settings; its colours are kept to show at the end that SetProp
    // passed it over.
    M_DegitEm* zero = m_form->Degit[0];
    const WinColor zeroBack = zero->BackColor(), zeroBase = zero->BaseForeColor(),
                   zeroLit = zero->DegitForeColor();
    m_form->ResetAllDegits();
    m_dialog->page2.Command8[0]->setColor(0x102030);
    m_dialog->page2.Command8[1]->setColor(0x405060);
    m_dialog->page2.Command8[2]->setColor(0x708090);
    m_dialog->SetProp();
    // Starts at 1 to leave window 0 out, then adds the two clock displays, which share the digit
    // colours.
    std::vector<M_DegitEm*> windows(m_form->Degit.begin() + 1, m_form->Degit.end());
    windows.push_back(m_form->TimeDegit[0]);
    windows.push_back(m_form->TimeDegit[1]);
    for (M_DegitEm* w : windows) {
        QCOMPARE(w->BackColor(), WinColor(0x102030));
        QCOMPARE(w->BaseForeColor(), WinColor(0x405060));
        QCOMPARE(w->DegitForeColor(), WinColor(0x708090));
        // The drawn corner is checked as well as the properties, since windows recoloured without
        // a redraw would still look old.
        QCOMPARE(w->picture().pixelColor(0, 0), toQColor(0x102030));
    }
    QCOMPARE(zero->BackColor(), zeroBack);
    QCOMPARE(zero->BaseForeColor(), zeroBase);
    QCOMPARE(zero->DegitForeColor(), zeroLit);
}

void FrmOptionTest::setPropLabels()
{
    QLabel* zero = m_form->lblSeiriNum[0];
    // Applies the style now. It would otherwise happen at some later moment and change the values
    // recorded here without SetProp being involved.
    zero->ensurePolished();
    const QString zeroStyle = zero->styleSheet();
    const QColor zeroColour = zero->palette().color(QPalette::WindowText);
    // Red is the lowest byte, so 0x0000FF has to appear as pure red on screen. Button 2 is the
    // colour for backlight state 2, set next.
    m_dialog->page1.Command5[2]->setColor(0x0000FF);
    m_panel.selected = 2;
    m_dialog->setBacklight(2);
    m_dialog->SetProp();
    for (int i = 1; i <= 16; ++i) {
        QLabel* label = m_form->lblSeiriNum[i];
        QVERIFY(!label->isHidden());
        // Searches the drawn label for one pure red pixel. Smoothed edges are mixed colours, but
        // the inside of a stroke carries the full one.
        const QImage shot = label->grab().toImage();
        bool found = false;
        for (int y = 0; y < shot.height() && !found; ++y)
            for (int x = 0; x < shot.width() && !found; ++x)
                found = shot.pixelColor(x, y) == QColor(0xFF, 0, 0);
        QVERIFY2(found, qPrintable(label->objectName()));
    }
    QVERIFY(zero->isHidden());
    QCOMPARE(zero->styleSheet(), zeroStyle);
    QCOMPARE(zero->palette().color(QPalette::WindowText), zeroColour);

    // Off: hidden, yet recoloured for when they come back.
    m_dialog->page1.Check1->setChecked(false);
    m_dialog->page1.Command5[0]->setColor(0x00FF00);
    m_panel.selected = 0;
    m_dialog->setBacklight(0);
    m_dialog->SetProp();
    for (int i = 1; i <= 16; ++i) {
        QLabel* label = m_form->lblSeiriNum[i];
        QVERIFY(label->isHidden());
        // A hidden label has nothing on screen to compare, so its palette is read instead.
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0xFF, 0));
    }
    // A grey value is not 0: the labels show.
    m_dialog->optionInfo = changedSettings();
    // Loaded through the record, since a click moves the box between empty and ticked.
    m_dialog->optionInfo.panel.SeiriAutoDisp = 2;
    m_dialog->SetOptionInfo();
    m_dialog->SetProp();
    QVERIFY(!m_form->lblSeiriNum[16]->isHidden());
}

void FrmOptionTest::setPropStopName()
{
    m_dialog->optionInfo = changedSettings();
    m_dialog->SetOptionInfo();
    m_dialog->SetProp();
    ChimeiCtl_C2& chimei = *m_form->ChimeiCtl;
    // The eight values of the record each differ from their defaults, so one that is not passed on
    // shows up here.
    QCOMPARE(chimei.BackColor(), WinColor(0x444444));
    QCOMPARE(chimei.ForeColor(), WinColor(0x555555));
    QCOMPARE(chimei.FontMode(), qint16(4));
    QVERIFY(chimei.FontBold());
    QCOMPARE(chimei.TsugiwaMode(), qint16(2));
    QCOMPARE(chimei.TsugiwaColor(), WinColor(0x666666));
    QCOMPARE(chimei.TsugiwaFontMode(), qint16(3));
    QVERIFY(chimei.TsugiwaBold());

    // Only exactly 1 is bold.
    m_dialog->optionInfo.chimei.FontBold = 2;
    m_dialog->optionInfo.chimei.TsugiwaBold = 2;
    m_dialog->SetOptionInfo();
    m_dialog->SetProp();
    QVERIFY(!chimei.FontBold());
    QVERIFY(!chimei.TsugiwaBold());
}

void FrmOptionTest::setPropWithoutSettings()
{
    ChimeiCtl_C2& chimei = *m_form->ChimeiCtl;
    // Moved away from the values a new dialog gives, so the checks below cannot pass with SetProp
    // doing nothing.
    chimei.setFontMode(3);
    chimei.setTsugiwaMode(2);
    chimei.setTsugiwaFontMode(2);
    m_dialog->SetProp();
    // An empty selection goes to the display as -1 and is not replaced by the first entry.
    QCOMPARE(chimei.FontMode(), qint16(-1));
    QCOMPARE(chimei.TsugiwaFontMode(), qint16(-1));
    // The display turns a prefix mode of -1 into none.
    QCOMPARE(chimei.TsugiwaMode(), qint16(0));
    QCOMPARE(chimei.BackColor(), WinColor(0x808080));
    QCOMPARE(chimei.ForeColor(), WinColor(0x00FFFF));
    QCOMPARE(chimei.TsugiwaColor(), WinColor(0x00FFFF));
    QVERIFY(!chimei.FontBold());
    QVERIFY(!chimei.TsugiwaBold());
}

void FrmOptionTest::setPropReappliesBacklightLast()
{
    m_dialog->page3.Command9[2]->setColor(0x0A0B0C);
    m_panel.selected = 1;
    m_dialog->setBacklight(1);
    WinColor prefixAtClick = 0;
    // The prefix colour is sampled while the backlight is applied. Finding the new colour there
    // means that the stop name was already updated.
    m_panel.onClick = [&](qint16) { prefixAtClick = m_form->ChimeiCtl->TsugiwaColor(); };
    m_dialog->SetProp();
    QCOMPARE(m_panel.clicks, QList<qint16>{1});
    QCOMPARE(prefixAtClick, WinColor(0x0A0B0C));
}

void FrmOptionTest::okAppliesAndHides()
{
    // exec does not return until the dialog closes, so the change and the click are queued first
    // and run inside its event loop. Without the click the test would hang.
    QTimer::singleShot(0, m_dialog.get(), [this] {
        m_dialog->page2.Command8[2]->setColor(0x00FF00);
        click(m_dialog->Command4);
    });
    m_dialog->exec();
    QVERIFY(m_dialog->isHidden());
    // The last fare window and the second clock display are checked, so a loop that ends one short
    // is noticed.
    QCOMPARE(m_form->Degit[16]->DegitForeColor(), WinColor(0x00FF00));
    QCOMPARE(m_form->TimeDegit[1]->DegitForeColor(), WinColor(0x00FF00));
    // The fake panel is in state 0, and OK asks it once to apply that state again.
    QCOMPARE(m_panel.clicks, QList<qint16>{0});

    // With nothing changed, OK still applies everything.
    m_form->Degit[5]->setBackColor(1);
    m_dialog->show();
    click(m_dialog->Command4);
    QVERIFY(m_dialog->isHidden());
    QCOMPARE(m_form->Degit[5]->BackColor(), WinColor(0x808080));
}

void FrmOptionTest::noWayOutButOk()
{
    m_dialog->show();
    // Waits until the window is really on screen, so that the key press below reaches it.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    // close() returns false because the dialog refuses the request.
    QVERIFY(!m_dialog->close());
    QVERIFY(m_dialog->isVisible());
    // A plain QDialog closes on Escape, so the dialog has to intercept the key itself.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    // Neither attempt may apply the settings; that is left to OK.
    QVERIFY(m_panel.clicks.isEmpty());
}

// Widgets need a full QApplication, which this macro creates. The moc file is included after it
// because classes with Q_OBJECT are defined in this source file.
QTEST_MAIN(FrmOptionTest)
#include "frmoption_test.moc"
