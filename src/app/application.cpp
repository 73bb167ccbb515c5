#include <app/application.h>

#include <app/riderender.h>
#include <app/videoexportdialog.h>
#include <sound/commandsink.h>
#include <sound/soundengine.h>
#include <QProgressDialog>
#include <QTime>

#include <app/frmctl.h>
#include <app/programsettings.h>
#include <app/runcontroller.h>
#include <fare/farelimits.h>
#include <options/frmoption.h>
#include <options/optionsholder.h>
#include <options/programini.h>
#include <options/settingsfile.h>
#include <panel/backlight.h>
#include <panel/form1.h>
#include <reslib/desktopresourcelibrary.h>
#include <reslib/programplace.h>
#include <sound/commandsink.h>
#include <sound/playsnd.h>
#include <sound/soundengine.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/digitpreview.h>
#include <widgets/fonts.h>
#include <widgets/messagebox.h>
#include <widgets/modalrestorer.h>
#include <widgets/segmentdigits.h>
#include <lcd/kanalookup.h>
#include <lcd/lcdlayout.h>
#include <lcd/lcdwindow.h>
#include <lcd/stopnamereader.h>
#include <routefolder/routefilenames.h>
#include <routefolder/rundata.h>
#include <run/runengine.h>
#include <runwindow/runwindow.h>
#include <runwindow/stoplamp.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLockFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QTranslator>

Application::Application(const QString& settingsFolder)
    : m_settingsFolder(settingsFolder.isEmpty()
                           ? programplace::settingsFolderHere(programplace::modelName())
                           : settingsFolder),
      m_translator(std::make_unique<QTranslator>())
{
    // The user's configuration folder may not exist yet; both settings files
    // are written into it.
    QDir().mkpath(m_settingsFolder);
    // Standard buttons read はい, いいえ, OK, キャンセル for our users.
    if (m_translator->load(QStringLiteral("qtbase_ja"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_translator.get());
    fonts::installSubstitutions();
    // Captions without a font of their own get the one forms have on a
    // Japanese desktop, ＭＳ Ｐゴシック at the system's size: the panel's
    // labels load that face anyway, and Japanese text then needs no second
    // face to fall back on.
    QApplication::setFont(fonts::font(fonts::pGothic, QApplication::font().pointSizeF()));
    QCoreApplication::instance()->installEventFilter(new ModalRestorer(this));
    reslib::install(std::make_unique<DesktopResourceLibrary>(&renderDigitPreview));
    QApplication::setWindowIcon(Form1::panelIcon());
    m_form1 = std::make_unique<Form1>();
    m_options = std::make_unique<OptionsHolder>(m_form1->parts());
    m_ctl = std::make_unique<frmCtl>(m_form1->parts());
    m_lcd = std::make_unique<LcdWindow>();
    m_run = std::make_unique<RunController>(*m_ctl, [this] { return m_options->current(); });
    m_kana = new lcd::KanaLookup(this);
    m_form1->setWindowTitle(QStringLiteral("ミナトボード本体 - 型番:") + programplace::modelName());
    connectWindows();
}

// Defaulted here, where the window classes are fully included, so that the unique_ptr members can
// delete complete types.
Application::~Application() = default;

void Application::exportVideo()
{
    RenderRequest start;
    const DataIo& data = m_ctl->data();
    start.route = data.RouteNo().isEmpty() ? QStringLiteral("1") : data.RouteNo();
    start.section = QString::number(data.SectionNo());
    start.path = QDir::home().filePath(QStringLiteral("ride.mp4"));
    start.start = QTime::currentTime();
    start.isLateNight = m_ctl->Check2->isChecked();
    // The route's trips for a run by its timetable; none when it has no run
    // data, which the run itself then tells.
    const QString fareFolder = m_options->current().dataPath.FareDataDir;
    const auto tripsOf = [&fareFolder](const QString& route) {
        RunData::ReadResult read = RunData::readFile(routefilenames::find(
            fareFolder, routefilenames::runName(routefilenames::number(route))));
        return read.data ? std::move(read.data->trips) : std::vector<RunTrip>{};
    };
    VideoExportDialog dialog(start, tripsOf(start.route), m_ctl.get());
    connect(&dialog, &VideoExportDialog::routeChanged, &dialog,
            [&dialog, &tripsOf](const QString& route) { dialog.setTrips(tripsOf(route)); });
    if (dialog.exec() != QDialog::Accepted)
        return;
    QProgressDialog progress(QStringLiteral("動画を書き出しています…"), QStringLiteral("中止"), 0,
                             0, m_ctl.get());
    progress.setWindowTitle(QStringLiteral("動画に書き出す"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    // What the ride plays goes into the video, not to the speakers.
    std::unique_ptr<sound::CommandSink> speakers = sound::installCommandSink(
        std::make_unique<sound::SoundEngine>(sound::SoundEngine::Output::None));
    const RenderOutcome outcome =
        renderRide(*this, dialog.request(), [&progress](qint64 done, qint64 total) {
            progress.setMaximum(int(total / 100));
            progress.setValue(int(std::min(done, total) / 100));
            return !progress.wasCanceled();
        });
    sound::installCommandSink(std::move(speakers));
    progress.reset();
    if (outcome.isWritten)
        msgbox::show(m_ctl.get(),
                     QStringLiteral("動画「%1」を書き出しました（%2 秒、%3 コマ）。")
                         .arg(QDir::toNativeSeparators(dialog.request().path))
                         .arg(double(outcome.videoMs) / 1000.0, 0, 'f', 1)
                         .arg(outcome.frames),
                     QMessageBox::Information);
    else
        msgbox::show(m_ctl.get(), outcome.message, QMessageBox::Warning);
}

frmOption& Application::options()
{
    return m_options->dialog();
}

void Application::connectWindows()
{
    frmCtl* ctl = m_ctl.get();
    OptionsHolder* options = m_options.get();
    connect(ctl, &frmCtl::closeRequested, this, &Application::confirmShutdown);
    // The control panel reads the options at the moment it acts on them.
    connect(ctl, &frmCtl::optionsWanted, options,
            [ctl, options] { ctl->setOptionInfo(options->current()); });
    // The wide display takes the options' prefix at once, as the panel does.
    connect(ctl, &frmCtl::optionsRequested, options, [this, options] {
        options->dialog().exec();
        showLcdRow();
    });
    // The operator's keys work whichever of the windows is active.
    m_form1->addActions(ctl->operatorKeys());
    m_lcd->addActions(ctl->operatorKeys());
    for (QWidget* window : std::initializer_list<QWidget*>{ctl, m_lcd.get()})
        window->addActions(m_run->keys());
    // Ctrl+0 on the display panel keeps its own meaning: the size back to 100 %.
    for (QAction* key : m_run->keys())
        if (key->shortcut() != QKeySequence(Qt::CTRL | Qt::Key_0))
            m_form1->addAction(key);
    m_run->window().addActions(ctl->operatorKeys());
    // The stop request lights a lamp beside each display, as in a bus.
    auto* panelLamp = new StopLamp(m_form1.get(), 0.3, true);
    auto* lcdLamp = new StopLamp(m_lcd.get(), 0.1, false);
    connect(m_run.get(), &RunController::requestSettingsChosen, this,
            &Application::saveRunSettings);
    connect(m_run.get(), &RunController::requestLit, this, [panelLamp, lcdLamp](bool lit) {
        panelLamp->setLit(lit);
        lcdLamp->setLit(lit);
    });
    connect(ctl, &frmCtl::backlightChosen, options, &OptionsHolder::setBacklight);
    connect(options, &OptionsHolder::panelOptionsChanged, ctl, &frmCtl::reapplyBacklight);
    connect(options, &OptionsHolder::pluginChosen, ctl, &frmCtl::clearCompanies);
    connect(options, &OptionsHolder::pluginLoaded, ctl, &frmCtl::showPlugin);
    // The control panel waits while a fare window's digit settings are open.
    connect(m_form1.get(), &Form1::digitSettingsOpened, ctl, [ctl] { ctl->setEnabled(false); });
    connect(m_form1.get(), &Form1::digitSettingsClosed, ctl, [ctl] { ctl->setEnabled(true); });
    Form1* panel = m_form1.get();
    connect(ctl, &frmCtl::backlightSwitched, panel,
            [panel, ctl](qint16 state, const BacklightOptions& backlight) {
                applyBacklight(*panel, state, backlight, ctl);
            });
    // The display panel ignores the mouse while a dialog of the control panel is open.
    connect(ctl, &frmCtl::dialogOpened, panel, [panel] { panel->setEnabled(false); });
    connect(ctl, &frmCtl::dialogClosed, panel, [panel] { panel->setEnabled(true); });
    connect(options, &OptionsHolder::ticketNumberStyleChosen, panel, &Form1::SeirikenNumSet);
    // A MIDI sound read from the settings or chosen later has its synthesizer
    // loaded in the background before it is first played.
    connect(options, &OptionsHolder::soundNamed, this, &PrepareSnd);

    // The wide display follows the same rows as the panel, and blanks with it.
    LcdWindow* lcdWindow = m_lcd.get();
    connect(ctl, &frmCtl::rowShown, lcdWindow, [this](const DataIo& data, int n, bool lateNight) {
        m_lcdRow = LcdRowShown{n, lateNight};
        if (!m_isKanaAsked) {
            // Every stop of the route the readings leave without kana, at once.
            m_isKanaAsked = true;
            QStringList unread;
            for (int r = 1; r <= std::min(int(data.DataCount()), farelimits::rows); ++r) {
                const QString& name = data.table().row(r).Chimei;
                if (!name.isEmpty() && !unread.contains(name) && namesOf(name).kana.isEmpty())
                    unread << name;
            }
            if (!unread.isEmpty())
                m_kana->read(unread, m_readings, m_ctl->tape().region());
        }
        showLcdRow();
    });
    connect(m_run.get(), &RunController::timetableTripChanged, this, &Application::showLcdRow);
    // The header's clock is the timetable run's own while one is on.
    RunEngine* engine = &m_run->engine();
    connect(engine, &RunEngine::clockChanged, lcdWindow,
            [lcdWindow, engine] { lcdWindow->setRunClock(engine->timetableClock()); });
    connect(ctl, &frmCtl::displayCleared, lcdWindow, [this] {
        m_lcdRow.reset();
        m_lcd->showScene(lcd::LcdScene());
    });
    connect(ctl, &frmCtl::announcementsRead, this, [this](const RouteFolder& lists) {
        // The lists the voice reads with, read once by the route set.
        m_readings = lists.readings() ? *lists.readings() : ReadingsFile();
        // A names.csv that cannot be read shows the names in kanji and kana only.
        m_nameList = lists.names() ? *lists.names() : NamesFile();
        m_notices = lists.notices() ? lists.notices()->lines() : QStringList();
        m_names.clear();
        m_isKanaAsked = false;
    });
    connect(m_kana, &lcd::KanaLookup::kanaRead, this, [this](const QHash<QString, QString>& kana) {
        for (auto it = kana.cbegin(); it != kana.cend(); ++it) {
            lcd::StopNames names = namesOf(it.key());
            if (names.kana.isEmpty()) {
                names.kana = it.value();
                m_names.insert(it.key(), names);
            }
        }
        // The row on show gets its kana now; a later one has it from the start.
        if (m_lcdRow && FareTable::isRow(m_lcdRow->n) &&
            kana.contains(m_ctl->data().table().row(m_lcdRow->n).Chimei))
            showLcdRow();
    });
    connect(ctl, &frmCtl::lcdDisplayRequested, this, &Application::showLcd);
    connect(panel, &Form1::lcdDisplayRequested, this, &Application::showLcd);
    connect(panel, &Form1::videoExportRequested, this, &Application::exportVideo);
    connect(lcdWindow, &LcdWindow::settingsChosen, this, &Application::saveLcdSettings);
}

// Works a name out on first use and answers from m_names afterwards, including kana added later by
// the lookup. An entry stays until announcements are read again.
lcd::StopNames Application::namesOf(const QString& chimei)
{
    auto found = m_names.find(chimei);
    if (found == m_names.end())
        found = m_names.insert(chimei, lcd::stopNames(chimei, m_readings, m_nameList));
    return *found;
}

void Application::showLcdRow()
{
    if (!m_lcdRow)
        return;
    const DataIo& data = m_ctl->data();
    const int n = m_lcdRow->n;
    if (FareTable::isRow(n) && !data.table().row(n).Chimei.isEmpty())
        namesOf(data.table().row(n).Chimei);
    const OptionInfo now = m_options->current();
    lcd::LcdRow row;
    row.table = &data.table();
    row.dataCount = data.DataCount();
    row.n = n;
    row.sectionNo = data.SectionNo();
    row.lateNight = m_lcdRow->lateNight;
    const auto digits = digitSettings();
    for (std::size_t i = 0; i < digits.size(); ++i)
        row.zeroRules.modes[i] = digits[i].ZeroMode;
    row.labelStyle = now.panel.SeiriStyle;
    row.labelZero = now.panel.SeiriZero;
    row.prefixMode = now.chimei.TsugiwaMode;
    row.names = &m_names;
    row.trip = m_run->timetableTrip();
    row.notices = m_notices;
    m_lcd->showScene(lcd::lcdScene(row));
}

// show() alone would leave an already open window behind the others, so it is also raised and made
// active.
void Application::showLcd()
{
    m_lcd->show();
    m_lcd->raise();
    m_lcd->activateWindow();
}

void Application::applyLcdSettings(const lcd::LcdSettings& settings)
{
    m_lcd->setSettings(settings);
    if (settings.geometry.width() >= m_lcd->minimumWidth() &&
        settings.geometry.height() >= m_lcd->minimumHeight())
        m_lcd->placeAt(settings.geometry);
    if (settings.isShown)
        showLcd();
}

void Application::saveRunSettings(const RequestSettings& settings)
{
    if (!maySaveSettings())
        return;
    QDir().mkpath(m_settingsFolder);
    ProgramIni ini(ProgramIni::pathBeside(settingsPath()));
    tellIniResult(ini.path(), ProgramSettings::writeRequest(ini, settings));
}

void Application::saveLcdSettings()
{
    if (!maySaveSettings())
        return;
    QDir().mkpath(m_settingsFolder);
    ProgramIni ini(ProgramIni::pathBeside(settingsPath()));
    tellIniResult(ini.path(), ProgramSettings::writeLcd(ini, m_lcd->settings()));
}

namespace {

// What stands where the lock file is to be made, said as the reason that it
// cannot be made there; empty for a file, which is a lock, held or not.
// The lock is never a folder or a link: the system refuses to make a file
// over anything of that name, and nothing says whether another copy runs.
QString whatBlocksTheLock(const QString& lockPath)
{
    const QFileInfo info(lockPath);
    if (info.isSymLink()) {
        const QString target = QDir::toNativeSeparators(info.symLinkTarget());
        return info.exists()
                   ? QStringLiteral("その名前は別の場所（%1）へのリンクになっています").arg(target)
                   : QStringLiteral("その名前は、もうない場所（%1）へのリンクになっています")
                         .arg(target);
    }
    if (info.isDir())
        return QStringLiteral("その名前のフォルダーがあります");
    if (info.exists() && !info.isFile())
        return QStringLiteral("その名前の、ファイルではないものがあります");
    return QString();
}

} // namespace

bool Application::start()
{
    // A lock whose holder has died is taken over; one held by a running copy
    // never goes stale, however long that copy runs.
    const QString lockPath = settingsPath() + QStringLiteral(".lock");
    m_lock = std::make_unique<QLockFile>(lockPath);
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        const QString blocked = whatBlocksTheLock(lockPath);
        const QString settings = QDir::toNativeSeparators(settingsPath());
        QString problem;
        if (!blocked.isEmpty())
            problem = QStringLiteral("設定ファイル（%1）のロックファイル（%2）を作れません。%3。"
                                     "ロックファイルは、同じ設定ファイルを使うミナトボードが"
                                     "ほかに動いていないかを知るためのふつうのファイルです。"
                                     "それを取り除けば、次からはふつうに起動します。"
                                     "\n\nこのまま起動すると、このミナトボードの設定はどれも"
                                     "保存されません（同じ設定ファイルを使うミナトボードが"
                                     "ほかに動いていても分からないためです）。")
                          .arg(settings, QDir::toNativeSeparators(lockPath), blocked);
        else if (m_lock->error() == QLockFile::LockFailedError)
            problem = QStringLiteral("同じ設定ファイル（%1）を使うミナトボードがもう動いています。"
                                     "\n\nこのまま起動すると、このミナトボードの設定はどれも保存"
                                     "されません（もう一方の設定を上書きしないためです）。")
                          .arg(settings);
        if (!problem.isEmpty()) {
            QMessageBox box(QMessageBox::Warning, appTitle, problem,
                            QMessageBox::Ok | QMessageBox::Cancel);
            box.button(QMessageBox::Ok)->setText(QStringLiteral("設定を保存せずに起動"));
            box.button(QMessageBox::Cancel)->setText(QStringLiteral("終了"));
            box.setDefaultButton(QMessageBox::Cancel);
            if (box.exec() != QMessageBox::Ok)
                return false;
            m_maySaveSettings = false;
        }
    }
    // A broken <base>.ini is set aside before anything reads it.
    const QString iniProblem =
        m_maySaveSettings ? ProgramIni(ProgramIni::pathBeside(settingsPath())).setAsideIfBroken()
                          : QString();

    m_form1->ResetAllDegits();
    InitDefaults();

    frmCtl& ctl = controlPanel();
    ctl.show();
    ctl.raise();

    m_form1->move(0, 0);
    // The corner is worked out again once the frame's size is known.
    ctl.placeFrame([&ctl]() { return ctl.firstStartPlace(); });

    m_form1->applyRoundedOutline();
    m_form1->update();
    LoadIniData();
    // The panel's size, the voice adjustment and the wide display are the
    // program's own settings, kept beside the .in4 and written as soon as
    // they are chosen.
    const ProgramSettings own =
        ProgramSettings::read(ProgramIni(ProgramIni::pathBeside(settingsPath())));
    m_form1->restoreDisplaySize(own.displaySize);
    connect(m_form1.get(), &Form1::displaySizeChanged, this, [this](int percent) {
        if (!maySaveSettings())
            return;
        QDir().mkpath(m_settingsFolder);
        ProgramIni ini(ProgramIni::pathBeside(settingsPath()));
        tellIniResult(ini.path(), ProgramSettings::writeDisplaySize(ini, percent));
    });
    ctl.setVoiceSettings(own.voice.clamped());
    connect(&ctl, &frmCtl::voiceSettingsChosen, this, [this](const sound::VoiceSettings& voice) {
        if (!maySaveSettings())
            return;
        QDir().mkpath(m_settingsFolder);
        ProgramIni ini(ProgramIni::pathBeside(settingsPath()));
        tellIniResult(ini.path(), ProgramSettings::writeVoice(ini, voice));
    });
    m_form1->show();
    applyLcdSettings(own.lcd);
    m_run->setRequestSettings(own.request);
    if (!iniProblem.isEmpty())
        msgbox::show(&ctl, iniProblem, QMessageBox::Warning);
    return true;
}

// Shared by the display size, voice and wide display settings, and speaks once per run: later
// failures stay silent. The flag is set before the box opens, so a save failing while it is open
// does not open another.
void Application::tellIniResult(const QString& path, const SaveResult& saved)
{
    if (saved.ok() || m_isIniFailureTold)
        return;
    m_isIniFailureTold = true;
    msgbox::show(&controlPanel(),
                 QStringLiteral("設定ファイル「%1」に書き込めません（%2）。この設定は次に起動した"
                                "ときには戻りません。")
                     .arg(QDir::toNativeSeparators(path), saved.description),
                 QMessageBox::Warning);
}

// The same picture goes into all three slots. SetProp comes last, as in LoadIniData, once the
// option values it works from are in the holder.
void Application::InitDefaults()
{
    m_options->setDefaults();

    m_form1->setBackgroundPicture(m_form1->imgRes[0]);
    m_form1->imgRes[1] = m_form1->imgRes[0];
    m_form1->imgRes[2] = m_form1->imgRes[0];

    m_options->SetProp();
}

QString Application::startRun(const RunRequest& request, std::function<void()> ended)
{
    if (ended)
        connect(m_run.get(), &RunController::runEnded, this, std::move(ended));
    return m_run->startFromCommandLine(request);
}

void Application::confirmShutdown()
{
    const auto answer = msgbox::show(
        &controlPanel(), QStringLiteral("ミナトボードを終了しますか？"), QMessageBox::Question,
        QMessageBox::Yes | QMessageBox::No, QStringLiteral("ミナトボードの終了確認"));
    if (answer != QMessageBox::Yes)
        return;
    shutDown();
}

void Application::shutDown()
{
    m_run->engine().stop();
    m_run->window().hide();
    controlPanel().endOperations();
    m_form1->ChimeiCtl->SetChimei(QString());
    CloseSnd();
    controlPanel().ReleaseTape();
    SaveIniData();
    saveLcdSettings();
    m_lcd->hide();
    m_form1->hide();
    controlPanel().hide();
    QCoreApplication::exit(0);
}

// The .ini and the lock file take their paths from this one, so a single lock covers both settings
// files.
QString Application::settingsPath() const
{
    return SettingsFile::fileName(m_settingsFolder, programplace::modelName());
}

std::array<DegitInfoEntry, farelimits::fareWindows> Application::digitSettings() const
{
    std::array<DegitInfoEntry, farelimits::fareWindows> entries;
    for (int i = 1; i <= farelimits::fareWindows; ++i) {
        const M_DegitEm& degit = *m_form1->Degit[size_t(i)];
        entries[size_t(i - 1)] = {degit.Shift(), degit.ZeroMode(), degit.FillZero()};
    }
    return entries;
}

void Application::SaveIniData()
{
    if (!maySaveSettings())
        return;
    SettingsRecords records;
    records.DegitInfo = digitSettings();
    records.optionInfo = m_options->current();
    records.CustColors = m_options->customColours();
    frmCtl& ctl = controlPanel();
    ctl.GetCtrlDataInfo();
    records.ctrlDataInfo = ctl.ctrlDataInfo;
    records.formInfo = m_form1->GetFormInfo();

    const SettingsError error = SettingsFile::writeFile(settingsPath(), records);
    if (!error.ok())
        showSettingsError(error);
}

void Application::LoadIniData()
{
    const QString path = settingsPath();
    const QFileInfo info(path);
    if (!info.exists())
        return;
    // Something else of that name, a pipe above all, is not read: it could
    // hold the start-up for ever.
    if (!info.isFile()) {
        showSettingsError({SettingsError::ReadFailed,
                           QStringLiteral("設定ファイルではありません：%1").arg(path)});
        return;
    }
    const SettingsFile::ReadResult read = SettingsFile::readFile(path);
    if (!read.ok()) {
        showSettingsError(read.error);
        return;
    }
    const SettingsRecords& records = read.records;

    const OptDegit& colours = records.optionInfo.degit;
    for (int i = 1; i <= farelimits::fareWindows; ++i) {
        M_DegitEm& degit = *m_form1->Degit[size_t(i)];
        const DegitInfoEntry& entry = records.DegitInfo[size_t(i - 1)];
        degit.setZeroMode(entry.ZeroMode);
        degit.setShift(entry.Shift);
        degit.setFillZero(entry.FillZero);
        degit.setBackColor(colours.BackColor);
        degit.setBaseForeColor(colours.BaseForeColor);
        degit.setDegitForeColor(colours.DegitForeColor);
        degit.setValue(DigitValue(QStringLiteral(" ")));
    }
    for (M_DegitEm* clock : m_form1->TimeDegit) {
        clock->setBackColor(colours.BackColor);
        clock->setBaseForeColor(colours.BaseForeColor);
        clock->setDegitForeColor(colours.DegitForeColor);
    }

    const OptChimei& chimei = records.optionInfo.chimei;
    ChimeiCtl_C2& name = *m_form1->ChimeiCtl;
    name.setBackColor(chimei.BackColor);
    name.setForeColor(chimei.ForeColor);
    name.setTsugiwaMode(chimei.TsugiwaMode);
    name.setTsugiwaColor(chimei.TsugiwaColor);
    name.setTsugiwaBold(chimei.TsugiwaBold != 0);
    name.setTsugiwaFontMode(chimei.TsugiwaFontMode);

    m_options->load(records.optionInfo, records.CustColors);

    frmCtl& ctl = controlPanel();
    ctl.ctrlDataInfo = records.ctrlDataInfo;
    ctl.SetCtrlDataInfo();

    m_form1->SetFormInfo(records.formInfo);
    m_options->SetProp();
}

void Application::showSettingsError(const SettingsError& error)
{
    msgbox::show(&controlPanel(), QStringLiteral("エラー Code:") + QString::number(error.code) +
                                      QStringLiteral("\r\n内容:") + error.description);
}
