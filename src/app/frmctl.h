#pragma once

#include <fare/ctrldatainfo.h>
#include <fare/keypadentry.h>
#include <fare/routedata.h>
#include <fare/routesetsequence.h>
#include <options/optioninfo.h>
#include <panel/backlightoptions.h>
#include <panel/panelparts.h>
#include <sound/tape.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>

class DigitList;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class ScrollBarPair;
class TicketPreview;

// The control panel "集中操作盤": route and section entry, route set, fare
// stepping, display clear, backlight, scroll settings, late-night fare, the
// tape buttons and the ticket preview. Controls carry the names of the design;
// arrays are indexed as the design indexes them. The window builds its frames
// and hands events on: the parts of control/ (the digit lists, the scroll
// bars with their boxes, the ticket preview, the voice dialog) keep their own
// behaviour, and the route set runs as a RouteSetSequence.
//
// Data flows one way: a fare file is read into the FareTable at route set;
// DispData turns the current row into digit values and a stop name and pushes
// them into the display panel's fare windows and dot display, and a ticket
// into the preview. The panel's parts come in as widgets (PanelParts), handed
// over by the application; what needs the panel window itself (the backlight
// picture, holding the mouse off it under a dialog) goes out by signal.
// Sounds branch off at every key, list click, route set and step; the scroll
// bars' values go to the stop-name display.
//
// The options come in as the settings file's records, asked for at the
// moment of use (optionsWanted, answered by setOptionInfo); the rules in
// control/optionreaders.h turn them into decisions. What this window tells
// the others, it tells by signals that the application connects.
class frmCtl final : public QWidget, private RouteSetSequence::Steps {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmCtl)

public:
    static constexpr QSize clientSize{353, 173};
    static constexpr int previewClientWidth = 594;

    explicit frmCtl(const PanelParts& panel, QWidget* parent = nullptr);
    ~frmCtl() override;

    // Directly on the window.
    std::array<QFrame*, 2> Frame1{};
    QPushButton* Check1 = nullptr;
    std::array<QPushButton*, 2> Command2{};
    QGroupBox* grpM_Tape = nullptr;
    QGroupBox* Frame2 = nullptr;
    QFrame* Frame6 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command8 = nullptr;
    QPushButton* Check4 = nullptr;
    QLabel* Label4 = nullptr;
    TicketPreview* picSeirikenPrev = nullptr;
    QComboBox* Combo1 = nullptr;
    QMenu* MnuHide = nullptr;
    QAction* MnuHideCopy = nullptr;

    // In grpM_Tape.
    QPushButton* cmdTapeBack = nullptr;
    QPushButton* cmdTapeNext = nullptr;
    QPushButton* cmdTapeStop = nullptr;
    QPushButton* cmdTapeSet = nullptr;

    // In Frame2 "バックライト".
    std::array<QPushButton*, 3> Option4{};

    // In Frame6: the scroll settings, and the late-night fare.
    ScrollBarPair* scrollBars = nullptr;
    std::array<QLabel*, 2> Label3{};
    std::array<QLabel*, 2> Label1{};
    std::array<QScrollBar*, 2> HScroll1{};
    QCheckBox* Check2 = nullptr;

    // List entry, Frame1(0).
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    std::array<DigitList*, 5> List2{};
    QFrame* Picture1 = nullptr;
    std::array<DigitList*, 3> List3{};
    // Command1(0) lies in the list frame, Command1(1) in the keypad frame.
    std::array<QPushButton*, 2> Command1{};

    // Keypad entry, Frame1(1).
    QFrame* Label9 = nullptr;
    std::array<QLabel*, 3> Label2{};
    std::array<QPushButton*, 12> CommandButton1{};

    // The operator's keys, one per action, each doing what a click on its
    // control does and nothing while that control cannot be clicked. Active
    // while this window is; whoever connects the windows hands them to the
    // display panel as well.
    const QList<QAction*>& operatorKeys() const { return m_operatorKeys; }

    // Called once the shutdown is confirmed: an operation still open below
    // it stops at its next pause instead of drawing on.
    void endOperations();

    // Puts the window's frame with its top-left corner at `target()`, now and
    // once more when the window manager has framed the window.
    void placeFrame(std::function<QPoint()> target);
    // The first start's place: the frame in the screen's bottom-right corner.
    QPoint firstStartPlace() const;

    // The options as the options dialog holds them now, the answer to
    // optionsWanted.
    void setOptionInfo(const OptionInfo& options) { m_optionInfo = options; }

    // 0 if OFF is selected, else 1 if ON1 is selected, else 2.
    qint16 selectedBacklight() const;
    // Applies the backlight state shown again, with the options as they
    // stand now.
    void reapplyBacklight();
    // A plug-in was chosen: its company list is emptied.
    void clearCompanies();
    // Plug-in `plugin` (its file name in code page 932) was loaded: the
    // preview takes its size, and its companies fill Combo1 when it switches
    // between them.
    void showPlugin(const QByteArray& plugin, const QSize& previewSize, bool companySwitch);

    // Redraws the display panel from row n (1 to DataCount): fares, info
    // numbers, the ticket preview and the stop name.
    void DispData(int n);
    // How the route set holds its lamp test; empty for the wait that keeps
    // the windows painting. A video's renderer draws the time's frames instead.
    void setLampTestWait(std::function<void(int milliseconds)> wait)
    {
        m_lampTestWait = std::move(wait);
    }

    // The staging record of the settings file.
    CtrlDataInfo ctrlDataInfo;
    void GetCtrlDataInfo();
    void SetCtrlDataInfo();

    // The fare data of the current route.
    const DataIo& data() const { return m_data; }

    // A run's route set, unattended: route `route` from section `section`
    // as the keypad would enter them, then the route set as リセット runs
    // it. False when the route did not load (the box has told why).
    bool runRouteSet(const QString& route, const QString& section);
    // A run's step to row `row` (from 0): the next one comes as the
    // announcement that steps (放送送り) where the announcements have one for
    // it, else as データ送り; any other row is shown at once, silently.
    void runStep(int row);
    // Speaks `text` in the announcements' voice, when there is one.
    void speakText(const QString& text);

    // The ticket date fixed at the last successful route set.
    QString SeirikenDate;
    // The prefix mode kept while the route-set banner shows.
    qint16 SavedTsugiwaMode = 0;
    // The entry frame last sent to the back by a double-click. The first
    // start shows the lists in front, so the keypad counts as sent back: a
    // restart then brings back what was shown.
    qint16 EntryMode = 1;
    // Whether announcements can be spoken on this computer.
    bool VoiceAvailable = false;
    // Releases the speech voice; called once, at shutdown.
    void ReleaseTape();
    // The voice-adjustment values, as kept from the last run.
    void setVoiceSettings(const sound::VoiceSettings& settings);
    // The announcements of the current route.
    const sound::Tape& tape() const { return m_tape; }

Q_SIGNALS:
    // The panel is about to act on the options: whoever holds them answers
    // with setOptionInfo before the signal returns.
    void optionsWanted();
    // "設定..." was pressed: the options dialog is to be shown, and closed
    // again before the signal returns.
    void optionsRequested();
    // A backlight button was selected: 0 OFF, 1 ON1, 2 ON2.
    void backlightChosen(int state);
    // The display panel is to show backlight state `state` with the picture
    // and label colour of `options`; a picture that cannot be loaded is
    // reported over this window.
    void backlightSwitched(qint16 state, const BacklightOptions& options);
    // A dialog of this window (the options, the version box) opens: the
    // display panel ignores the mouse until dialogClosed.
    void dialogOpened();
    void dialogClosed();
    // The close box, Alt+F4 or the window manager asked to close; the window
    // stays until the shutdown is confirmed.
    void closeRequested();
    // The voice-adjustment dialog was accepted with these values.
    void voiceSettingsChosen(const sound::VoiceSettings& settings);
    // Row n of `data` goes onto the display, the fares doubled while
    // `lateNight`: what DispData draws next, for the displays beside the panel.
    void rowShown(const DataIo& data, int n, bool lateNight);
    // "表示消去" was pressed: the displays go blank.
    void displayCleared();
    // A route set read the announcements of `folder`, and with them the
    // names of its stops.
    void announcementsRead(const RouteFolder& lists);
    // The operator's key for the wide display (F9) was pressed.
    void lcdDisplayRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void InitTape();
    // The voice did not work at its first use: the tape frame goes off.
    void loseVoice();
    // 送り, 戻し, ■ and 調整.
    void setTapeButtonsEnabled(bool isEnabled);
    void buildWindow();
    void buildListFrame();
    void buildKeypadFrame();
    void connectControls();
    void buildOperatorKeys();

    // Route set from the lists (0) or the keypad (1).
    void Command1_Click(int index);
    // The steps of the route set.
    void playRouteSetSound() override;
    void takeEntry() override;
    void loadAnnouncements() override;
    bool loadFares() override;
    void startLampTest() override;
    bool isEnding() const override;
    bool isCleared() const override;
    void showZeroFares() override;
    void enableStepping(bool stepping) override;
    void fixTicketDate() override;
    void endBanner() override;
    void showCurrentStop() override;
    // Stepping back (0) or forward (1).
    void Command2_Click(int index);
    void Check1_Click();
    void Command4_Click();
    // The version box; the display panel ignores the mouse while it is open.
    void Command8_Click();
    void cmdTapeNext_Click();
    void cmdTapeBack_Click();
    // The voice-adjustment dialog.
    void cmdTapeSet_Click();
    // The options as they stand now: asks for them and takes the answer.
    OptionInfo options();
    void CommandButton1_Click(int index);
    // Hands the scroll settings to the stop-name display.
    void HScroll1_Change(int speed, int startWait);
    void Check4_Click();
    // Moves the window left and up by just enough to keep its frame inside
    // the screen's available area.
    void keepFrameOnScreen();
    // Where the frame goes to stay on its screen's available area when its
    // top-left corner is at `place`: moved left and up, as far as needed.
    QPoint keptOnScreen(QPoint place) const;
    void Option4_Click(qint16 index);
    // Sends entry frame `index` to the back, so the other one shows.
    void Frame1_DblClick(int index);

    void showStopName(int n);
    // Tells the other displays of row n, then redraws the panel from it.
    void showRow(int n);
    // The selected digits of `lists` joined in order; an unselected list adds nothing.
    template <size_t N> static QString joinedDigits(const std::array<DigitList*, N>& lists);

    PanelParts m_panel;
    // The last answer to optionsWanted.
    OptionInfo m_optionInfo;
    DataIo m_data;
    // Counts the redraws of the display, so that one interrupted by a newer
    // one does not finish with stale content.
    quint64 m_redrawGeneration = 0;
    bool m_ending = false;
    // The entry frame of the route set under way, 0 lists, 1 keypad.
    int m_routeSetEntry = 0;
    std::function<void(int)> m_lampTestWait;
    RouteSetSequence m_routeSet;
    KeypadEntry m_keypad;
    sound::Tape m_tape;
    QList<QAction*> m_operatorKeys;
    // The entry of a run's route set, taken instead of the controls'.
    std::optional<std::pair<QString, QString>> m_runEntry;
    bool m_isRouteLoaded = false;
};
