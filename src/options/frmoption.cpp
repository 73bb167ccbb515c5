/*
 * Runs the options dialog: six tabbed pages whose controls hold the settings while it is open.
 * SetOptionInfo() fills the controls from optionInfo, and currentOptionInfo() reads them back into
 * a fresh record; both walk the field tables of frmoptionfields, with a visitor that sets the
 * direction. The constructor builds the pages, then fills the lists, and connects the signals
 * last. OK sends the options out with confirmed(), applies them to the panel through SetProp() and
 * hides the dialog. Folder, file, colour, date and plug-in choices go through the resource
 * library, which takes and returns CP932 bytes.
 */
#include <options/frmoption.h>

#include <fare/farelimits.h>
#include <options/colorbutton.h>
#include <options/frmoptionfields.h>
#include <options/optiontexts.h>
#include <options/panellook.h>
#include <reslib/cp932.h>
#include <reslib/wincolorqt.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/fonts.h>
#include <widgets/messagebox.h>
#include <widgets/previewsegmentdigits.h>
#include <widgets/segmentdigits.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <utility>
#include <vector>

namespace {

// Tops of the tab buttons, each 55 high: the first ends at 58, 2 pixels above the second, and the
// others follow 56 apart.
constexpr int tabY[6] = {3, 60, 116, 172, 228, 284};

// Reads each control of a field table into its field. Check boxes hold 0
// (off), 1 (on) or 2 (grey, from a settings file only), option buttons -1
// (selected) or 0, lists their index or -1.
struct ControlsToRecords {
    void operator()(const QLineEdit* box, QString& field) const { field = box->text(); }
    void operator()(const QLabel* label, QString& field) const { field = label->text(); }
    void operator()(const ColorButton* button, WinColor& field) const { field = button->color(); }
    void operator()(const QComboBox* list, qint16& field) const
    {
        // -1 stands for no selection and survives the round trip, since setCurrentIndex(-1) clears
        // the selection again.
        field = qint16(list->currentIndex());
    }
    void operator()(const QRadioButton* option, qint16& field) const
    {
        field = option->isChecked() ? -1 : 0;
    }
    void operator()(const QCheckBox* box, qint16& field) const
    {
        switch (box->checkState()) {
        case Qt::Checked:
            field = 1;
            break;
        case Qt::PartiallyChecked:
            field = 2;
            break;
        default:
            field = 0;
        }
    }
};

// Shows each field of a field table in its control.
struct RecordsToControls {
    void operator()(QLineEdit* box, const QString& field) const { box->setText(field); }
    void operator()(QLabel* label, const QString& field) const { label->setText(field); }
    void operator()(ColorButton* button, WinColor field) const { button->setColor(field); }
    // An index outside the list leaves it without a selection.
    void operator()(QComboBox* list, qint16 field) const { list->setCurrentIndex(field); }
    // A selected button stays selected when set to 0: only selecting another
    // of its group unselects it.
    void operator()(QRadioButton* option, qint16 field) const { option->setChecked(field != 0); }
    // A value other than 0 and 1 shows grey: neither on nor off, as it reads.
    void operator()(QCheckBox* box, qint16 field) const
    {
        if (field == 0 || field == 1) {
            // stateChanged is sent only if the state differs, so loading the value already shown
            // flips no dependants.
            box->setCheckState(field == 1 ? Qt::Checked : Qt::Unchecked);
        } else {
            // Grey does not keep the number it came from: a field of 2 reads back as 2, and so
            // does a field of -1.
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        }
    }
};

// Flips the widget's own enabled state, whatever its parents' state is.
void flipEnabled(QWidget* widget)
{
    // isEnabled() is also false when just a parent is disabled, and a flip based on it would then
    // enable the widget each time. isEnabledTo() with the direct parent leaves the parents out.
    widget->setEnabled(!widget->isEnabledTo(widget->parentWidget()));
}

void setShownAndEnabled(QWidget* widget, bool on)
{
    widget->setEnabled(on);
    widget->setVisible(on);
}

// Lossy encoding is enough for prompts and titles. A plug-in path must arrive exact, so SetPlgin()
// uses the strict cp932::encode() instead.
QByteArray toLibrary(const QString& text)
{
    return cp932::encodeLossy(text);
}

// The callers take an empty result as nothing chosen and leave their field as it was.
QString fromLibrary(const QByteArray& bytes)
{
    return cp932::decodeLossy(bytes);
}

// A tab caption's full-width spaces mark where it wraps.
QString tabLines(const QString& caption)
{
    QStringList lines;
    for (const QString& part : caption.split(QChar(0x3000), Qt::SkipEmptyParts))
        lines << part;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// CustomizeWindowHint with only the title hint leaves the title bar without a close button, in
// keeping with closeEvent().
frmOption::frmOption(const PanelParts& panel, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_panel(panel)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("オプション"));
    // The children are placed at fixed pixel positions, so the size must not change: the pages
    // reach to 97 + 533 = 630 across, the OK button to 343 + 25 = 368 down.
    setFixedSize(638, 374);
    setFont(fonts::font(fonts::pGothic, 9));
    QPalette background = palette();
    background.setColor(QPalette::Window, toQColor(0xC0C0C0));
    background.setColor(QPalette::Button, toQColor(0xC0C0C0));
    // Disabled text in the grey of the classic face, readable on it.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        background.setColor(QPalette::Disabled, role, toQColor(0x808080));
    setPalette(background);
    setAutoFillBackground(true);

    const QString tabCaptions[6] = {
        QStringLiteral("運賃データと　放送用データ"),
        QStringLiteral("パネルと整理券番号表示"),
        QStringLiteral("デジタル部品と情報用数字"),
        QStringLiteral("停名の設定"),
        QStringLiteral("サウンド"),
        QStringLiteral("　　整理券　　　プレビュー"),
    };
    const QString pageCaptions[6] = {
        QStringLiteral("運賃データと放送用データ"),
        QStringLiteral("パネルと整理券番号表示"),
        QStringLiteral("デジタル部品と情報用数字"),
        QStringLiteral("停名の設定"),
        QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）"),
        QStringLiteral("整理券プレビュー"),
    };
    for (int k = 0; k < 6; ++k) {
        auto* tab = new QPushButton(this);
        tab->setObjectName(QStringLiteral("Option1(%1)").arg(k));
        tab->setGeometry(6, tabY[k], 83, 55);
        tab->setCheckable(true);
        tab->setAutoDefault(false);
        // The button has no text of its own, as the wrapped caption is a child label; this name is
        // what a screen reader gets for it.
        tab->setAccessibleName(tabCaptions[k]);
        auto* caption = new QLabel(tabLines(tabCaptions[k]), tab);
        caption->setObjectName(tab->objectName() + QStringLiteral(".caption"));
        caption->setWordWrap(true);
        caption->setAlignment(Qt::AlignCenter);
        // The label covers the button's face; mouse events pass it by, so a click on the caption
        // presses the tab.
        caption->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* captionLayout = new QVBoxLayout(tab);
        captionLayout->setContentsMargins(4, 2, 4, 2);
        captionLayout->addWidget(caption);
        Option1[k] = tab;

        auto* page = new QGroupBox(pageCaptions[k], this);
        page->setObjectName(QStringLiteral("Frame1(%1)").arg(k));
        page->setGeometry(97, 5, 533, 333);
        Frame1[k] = page;
    }
    exclusive({Option1[0], Option1[1], Option1[2], Option1[3], Option1[4], Option1[5]});
    buildPage0(Frame1[0]);
    buildPage1(Frame1[1]);
    buildPage2(Frame1[2]);
    buildPage3(Frame1[3]);
    buildPage4(Frame1[4]);
    buildPage5(Frame1[5]);

    Command4 = new QPushButton(QStringLiteral("OK"), this);
    Command4->setObjectName(QStringLiteral("Command4"));
    Command4->setGeometry(533, 343, 92, 25);
    // QDialog makes its push buttons auto-default; with that off, Enter in a text field does not
    // make this one the button pressed.
    Command4->setAutoDefault(false);

    // A frame nested in another would otherwise be read out with its
    // parent's caption.
    for (QGroupBox* box : findChildren<QGroupBox*>())
        if (!box->title().isEmpty())
            box->setAccessibleName(box->title());

    // No handler is connected yet, so checking the tab shows nothing by itself; the calls below
    // set the first state of the pages and frames directly.
    Option1[0]->setChecked(true);
    showPage(0);
    showSoundPage(1);
    updatePanelFrames();
    updatePreviewFrames();

    // The lists must have their items before SetOptionInfo() selects in them. connectRules() comes
    // last because the flips count from the state the controls have at that moment.
    Form_Load();
    connectRules();
}

frmOption::~frmOption() = default;

void frmOption::Form_Load()
{
    page2.M_Degit1->setDegitSize(0);
    for (int k = 0; k < 4; ++k) {
        page2.Combo4[k]->addItems(optiontexts::numberItems(farelimits::fareWindows));
        page2.Combo4[k]->setCurrentIndex(0);
    }
    // Combo4[4] belongs with Combo1, not with the four lists above: its numbers are columns,
    // theirs are fare windows.
    for (QComboBox* list : {page4.Combo1, page2.Combo4[4]}) {
        list->addItems(optiontexts::numberItems(farelimits::columns));
        list->setCurrentIndex(0);
    }
    AddComboItem();
    const QDate today = QDate::currentDate();
    page5.Label10->setText(optiontexts::dateText(today.year(), today.month(), today.day()));
}

void frmOption::AddComboItem()
{
    page1.Combo2->addItems(optiontexts::seiriStyleItems());
    page1.Combo2->setCurrentIndex(0);
}

void frmOption::connectRules()
{
    // Changing tabs sends toggled twice, off for the old tab and on for the new; acting only on
    // the second switches the page once.
    for (int k = 0; k < 6; ++k)
        connect(Option1[k], &QPushButton::toggled, this, [this, k](bool on) {
            if (on)
                showPage(k);
        });
    for (int k = 0; k < 2; ++k)
        connect(page4.Option5[k], &QPushButton::toggled, this, [this, k](bool on) {
            if (on)
                showSoundPage(k);
        });

    // A check box's dependants flip on each change of its value, by the
    // operator or by loaded settings. Once the operator leaves a grey value,
    // the box is two-state again.
    const auto flips = [this](QCheckBox* box, std::initializer_list<QWidget*> dependants) {
        // The initializer list's array is gone once the call to flips ends, so the handler keeps
        // its own copy of the pointers.
        std::vector<QWidget*> targets(dependants);
        connect(box, &QCheckBox::stateChanged, this, [box, targets](int state) {
            if (state != Qt::PartiallyChecked)
                box->setTristate(false);
            // The flip is relative and does not look at the new value: off to on and back to off
            // flips twice and restores the dependants. They must therefore start out matching
            // their box, and nothing else should change their enabled state.
            for (QWidget* w : targets)
                flipEnabled(w);
        });
    };
    flips(page1.Check1, {page1.Frame3});
    flips(page2.Check3[0], {page2.Combo4[0], page2.Check3[4]});
    flips(page2.Check3[1], {page2.Combo4[1]});
    flips(page2.Check3[2], {page2.Combo4[2]});
    // Check3[3] governs two lists, the fare window in Combo4[3] and the column in Combo4[4].
    flips(page2.Check3[3], {page2.Combo4[3], page2.Combo4[4]});
    // These boxes have no dependants to flip and need only the return from grey to two states.
    for (QCheckBox* box : {page1.Check2, page2.Check3[4], page3.Check4, page3.Check5})
        connect(box, &QCheckBox::stateChanged, this, [box](int state) {
            if (state != Qt::PartiallyChecked)
                box->setTristate(false);
        });
    connect(page5.chkUseSeiriPrev, &QCheckBox::stateChanged, this, [this](int state) {
        if (state != Qt::PartiallyChecked)
            page5.chkUseSeiriPrev->setTristate(false);
        updatePreviewFrames();
    });
    // Each switch calls this twice, for the button left and the one selected; that does no harm,
    // as the slot reads the state afresh.
    for (QRadioButton* option : page1.Option3)
        connect(option, &QRadioButton::toggled, this, &frmOption::updatePanelFrames);

    for (int k = 0; k < 2; ++k) {
        connect(page0.Command3[k], &QPushButton::clicked, this, [this, k] {
            const QString folder = GetPathString(page0.Text2[k]->text());
            if (!folder.isEmpty())
                page0.Text2[k]->setText(folder);
        });
        connect(page0.Command10[k], &QPushButton::clicked, this, [this, k] {
            // Opening is a courtesy: a folder that cannot be shown is ignored.
            QDesktopServices::openUrl(QUrl::fromLocalFile(page0.Text2[k]->text()));
        });
    }
    for (ColorButton* b : page1.Command5)
        connect(b, &QPushButton::clicked, this, [this, b] { GetBtnColor(b); });
    // The sample digits take their colours from these buttons, so they follow at once; a choice on
    // Command5 or Command9 changes just the button itself.
    for (ColorButton* b : page2.Command8)
        connect(b, &QPushButton::clicked, this, [this, b] {
            GetBtnColor(b);
            refreshPreview();
        });
    for (ColorButton* b : page3.Command9)
        connect(b, &QPushButton::clicked, this, [this, b] { GetBtnColor(b); });
    for (int k = 0; k < 3; ++k)
        connect(page1.Command6[k], &QPushButton::clicked, this, [this, k] {
            const QString file =
                chooseFile(optiontexts::panelPictureFilter(), QStringLiteral("パネル画像の選択"));
            if (!file.isEmpty())
                page1.txtSelectPanel[k]->setText(file);
        });
    for (int k = 0; k < 11; ++k) {
        // An entry may be null, a sound without a choose button; the handler is connected only
        // where there is one.
        if (!page4.cmdSelectSound[k])
            continue;
        connect(page4.cmdSelectSound[k], &QPushButton::clicked, this, [this, k] {
            const QString file =
                chooseFile(optiontexts::soundFilter(), QStringLiteral("サウンドの選択"));
            if (!file.isEmpty())
                page4.txtSelectSound[k]->setText(file);
        });
    }
    connect(page5.Command1, &QPushButton::clicked, this, &frmOption::choosePlugin);
    // An empty path stands for no plug-in: SetPlgin() returns 0 for it before asking the library.
    connect(page5.Command11, &QPushButton::clicked, this, [this] {
        page5.txtSeiriPlgDir->clear();
        page5.List1->clear();
        page5.txtPlginComment->clear();
    });
    connect(page5.Command7, &QPushButton::clicked, this, &frmOption::chooseDate);
    connect(Command4, &QPushButton::clicked, this, [this] {
        // The options and the custom colours go out first, then SetProp() applies the same control
        // values to the panel. accept() hides the dialog without a close event, so closeEvent()
        // does not hold it open.
        Q_EMIT confirmed(currentOptionInfo(), CustColors);
        SetProp();
        accept();
    });
}

void frmOption::showPage(int k)
{
    // The six pages share one rectangle, so only page k may be visible.
    for (int i = 0; i < 6; ++i)
        Frame1[i]->setVisible(i == k);
    Frame1[k]->raise();
}

void frmOption::showSoundPage(int k)
{
    // With two frames, 1 - k is the other one: k = 1 hides Frame2[0] and shows Frame2[1].
    page4.Frame2[1 - k]->hide();
    page4.Frame2[k]->show();
    page4.Frame2[k]->raise();
}

void frmOption::updatePanelFrames()
{
    // Option3[0] alone hides the frames; selecting another button of the group shows them all.
    const bool individual = !page1.Option3[0]->isChecked();
    for (QGroupBox* frame : page1.Frame6)
        setShownAndEnabled(frame, individual);
}

void frmOption::updatePreviewFrames()
{
    // QCheckBox::isChecked() is false only for the unchecked state, so a grey box shows the frames
    // as well.
    const bool on = page5.chkUseSeiriPrev->isChecked();
    setShownAndEnabled(page5.Frame10, on);
    setShownAndEnabled(page5.Frame7, on);
}

void frmOption::refreshPreview()
{
    // ColorButton::setColor() sends no signal, so code that changes these three buttons has to
    // call refreshPreview() itself, as the click handler and SetOptionInfo() do.
    page2.M_Degit1->setBackColor(page2.Command8[0]->color());
    page2.M_Degit1->setBaseForeColor(page2.Command8[1]->color());
    page2.M_Degit1->setDegitForeColor(page2.Command8[2]->color());
}

QString frmOption::GetPathString(const QString&)
{
    return fromLibrary(reslib::library().Rb3FolderDlg(
        this, toLibrary(QStringLiteral("フォルダーを選択してください"))));
}

void frmOption::GetBtnColor(ColorButton* objBtn)
{
    // The library works on a copy, so a result of 0 leaves the button's colour alone. CustColors
    // is shared by all the colour buttons and leaves the dialog with confirmed().
    WinColor color = objBtn->color();
    if (reslib::library().Rb3ChooseColor(this, color, CustColors) != 0)
        objBtn->setColor(color);
}

QString frmOption::chooseFile(const QByteArray& filter, const QString& title)
{
    return fromLibrary(
        reslib::library().Rb3FileDlg(this, 0, filter, QByteArray(), toLibrary(title)));
}

void frmOption::chooseDate()
{
    SystemTime date{};
    // The label changes only on a non-zero result; otherwise it keeps the date it had, at first
    // today's from Form_Load().
    if (reslib::library().Call_dlg111(this, date) != 0)
        page5.Label10->setText(optiontexts::dateText(date.wYear, date.wMonth, date.wDay));
}

void frmOption::choosePlugin()
{
    const QString file =
        chooseFile(optiontexts::pluginFilter(), QStringLiteral("プラグインの選択"));
    if (file.isEmpty())
        return;
    // Sent before the load is tried, so receivers hear of the choice even when the file turns out
    // not to be a plug-in; pluginLoaded() follows only on success.
    Q_EMIT pluginChosen();
    if (SetPlgin(file) != 0)
        page5.txtSeiriPlgDir->setText(file);
    else
        msgbox::show(this, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                     QMessageBox::Critical, QMessageBox::Ok,
                     QStringLiteral("プラグインロードエラー"));
}

// Returns 2 when the plug-in was loaded and 0 when not; choosePlugin() tests only for non-zero.
// Each failure returns before a control is touched, so the list and comment of the previous
// plug-in stay.
qint32 frmOption::SetPlgin(const QString& strFileName)
{
    if (strFileName.isEmpty())
        return 0;
    // A name the library cannot receive names no plug-in it could load.
    const std::optional<QByteArray> plugin = cp932::encode(strFileName);
    if (!plugin)
        return 0;
    ResourceLibrary& library = reslib::library();
    PlgInfo info{};
    if (library.RB4_GetPlgInfo(*plugin, info) == 0)
        return 0;
    library.RB4_SetPlgComment(*plugin, page5.txtPlginComment);
    page5.List1->clear();
    page5.List1->addItems(optiontexts::pluginPropertyLines(info));
    // Receivers get the encoded name, the same bytes the library has just accepted, along with the
    // preview size.
    Q_EMIT pluginLoaded(*plugin, QSize(info.PrevWidth, info.PrevHeight), info.CorpSwitch >= 1);
    return 2;
}

OptionInfo frmOption::currentOptionInfo() const
{
    // Starts from a default record, not from optionInfo: a member that no field table covers comes
    // out with its default value.
    OptionInfo info;
    ControlsToRecords io;
    frmoptionfields::pages(io, *this, info);
    return info;
}

void frmOption::GetOptionInfo()
{
    optionInfo = currentOptionInfo();
}

// Needs the lists filled and the rules connected, since setting a check box here moves its
// dependants through their handlers. panelOptionsChanged() goes out when pages 0 and 1 are loaded,
// while the later pages still show their earlier values.
void frmOption::SetOptionInfo()
{
    RecordsToControls io;
    const OptionInfo& o = optionInfo;
    frmoptionfields::page0(io, page0, o.dataPath);
    frmoptionfields::page1(io, page1, o.panel);
    // New pictures and colours take effect in the backlight state now shown.
    Q_EMIT panelOptionsChanged();
    frmoptionfields::page2(io, page2, o.degit);
    refreshPreview();
    frmoptionfields::page3(io, page3, o.chimei);
    frmoptionfields::page4(io, page4, o.sound);
    frmoptionfields::page5(io, page5, o.seiriPrev);

    // Must follow page5(), which puts the path into the text box. The result is not used: a
    // plug-in that fails to load here brings no message, unlike in choosePlugin().
    SetPlgin(page5.txtSeiriPlgDir->text());
}

void frmOption::SetProp()
{
    // One snapshot serves the labels, the ticket number style and the colours, so they all agree.
    const OptionInfo options = currentOptionInfo();
    panellook::showTicketLabels(m_panel, options);
    Q_EMIT ticketNumberStyleChosen(options.panel.SeiriStyle, options.panel.SeiriZero);
    panellook::applyColours(m_panel, options, m_backlight);
    Q_EMIT panelOptionsChanged();
}

void frmOption::setVisible(bool visible)
{
    // Shown over the control panel: tie it to the window that opens it, which
    // keeps it above that window and off the task bar.
    if (visible && !parentWidget()) {
        // Asked before the dialog shows, while the window that opened it is still the active one.
        QWidget* owner = QApplication::activeWindow();
        if (owner && owner != this) {
            // windowHandle() is null until the native window exists; winId() creates it, so the
            // owner can be set before the first show.
            winId();
            windowHandle()->setTransientParent(owner->windowHandle());
        }
    }
    QDialog::setVisible(visible);
}

void frmOption::closeEvent(QCloseEvent* event)
{
    // An ignored close event leaves the dialog open, whether it comes from the keyboard or the
    // window system.
    event->ignore();
}
