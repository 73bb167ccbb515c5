#pragma once

#include <options/optioninfo.h>
#include <panel/panelparts.h>
#include <reslib/libraryrecords.h>

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class frmOption;

// The options every window reads, owned for the whole run as the settings
// file's records, and the options dialog that edits a copy of them, built
// when it is first wanted rather than at start-up. Settings handed to the
// holder are settled as the dialog's controls would hold them; the dialog
// hands its records back on "OK". Until the dialog is built, what it would
// push into the display panel is pushed from the records, and building it
// hands it the same settings in the same order as at start-up, so it ends up
// just as if it had been there all along.
class OptionsHolder final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OptionsHolder)

public:
    explicit OptionsHolder(const PanelParts& panel, QObject* parent = nullptr);
    ~OptionsHolder() override;

    bool isBuilt() const { return m_dialog != nullptr; }
    // The dialog, built on the first call.
    frmOption& dialog();

    // The options, as the dialog last handed them back or would hold them.
    const OptionInfo& current() const { return m_records; }
    const CustColorTable& customColours() const { return m_colours; }

    // The first-start defaults of the ticket-number labels.
    void setDefaults();
    // Settings read from the file, as the dialog's SetOptionInfo takes them.
    void load(const OptionInfo& info, const CustColorTable& colours);
    // The dialog's SetProp, built or not.
    void SetProp();

public Q_SLOTS:
    // The backlight state the control panel shows, 0 OFF, 1 ON1, 2 ON2.
    void setBacklight(int state);

Q_SIGNALS:
    // The dialog's signals, also sent while it is not built.
    void panelOptionsChanged();
    void ticketNumberStyleChosen(qint16 style, qint16 zero);
    void pluginChosen();
    void pluginLoaded(const QByteArray& plugin, const QSize& previewSize, bool companySwitch);
    // A sound file was named for one of the sound options.
    void soundNamed(const QString& file);

private:
    void announcePlugin(const QString& file);

    PanelParts m_panel;
    std::unique_ptr<frmOption> m_dialog;
    OptionInfo m_records;
    CustColorTable m_colours{};
    // The fixed ticket date a dialog built at start-up would have shown.
    QString m_startDate;
    // What the dialog is to be handed when it is built, in the order it came.
    std::vector<std::function<void(frmOption&)>> m_replay;
    qint16 m_backlight = 0;
};
