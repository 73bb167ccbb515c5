#pragma once

#include <options/optioninfo.h>
#include <panel/panelparts.h>
#include <reslib/resourcelibrary.h>

#include <QDialog>
#include <QSize>

#include <array>
#include <initializer_list>

class ColorButton;
class M_Degit;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The options dialog. Its controls edit a copy of the options, which
// OptionsHolder owns for the whole run: "OK" hands the edited records back
// (confirmed), then applies them. Built when first wanted (see OptionsHolder),
// shown modally by "設定...", hidden by "OK", never destroyed. Controls carry
// the names of the design, grouped by page; arrays are indexed as the design
// indexes them, with unused indexes left null. Each page's field table
// (frmoptionfields.h) binds its controls to the records' fields.
//
// Options flow out of it three ways: confirmed hands the records to the
// holder; SetProp pushes the look of the display (labels, digit and stop-name
// colours, the backlight) into the display panel's parts, the ticket-number
// style by ticketNumberStyleChosen; GetOptionInfo and SetOptionInfo copy the
// controls to and from the records of the settings file.
class frmOption final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmOption)

public:
    // "運賃データと放送用データ"
    struct Page0 {
        std::array<QLabel*, 2> Label3{};
        std::array<QLineEdit*, 2> Text2{};
        std::array<QPushButton*, 2> Command3{};
        std::array<QPushButton*, 2> Command10{};
    };
    // "パネルと整理券番号表示"
    struct Page1 {
        QCheckBox* Check1 = nullptr;
        QGroupBox* Frame3 = nullptr;
        QLabel* Label15 = nullptr;
        std::array<QLabel*, 6> Label4{};
        std::array<ColorButton*, 3> Command5{};
        QComboBox* Combo2 = nullptr;
        QCheckBox* Check2 = nullptr;
        QGroupBox* Frame4 = nullptr;
        std::array<QRadioButton*, 8> Option3{};
        std::array<QGroupBox*, 3> Frame6{};
        std::array<QLineEdit*, 3> txtSelectPanel{};
        std::array<QPushButton*, 3> Command6{};
        std::array<QLabel*, 2> Label5{};
        QLabel* Label12 = nullptr;
    };
    // "デジタル部品と情報用数字"
    struct Page2 {
        std::array<QGroupBox*, 2> Frame5{};
        std::array<ColorButton*, 3> Command8{};
        M_Degit* M_Degit1 = nullptr;
        std::array<QCheckBox*, 5> Check3{};
        std::array<QComboBox*, 5> Combo4{};
        QLabel* Label7 = nullptr;
    };
    // "停名の設定"
    struct Page3 {
        QGroupBox* Frame11 = nullptr;
        std::array<ColorButton*, 3> Command9{};
        QComboBox* Combo3 = nullptr;
        QCheckBox* Check4 = nullptr;
        QGroupBox* Frame12 = nullptr;
        QComboBox* Combo6 = nullptr;
        QComboBox* Combo5 = nullptr;
        QCheckBox* Check5 = nullptr;
    };
    // "サウンド（…）"; the sub-pages Frame2(0) and Frame2(1) share one place.
    struct Page4 {
        std::array<QLineEdit*, 11> txtSelectSound{};
        std::array<QPushButton*, 11> cmdSelectSound{};
        std::array<QPushButton*, 2> Option5{};
        std::array<QFrame*, 2> Frame2{};
        QGroupBox* Frame8 = nullptr;
        QGroupBox* Frame9 = nullptr;
        std::array<QRadioButton*, 2> Option6{};
        std::array<QRadioButton*, 2> Option7{};
        std::array<QRadioButton*, 4> Option2{};
        QComboBox* Combo1 = nullptr;
        std::array<QLabel*, 8> Label1{};
    };
    // "整理券プレビュー"
    struct Page5 {
        QCheckBox* chkUseSeiriPrev = nullptr;
        QGroupBox* Frame10 = nullptr;
        QLabel* Label2 = nullptr;
        QLineEdit* txtSeiriPlgDir = nullptr;
        QPushButton* Command1 = nullptr;
        QPushButton* Command11 = nullptr;
        QListWidget* List1 = nullptr;
        QPlainTextEdit* txtPlginComment = nullptr;
        QGroupBox* Frame7 = nullptr;
        std::array<QRadioButton*, 3> Option4{};
        QLabel* Label14 = nullptr;
        QLabel* Label10 = nullptr;
        QPushButton* Command7 = nullptr;
    };

    explicit frmOption(const PanelParts& panel, QWidget* parent = nullptr);
    ~frmOption() override;

    std::array<QPushButton*, 6> Option1{};
    std::array<QGroupBox*, 6> Frame1{};
    QPushButton* Command4 = nullptr;

    Page0 page0;
    Page1 page1;
    Page2 page2;
    Page3 page3;
    Page4 page4;
    Page5 page5;

    // The staging records of the settings file.
    OptionInfo optionInfo;
    CustColorTable CustColors{};

    // The options as the controls hold them now, in the settings file's
    // records.
    OptionInfo currentOptionInfo() const;
    void GetOptionInfo();
    void SetOptionInfo();
    void SetProp();
    // Shows what the ticket plug-in `strFileName` can print: 2 when it was
    // loaded, 0 for an empty path or a file that is not a plug-in (nothing
    // changes then).
    qint32 SetPlgin(const QString& strFileName);

    void setVisible(bool visible) override;

public Q_SLOTS:
    // No cancel: the dialog is left only through "OK".
    void reject() override {}
    // The backlight state the control panel shows, 0 OFF, 1 ON1, 2 ON2; its
    // ticket-number colour is the one SetProp gives the labels.
    void setBacklight(int state) { m_backlight = qint16(state); }

Q_SIGNALS:
    // "OK" was pressed: the options as the controls hold them, and the custom
    // colours of the colour picker. Sent before they are applied.
    void confirmed(const OptionInfo& options, const CustColorTable& colours);
    // Pictures or colours of the backlight states may have changed; the state
    // now shown is to be applied again.
    void panelOptionsChanged();
    // The ticket-number labels are to read style `style` (0 to 11), with
    // leading zeros unless `zero` is 0.
    void ticketNumberStyleChosen(qint16 style, qint16 zero);
    // A plug-in file is being chosen; the company list it filled is emptied.
    void pluginChosen();
    // Plug-in `plugin` (its file name in code page 932) was loaded: its
    // preview size, and whether it switches between companies.
    void pluginLoaded(const QByteArray& plugin, const QSize& previewSize, bool companySwitch);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildPage0(QGroupBox* page);
    void buildPage1(QGroupBox* page);
    void buildPage2(QGroupBox* page);
    void buildPage3(QGroupBox* page);
    void buildPage4(QGroupBox* page);
    void buildPage5(QGroupBox* page);
    void exclusive(std::initializer_list<QAbstractButton*> buttons);
    void Form_Load();
    void connectRules();

    void showPage(int k);
    void showSoundPage(int k);
    void updatePanelFrames();
    void updatePreviewFrames();
    void refreshPreview();

    void AddComboItem();
    QString GetPathString(const QString& strDefPath);
    void GetBtnColor(ColorButton* objBtn);
    QString chooseFile(const QByteArray& filter, const QString& title);
    void choosePlugin();
    void chooseDate();

    PanelParts m_panel;
    qint16 m_backlight = 0;
};
