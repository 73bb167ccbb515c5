/*
 * Keeps the options readable from a set of records at any time and puts off building the dialog
 * until something asks for it. Until then, defaults and loaded settings change the records and
 * also queue a step in m_replay, and the signals are worked out from the records. dialog() plays
 * the queue into the new dialog, then forwards the dialog's own signals. From then on the same
 * calls go straight to the dialog, and a confirmed edit replaces the records and colours.
 */
#include <options/optionsholder.h>

#include <options/colorbutton.h>
#include <options/frmoption.h>
#include <options/optionrecords.h>
#include <options/panellook.h>
#include <reslib/cp932.h>
#include <reslib/resourcelibrary.h>

#include <QCheckBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

// Does to the controls what setDefaults does to the records. Keep the two in step, or the dialog
// would show something other than what current() returns.
void setDefaultsOf(frmOption& dialog)
{
    dialog.page1.Check1->setChecked(true);
    for (size_t k = 0; k < 3; ++k)
        dialog.page1.Command5[k]->setColor(optionrecords::ticketLabelColours[k]);
}

} // namespace

OptionsHolder::OptionsHolder(const PanelParts& panel, QObject* parent)
    : QObject(parent), m_panel(panel), m_records(optionrecords::fresh(QDate::currentDate())),
      m_startDate(m_records.seiriPrev.FixedDate)
{
}

// Defined here, where frmOption is complete, because unique_ptr needs the full type to delete it.
OptionsHolder::~OptionsHolder() = default;

frmOption& OptionsHolder::dialog()
{
    if (m_dialog)
        return *m_dialog;
    m_dialog = std::make_unique<frmOption>(m_panel);
    frmOption& dialog = *m_dialog;
    dialog.setBacklight(m_backlight);
    dialog.CustColors = m_colours;
    {
        // What the windows were told while the dialog was not there is not
        // told again.
        const QSignalBlocker quiet(dialog);
        // Goes in ahead of the queue, so that queued settings can still replace it.
        dialog.page5.Label10->setText(m_startDate);
        for (const auto& step : m_replay)
            step(dialog);
    }
    // Each load step carries a whole copy of the options, and no step is added once m_dialog is
    // set, so the queue is finished here.
    m_replay.clear();
    connect(&dialog, &frmOption::confirmed, this,
            [this](const OptionInfo& options, const CustColorTable& colours) {
                m_records = options;
                m_colours = colours;
            });
    connect(&dialog, &frmOption::panelOptionsChanged, this, &OptionsHolder::panelOptionsChanged);
    connect(&dialog, &frmOption::ticketNumberStyleChosen, this,
            &OptionsHolder::ticketNumberStyleChosen);
    connect(&dialog, &frmOption::pluginChosen, this, &OptionsHolder::pluginChosen);
    connect(&dialog, &frmOption::pluginLoaded, this, &OptionsHolder::pluginLoaded);
    for (QLineEdit* sound : dialog.page4.txtSelectSound)
        if (sound)
            connect(sound, &QLineEdit::textChanged, this, &OptionsHolder::soundNamed);
    return dialog;
}

void OptionsHolder::setDefaults()
{
    if (m_dialog)
        setDefaultsOf(*m_dialog);
    else
        m_replay.emplace_back(&setDefaultsOf);
    OptPanel& panel = m_records.panel;
    panel.SeiriAutoDisp = 1;
    panel.SeiriColorOff = optionrecords::ticketLabelColours[0];
    panel.SeiriColorOn1 = optionrecords::ticketLabelColours[1];
    panel.SeiriColorOn2 = optionrecords::ticketLabelColours[2];
}

void OptionsHolder::load(const OptionInfo& info, const CustColorTable& colours)
{
    // The old records go in too, since a button group with none set in info keeps its earlier
    // choice. The signals further down therefore read m_records, not info.
    m_records = optionrecords::settled(m_records, info);
    m_colours = colours;
    if (m_dialog) {
        m_dialog->CustColors = colours;
        m_dialog->optionInfo = info;
        m_dialog->SetOptionInfo();
        return;
    }
    // Copies info, because the caller's object may be gone by the time the dialog is built.
    m_replay.emplace_back([info](frmOption& dialog) {
        dialog.optionInfo = info;
        dialog.SetOptionInfo();
    });
    const OptSound& sound = m_records.sound;
    for (const QString* file :
         {&sound.SndRouteSet, &sound.SndReset, &sound.SndPre, &sound.SndPre1, &sound.SndPre2,
          &sound.SndPre3, &sound.SndStep, &sound.SndStep1, &sound.SndStep2, &sound.SndStep3})
        if (!file->isEmpty())
            Q_EMIT soundNamed(*file);
    Q_EMIT panelOptionsChanged();
    announcePlugin(m_records.seiriPrev.SeiriPlgDir);
}

void OptionsHolder::SetProp()
{
    if (m_dialog) {
        m_dialog->SetProp();
        return;
    }
    panellook::showTicketLabels(m_panel, m_records);
    Q_EMIT ticketNumberStyleChosen(m_records.panel.SeiriStyle, m_records.panel.SeiriZero);
    panellook::applyColours(m_panel, m_records, m_backlight);
    Q_EMIT panelOptionsChanged();
}

void OptionsHolder::setBacklight(int state)
{
    m_backlight = qint16(state);
    if (m_dialog)
        m_dialog->setBacklight(state);
}

// What the dialog's SetPlgin tells the windows about the plug-in.
void OptionsHolder::announcePlugin(const QString& file)
{
    // Nothing is sent for an empty name, a name without a code page 932 form, or a file for which
    // the library returns 0.
    if (file.isEmpty())
        return;
    const std::optional<QByteArray> plugin = cp932::encode(file);
    if (!plugin)
        return;
    PlgInfo info{};
    if (reslib::library().RB4_GetPlgInfo(*plugin, info) == 0)
        return;
    Q_EMIT pluginLoaded(*plugin, QSize(info.PrevWidth, info.PrevHeight), info.CorpSwitch >= 1);
}
