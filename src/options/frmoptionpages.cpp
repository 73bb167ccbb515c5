// The six pages of the options dialog: every control with its caption, in
// the design's grouping and top-to-bottom order, and its design default.

#include <options/frmoption.h>

#include <options/colorbutton.h>
#include <options/optionrecords.h>
#include <options/optiontexts.h>
#include <reslib/wincolorqt.h>
#include <widgets/previewsegmentdigits.h>
#include <widgets/wrapradiobutton.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the design's indexed name, so base Text2 with index 0 gives Text2(0). The base must be
// Latin-1, as QLatin1String reads it byte by byte.
QString nameOf(const char* base, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(base)).arg(index);
}

// Returns the widget with its own type, so a new control can be named and assigned in one
// expression. Names matter early: labelFor derives the label's name from its target's.
template <class W> W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

QLabel* wrapLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

// A label naming the caption-less control beside it, for screen readers too.
QLabel* labelFor(const QString& text, QWidget* target, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // The target must exist and already be named: Command5(0) gives its label the name
    // lblCommand5(0).
    label->setObjectName(QStringLiteral("lbl") + target->objectName());
    label->setBuddy(target);
    target->setAccessibleName(text);
    return label;
}

QPushButton* button(const QString& caption, const QString& name, QWidget* parent)
{
    auto* b = named(new QPushButton(caption, parent), name);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter typed in a line
    // edit could then press this one.
    b->setAutoDefault(false);
    return b;
}

// "..." opens a picker; its tool tip says which.
QPushButton* pickerButton(const QString& name, const QString& picker, QWidget* parent)
{
    auto* b = button(QStringLiteral("..."), name, parent);
    b->setFixedSize(26, 22);
    b->setToolTip(picker);
    // The caption is the same three dots on every picker, so the description is what tells them
    // apart for a screen reader.
    b->setAccessibleDescription(picker);
    return b;
}

ColorButton* colorButton(const QString& name, WinColor color, QWidget* parent)
{
    auto* b = named(new ColorButton(parent), name);
    b->setColor(color);
    return b;
}

QComboBox* list(const QString& name, QWidget* parent)
{
    auto* combo = named(new QComboBox(parent), name);
    combo->setEditable(false);
    // Lists are created empty and filled later, by Form_Load or at the end of buildPage3; the
    // width has to follow the items as they arrive.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

QVBoxLayout* pageLayout(QGroupBox* page)
{
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 4, 8, 6);
    layout->setSpacing(4);
    return layout;
}

template <class Layout> Layout* frameLayout(QWidget* frame)
{
    auto* layout = new Layout(frame);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(3);
    return layout;
}

QHBoxLayout* row(std::initializer_list<QWidget*> widgets, bool stretch = false)
{
    // The layout has no parent yet, so the caller must add it to another layout, which then takes
    // ownership. The widgets already have their parents from their constructors.
    auto* layout = new QHBoxLayout;
    for (QWidget* w : widgets)
        layout->addWidget(w);
    // With the stretch the widgets keep to the left at their natural width; without it a line edit
    // in the row takes up the spare space.
    if (stretch)
        layout->addStretch(1);
    return layout;
}

// These tool tips repeat the titles connectRules passes to chooseFile. The texts are separate
// literals, so a change of wording has to be made in both places.
const QString pictureTitle = QStringLiteral("パネル画像の選択");
const QString soundTitle = QStringLiteral("サウンドの選択");

} // namespace

// Option buttons exclude each other only within their own group: Qt's
// automatic exclusivity would also take in the buttons of nested frames.
void frmOption::exclusive(std::initializer_list<QAbstractButton*> buttons)
{
    // A QButtonGroup is exclusive by default and does not own its buttons; the dialog as parent
    // keeps it alive. Once a button is checked, one stays checked, since clicking the checked one
    // does not release it. The buttons must exist before the call, as addButton dereferences them.
    auto* group = new QButtonGroup(this);
    for (QAbstractButton* b : buttons)
        group->addButton(b);
}

void frmOption::buildPage0(QGroupBox* page)
{
    auto* layout = pageLayout(page);
    const QString labels[2] = {QStringLiteral("運賃データ(*.hy3)のあるフォルダー："),
                               QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")};
    const QString opens[2] = {QStringLiteral("上記運賃データの場所をエクスプローラで開く"),
                              QStringLiteral("上記放送用データの場所をエクスプローラで開く")};
    for (int k = 0; k < 2; ++k) {
        auto& p = page0;
        // The edit comes before its label because the label needs it as buddy. Tab moves through
        // the controls in the order they are created, so the edit, its picker and the open button
        // follow one another.
        p.Text2[k] = named(new QLineEdit(page), nameOf("Text2", k));
        p.Label3[k] = named(new QLabel(labels[k], page), nameOf("Label3", k));
        p.Label3[k]->setBuddy(p.Text2[k]);
        p.Text2[k]->setAccessibleName(labels[k]);
        p.Command3[k] = pickerButton(nameOf("Command3", k),
                                     QStringLiteral("フォルダーを選択してください"), page);
        p.Command10[k] = button(opens[k], nameOf("Command10", k), page);
        if (k == 1)
            layout->addSpacing(14);
        layout->addWidget(p.Label3[k]);
        layout->addLayout(row({p.Text2[k], p.Command3[k]}));
        layout->addLayout(row({p.Command10[k]}, true));
    }
    layout->addStretch(1);
}

void frmOption::buildPage1(QGroupBox* page)
{
    auto& p = page1;
    auto* layout = pageLayout(page);
    auto* columns = new QHBoxLayout;
    layout->addLayout(columns, 1);

    auto* left = new QVBoxLayout;
    columns->addLayout(left, 1);
    p.Check1 = named(new QCheckBox(QStringLiteral("整理券番号自動表示機能を使用"), page),
                     QStringLiteral("Check1"));
    // On by default, with Frame3 left enabled. connectRules flips Frame3 at each change of this
    // box, so the two starting states must agree; starting the box off would need Frame3 disabled
    // here.
    p.Check1->setChecked(true);
    left->addWidget(p.Check1);

    p.Frame3 = named(new QGroupBox(page), QStringLiteral("Frame3"));
    left->addWidget(p.Frame3, 1);
    auto* frame3 = frameLayout<QVBoxLayout>(p.Frame3);
    p.Label15 = named(wrapLabel(QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には"
                                               "上記チェックをOFFにしてください。"),
                                p.Frame3),
                      QStringLiteral("Label15"));
    frame3->addWidget(p.Label15);
    frame3->addSpacing(6);
    p.Label4[1] =
        named(new QLabel(QStringLiteral("整理券番号のバックライトカラー(文字色)"), p.Frame3),
              nameOf("Label4", 1));
    frame3->addWidget(p.Label4[1]);
    auto* colours = new QHBoxLayout;
    const QString colourLabels[3] = {QStringLiteral("OFF："), QStringLiteral("ON1："),
                                     QStringLiteral("ON2：")};
    for (int k = 0; k < 3; ++k) {
        // k runs OFF, ON1, ON2, the same order in which page1 of the field table binds Command5 to
        // SeiriColorOff, SeiriColorOn1 and SeiriColorOn2. The table of default colours has to
        // follow it too.
        p.Command5[k] =
            colorButton(nameOf("Command5", k), optionrecords::ticketLabelColours[k], p.Frame3);
        colours->addWidget(labelFor(colourLabels[k], p.Command5[k], p.Frame3));
        colours->addWidget(p.Command5[k]);
        colours->addSpacing(6);
    }
    colours->addStretch(1);
    frame3->addLayout(colours);
    frame3->addSpacing(6);
    p.Combo2 = list(QStringLiteral("Combo2"), p.Frame3);
    p.Label4[5] =
        named(new QLabel(QStringLiteral("整理券番号表示設定"), p.Frame3), nameOf("Label4", 5));
    p.Label4[5]->setBuddy(p.Combo2);
    p.Combo2->setAccessibleName(p.Label4[5]->text());
    frame3->addWidget(p.Label4[5]);
    frame3->addWidget(p.Combo2);
    p.Check2 = named(new QCheckBox(QStringLiteral("数字が1桁の番号は頭に0を付け足す"), p.Frame3),
                     QStringLiteral("Check2"));
    frame3->addWidget(p.Check2);
    frame3->addStretch(1);

    p.Frame4 = named(new QGroupBox(QStringLiteral("本体パネル"), page), QStringLiteral("Frame4"));
    columns->addWidget(p.Frame4, 1);
    auto* frame4 = frameLayout<QVBoxLayout>(p.Frame4);
    p.Option3[0] =
        named(new QRadioButton(QStringLiteral("内蔵しているパネルを自動で割り当てる"), p.Frame4),
              nameOf("Option3", 0));
    p.Option3[1] =
        named(new QRadioButton(QStringLiteral("個別に設定する"), p.Frame4), nameOf("Option3", 1));
    // A group of its own: the picture frames below are nested in Frame4, and their buttons must
    // not compete with these two.
    exclusive({p.Option3[0], p.Option3[1]});
    p.Option3[0]->setChecked(true);
    frame4->addWidget(p.Option3[0]);
    frame4->addWidget(p.Option3[1]);
    const QString frameCaptions[3] = {QStringLiteral("バックライトOFF時の画像："),
                                      QStringLiteral("ON1の画像："), QStringLiteral("ON2の画像：")};
    // The built-in and user options of each picture frame, as the design numbers them.
    const int builtIn[3] = {7, 3, 4};
    // The pairs follow no formula: OFF is 7 and 6, ON1 is 3 and 2, but ON2 is 4 and 5, with the
    // built-in option on the lower number. The field table binds the same indexes to the matching
    // records, so the two must be changed together.
    const int user[3] = {6, 2, 5};
    for (int k = 0; k < 3; ++k) {
        auto* frame = named(new QGroupBox(frameCaptions[k], p.Frame4), nameOf("Frame6", k));
        p.Frame6[k] = frame;
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(6, 2, 6, 4);
        v->setSpacing(2);
        p.Option3[builtIn[k]] =
            named(new QRadioButton(QStringLiteral("内蔵"), frame), nameOf("Option3", builtIn[k]));
        p.Option3[user[k]] = named(new QRadioButton(QStringLiteral("ユーザーパネル"), frame),
                                   nameOf("Option3", user[k]));
        // One group per frame, so choosing a user picture for ON1 leaves the choices for OFF and
        // ON2 alone.
        exclusive({p.Option3[builtIn[k]], p.Option3[user[k]]});
        p.Option3[builtIn[k]]->setChecked(true);
        v->addLayout(row({p.Option3[builtIn[k]], p.Option3[user[k]]}, true));
        p.txtSelectPanel[k] = named(new QLineEdit(frame), nameOf("txtSelectPanel", k));
        // The path box has no label of its own and borrows the frame's caption. It is not tied to
        // the option above it, so it can hold a path while the built-in picture is selected.
        p.txtSelectPanel[k]->setAccessibleName(frameCaptions[k]);
        p.Command6[k] = pickerButton(nameOf("Command6", k), pictureTitle, frame);
        v->addLayout(row({p.txtSelectPanel[k], p.Command6[k]}));
        frame4->addWidget(frame);
    }
    // Hidden frames take no room in the layout; the stretch then keeps the two option buttons at
    // the top.
    frame4->addStretch(1);

    // A label used as a coloured strip: it holds no text but a layout with the wrapped warning
    // inside it.
    p.Label12 = named(new QLabel(page), QStringLiteral("Label12"));
    // Without this the label would not paint its Window colour and the strip would show the page's
    // grey.
    p.Label12->setAutoFillBackground(true);
    QPalette strip = p.Label12->palette();
    strip.setColor(QPalette::Window, toQColor(0x00FFFF));
    p.Label12->setPalette(strip);
    auto* stripLayout = new QVBoxLayout(p.Label12);
    stripLayout->setContentsMargins(6, 3, 6, 3);
    p.Label5[1] = named(
        wrapLabel(QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。"
                                 "大きいパネルの場合、はみ出た部分（右・下）が切り取られます。"
                                 "逆に小さいパネルの場合は左上から表示され、"
                                 "余白部分はグレーになりますのでご注意ください。"),
                  p.Label12),
        nameOf("Label5", 1));
    stripLayout->addWidget(p.Label5[1]);
    // The warning closes the page under the ticket-number settings, leaving the
    // full height to the three picture frames beside it.
    left->addWidget(p.Label12);
}

void frmOption::buildPage2(QGroupBox* page)
{
    auto& p = page2;
    auto* layout = pageLayout(page);

    p.Frame5[0] =
        named(new QGroupBox(
                  QStringLiteral(
                      "デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
                  page),
              nameOf("Frame5", 0));
    layout->addWidget(p.Frame5[0]);
    // Grid columns: labels in 0, colour buttons in 1, a gap of 40 in 2, the preview in 3 across
    // all three rows, and the spare width in 4.
    auto* colours = frameLayout<QGridLayout>(p.Frame5[0]);
    const QString colourLabels[3] = {QStringLiteral("背景色："),
                                     QStringLiteral("未発光時の文字色："),
                                     QStringLiteral("発光時の文字色：")};
    // Background, unlit and lit digits, in this order; refreshPreview and the field table read
    // Command8 by the same indexes.
    const WinColor colourDefaults[3] = {0x808080, 0x969696, 0x72D2F8};
    for (int k = 0; k < 3; ++k) {
        p.Command8[k] = colorButton(nameOf("Command8", k), colourDefaults[k], p.Frame5[0]);
        colours->addWidget(labelFor(colourLabels[k], p.Command8[k], p.Frame5[0]), k, 0);
        colours->addWidget(p.Command8[k], k, 1);
    }
    colours->setColumnMinimumWidth(2, 40);
    p.M_Degit1 = named(new M_Degit(p.Frame5[0]), QStringLiteral("M_Degit1"));
    p.M_Degit1->setValue(DigitValue(QStringLiteral("123")));
    p.M_Degit1->setUserSet(false);
    auto* preview = new QVBoxLayout;
    preview->addWidget(labelFor(QStringLiteral("プレビュー"), p.M_Degit1, p.Frame5[0]));
    preview->addWidget(p.M_Degit1);
    colours->addLayout(preview, 0, 3, 3, 1, Qt::AlignVCenter);
    colours->setColumnStretch(4, 1);

    p.Frame5[1] =
        named(new QGroupBox(QStringLiteral("情報用数字の設定"), page), nameOf("Frame5", 1));
    layout->addWidget(p.Frame5[1]);
    auto* info = frameLayout<QVBoxLayout>(p.Frame5[1]);
    info->setSpacing(6);
    // Each sentence: its check box, then the lists in the gaps, each list named
    // after the words that follow it.
    struct Sentence {
        // The numbers are indexes into Check3 and Combo4. A secondList of -1 means the sentence
        // has one gap, and its suffix is then left empty and unused.
        int check;
        QString prefix;
        int firstList;
        QString middle;
        int secondList;
        QString suffix;
    };
    const QString koma = QStringLiteral("コマ目に表示する。");
    // In the last sentence list 4 comes before list 3: the column is asked for first, then the
    // position. The field table pairs them the same way, Combo4[4] with InfoColNo and Combo4[3]
    // with InfoColKoma, and Form_Load gives list 4 the longer range.
    const Sentence sentences[4] = {
        {0, QStringLiteral("停留所の順番（区間・個数）を、"), 0, koma, -1, {}},
        {1, QStringLiteral("整理券番号を、"), 1, koma, -1, {}},
        {2, QStringLiteral("系統番号を、"), 2, koma, -1, {}},
        {3, QStringLiteral("データの"), 4, QStringLiteral("列目の値を、"), 3, koma},
    };
    for (const Sentence& s : sentences) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        p.Check3[s.check] = named(new QCheckBox(s.prefix, p.Frame5[1]), nameOf("Check3", s.check));
        line->addWidget(p.Check3[s.check]);
        p.Combo4[s.firstList] = list(nameOf("Combo4", s.firstList), p.Frame5[1]);
        line->addWidget(p.Combo4[s.firstList]);
        line->addWidget(labelFor(s.middle, p.Combo4[s.firstList], p.Frame5[1]));
        // Collects the sentence without its gaps for the check box's description. The last row
        // joins データの, 列目の値を、 and コマ目に表示する。 into one text.
        QString sentence = s.prefix + s.middle;
        if (s.secondList >= 0) {
            p.Combo4[s.secondList] = list(nameOf("Combo4", s.secondList), p.Frame5[1]);
            line->addWidget(p.Combo4[s.secondList]);
            line->addWidget(labelFor(s.suffix, p.Combo4[s.secondList], p.Frame5[1]));
            sentence += s.suffix;
        }
        p.Check3[s.check]->setAccessibleDescription(sentence);
        // Counting from zero concerns the first sentence alone, so its box joins that line as
        // Check3[4].
        if (s.check == 0) {
            line->addSpacing(8);
            p.Check3[4] = named(new QCheckBox(QStringLiteral("0から数える"), p.Frame5[1]),
                                nameOf("Check3", 4));
            line->addWidget(p.Check3[4]);
        }
        line->addStretch(1);
        info->addLayout(line);
    }
    // All five lists exist by now, since the sentences name 0, 1, 2, 4 and 3. They start disabled
    // because their check boxes start off, and connectRules flips them from there.
    for (QComboBox* combo : p.Combo4)
        combo->setEnabled(false);
    p.Check3[4]->setEnabled(false);

    p.Label7 = named(
        wrapLabel(QStringLiteral(
                      "デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックして"
                      "設定してください。また、これら情報用数字は運賃の表示よりも優先されます。"),
                  page),
        QStringLiteral("Label7"));
    layout->addWidget(p.Label7);
    layout->addStretch(1);
}

void frmOption::buildPage3(QGroupBox* page)
{
    auto& p = page3;
    auto* layout = pageLayout(page);
    const QString bold = QStringLiteral("太字（表示の不具合はサポート対象外）");

    p.Frame11 =
        named(new QGroupBox(QStringLiteral("停名部分の設定"), page), QStringLiteral("Frame11"));
    layout->addWidget(p.Frame11);
    auto* name = frameLayout<QGridLayout>(p.Frame11);
    p.Command9[0] = colorButton(nameOf("Command9", 0), 0x808080, p.Frame11);
    p.Command9[1] = colorButton(nameOf("Command9", 1), 0x00FFFF, p.Frame11);
    auto* colours = new QHBoxLayout;
    colours->addWidget(p.Command9[0]);
    colours->addSpacing(20);
    colours->addWidget(labelFor(QStringLiteral("文字色："), p.Command9[1], p.Frame11));
    colours->addWidget(p.Command9[1]);
    colours->addStretch(1);
    name->addWidget(labelFor(QStringLiteral("背景色："), p.Command9[0], p.Frame11), 0, 0);
    name->addLayout(colours, 0, 1);
    p.Combo3 = list(QStringLiteral("Combo3"), p.Frame11);
    name->addWidget(labelFor(QStringLiteral("フォントオプション："), p.Combo3, p.Frame11), 1, 0);
    name->addLayout(row({p.Combo3}, true), 1, 1);
    p.Check4 = named(new QCheckBox(bold, p.Frame11), QStringLiteral("Check4"));
    name->addWidget(p.Check4, 2, 0, 1, 2);
    name->setColumnStretch(1, 1);

    p.Frame12 = named(
        new QGroupBox(QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"),
                      page),
        QStringLiteral("Frame12"));
    layout->addWidget(p.Frame12);
    auto* prefix = frameLayout<QGridLayout>(p.Frame12);
    p.Combo6 = list(QStringLiteral("Combo6"), p.Frame12);
    prefix->addWidget(labelFor(QStringLiteral("「次は」表示オプション："), p.Combo6, p.Frame12), 0,
                      0);
    prefix->addLayout(row({p.Combo6}, true), 0, 1);
    // Command9[2] colours the prefix, while 0 and 1 belong to the stop name above; the field table
    // binds it to TsugiwaColor.
    p.Command9[2] = colorButton(nameOf("Command9", 2), 0x00FFFF, p.Frame12);
    prefix->addWidget(labelFor(QStringLiteral("「次は」の文字色："), p.Command9[2], p.Frame12), 1,
                      0);
    prefix->addLayout(row({p.Command9[2]}, true), 1, 1);
    p.Combo5 = list(QStringLiteral("Combo5"), p.Frame12);
    prefix->addWidget(labelFor(QStringLiteral("フォントオプション："), p.Combo5, p.Frame12), 2, 0);
    prefix->addLayout(row({p.Combo5}, true), 2, 1);
    p.Check5 = named(new QCheckBox(bold, p.Frame12), QStringLiteral("Check5"));
    prefix->addWidget(p.Check5, 3, 0, 1, 2);
    prefix->setColumnStretch(1, 1);
    layout->addStretch(1);

    // Fixed lists whose index is the value of the stop-name property they feed.
    p.Combo3->addItems(optiontexts::nameFontItems());
    p.Combo6->addItems(optiontexts::prefixItems());
    p.Combo5->addItems(optiontexts::prefixFontItems());
    // Adding the first item to an empty list selects it, so the selection is taken away again.
    // Until settings are shown, currentOptionInfo reads -1 from these three, unlike the lists
    // Form_Load sets to 0.
    for (QComboBox* combo : {p.Combo3, p.Combo6, p.Combo5})
        combo->setCurrentIndex(-1);
}

void frmOption::buildPage4(QGroupBox* page)
{
    auto& p = page4;
    auto* layout = pageLayout(page);
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(3);

    // Makes the text box and picker of one sound and leaves placing them to the caller. It is
    // called for 0, 1 and 3 to 10; entry 2 stays null, which connectRules checks for.
    const auto soundBox = [&](int k, QWidget* parent) {
        p.txtSelectSound[k] = named(new QLineEdit(parent), nameOf("txtSelectSound", k));
        p.cmdSelectSound[k] = pickerButton(nameOf("cmdSelectSound", k), soundTitle, parent);
    };

    auto* top = new QGridLayout;
    top->setVerticalSpacing(1);
    const QString topLabels[2] = {QStringLiteral("系統設定時のサウンド："),
                                  QStringLiteral("リセット時のサウンド：")};
    for (int k = 0; k < 2; ++k) {
        soundBox(k, page);
        top->addWidget(labelFor(topLabels[k], p.txtSelectSound[k], page), k, 0);
        top->addWidget(p.txtSelectSound[k], k, 1);
        top->addWidget(p.cmdSelectSound[k], k, 2);
    }
    layout->addLayout(top);

    // Index 1 is created and placed first, so it is leftmost and comes first with Tab. The index
    // also names the sub-page: Option5[k] shows Frame2[k].
    p.Option5[1] = button(QStringLiteral("送り・戻し時のサウンド..."), nameOf("Option5", 1), page);
    p.Option5[0] = button(QStringLiteral("放送前のサウンド..."), nameOf("Option5", 0), page);
    for (QPushButton* b : {p.Option5[1], p.Option5[0]}) {
        b->setCheckable(true);
        b->setMinimumWidth(170);
    }
    exclusive({p.Option5[1], p.Option5[0]});
    // Matches the constructor's showSoundPage(1); the two have to name the same sub-page.
    p.Option5[1]->setChecked(true);
    layout->addLayout(row({p.Option5[1], p.Option5[0]}, true));

    // The two sub-pages share one place; the one of the pressed button is shown.
    auto* stack = new QGridLayout;
    layout->addLayout(stack);
    // Makes a sub-page with its caption, stores the frame in Frame2[k] and returns the frame's
    // layout for the caller to fill. Both frames go into cell (0, 0).
    const auto subPage = [&](int k, const QString& caption) {
        auto* frame = named(new QFrame(page), nameOf("Frame2", k));
        frame->setFrameShape(QFrame::StyledPanel);
        frame->setAccessibleName(caption);
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(6, 2, 6, 2);
        v->setSpacing(2);
        v->addWidget(
            named(wrapLabel(caption, frame), nameOf("Frame2", k) + QStringLiteral(".caption")));
        p.Frame2[k] = frame;
        stack->addWidget(frame, 0, 0);
        return v;
    };
    // Fills the given pair of buttons, 0 for synchronous and 1 for asynchronous play, the order in
    // which the field table binds them.
    const auto playFrame = [this](const QString& name, QWidget* parent,
                                  std::array<QRadioButton*, 2>& options, const QString& sync,
                                  const QString& async) {
        auto* frame = named(new QGroupBox(QStringLiteral("再生方法"), parent), name);
        auto* v = new QVBoxLayout(frame);
        v->setContentsMargins(8, 0, 8, 1);
        v->setSpacing(0);
        // The frame's name selects the buttons' names: Frame8 gives Option6, any other name
        // Option7. A third frame of this kind would need its own case.
        options[0] =
            named(new QRadioButton(sync, frame),
                  name == QStringLiteral("Frame8") ? nameOf("Option6", 0) : nameOf("Option7", 0));
        options[1] =
            named(new QRadioButton(async, frame),
                  name == QStringLiteral("Frame8") ? nameOf("Option6", 1) : nameOf("Option7", 1));
        exclusive({options[0], options[1]});
        v->addWidget(options[0]);
        v->addWidget(options[1]);
        return frame;
    };
    // "「1」の場合" to "「3」の場合" side by side, each caption above its box.
    const auto flagSounds = [&](int first, QWidget* parent) {
        auto* line = new QHBoxLayout;
        line->setContentsMargins(22, 0, 0, 0);
        for (int n = 0; n < 3; ++n) {
            // Three consecutive sounds belong to the flag values 1 to 3: with first = 8 they are
            // 8, 9 and 10, with first = 4 they are 4, 5 and 6.
            const int k = first + n;
            soundBox(k, parent);
            auto* column = new QVBoxLayout;
            column->setSpacing(1);
            column->addWidget(
                labelFor(QStringLiteral("「%1」の場合").arg(n + 1), p.txtSelectSound[k], parent));
            column->addLayout(row({p.txtSelectSound[k], p.cmdSelectSound[k]}));
            line->addLayout(column);
        }
        return line;
    };
    const QString always = QStringLiteral("常に右記のサウンドを鳴らす");

    {
        auto* v = subPage(1, QStringLiteral("送り・戻し時のサウンド"));
        QWidget* frame = p.Frame2[1];
        p.Frame8 = playFrame(QStringLiteral("Frame8"), frame, p.Option6,
                             QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                             QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"));
        // Steps play asynchronously by default, while the sounds before an announcement start out
        // with synchronous play.
        p.Option6[1]->setChecked(true);
        v->addWidget(p.Frame8);
        p.Option2[0] = named(new QRadioButton(always, frame), nameOf("Option2", 0));
        soundBox(7, frame);
        // The option's caption doubles as the name of the box to its right, which has no label.
        p.txtSelectSound[7]->setAccessibleName(always);
        v->addLayout(row({p.Option2[0], p.txtSelectSound[7], p.cmdSelectSound[7]}));
        // A plain QRadioButton does not wrap its caption, and this one is too long for a single
        // line.
        p.Option2[1] =
            named(new WrapRadioButton(
                      QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、"
                                     "以下の指定したサウンドを鳴らす（指定した列のデータの"
                                     "内容が1～3以外の場合はサウンドは鳴りません）"),
                      frame),
                  nameOf("Option2", 1));
        // Option2 serves two questions: 0 and 1 here, 2 and 3 on the other sub-page. In one group,
        // choosing a step sound would clear the choice made for announcements.
        exclusive({p.Option2[0], p.Option2[1]});
        p.Option2[0]->setChecked(true);
        v->addWidget(p.Option2[1]);
        auto* sentence = new QHBoxLayout;
        sentence->setContentsMargins(22, 0, 0, 0);
        sentence->setSpacing(4);
        // The list is made before the three labels but placed between the first two, inside the
        // sentence. Form_Load fills it.
        p.Combo1 = list(QStringLiteral("Combo1"), frame);
        p.Label1[0] = named(new QLabel(QStringLiteral("運賃データの"), frame), nameOf("Label1", 0));
        p.Label1[1] = named(new QLabel(QStringLiteral("列目"), frame), nameOf("Label1", 1));
        p.Label1[2] = named(new QLabel(QStringLiteral("のデータが、"), frame), nameOf("Label1", 2));
        p.Label1[1]->setBuddy(p.Combo1);
        p.Combo1->setAccessibleName(p.Label1[1]->text());
        for (QWidget* w :
             std::initializer_list<QWidget*>{p.Label1[0], p.Combo1, p.Label1[1], p.Label1[2]})
            sentence->addWidget(w);
        sentence->addStretch(1);
        v->addLayout(sentence);
        v->addLayout(flagSounds(8, frame));
        v->addStretch(1);
    }
    {
        auto* v = subPage(0, QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は"
                                            "以下の設定は意味を持ちません。"));
        QWidget* frame = p.Frame2[0];
        p.Frame9 = playFrame(QStringLiteral("Frame9"), frame, p.Option7,
                             QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                             QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"));
        p.Option7[0]->setChecked(true);
        v->addWidget(p.Frame9);
        p.Option2[2] = named(new QRadioButton(always, frame), nameOf("Option2", 2));
        soundBox(3, frame);
        p.txtSelectSound[3]->setAccessibleName(always);
        v->addLayout(row({p.Option2[2], p.txtSelectSound[3], p.cmdSelectSound[3]}));
        p.Option2[3] = named(
            new WrapRadioButton(QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、"
                                               "以下の指定したサウンドを鳴らす（フラグの内容が"
                                               "1～3以外の場合はサウンドは鳴りません）"),
                                frame),
            nameOf("Option2", 3));
        exclusive({p.Option2[2], p.Option2[3]});
        p.Option2[2]->setChecked(true);
        v->addWidget(p.Option2[3]);
        v->addLayout(flagSounds(4, frame));
        v->addStretch(1);
    }

    // Placed under both sub-pages, so it shows whichever is open. Label1 has entries 0 to 2 and 7;
    // the rest stay null.
    p.Label1[7] = named(
        wrapLabel(QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することが"
                                 "ありますので、あらかじめご了承ください。"),
                  page),
        nameOf("Label1", 7));
    layout->addWidget(p.Label1[7]);
    layout->addStretch(1);
}

void frmOption::buildPage5(QGroupBox* page)
{
    auto& p = page5;
    auto* layout = pageLayout(page);
    // Off by default, so updatePreviewFrames hides both frames below when the constructor calls
    // it.
    p.chkUseSeiriPrev = named(new QCheckBox(QStringLiteral("整理券プレビュー機能を使用する"), page),
                              QStringLiteral("chkUseSeiriPrev"));
    layout->addWidget(p.chkUseSeiriPrev);

    p.Frame10 = named(new QGroupBox(QStringLiteral("整理券プラグイン設定"), page),
                      QStringLiteral("Frame10"));
    layout->addWidget(p.Frame10);
    auto* plugin = frameLayout<QVBoxLayout>(p.Frame10);
    plugin->setSpacing(3);
    p.txtSeiriPlgDir = named(new QLineEdit(p.Frame10), QStringLiteral("txtSeiriPlgDir"));
    p.Label2 =
        named(wrapLabel(QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、"
                                       "何も入れないでください）："),
                        p.Frame10),
              QStringLiteral("Label2"));
    p.Label2->setBuddy(p.txtSeiriPlgDir);
    p.txtSeiriPlgDir->setAccessibleName(p.Label2->text());
    p.Command1 =
        pickerButton(QStringLiteral("Command1"), QStringLiteral("プラグインの選択"), p.Frame10);
    p.Command11 = button(QString(QChar(0x00D7)), QStringLiteral("Command11"), p.Frame10);
    p.Command11->setFixedSize(26, 22);
    // The multiplication sign says little to a screen reader, so the button gets a spoken name as
    // well as the tool tip.
    p.Command11->setAccessibleName(QStringLiteral("クリア"));
    p.Command11->setToolTip(QStringLiteral("クリア"));
    plugin->addWidget(p.Label2);
    plugin->addLayout(row({p.txtSeiriPlgDir, p.Command1, p.Command11}));
    // Starts empty; SetPlgin replaces its lines, and the clear button empties it together with the
    // comment and the path.
    p.List1 = named(new QListWidget(p.Frame10), QStringLiteral("List1"));
    p.txtPlginComment = named(new QPlainTextEdit(p.Frame10), QStringLiteral("txtPlginComment"));
    p.txtPlginComment->setReadOnly(true);
    p.txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette grey = p.txtPlginComment->palette();
    // A text edit paints its background from Base, so the dialog's Window grey would not reach it.
    grey.setColor(QPalette::Base, QColor(0xC0, 0xC0, 0xC0));
    p.txtPlginComment->setPalette(grey);
    auto* lists = new QGridLayout;
    lists->setVerticalSpacing(1);
    lists->addWidget(labelFor(QStringLiteral("上記プラグインのプロパティ："), p.List1, p.Frame10),
                     0, 0);
    lists->addWidget(
        labelFor(QStringLiteral("上記プラグインの特記事項："), p.txtPlginComment, p.Frame10), 0, 1);
    lists->addWidget(p.List1, 1, 0);
    lists->addWidget(p.txtPlginComment, 1, 1);
    // Both boxes would otherwise grow with the free height; fixing them leaves room for the date
    // frame on a page of fixed size.
    p.List1->setFixedHeight(66);
    p.txtPlginComment->setFixedHeight(66);
    plugin->addLayout(lists);

    p.Frame7 = named(
        new QGroupBox(QStringLiteral(
                          "日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"),
                      page),
        QStringLiteral("Frame7"));
    layout->addWidget(p.Frame7);
    auto* date = frameLayout<QVBoxLayout>(p.Frame7);
    date->setSpacing(2);
    // The index order is the one the field table uses: 0 takes the date at printing, 1 keeps that
    // of the route setting, 2 is fixed.
    p.Option4[0] = named(
        new QRadioButton(
            QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
            p.Frame7),
        nameOf("Option4", 0));
    p.Option4[1] =
        named(new QRadioButton(
                  QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"), p.Frame7),
              nameOf("Option4", 1));
    p.Label14 =
        named(wrapLabel(QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても"
                                       "次回系統設定するまで整理券の日付変更を行いません。"),
                        p.Frame7),
              QStringLiteral("Label14"));
    p.Label14->setContentsMargins(22, 0, 0, 0);
    p.Option4[2] =
        named(new QRadioButton(QStringLiteral("右記の日付に固定"), p.Frame7), nameOf("Option4", 2));
    exclusive({p.Option4[0], p.Option4[1], p.Option4[2]});
    p.Option4[0]->setChecked(true);
    // More than display: the field table reads this label's text into FixedDate and writes it
    // back. Form_Load puts today's date in, so there is a date to read before settings are loaded.
    p.Label10 = named(new QLabel(p.Frame7), QStringLiteral("Label10"));
    p.Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p.Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    p.Label10->setFixedSize(96, 22);
    // A label leaves its background unpainted by default, so the white below needs this to show.
    p.Label10->setAutoFillBackground(true);
    QPalette white = p.Label10->palette();
    white.setColor(QPalette::Window, Qt::white);
    p.Label10->setPalette(white);
    p.Command7 = button(QStringLiteral("日付選択..."), QStringLiteral("Command7"), p.Frame7);
    date->addWidget(p.Option4[0]);
    date->addWidget(p.Option4[1]);
    date->addWidget(p.Label14);
    auto* fixed = row({p.Option4[2], p.Label10, p.Command7}, true);
    // row sets no spacing of its own, so the wider gap is applied to what it returns.
    fixed->setSpacing(8);
    date->addLayout(fixed);
    layout->addStretch(1);
}
