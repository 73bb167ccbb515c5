/*
 * Builds and runs the operator's control panel, a fixed-size tool window that sets the route,
 * steps the fare rows and announcements, and chooses backlight, scrolling and ticket preview. The
 * constructor creates the widgets, connects them and then starts the voice. A route set passes the
 * window itself to m_routeSet, which takes the entry and loads the fares through methods here.
 * From then on m_data holds the position, and a step goes through showRow to DispData, which
 * writes to the display controls in m_panel. DispData lets events run in the middle of a redraw,
 * so m_redrawGeneration, m_ending and Check1 decide whether it may finish.
 */
#include <app/frmctl.h>

#include <routefolder/routefilenames.h>

#include <control/digitlist.h>
#include <control/optionreaders.h>
#include <control/panelcolors.h>
#include <control/scrollbarpair.h>
#include <control/ticketpreview.h>
#include <control/versiontext.h>
#include <control/voiceadjustdialog.h>
#include <fare/dispdataplan.h>
#include <fare/farelimits.h>
#include <fare/routeset.h>
#include <fare/stepping.h>
#include <fare/ticketdate.h>
#include <reslib/cp932.h>
#include <reslib/localwait.h>
#include <reslib/programplace.h>
#include <reslib/resourcelibrary.h>
#include <reslib/twips.h>
#include <reslib/windowreach.h>
#include <sound/playsnd.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/fonts.h>
#include <widgets/frameplacement.h>
#include <widgets/messagebox.h>
#include <widgets/segmentdigits.h>
#include <widgets/wrapbutton.h>
#include <reading/routeregion.h>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMouseEvent>
#include <QPainterPath>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <memory>
#include <optional>
#include <vector>

namespace {

using panelcolors::setColors;
using panelcolors::setSurface;
using panelcolors::setTextColor;

// The parent owns the label, as it does the widgets of the two helpers below, so the raw pointers
// kept in the window's members are not deleted by hand.
QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, QRect geometry,
                  WinColor color, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    setTextColor(label, color);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption,
                        QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QFrame* makeFrame(QWidget* parent, const QString& name, QRect geometry)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setGeometry(geometry);
    frame->setFrameShape(QFrame::NoFrame);
    setSurface(frame, 0x000000);
    return frame;
}

// A WinColor has blue in its high byte and red in its low byte: yellow, which is red plus green,
// is 0x00FFFF, and 0xFF0000 is blue.
constexpr WinColor black = 0x000000;
constexpr WinColor white = 0xFFFFFF;
constexpr WinColor yellow = 0x00FFFF;

} // namespace

// The panel's ChimeiCtl must exist before this window does, because connectControls hands it the
// scroll settings. The build methods come before connectControls and buildOperatorKeys, which use
// the widget pointers, and load comes last since it changes keys and a frame made by them.
frmCtl::frmCtl(const PanelParts& panel, QWidget* parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel), m_routeSet([this](int milliseconds) {
          // Looked up at each wait and not at construction, so a replacement can be put in at any
          // time; while one is set, it takes the place of the real waiting.
          if (m_lampTestWait)
              return m_lampTestWait(milliseconds);
          // The panel keeps painting while the operator's input waits its turn.
          QCoreApplication::processEvents();
          waitExcludingInput(milliseconds);
      })
{
    buildWindow();
    buildListFrame();
    buildKeypadFrame();
    // Both entry frames fill the same rectangle, so one of them has to be hidden. The lists are in
    // front until Frame1_DblClick swaps the two.
    Frame1[0]->raise();
    Frame1[1]->hide();
    connectControls();
    buildOperatorKeys();
    load();
}

frmCtl::~frmCtl() = default;

// Controls that need a route or a voice start disabled here: enableStepping frees the step buttons
// and Check1, InitTape the tape frame, and loadAnnouncements the buttons inside that frame.
void frmCtl::buildWindow()
{
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    setFixedSize(clientSize);
    setSurface(this, black, white);

    Frame1[0] = makeFrame(this, QStringLiteral("Frame1(0)"), {2, -4, 133, 175});
    Frame1[1] = makeFrame(this, QStringLiteral("Frame1(1)"), {2, -4, 133, 175});
    Frame1[0]->setAccessibleName(QStringLiteral("系統設定（リスト）"));
    Frame1[1]->setAccessibleName(QStringLiteral("系統設定（テンキー）"));
    for (QFrame* frame : Frame1) {
        frame->setFocusPolicy(Qt::StrongFocus);
        frame->setAccessibleDescription(
            QStringLiteral("ダブルクリックかスペースキーで入力方法を切り替えます"));
    }

    Check1 =
        makeButton(this, QStringLiteral("Check1"), QStringLiteral("表示消去"), {142, 5, 85, 25});
    Check1->setCheckable(true);
    Check1->setEnabled(false);

    const struct {
        const char16_t* caption;
        QRect geometry;
    } steps[2] = {{u"データ戻し", {138, 33, 43, 50}}, {u"データ送り", {182, 33, 46, 50}}};
    // The index is also the direction given to m_data.step through Command2_Click: 0 goes back, 1
    // goes forward. Swapping the two entries would turn the buttons round.
    for (int i = 0; i < 2; ++i) {
        auto* b = new WrapButton(QString::fromUtf16(steps[i].caption), this);
        b->setObjectName(QStringLiteral("Command2(%1)").arg(i));
        b->setGeometry(steps[i].geometry);
        setColors(b, yellow, black);
        b->setEnabled(false);
        Command2[size_t(i)] = b;
    }

    grpM_Tape = new QGroupBox(QStringLiteral("音合使用不可"), this);
    grpM_Tape->setObjectName(QStringLiteral("grpM_Tape"));
    grpM_Tape->setGeometry(139, 84, 86, 85);
    setSurface(grpM_Tape, 0x969696, yellow);
    grpM_Tape->setEnabled(false);
    cmdTapeBack = makeButton(grpM_Tape, QStringLiteral("cmdTapeBack"), QStringLiteral("戻し"),
                             {5, 15, 39, 46});
    cmdTapeNext = makeButton(grpM_Tape, QStringLiteral("cmdTapeNext"), QStringLiteral("送り"),
                             {44, 15, 38, 46});
    setColors(cmdTapeBack, 0x00C000, black);
    setColors(cmdTapeNext, 0x00C000, black);
    cmdTapeStop =
        makeButton(grpM_Tape, QStringLiteral("cmdTapeStop"), QStringLiteral("■"), {5, 62, 39, 20});
    cmdTapeStop->setAccessibleName(QStringLiteral("■ 停止"));
    cmdTapeSet = makeButton(grpM_Tape, QStringLiteral("cmdTapeSet"), QStringLiteral("調整"),
                            {44, 62, 38, 20});
    // The buttons carry their own disabled state besides the frame's. InitTape enables the frame
    // as soon as there is a voice, and without this the buttons would work before a route's
    // announcements are loaded.
    setTapeButtonsEnabled(false);

    Frame2 = new QGroupBox(QStringLiteral("バックライト"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(231, 4, 113, 48);
    setSurface(Frame2, black, white);
    const struct {
        const char16_t* caption;
        int x;
        WinColor color;
    } backlights[3] = {{u"OFF", 5, black}, {u"ON1", 41, 0x0000FF}, {u"ON2", 76, 0xFF0000}};
    for (int i = 0; i < 3; ++i) {
        auto* b =
            makeButton(Frame2, QStringLiteral("Option4(%1)").arg(i),
                       QString::fromUtf16(backlights[i].caption), {backlights[i].x, 22, 34, 22});
        b->setCheckable(true);
        // Auto-exclusive buttons form a group through their common parent, so the three must stay
        // children of Frame2 for one press to release the others.
        b->setAutoExclusive(true);
        setTextColor(b, backlights[i].color);
        Option4[size_t(i)] = b;
    }
    // Done before connectControls, so this first choice emits no backlightChosen.
    Option4[0]->setChecked(true);

    Frame6 = makeFrame(this, QStringLiteral("Frame6"), {230, 52, 115, 94});
    scrollBars = new ScrollBarPair(Frame6);
    for (int i = 0; i < 2; ++i) {
        Label3[size_t(i)] = scrollBars->caption(i);
        Label1[size_t(i)] = scrollBars->valueBox(i);
        HScroll1[size_t(i)] = scrollBars->bar(i);
    }
    // No click handler is connected to this box. showRow and DispData read it, so a changed tick
    // takes effect with the next redraw.
    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(7, 75, 101, 18);
    setColors(Check2, 0x800000, 0xC0FFFF);

    Command4 =
        makeButton(this, QStringLiteral("Command4"), QStringLiteral("設定..."), {230, 150, 56, 20});
    Command8 =
        makeButton(this, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), {286, 150, 58, 20});

    Check4 = makeButton(this, QStringLiteral("Check4"), QStringLiteral(">>"), {329, 3, 22, 20});
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    Check4->setAccessibleDescription(Check4->toolTip());

    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"),
                       {358, 9, 90, 15}, white);
    picSeirikenPrev = new TicketPreview(this);
    picSeirikenPrev->setGeometry(361, 26, 220, 93);
    picSeirikenPrev->setAccessibleName(Label4->text());
    setColors(picSeirikenPrev, white);
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(362, 144, 200, 20);
    Combo1->setAccessibleName(QStringLiteral("社名"));
    Combo1->setPlaceholderText(QStringLiteral("（社名なし）"));
    // The menu and its copy action come from the preview; the members are further pointers to the
    // same objects.
    MnuHide = picSeirikenPrev->menu();
    MnuHideCopy = picSeirikenPrev->copyAction();
}

void frmCtl::buildListFrame()
{
    QFrame* frame = Frame1[0];
    Label5 = makeLabel(frame, QStringLiteral("Label5"), QStringLiteral("系統設定"),
                       {15, 17, 102, 25}, white, Qt::AlignCenter);
    Label5->setFont(fonts::font(fonts::pGothic, 14.25));
    Label6 = makeLabel(frame, QStringLiteral("Label6"), QStringLiteral("系　統"), {16, 47, 47, 16},
                       white, Qt::AlignCenter);
    Label7 =
        makeLabel(frame, QStringLiteral("Label7"), QStringLiteral("区間"), {95, 47, 24, 16}, white);

    const QFont digitFont = fonts::font(fonts::gothic, 12.75);
    const auto makeDigitList = [&](const QString& name, QRect geometry, const QString& spoken) {
        auto* list = new DigitList(frame);
        list->setObjectName(name);
        list->setGeometry(geometry);
        list->setFont(digitFont);
        list->setAccessibleName(spoken);
        return list;
    };
    // Each route list lies in front of the one before, so 13 pixels of each show.
    for (int i = 0; i < 5; ++i) {
        List2[size_t(i)] =
            makeDigitList(QStringLiteral("List2(%1)").arg(i), {6 + 13 * i, 61, 31, 21},
                          QStringLiteral("系統 %1桁目").arg(i + 1));
    }
    // This strip covers x 71 to 81, where the fifth route list (x 58 to 88) would show through.
    // Like the lists before it, that one keeps 13 visible pixels, 58 to 70, and the first section
    // list covers the rest from 82 on. It works because a widget created later lies in front of
    // its siblings, so the order of creation matters.
    Picture1 = makeFrame(frame, QStringLiteral("Picture1"), {71, 55, 11, 31});
    for (int i = 0; i < 3; ++i) {
        List3[size_t(i)] =
            makeDigitList(QStringLiteral("List3(%1)").arg(i), {82 + 16 * i, 61, 15, 21},
                          QStringLiteral("区間 %1桁目").arg(i + 1));
    }
    Label6->setBuddy(List2[0]);
    Label7->setBuddy(List3[0]);
    Command1[0] = makeButton(frame, QStringLiteral("Command1(0)"), QStringLiteral("リセット"),
                             {7, 97, 123, 21});
}

void frmCtl::buildKeypadFrame()
{
    QFrame* frame = Frame1[1];
    Label9 = new QFrame(frame);
    Label9->setObjectName(QStringLiteral("Label9"));
    Label9->setGeometry(17, 11, 103, 22);
    Label9->setFrameShape(QFrame::Box);
    Label9->setFrameShadow(QFrame::Plain);
    setTextColor(Label9, white);

    const QFont displayFont = fonts::font(fonts::gothic, 14.25);
    Label2[0] = makeLabel(frame, QStringLiteral("Label2(0)"), QString(), {15, 12, 54, 21}, 0x0080FF,
                          Qt::AlignRight | Qt::AlignVCenter);
    Label2[0]->setAccessibleName(QStringLiteral("系統"));
    Label2[1] = makeLabel(frame, QStringLiteral("Label2(1)"), QStringLiteral("-"), {75, 12, 10, 10},
                          0x0080FF);
    Label2[2] = makeLabel(frame, QStringLiteral("Label2(2)"), QString(), {86, 12, 31, 18}, 0x0080FF,
                          Qt::AlignRight | Qt::AlignVCenter);
    Label2[2]->setAccessibleName(QStringLiteral("区間"));
    Label2[0]->setFont(displayFont);
    Label2[2]->setFont(displayFont);

    // The columns run from left to right but the rows from the bottom up: rows[0] is the line with
    // 0 and the two word keys, rows[3] the line with 7, 8 and 9.
    const int columns[3] = {22, 54, 86};
    const int rows[4] = {121, 93, 65, 38};
    const QFont digitKeyFont = fonts::font(fonts::pGothic, 15.75, true);
    const QFont wordKeyFont = fonts::font(fonts::pGothic, 8.25, true);
    for (int index = 0; index < 12; ++index) {
        QString caption;
        QPoint at;
        if (index == 0) {
            caption = QStringLiteral("0");
            at = {columns[0], rows[0]};
        } else if (index <= 9) {
            caption = QString::number(index);
            // Digits fill three columns upwards from the second line. Key 5 gives (5 - 1) % 3 = 1
            // and 1 + (5 - 1) / 3 = 2, so it sits at x 54, y 65; key 9 gets column 2 and row 3, at
            // x 86, y 38.
            at = {columns[(index - 1) % 3], rows[1 + (index - 1) / 3]};
        } else {
            caption = index == 10 ? QStringLiteral("系統") : QStringLiteral("区間");
            // Keys 10 and 11 take columns 1 and 2, beside the 0. The same indexes go to
            // m_keypad.press, so caption, place and meaning depend on one numbering.
            at = {columns[index - 9], rows[0]};
        }
        const QSize size(30, index == 0 ? 27 : 26);
        auto* key = makeButton(frame, QStringLiteral("CommandButton1(%1)").arg(index), caption,
                               QRect(at, size));
        key->setFont(index <= 9 ? digitKeyFont : wordKeyFont);
        setColors(key, index <= 9 ? 0xE0E0E0 : yellow, black);
        CommandButton1[size_t(index)] = key;
    }
    Command1[1] = makeButton(frame, QStringLiteral("Command1(1)"), QStringLiteral("リセット"),
                             {22, 150, 92, 21});
}

void frmCtl::load()
{
    // Each key gets its rounded outline; the region then belongs to the key.
    for (QPushButton* key : CommandButton1) {
        QPainterPath outline;
        // The outline is in the key's own coordinates and leaves 2 pixels free at the left and
        // right of its 30 pixel width. What lies outside a mask is not drawn and takes no mouse
        // clicks.
        outline.addRoundedRect(QRectF(2, 2, 26, 23), 1, 1);
        key->setMask(QRegion(outline.toFillPolygon().toPolygon()));
    }
    InitTape();
}

void frmCtl::setVoiceSettings(const sound::VoiceSettings& settings)
{
    m_tape.setVoiceSettings(settings);
}

// The handler is set before the voice starts, so that a loss during start-up is reported too. It
// may be called on the voice's thread, where widgets must not be touched; the queued call moves
// loseVoice to the thread of this window.
void frmCtl::InitTape()
{
    // The voice loads espeak-ng at its first use, on its own thread; should
    // that fail, the frame says so from then on.
    m_tape.setVoiceLostHandler(
        [this] { QMetaObject::invokeMethod(this, &frmCtl::loseVoice, Qt::QueuedConnection); });
    VoiceAvailable = m_tape.InitTape();
    grpM_Tape->setTitle(VoiceAvailable ? QStringLiteral("音合使用可")
                                       : QStringLiteral("音合使用不可"));
    grpM_Tape->setEnabled(VoiceAvailable);
}

// Clearing VoiceAvailable is what makes the loss last: loadAnnouncements and Check1_Click consult
// it before they enable the tape frame again, and speakText before it speaks.
void frmCtl::loseVoice()
{
    m_tape.loseVoice();
    VoiceAvailable = false;
    grpM_Tape->setTitle(QStringLiteral("音合使用不可"));
    grpM_Tape->setEnabled(false);
    setTapeButtonsEnabled(false);
}

void frmCtl::setTapeButtonsEnabled(bool isEnabled)
{
    for (QPushButton* b : {cmdTapeNext, cmdTapeBack, cmdTapeStop, cmdTapeSet})
        b->setEnabled(isEnabled);
}

void frmCtl::ReleaseTape()
{
    m_tape.ReleaseTape();
}

// Emits optionsWanted before it returns the copy, so a directly connected listener can bring
// m_optionInfo up to date first. As each call emits the signal again, a method that needs several
// settings from the same moment should keep one result, as DispData does.
OptionInfo frmCtl::options()
{
    Q_EMIT optionsWanted();
    return m_optionInfo;
}

// The flag is read at the position reached after the move, not the one left. When it is 1, the
// announcement takes the fare display one row forward as well, with that step's own sound.
void frmCtl::cmdTapeNext_Click()
{
    m_tape.TapeNext(optionreaders::preSound(options().sound));
    if (m_tape.GetTapeStepFlag(m_tape.GetTapePos()) == 1)
        Command2_Click(1);
}

// Mirrors cmdTapeNext_Click: the flag of the position arrived at decides whether the fare display
// goes back a row too.
void frmCtl::cmdTapeBack_Click()
{
    m_tape.TapeBack(optionreaders::preSound(options().sound));
    if (m_tape.GetTapeStepFlag(m_tape.GetTapePos()) == 1)
        Command2_Click(0);
}

// A dialog that is not accepted changes nothing here and emits nothing. After an accepted one the
// signal carries the settings read back from m_tape, so listeners get what the tape holds.
void frmCtl::cmdTapeSet_Click()
{
    VoiceAdjustDialog dialog(m_tape.voiceSettings(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_tape.setVoiceSettings(dialog.settings());
    Q_EMIT voiceSettingsChosen(m_tape.voiceSettings());
}

// The three buttons exclude one another, so when neither of the first two is down the answer is 2.
qint16 frmCtl::selectedBacklight() const
{
    if (Option4[0]->isChecked())
        return 0;
    return Option4[1]->isChecked() ? 1 : 2;
}

// Emits with the picture from the current options, even when the backlight is the one already
// chosen. reapplyBacklight relies on this to show a changed picture without a new choice.
void frmCtl::Option4_Click(qint16 index)
{
    Q_EMIT backlightSwitched(index, optionreaders::backlightPicture(options().panel, index));
}

void frmCtl::reapplyBacklight()
{
    Option4_Click(selectedBacklight());
}

void frmCtl::clearCompanies()
{
    Combo1->clear();
}

// The company list is not emptied here; clearCompanies is a separate call. Without companySwitch
// just the preview's size changes.
void frmCtl::showPlugin(const QByteArray& plugin, const QSize& previewSize, bool companySwitch)
{
    picSeirikenPrev->resize(previewSize);
    if (companySwitch)
        reslib::library().RB4_SetCorpAddList(plugin, Combo1);
}

// Runs after the widgets are built and gives the handlers their index by value in the lambdas, so
// the loop variable may go out of scope. The event filter on both frames is what brings double
// clicks and keys to eventFilter.
void frmCtl::connectControls()
{
    for (int i = 0; i < 2; ++i) {
        connect(Command1[size_t(i)], &QPushButton::clicked, this,
                [this, i]() { Command1_Click(i); });
        connect(Command2[size_t(i)], &QPushButton::clicked, this,
                [this, i]() { Command2_Click(i); });
        Frame1[size_t(i)]->installEventFilter(this);
    }
    connect(Check1, &QPushButton::clicked, this, &frmCtl::Check1_Click);
    connect(Check4, &QPushButton::clicked, this, &frmCtl::Check4_Click);
    connect(Command4, &QPushButton::clicked, this, &frmCtl::Command4_Click);
    connect(Command8, &QPushButton::clicked, this, &frmCtl::Command8_Click);
    connect(cmdTapeNext, &QPushButton::clicked, this, &frmCtl::cmdTapeNext_Click);
    connect(cmdTapeBack, &QPushButton::clicked, this, &frmCtl::cmdTapeBack_Click);
    connect(cmdTapeStop, &QPushButton::clicked, this, [this]() { m_tape.StopTape(); });
    connect(cmdTapeSet, &QPushButton::clicked, this, &frmCtl::cmdTapeSet_Click);
    connect(scrollBars, &ScrollBarPair::valuesChanged, this, &frmCtl::HScroll1_Change);
    // From start-up on, the stop name scrolls as the bars show.
    HScroll1_Change(scrollBars->speed(), scrollBars->startWait());
    for (int i = 0; i < 3; ++i) {
        connect(Option4[size_t(i)], &QPushButton::clicked, this,
                [this, i]() { Option4_Click(qint16(i)); });
        // Told however the button comes down, so the options always know.
        connect(Option4[size_t(i)], &QPushButton::toggled, this, [this, i](bool down) {
            if (down)
                Q_EMIT backlightChosen(i);
        });
    }
    for (int i = 0; i < 12; ++i) {
        connect(CommandButton1[size_t(i)], &QPushButton::clicked, this,
                [this, i]() { CommandButton1_Click(i); });
    }
    // Route digits sound the reset sound, section digits the route-set sound.
    for (DigitList* list : List2) {
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this]() { PlaySnd(options().sound.SndReset, QStringLiteral("S1"), false, 0); });
    }
    for (DigitList* list : List3) {
        connect(list, &QListWidget::itemSelectionChanged, this,
                [this]() { PlaySnd(options().sound.SndRouteSet, QStringLiteral("S1"), false, 0); });
    }
}

// Puts an action on the window for each key and lets it click the matching control, so a key goes
// through the same handler and the same disabled state as the mouse. The tool tips are made from
// the same table.
void frmCtl::buildOperatorKeys()
{
    // Keys the controls of both windows leave alone: the digit lists keep
    // their arrows, Home, End and digits, the buttons Space and Enter. Page Up
    // and Page Down are what presentation remotes send.
    const struct {
        QKeyCombination key;
        const char16_t* keyName;
        // Where two controls share a key, the one on the front entry frame.
        std::vector<QAbstractButton*> controls;
        const char16_t* tip;
        bool whileSpeaking = false;
    } keys[] = {
        {Qt::Key_PageDown, u"Page Down", {Command2[1]}, u"データ送り"},
        {Qt::Key_PageUp, u"Page Up", {Command2[0]}, u"データ戻し"},
        {Qt::CTRL | Qt::Key_PageDown, u"Ctrl+Page Down", {cmdTapeNext}, u"放送送り"},
        {Qt::CTRL | Qt::Key_PageUp, u"Ctrl+Page Up", {cmdTapeBack}, u"放送戻し"},
        {Qt::Key_Escape, u"Esc", {cmdTapeStop}, u"放送を止める（放送中）", true},
        {Qt::CTRL | Qt::Key_R, u"Ctrl+R", {Command1[0], Command1[1]}, u"リセット"},
        {Qt::CTRL | Qt::Key_D, u"Ctrl+D", {Check1}, u"表示消去（押す・戻す）"},
        {Qt::CTRL | Qt::Key_L, u"Ctrl+L", {Check2}, u"深夜料金"},
        {Qt::Key_F6, u"F6", {Option4[0]}, u"バックライト OFF"},
        {Qt::Key_F7, u"F7", {Option4[1]}, u"バックライト ON1"},
        {Qt::Key_F8, u"F8", {Option4[2]}, u"バックライト ON2"},
    };
    for (const auto& entry : keys) {
        auto* action = new QAction(this);
        action->setShortcut(QKeySequence(entry.key));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        m_operatorKeys.append(action);
        // The controls and the flag are copied into the lambda, since the table is local and gone
        // when a key is pressed. With whileSpeaking set, the key does nothing unless the tape's
        // status is 1.
        connect(action, &QAction::triggered, this,
                [this, controls = entry.controls, whileSpeaking = entry.whileSpeaking]() {
                    if (whileSpeaking && m_tape.status() != 1)
                        return;
                    // click() does nothing on a disabled control, as the
                    // mouse does.
                    for (QAbstractButton* control : controls) {
                        // Asks whether the control would show if this window did, so a hidden
                        // entry frame rules its button out while a hidden window does not. For
                        // Ctrl+R this picks the reset button of the front frame. The search ends
                        // at the first such control, even a disabled one.
                        if (control->isVisibleTo(this)) {
                            control->click();
                            return;
                        }
                    }
                });
        const QString tip = QString::fromUtf16(entry.tip) + QStringLiteral("（") +
                            QString::fromUtf16(entry.keyName) + QStringLiteral("）");
        for (QAbstractButton* control : entry.controls)
            control->setToolTip(tip);
    }
    // The wide display has no control here: its key is told on the window's
    // own background and in the display panel's menu.
    auto* lcdKey = new QAction(this);
    lcdKey->setShortcut(QKeySequence(Qt::Key_F9));
    lcdKey->setShortcutContext(Qt::WindowShortcut);
    addAction(lcdKey);
    m_operatorKeys.append(lcdKey);
    connect(lcdKey, &QAction::triggered, this, &frmCtl::lcdDisplayRequested);
    setToolTip(QStringLiteral("液晶表示器を表示（F9）"));
}

// The digits are gathered in array order, which is from left to right on the panel, so the first
// list supplies the leading place.
template <size_t N> QString frmCtl::joinedDigits(const std::array<DigitList*, N>& lists)
{
    QStringList digits;
    for (const DigitList* list : lists)
        digits << list->selectedDigit();
    return routeset::joinSelected(digits);
}

// The index tells which frame's reset button was pressed. It has to be stored before run, because
// takeEntry reads it to choose between the lists (0) and the keypad (1).
void frmCtl::Command1_Click(int index)
{
    m_routeSetEntry = index;
    m_routeSet.run(*this);
}

void frmCtl::playRouteSetSound()
{
    PlaySnd(options().sound.SndRouteSet, QStringLiteral("S1"), false, 0);
}

// Sets a route without the operator's lists or keypad. m_isRouteLoaded is cleared first, so a run
// that never reaches loadFares reports false and not the result of an earlier one. The entry is
// dropped afterwards; left in place, it would override what the operator enters next.
bool frmCtl::runRouteSet(const QString& route, const QString& section)
{
    m_runEntry = std::make_pair(route, section);
    m_isRouteLoaded = false;
    m_routeSet.run(*this);
    m_runEntry.reset();
    return m_isRouteLoaded;
}

// The row counts as DataPos does. One row ahead is done as the operator would do it, with the
// sounds and perhaps an announcement; another row is reached without them and drawn once. The
// present row is simply drawn again.
void frmCtl::runStep(int row)
{
    if (row == m_data.DataPos() + 1) {
        // The announcement key serves just when the next announcement is flagged to move the fares
        // too, so the display advances by its one row either way. With the tape at 3 of 10, the
        // flag at 4 is looked at. The count is compared first so that no position past the end is
        // asked for.
        const bool tapeSteps = grpM_Tape->isEnabled() && cmdTapeNext->isEnabled() &&
                               m_tape.GetTapePos() < m_tape.GetTapeCount() &&
                               m_tape.GetTapeStepFlag(m_tape.GetTapePos() + 1) == 1;
        if (tapeSteps)
            cmdTapeNext_Click();
        else
            Command2_Click(1);
        return;
    }
    // A step that cannot be made returns false and ends the loop, so a row out of reach leaves the
    // position where stepping stopped instead of looping for ever.
    while (m_data.DataPos() < row && m_data.step(1)) {
    }
    while (m_data.DataPos() > row && m_data.step(0)) {
    }
    showRow(m_data.DataPos() + 1);
}

void frmCtl::speakText(const QString& text)
{
    if (VoiceAvailable)
        m_tape.speakText(text);
}

// An entry given to runRouteSet wins over both frames. Otherwise the frame whose reset button was
// pressed last counts: the keypad for 1, the lists for 0.
void frmCtl::takeEntry()
{
    if (m_runEntry)
        m_data.setEntry(m_runEntry->first, m_runEntry->second);
    else if (m_routeSetEntry == 1)
        m_data.setEntry(m_keypad.routeText(), m_keypad.sectionText());
    else
        m_data.setEntry(joinedDigits(List2), joinedDigits(List3));
}

// Uses the route number in m_data, so takeEntry must have run. The region goes to the tape before
// LoadTapeData, and announcementsRead is emitted even when that call returns nothing; in that case
// the tape controls stay as they are.
void frmCtl::loadAnnouncements()
{
    const QString folder = options().dataPath.TapeDataDir;
    const QString n = routefilenames::number(m_data.RouteNo());
    // Where the route's stops are (its run data beside N.hy3) decides the
    // readings of its region, for the voice and the wide display alike.
    m_tape.setRegion(reading::routeRegion(
        routefilenames::find(options().dataPath.FareDataDir, routefilenames::runName(n))));
    const auto tape = m_tape.LoadTapeData(folder, n);
    Q_EMIT announcementsRead(m_tape.routeFolder());
    if (!tape)
        return;
    // Told at each route set, which reads the file afresh.
    if (!m_tape.readingsProblem().isEmpty())
        msgbox::show(this, m_tape.readingsProblem(), QMessageBox::Warning);
    if (!m_tape.data().problem().isEmpty())
        msgbox::show(this, m_tape.data().problem(), QMessageBox::Warning);
    if (*tape == TapeLoadResult::Loaded) {
        // Announcements that loaded still leave the controls alone when there is no voice to speak
        // them.
        if (VoiceAvailable) {
            grpM_Tape->setEnabled(true);
            setTapeButtonsEnabled(true);
        }
    } else {
        grpM_Tape->setEnabled(false);
    }
}

// A failure is shown to the operator and also kept in m_isRouteLoaded, which is how runRouteSet
// learns of it after the run has ended.
bool frmCtl::loadFares()
{
    const QString fareFolder = options().dataPath.FareDataDir;
    const RouteLoadResult loaded =
        m_data.loadRoute(routeset::fareFilePath(fareFolder, m_data.RouteNo()));
    if (!loaded.ok())
        msgbox::show(this, loaded.message());
    m_isRouteLoaded = loaded.ok();
    return loaded.ok();
}

// The mode is 0 just for the one SetChimei that shows the banner, then goes back to the saved
// value. SavedTsugiwaMode stays set for endBanner, which therefore needs this method to have run
// first.
void frmCtl::startLampTest()
{
    ChimeiCtl_C2& chimei = *m_panel.ChimeiCtl;
    SavedTsugiwaMode = chimei.TsugiwaMode();
    chimei.setTsugiwaMode(0);
    chimei.SetChimei(QStringLiteral("系統設定"));
    chimei.setTsugiwaMode(SavedTsugiwaMode);
    // Fare windows are numbered from 1, here and in the other loops over Degit, up to and
    // including farelimits::fareWindows; index 0 is left alone.
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        m_panel.Degit[size_t(i)]->ResetDegit(true);
}

bool frmCtl::isEnding() const
{
    return m_ending;
}

bool frmCtl::isCleared() const
{
    return Check1->isChecked();
}

void frmCtl::showZeroFares()
{
    for (int i = 1; i <= farelimits::fareWindows; ++i)
        m_panel.Degit[size_t(i)]->setValue(DigitValue(0));
}

// The argument governs the step buttons alone. Check1 becomes usable in either case, so the
// display can be cleared even when there is nothing to step through.
void frmCtl::enableStepping(bool stepping)
{
    Command2[0]->setEnabled(stepping);
    Command2[1]->setEnabled(stepping);
    Check1->setEnabled(true);
}

// Stores the date settled at the route set. Later redraws pass it to ticketdate::forDisplay
// together with that day's date, so it must be fixed before the first ticket is drawn.
void frmCtl::fixTicketDate()
{
    const OptSeiriPrev ticket = options().seiriPrev;
    SeirikenDate = ticketdate::atRouteSet(optionreaders::routeSetDateSource(ticket),
                                          ticket.FixedDate, QDate::currentDate());
}

void frmCtl::endBanner()
{
    m_panel.ChimeiCtl->setTsugiwaMode(SavedTsugiwaMode);
}

void frmCtl::showCurrentStop()
{
    showRow(m_data.DataPos() + 1);
}

// The row number is one more than DataPos: position 4 shows row 5. The signal goes out before
// DispData because that method handles events; a step made in there then reports its newer row
// after this one, and listeners end on the latest.
void frmCtl::showRow(int n)
{
    Q_EMIT rowShown(m_data, n, Check2->isChecked());
    DispData(n);
}

// At either end of the table step returns false, and neither sound nor redraw follows. The sound
// is chosen from the row just reached, so the step has to come first, and it may be none.
void frmCtl::Command2_Click(int index)
{
    if (!m_data.step(index))
        return;
    const OptSound sounds = options().sound;
    if (const auto sound = stepping::sound(m_data.currentRow(), optionreaders::stepSound(sounds)))
        PlaySnd(*sound, QStringLiteral("S2"), sounds.StepSndSync != 0, 0);
    showRow(m_data.DataPos() + 1);
}

// Draws the fares first, then the ticket, then the stop name, with waiting events handled before
// the name. A click handled there can call this method again, so the outer call checks whether it
// is still the latest.
void frmCtl::DispData(int n)
{
    // Suppose row 5 is drawn as generation 8 and a click during processEvents draws row 6 as
    // generation 9. Back in the outer call, 8 no longer equals 9, and the name of row 5 is not
    // written over that of row 6.
    const quint64 generation = ++m_redrawGeneration;
    const OptionInfo now = options();
    const InfoNumberSettings info = optionreaders::infoNumbers(now.degit);

    const DispDataPlan plan = DispDataPlan::make(m_data.table(), n, m_data.SectionNo(),
                                                 Check2->isChecked(), info, m_data.RouteNo());
    for (int i = 1; i <= farelimits::fareWindows; ++i) {
        const auto value = plan.window(i);
        // A window without a value in the plan keeps what it shows; it is not blanked.
        if (!value)
            continue;
        M_DegitEm* window = m_panel.Degit[size_t(i)];
        // A planned value is either a number or a text, and DigitValue is built from whichever is
        // held. The get in the other branch relies on there being just these two.
        if (const int* number = std::get_if<int>(&*value))
            window->setValue(DigitValue(*number));
        else
            window->setValue(DigitValue(std::get<QString>(*value)));
    }

    const OptSeiriPrev& ticket = now.seiriPrev;
    const QString date =
        ticketdate::forDisplay(optionreaders::ticketDateSource(ticket), SeirikenDate,
                               ticket.FixedDate, QDate::currentDate());

    // Stays empty when the preview is switched off or n is not a row of the table, so
    // m_data.table().row is not asked for a row that does not exist. showTicket is called in both
    // cases, so an earlier ticket is not simply left standing.
    std::optional<TicketPreview::Ticket> printed;
    if (ticket.UseSeiriPrev != 0 && FareTable::isRow(n)) {
        const FareRow& row = m_data.table().row(n);
        printed = TicketPreview::Ticket{ticket.SeiriPlgDir,
                                        row.Chimei,
                                        date,
                                        ticketdate::timeText(QTime::currentTime()),
                                        routeset::routeNumber(m_data.RouteNo()),
                                        row.SeiriNum,
                                        qint16(n),
                                        qint16(Combo1->currentIndex())};
    }
    picSeirikenPrev->showTicket(printed);

    QCoreApplication::processEvents();
    // A step or display clear handled just now has drawn a newer state; the
    // name of row n would no longer match the fares.
    if (m_ending || generation != m_redrawGeneration || Check1->isChecked())
        return;
    showStopName(n);
}

// A number outside the table gives an empty name. The mode worked out for this row holds for the
// one SetChimei call, after which the mode from the options is put back.
void frmCtl::showStopName(int n)
{
    ChimeiCtl_C2& chimei = *m_panel.ChimeiCtl;
    const qint16 prefixMode = options().chimei.TsugiwaMode;
    const QString name = FareTable::isRow(n) ? m_data.table().row(n).Chimei : QString();
    chimei.setTsugiwaMode(qint16(tsugiwaModeForRow(n, prefixMode)));
    chimei.SetChimei(name);
    chimei.setTsugiwaMode(prefixMode);
}

// A checkable button has changed its state before clicked is emitted, so isChecked already tells
// the new one: down clears the displays and locks the entry, up brings the current row back.
void frmCtl::Check1_Click()
{
    if (Check1->isChecked()) {
        // Makes a redraw that is waiting in DispData out of date, so it cannot put a stop name on
        // the cleared display, even if the button is released again before that redraw goes on.
        ++m_redrawGeneration;
        Q_EMIT displayCleared();
        m_panel.ChimeiCtl->SetChimei(QString());
        for (int i = 1; i <= farelimits::fareWindows; ++i)
            m_panel.Degit[size_t(i)]->ResetDegit(false);
        m_panel.Timer1->stop();
        for (M_DegitEm* clock : m_panel.TimeDegit)
            clock->setValue(DigitValue(QString()));
        // Both entry frames are locked although one is hidden, so that neither is usable whichever
        // is in front. Frame6 takes the scroll bars and the late-night box with it.
        for (QWidget* w : std::initializer_list<QWidget*>{Frame1[0], Frame1[1], Command2[0],
                                                          Command2[1], grpM_Tape, Frame6})
            w->setEnabled(false);
        return;
    }
    for (QWidget* w :
         std::initializer_list<QWidget*>{Frame1[0], Frame1[1], Command2[0], Command2[1], Frame6})
        w->setEnabled(true);
    // The clock timer was stopped by the clearing and starts again just when the clock digits are
    // on view.
    if (m_panel.TimeDegit[0]->isVisible())
        m_panel.Timer1->start();
    grpM_Tape->setEnabled(VoiceAvailable);
    showRow(m_data.DataPos() + 1);
}

// The window is disabled while optionsRequested is handled, which keeps the operator from stepping
// or setting a route meanwhile. The signals around it tell listeners when the dialog begins and
// ends, so both must be emitted.
void frmCtl::Command4_Click()
{
    Q_EMIT dialogOpened();
    setEnabled(false);
    Q_EMIT optionsRequested();
    Q_EMIT dialogClosed();
    setEnabled(true);
    // The name is emptied and then set again, so the second call is a change of text even when the
    // stop is the same as before.
    m_panel.ChimeiCtl->SetChimei(QString());
    m_panel.ChimeiCtl->SetChimei(m_data.currentRow().Chimei);
}

void frmCtl::Command8_Click()
{
    const QString text = versionBoxText(programplace::modelName(), QDate::currentDate());
    Q_EMIT dialogOpened();
    // The text crosses to the resource library as CP932 bytes. The encoding is lossy: a character
    // that CP932 lacks does not survive it.
    reslib::library().Call_dlg110(this, 1, cp932::encodeLossy(text));
    Q_EMIT dialogClosed();
}

// The labels are filled from m_keypad after the press, so they show what takeEntry will later read
// and keep no state of their own.
void frmCtl::CommandButton1_Click(int index)
{
    PlaySnd(options().sound.SndReset, QStringLiteral("S1"), false, 0);
    m_keypad.press(index);
    Label2[0]->setText(m_keypad.routeText());
    Label2[2]->setText(m_keypad.sectionText());
}

void frmCtl::HScroll1_Change(int speed, int startWait)
{
    m_panel.ChimeiCtl->setSpeed(qint16(speed));
    m_panel.ChimeiCtl->setScrollStartWait(startWait);
}

// Also called by SetCtrlDataInfo, so it works from the button's state and not from a click.
// Opening widens the window to the right and may push it over the screen's edge, hence the move;
// closing leaves the window where it is.
void frmCtl::Check4_Click()
{
    const bool open = Check4->isChecked();
    setFixedSize(open ? previewClientWidth : clientSize.width(), clientSize.height());
    if (open)
        keepFrameOnScreen();
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
    Check4->setAccessibleDescription(Check4->toolTip());
}

void frmCtl::keepFrameOnScreen()
{
    const QPoint place = keptOnScreen(frameGeometry().topLeft());
    if (place != frameGeometry().topLeft())
        move(place);
}

// Works with the outer frame, title bar included, and with the screen area that task bars leave
// free. Without any screen the place comes back unchanged.
QPoint frmCtl::keptOnScreen(QPoint place) const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return place;
    return windowreach::keptInside(QRect(place, frameGeometry().size()),
                                   screen->availableGeometry());
}

// The index names the frame to put away, and the other one comes to the front. EntryMode therefore
// holds the hidden frame: 0 means the keypad shows, 1 the lists. Other values, which saved data
// could hold, leave both frames as they are.
void frmCtl::Frame1_DblClick(int index)
{
    if (index != 0 && index != 1)
        return;
    EntryMode = qint16(index);
    QFrame* back = Frame1[size_t(index)];
    QFrame* front = Frame1[size_t(1 - index)];
    front->show();
    front->raise();
    back->lower();
    back->hide();
}

void frmCtl::placeFrame(std::function<QPoint()> target)
{
    FramePlacement::place(this, std::move(target));
}

// Puts the outer frame into the bottom right corner of the whole screen, including what a task bar
// covers. QRect::right() is the last pixel inside, hence the + 1: on a 1920 by 1080 screen at the
// origin, a frame of 360 by 200 goes to 1919 + 1 - 360 = 1560 and 1079 + 1 - 200 = 880.
QPoint frmCtl::firstStartPlace() const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return frameGeometry().topLeft();
    const QRect whole = screen->geometry();
    const QSize outer = frameGeometry().size();
    return QPoint(whole.right() + 1 - outer.width(), whole.bottom() + 1 - outer.height());
}

// Collects the state that SetCtrlDataInfo restores, so a field added to one belongs in the other.
// The position is kept in twips and the two switches as 1 or 0.
void frmCtl::GetCtrlDataInfo()
{
    ctrlDataInfo.CtlLeft = twips::fromPixels(pos().x());
    ctrlDataInfo.CtlTop = twips::fromPixels(pos().y());
    ctrlDataInfo.ScrollSpeed = HScroll1[0]->value();
    ctrlDataInfo.ScrollInterval = HScroll1[1]->value();
    ctrlDataInfo.EntryMode = EntryMode;
    ctrlDataInfo.PreviewOpen = Check4->isChecked() ? 1 : 0;
    ctrlDataInfo.LateNight = Check2->isChecked() ? 1 : 0;
}

void frmCtl::SetCtrlDataInfo()
{
    const QPoint place(twips::toPixels(ctrlDataInfo.CtlLeft), twips::toPixels(ctrlDataInfo.CtlTop));
    // The preview first, so that the place is worked out for the width it
    // gives.
    Check4->setChecked(ctrlDataInfo.PreviewOpen != 0);
    // setChecked does not emit clicked, so the handler has to be called by hand to give the window
    // its width and the button its caption.
    Check4_Click();
    // Only this window ends the program: a place where it cannot be grabbed
    // gives way to the first start's corner. An open preview keeps the frame
    // on the screen, also when the window manager frames the window later.
    placeFrame([this, place]() {
        const QPoint at = FramePlacement::isReachableAt(*this, place) ? place : firstStartPlace();
        return Check4->isChecked() ? keptOnScreen(at) : at;
    });
    scrollBars->setValues(qint16(ctrlDataInfo.ScrollSpeed), qint16(ctrlDataInfo.ScrollInterval));
    EntryMode = ctrlDataInfo.EntryMode;
    Check2->setChecked(ctrlDataInfo.LateNight != 0);
    // Called with the saved index, this hides the same frame that was hidden when the state was
    // collected.
    Frame1_DblClick(EntryMode);
}

// Handles events of the two entry frames and passes others on to QWidget. A double click counts
// when childAt finds no child under it; returning true stops the frame from handling the event as
// well.
bool frmCtl::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 2; ++i) {
        QFrame* frame = Frame1[size_t(i)];
        if (watched != frame)
            continue;
        // Only the frame's own background switches, not its labels.
        if (event->type() == QEvent::MouseButtonDblClick) {
            const auto* click = static_cast<QMouseEvent*>(event);
            if (!frame->childAt(click->position().toPoint())) {
                Frame1_DblClick(i);
                return true;
            }
        }
        // From the keyboard, Space or Enter on the focused frame switches.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
                Frame1_DblClick(i);
                // The focused frame has just been hidden, so the focus moves to the one now in
                // front. Pressing the same key again then switches back.
                Frame1[size_t(1 - i)]->setFocus();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Sets a flag and stops nothing by itself. A redraw waiting in DispData sees it after its events
// and leaves the stop name alone, and isEnding passes it on to callers.
void frmCtl::endOperations()
{
    m_ending = true;
}

// The window never closes by itself: the event is refused and the request passed on, so whoever
// handles closeRequested decides whether the program ends.
void frmCtl::closeEvent(QCloseEvent* event)
{
    event->ignore();
    Q_EMIT closeRequested();
}
