#pragma once

#include <fare/farelimits.h>
#include <options/settingsfile.h>
#include <lcd/lcdsettings.h>
#include <lcd/stopnames.h>
#include <routefolder/namesfile.h>
#include <routefolder/readingsfile.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class Form1;
class LcdWindow;
namespace lcd {
class KanaLookup;
}
class frmCtl;
class RunController;
class StopLamp;
struct RequestSettings;
struct RunRequest;
class frmOption;
class OptionsHolder;
class QLockFile;
class QTranslator;
struct SaveResult;

// The program's spine: creates the display panel, the options (their dialog
// is built when first wanted) and the control panel in that order, and
// connects them;
// runs the start-up sequence in its fixed order, and the shutdown sequence
// when the control panel's close is confirmed. The settings file carries every setting from
// one orderly shutdown to the next start.
class Application final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Application)

public:
    // `settingsFolder` holds the settings files; empty means where this
    // program keeps them: beside the executable when it may, else in the
    // user's configuration folder (programplace::settingsFolderHere).
    explicit Application(const QString& settingsFolder = QString());
    ~Application() override;

    // Takes the lock beside the settings, then shows the windows. When
    // another copy holds the lock, or a folder or a link of its name keeps
    // it from being made, the user is told which and chooses between running
    // without saving any setting and quitting: false for quitting, the
    // windows never shown.
    bool start();

    // <settings folder>/<model name>.in4
    QString settingsPath() const;
    // Gathers every setting from the windows and writes the settings file; a
    // failure is shown in the error box and leaves the earlier file intact.
    void SaveIniData();
    // Reads the settings file and applies it to the windows. No file: nothing
    // happens. A file that cannot be read: the error box, nothing applied.
    void LoadIniData();

    Form1& displayPanel() { return *m_form1; }
    // The options dialog, built on the first call.
    frmOption& options();
    OptionsHolder& optionsHolder() { return *m_options; }
    frmCtl& controlPanel() { return *m_ctl; }
    LcdWindow& lcdDisplay() { return *m_lcd; }
    RunController& runController() { return *m_run; }

    // Sets the route and starts the run the command line asks for; `ended`
    // is called once the run reaches its terminus. A message in Japanese
    // when it cannot start.
    QString startRun(const RunRequest& request, std::function<void()> ended = {});
    // The shutdown steps, without asking: the settings saved, the windows
    // closed, the event loop ended.
    void shutDown();

private:
    // The one place where the windows meet: what one tells, another does.
    void connectWindows();
    void InitDefaults();
    // Asks before ending; on Yes runs the shutdown steps in order.
    void confirmShutdown();
    void showSettingsError(const SettingsError& error);
    // Shift, zero rule and zero fill of fare windows 1 to 16 as the panel
    // shows them now: what the settings file keeps and the wide display follows.
    std::array<DegitInfoEntry, farelimits::fareWindows> digitSettings() const;
    // The wide display's [lcd] group of <base>.ini, as read at start-up and
    // written whenever it is chosen.
    void applyLcdSettings(const lcd::LcdSettings& settings);
    void saveLcdSettings();
    // The stop request's chime and voice, written whenever they are chosen.
    void saveRunSettings(const RequestSettings& settings);
    void showLcd();
    // ファイル ▸ 動画に書き出す…: asks for the file and the ride, then writes
    // it with a progress box whose 中止 ends it.
    void exportVideo();
    // A copy that runs beside another on the same settings saves none.
    bool maySaveSettings() const { return m_maySaveSettings; }
    // The program's own settings file: a failed write told once a run.
    void tellIniResult(const QString& path, const SaveResult& saved);
    // The wide display's scene of the row last shown, with the names known now.
    void showLcdRow();
    // The names of `chimei`, worked out the first time it is asked for.
    lcd::StopNames namesOf(const QString& chimei);

    QString m_settingsFolder;
    std::unique_ptr<QTranslator> m_translator;
    // Held while the program runs, so that a second copy on the same
    // settings knows.
    std::unique_ptr<QLockFile> m_lock;
    bool m_maySaveSettings = true;
    bool m_isIniFailureTold = false;
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<OptionsHolder> m_options;
    std::unique_ptr<frmCtl> m_ctl;
    std::unique_ptr<LcdWindow> m_lcd;
    std::unique_ptr<RunController> m_run;
    // The names of the current route's stops as the wide display shows them,
    // from the announcement folder the last route set read.
    ReadingsFile m_readings;
    NamesFile m_nameList;
    lcd::NameBook m_names;
    QStringList m_notices;
    lcd::KanaLookup* m_kana = nullptr; // a child
    // Whether the route set's names went to m_kana already.
    bool m_isKanaAsked = false;
    struct LcdRowShown {
        int n = 0;
        bool lateNight = false;
    };
    // The row the wide display shows; none while cleared.
    std::optional<LcdRowShown> m_lcdRow;
};
