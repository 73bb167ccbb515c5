/*
 * Builds the control window for a run and translates between its widgets and plain values. Presses
 * leave as signals, and the state of the run comes back through the setters, so a press on start
 * or pause changes nothing here until `setRunning` is called. `choice` and `showChoice` are the
 * two directions for the run's settings, `requestSettings` and `setRequestSettings` those for the
 * stop request. `updateControls` decides which run controls can be used, from the mode,
 * `m_running` and the list of stops.
 */
#include <runwindow/runwindow.h>

#include <routefolder/rundata.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// The order matters: a row of the speed box is an index into this list, both when a speed is
// picked and in `choice`.
const QList<double>& RunWindow::speeds()
{
    static const QList<double> list{1, 2, 5, 10, 60};
    return list;
}

RunWindow::RunWindow(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("自動運行"));
    auto* form = new QFormLayout;
    m_mode = new QComboBox(this);
    // The rows must stay in the order of `RunChoice::Mode`, because the row number is cast
    // straight to the enum and back.
    m_mode->addItems({QStringLiteral("手動"), QStringLiteral("時刻表"), QStringLiteral("GPS")});
    form->addRow(QStringLiteral("方式(&M)"), m_mode);
    m_trip = new QComboBox(this);
    form->addRow(QStringLiteral("便(&T)"), m_trip);
    m_start = new QLineEdit(this);
    m_start->setPlaceholderText(QStringLiteral("発車の 1 分前"));
    m_start->setToolTip(QStringLiteral("運行時計の始まり（H:MM か H:MM:SS、24 時を過ぎても可）"));
    form->addRow(QStringLiteral("開始時刻(&S)"), m_start);
    m_speed = new QComboBox(this);
    for (double speed : speeds())
        m_speed->addItem(QStringLiteral("×%1").arg(speed));
    form->addRow(QStringLiteral("速さ(&P)"), m_speed);
    auto* trackRow = new QHBoxLayout;
    m_track = new QLineEdit(this);
    m_track->setPlaceholderText(QStringLiteral("GPX か NMEA のファイル"));
    auto* browse = new QPushButton(QStringLiteral("参照..."), this);
    trackRow->addWidget(m_track);
    trackRow->addWidget(browse);
    form->addRow(QStringLiteral("GPS 記録(&G)"), trackRow);
    m_live = new QLineEdit(this);
    m_live->setPlaceholderText(QStringLiteral("gpsd://localhost、serial:/dev/ttyUSB0"));
    form->addRow(QStringLiteral("受信機(&R)"), m_live);

    auto* buttons = new QHBoxLayout;
    m_startButton = new QPushButton(QStringLiteral("開始"), this);
    m_pause = new QPushButton(QStringLiteral("一時停止"), this);
    m_manual = new QPushButton(QStringLiteral("手動に戻す"), this);
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_pause);
    buttons->addWidget(m_manual);

    auto* jumpRow = new QHBoxLayout;
    m_jumpStop = new QComboBox(this);
    m_jumpStop->setAccessibleName(QStringLiteral("移る停留所"));
    m_jump = new QPushButton(QStringLiteral("この停留所へ(&J)"), this);
    jumpRow->addWidget(m_jumpStop, 1);
    jumpRow->addWidget(m_jump);

    auto* riders = new QHBoxLayout;
    m_request = new QPushButton(QStringLiteral("降車ボタン（F11）"), this);
    m_request->setToolTip(QStringLiteral("つぎ とまります"));
    auto* front = new QPushButton(QStringLiteral("前扉（F2）"), this);
    auto* middle = new QPushButton(QStringLiteral("中扉（F3）"), this);
    riders->addWidget(m_request, 1);
    riders->addWidget(front);
    riders->addWidget(middle);

    auto* requestRow = new QHBoxLayout;
    m_chime = new QLineEdit(this);
    m_chime->setPlaceholderText(QStringLiteral("ミナトボードのチャイム"));
    m_chime->setAccessibleName(QStringLiteral("降車チャイム"));
    auto* chimeBrowse = new QPushButton(QStringLiteral("参照..."), this);
    chimeBrowse->setAccessibleName(QStringLiteral("降車チャイムを選ぶ"));
    m_spoken = new QCheckBox(QStringLiteral("「次、止まります」と話す(&V)"), this);
    // Set before the toggled signal is connected below, so building the window does not announce a
    // changed setting.
    m_spoken->setChecked(true);
    requestRow->addWidget(new QLabel(QStringLiteral("降車チャイム"), this));
    requestRow->addWidget(m_chime, 1);
    requestRow->addWidget(chimeBrowse);
    requestRow->addWidget(m_spoken);

    // The numbered message buttons, 1 to 0 as the keys Ctrl+1 to Ctrl+0.
    auto* messages = new QHBoxLayout;
    messages->addWidget(new QLabel(QStringLiteral("放送"), this));
    for (int i = 0; i < 10; ++i) {
        // Index 0 is labelled 1 and index 9 is labelled 0, since (9 + 1) % 10 = 0. The signal
        // carries the index, not the label.
        auto* button = new QPushButton(QString::number((i + 1) % 10), this);
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("00")) + 16);
        connect(button, &QPushButton::clicked, this, [this, i] { Q_EMIT messageChosen(i); });
        m_messages[std::size_t(i)] = button;
        messages->addWidget(button);
    }
    messages->addStretch();

    m_clock = new QLabel(this);
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    m_status->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addLayout(jumpRow);
    layout->addLayout(riders);
    layout->addLayout(requestRow);
    layout->addLayout(messages);
    layout->addWidget(m_clock);
    layout->addWidget(m_status);

    connect(m_mode, &QComboBox::currentIndexChanged, this, &RunWindow::updateControls);
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(
            this, QStringLiteral("GPS の記録"), QString(),
            QStringLiteral("GPS の記録 (*.gpx *.nmea *.nma *.log *.txt);;すべて (*)"));
        // A cancelled dialog gives an empty path, which must not wipe the file already entered.
        if (!path.isEmpty())
            m_track->setText(path);
    });
    connect(m_startButton, &QPushButton::clicked, this,
            [this] { Q_EMIT startRequested(choice()); });
    connect(m_pause, &QPushButton::clicked, this, &RunWindow::pauseToggled);
    connect(m_manual, &QPushButton::clicked, this, &RunWindow::manualRequested);
    // The row equals the stop's place in the list given to `setRoute`. `updateControls` keeps this
    // button off while that list is empty, when the row would be -1.
    connect(m_jump, &QPushButton::clicked, this,
            [this] { Q_EMIT jumpRequested(m_jumpStop->currentIndex()); });
    // `activated` comes only from the operator's own pick, so `showChoice` setting the box sends
    // nothing back. Before a run starts, the speed travels with `choice` instead.
    connect(m_speed, &QComboBox::activated, this, [this](int index) {
        if (m_running)
            Q_EMIT speedChosen(speeds().value(index, 1));
    });
    connect(m_request, &QPushButton::clicked, this, &RunWindow::stopRequestPressed);
    connect(chimeBrowse, &QPushButton::clicked, this, [this] {
        const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("降車チャイム"), QString(),
                                         QStringLiteral("音 (*.wav *.mp3 *.mid);;すべて (*)"));
        if (path.isEmpty())
            return;
        // `setText` does not raise `editingFinished`, so the change has to be announced here by
        // hand.
        m_chime->setText(path);
        Q_EMIT requestSettingsChosen(requestSettings());
    });
    // Comes on Return or when the field loses focus, so a half-typed path is not sent at each key.
    connect(m_chime, &QLineEdit::editingFinished, this,
            [this] { Q_EMIT requestSettingsChosen(requestSettings()); });
    connect(m_spoken, &QCheckBox::toggled, this,
            [this] { Q_EMIT requestSettingsChosen(requestSettings()); });
    connect(front, &QPushButton::clicked, this, [this] { Q_EMIT doorPressed(0); });
    connect(middle, &QPushButton::clicked, this, [this] { Q_EMIT doorPressed(1); });
    // Sets the first enabled state; the mode box was filled before its signal was connected.
    updateControls();
}

void RunWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    Q_EMIT shown();
}

// Refilling drops both selections and puts them on the first row, so a trip to be shown with
// `showChoice` has to be set after this call. The jump button depends on the number of stops,
// hence the update at the end.
void RunWindow::setRoute(const QStringList& stops, const QStringList& trips)
{
    m_jumpStop->clear();
    m_jumpStop->addItems(stops);
    m_trip->clear();
    m_trip->addItems(trips);
    updateControls();
}

void RunWindow::setRunning(bool running, bool paused)
{
    // Stored first, because `updateControls` reads it.
    m_running = running;
    m_pause->setText(paused ? QStringLiteral("再開") : QStringLiteral("一時停止"));
    updateControls();
}

void RunWindow::setClock(const QString& text)
{
    m_clock->setText(text);
}

void RunWindow::setStatus(const QString& text)
{
    m_status->setText(text);
}

// Only draws the lamp; a press merely emits `stopRequestPressed`, so the caller has to light it.
// The empty style sheet brings back the normal look.
void RunWindow::setRequestLit(bool lit)
{
    // A lamp the way the buttons in the bus light up.
    m_request->setStyleSheet(lit ? QStringLiteral("QPushButton { background: #ffb000; color: "
                                                  "black; font-weight: bold; }")
                                 : QString());
    m_request->setText(lit ? QStringLiteral("つぎ とまります")
                           : QStringLiteral("降車ボタン（F11）"));
}

void RunWindow::setMessages(const QStringList& texts)
{
    for (int i = 0; i < 10; ++i) {
        // `value` gives an empty text past the end of the list, so with three texts the buttons
        // from the fourth on are switched off.
        const QString text = texts.value(i);
        QPushButton* button = m_messages[std::size_t(i)];
        button->setEnabled(!text.isEmpty());
        const QString key = QStringLiteral("Ctrl+%1").arg((i + 1) % 10);
        // A button without a text still names its key in the tip and to screen readers.
        button->setToolTip(
            text.isEmpty() ? key : text + QStringLiteral("（") + key + QStringLiteral("）"));
        button->setAccessibleName(text.isEmpty() ? key : text);
    }
}

// Trimmed, so a field holding only spaces counts as empty.
RequestSettings RunWindow::requestSettings() const
{
    return {m_chime->text().trimmed(), m_spoken->isChecked()};
}

// Without the blockers, ticking the box from code would emit `toggled` and send these settings
// back as if the operator had changed them. The signals are restored when the blockers go out of
// scope.
void RunWindow::setRequestSettings(const RequestSettings& settings)
{
    const QSignalBlocker blockChime(m_chime);
    const QSignalBlocker blockSpoken(m_spoken);
    m_chime->setText(settings.chime);
    m_spoken->setChecked(settings.isSpoken);
}

// Reads every field whatever the mode, including those switched off, so a GPS choice still carries
// a trip and a start time.
RunChoice RunWindow::choice() const
{
    RunChoice choice;
    choice.mode = RunChoice::Mode(m_mode->currentIndex());
    choice.trip = m_trip->currentIndex();
    // When the text yields no time, `start` stays unset and nothing is reported here. Otherwise
    // seconds become milliseconds: 90,600 s, which is 25:10, gives 90,600,000.
    if (const std::optional<int> seconds = parseTypedRunTime(m_start->text()))
        choice.start = qint64(*seconds) * 1000;
    choice.speed = speeds().value(m_speed->currentIndex(), 1);
    choice.track = m_track->text().trimmed();
    choice.live = m_live->text().trimmed();
    return choice;
}

// Values that the boxes cannot show leave them as they were: a negative trip, or a speed missing
// from `speeds`. A later `choice` then returns the row still selected.
void RunWindow::showChoice(const RunChoice& choice)
{
    m_mode->setCurrentIndex(int(choice.mode));
    if (choice.trip >= 0)
        m_trip->setCurrentIndex(choice.trip);
    // The field holds whole seconds, so 90,600,500 ms is shown as 90,600 s and the half second is
    // lost.
    m_start->setText(choice.start ? formatRunTime(int(*choice.start / 1000)) : QString());
    const qsizetype speed = speeds().indexOf(choice.speed);
    if (speed >= 0)
        m_speed->setCurrentIndex(int(speed));
    m_track->setText(choice.track);
    m_live->setText(choice.live);
    // Changing the mode row already triggers this through its signal, but an unchanged row emits
    // nothing.
    updateControls();
}

// Has to run after each change of the mode, of `m_running` or of the stops. The speed box is left
// alone on purpose of its signal: it stays usable during a run, when a pick is sent at once.
void RunWindow::updateControls()
{
    const auto mode = RunChoice::Mode(m_mode->currentIndex());
    const bool timetable = mode == RunChoice::Mode::Timetable;
    const bool gps = mode == RunChoice::Mode::Gps;
    m_trip->setEnabled(timetable && !m_running);
    m_start->setEnabled(timetable && !m_running);
    m_track->setEnabled(gps && !m_running);
    m_live->setEnabled(gps && !m_running);
    m_mode->setEnabled(!m_running);
    // Manual mode has no run to start, so the button stays off there.
    m_startButton->setEnabled(!m_running && mode != RunChoice::Mode::Manual);
    m_pause->setEnabled(m_running);
    m_manual->setEnabled(m_running);
    // The mode box is locked during a run, so the operator cannot change what `timetable` says
    // here while the bus is under way.
    m_jump->setEnabled(m_running && timetable && m_jumpStop->count() > 0);
}
