/*
 * Lets the user set up a video export, starting from a RenderRequest and giving a changed copy of
 * it back. The constructor fills the fields from that request and connects signals only
 * afterwards, so filling sets off no slot. From then on showRunRows() enables the rows that suit
 * the way of stepping, and updateOk() keeps the OK button in line with the fields. setTrips() can
 * refill the trip list while the dialog is open, in answer to routeChanged(). request() reads the
 * widgets afresh at each call, and turns item data back into enums and sizes.
 */
#include <app/videoexportdialog.h>

#include <fare/keypadentry.h>
#include <panel/form1.h>
#include <widgets/formrow.h>
#include <widgets/messagebox.h>
#include <lcd/lcdwindow.h>
#include <video/videoformat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

#include <algorithm>

namespace {
// Shares the item data of m_stepping with the RunRequest::Mode values, which count up from 0, so
// -1 can't be mistaken for one of them.
constexpr int byHold = -1;
} // namespace

VideoExportDialog::VideoExportDialog(const RenderRequest& start, const std::vector<RunTrip>& trips,
                                     QWidget* parent)
    : QDialog(parent), m_start(start), m_path(new QLineEdit(start.path, this)),
      m_route(new QLineEdit(start.route, this)), m_section(new QLineEdit(start.section, this)),
      m_hold(new QSpinBox(this)), m_length(new QSpinBox(this)), m_displays(new QComboBox(this)),
      m_panelSize(new QComboBox(this)), m_lcdSize(new QComboBox(this)), m_fps(new QComboBox(this)),
      m_keyed(new QCheckBox(QStringLiteral("周りを透過でなくキー色で塗る(&K)"), this)),
      m_lateNight(new QCheckBox(QStringLiteral("深夜料金で走る(&N)"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_stepping(new QComboBox(this)), m_trip(new QComboBox(this)), m_speed(new QComboBox(this)),
      m_track(new QLineEdit(this)),
      m_trackBrowse(new QPushButton(QStringLiteral("参照(&G)…"), this)),
      m_startTime(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("動画に書き出す"));
    auto* browse = new QPushButton(QStringLiteral("参照(&B)…"), this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    // The validator limits typing to digits, but an empty field is still possible while editing;
    // hasAcceptableInput() is false then, which updateOk() and the routeChanged() connection rely
    // on.
    m_route->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,%1}").arg(KeypadEntry::routeMaxLength)), this));
    m_section->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,%1}").arg(KeypadEntry::sectionMaxLength)),
        this));
    // The range goes before the value: a spin box starts with 0 to 99 and clamps, so a hold of 120
    // set first would end as 99.
    m_hold->setRange(1, 3600);
    m_hold->setSuffix(QStringLiteral(" 秒"));
    m_hold->setValue(start.holdSeconds);
    m_length->setRange(0, 24 * 3600);
    m_length->setSuffix(QStringLiteral(" 秒"));
    // Shown in place of the number at the minimum, 0: no fixed length, the video goes on until the
    // terminus is displayed.
    m_length->setSpecialValueText(QStringLiteral("終点の表示まで"));
    m_length->setValue(start.lengthSeconds);
    m_displays->addItem(QStringLiteral("本体"), int(RenderRequest::Displays::Panel));
    m_displays->addItem(QStringLiteral("液晶表示器"), int(RenderRequest::Displays::Lcd));
    m_displays->addItem(QStringLiteral("両方を並べて"), int(RenderRequest::Displays::Both));
    // The item is found by its data and not by its position, so items can be reordered freely. The
    // data must stay the enum's int, as request() casts it back.
    m_displays->setCurrentIndex(m_displays->findData(int(start.displays)));
    for (int percent : Form1::displaySizes)
        m_panelSize->addItem(QStringLiteral("%1 %").arg(percent), percent);
    m_panelSize->setCurrentIndex(m_panelSize->findData(start.panelPercent));
    for (QSize size : LcdWindow::recordingSizes)
        m_lcdSize->addItem(QStringLiteral("%1×%2").arg(size.width()).arg(size.height()), size);
    m_lcdSize->setCurrentIndex(m_lcdSize->findData(start.lcdSize));
    for (int fps : {30, 60})
        m_fps->addItem(QStringLiteral("毎秒 %1 コマ").arg(fps), fps);
    m_fps->setCurrentIndex(m_fps->findData(start.framesPerSecond));
    m_keyed->setChecked(start.isKeyed);
    m_lateNight->setChecked(start.isLateNight);
    m_stepping->addItem(QStringLiteral("手動の送り（停留所ごとの表示の間隔で）"), byHold);
    m_stepping->addItem(QStringLiteral("時刻表で走る"), int(RunRequest::Mode::Timetable));
    m_stepping->addItem(QStringLiteral("GPS の記録で走る"), int(RunRequest::Mode::Gps));
    // The first trip by default, as --trip; an id or H:MM may be typed too.
    m_trip->setEditable(true);
    // Has to come before the run's trip is looked up below, since the lookup searches the items
    // made here.
    setTrips(trips);
    for (double speed : RunRequest::timetableSpeeds)
        m_speed->addItem(QStringLiteral("%1 倍").arg(speed), speed);
    // Without a run the first item of m_stepping, the hold, stays chosen, as a combo box selects
    // the first item added to it.
    if (const std::optional<RunRequest>& run = start.run) {
        m_stepping->setCurrentIndex(m_stepping->findData(int(run->mode)));
        // The data are trip ids, with an empty one for the first item, so an empty trip picks
        // 最初の便. A first departure such as 8:05 is not found as an id and goes into the field as
        // typed text.
        const int trip = m_trip->findData(run->trip);
        if (trip >= 0)
            m_trip->setCurrentIndex(trip);
        else
            m_trip->setEditText(run->trip);
        // A speed that is not listed gives -1, which max() turns into 0, the first speed.
        m_speed->setCurrentIndex(std::max(0, m_speed->findData(run->speed)));
        m_track->setText(run->track);
        // From milliseconds to whole seconds: 29100000 becomes 29100, which is 8:05 into the
        // service day.
        if (run->start)
            m_startTime->setText(formatRunTime(int(*run->start / 1000)));
    }
    auto* trackRow = new QHBoxLayout;
    trackRow->addWidget(m_track);
    trackRow->addWidget(m_trackBrowse);

    auto* form = new QFormLayout(this);
    addFieldRow(*form, QStringLiteral("ファイル(&F):"), pathRow, m_path);
    form->addRow(QStringLiteral("系統(&R):"), m_route);
    form->addRow(QStringLiteral("区間(&S):"), m_section);
    form->addRow(QStringLiteral("送り方(&M):"), m_stepping);
    form->addRow(QStringLiteral("停留所ごとの表示(&H):"), m_hold);
    form->addRow(QStringLiteral("便(&I):"), m_trip);
    form->addRow(QStringLiteral("速さ(&E):"), m_speed);
    addFieldRow(*form, QStringLiteral("GPS の記録(&A):"), trackRow, m_track);
    form->addRow(QStringLiteral("開始時刻(&O):"), m_startTime);
    form->addRow(QStringLiteral("動画の長さ(&L):"), m_length);
    form->addRow(QStringLiteral("描くもの(&D):"), m_displays);
    form->addRow(QStringLiteral("本体の大きさ(&P):"), m_panelSize);
    form->addRow(QStringLiteral("液晶表示器の大きさ(&W):"), m_lcdSize);
    form->addRow(QStringLiteral("コマ数(&T):"), m_fps);
    form->addRow(m_keyed);
    form->addRow(m_lateNight);
    form->addRow(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("書き出す"));

    connect(browse, &QPushButton::clicked, this, &VideoExportDialog::choosePath);
    connect(m_trackBrowse, &QPushButton::clicked, this, &VideoExportDialog::chooseTrack);
    connect(m_stepping, &QComboBox::currentIndexChanged, this, &VideoExportDialog::showRunRows);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &VideoExportDialog::acceptIfMayWrite);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QLineEdit* edit : {m_path, m_route, m_section, m_track, m_startTime})
        connect(edit, &QLineEdit::textChanged, this, &VideoExportDialog::updateOk);
    // Connected after the route was filled in, so the starting route is not announced; its trips
    // come through the constructor. While the field is empty nothing is emitted and the last trips
    // stay listed.
    connect(m_route, &QLineEdit::textChanged, this, [this] {
        if (m_route->hasAcceptableInput())
            Q_EMIT routeChanged(m_route->text());
    });
    showRunRows();
}

// Reads what the field holds, rebuilds the list, then puts the choice back. A chosen trip is
// carried over by its id, because its item text may differ between routes; if the new list lacks
// the id, the choice falls back to the first item. On the first call the box is empty, which ends
// at the first item too.
void VideoExportDialog::setTrips(const std::vector<RunTrip>& trips)
{
    // An item's text names its trip; anything else in the field was typed.
    const int listed = m_trip->findText(m_trip->currentText());
    const QString typed = listed < 0 ? m_trip->currentText() : QString();
    const QString chosen = listed < 0 ? QString() : m_trip->itemData(listed).toString();
    // Empties the edit field as well as the items, so the typed text and the chosen id must be
    // saved before it.
    m_trip->clear();
    m_trip->addItem(QStringLiteral("最初の便"), QString());
    for (const RunTrip& trip : trips) {
        const std::optional<int> first = trip.firstDeparture();
        m_trip->addItem(first ? QStringLiteral("%1 発（%2）").arg(formatRunTime(*first), trip.id)
                              : trip.id,
                        trip.id);
    }
    if (!typed.isEmpty())
        m_trip->setEditText(typed);
    else
        m_trip->setCurrentIndex(std::max(0, m_trip->findData(chosen)));
}

// Gives milliseconds from a time in seconds, widened before the multiplication so that it is done
// in 64 bits: 25:00 is 90000 s, or 90000000 ms. An empty field and an unreadable one both give
// nullopt; updateOk() tells them apart by the text.
std::optional<qint64> VideoExportDialog::typedStart() const
{
    const std::optional<int> seconds = parseTypedRunTime(m_startTime->text());
    return seconds ? std::optional<qint64>(qint64(*seconds) * 1000) : std::nullopt;
}

void VideoExportDialog::choosePath()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("動画のファイル"), m_path->text(),
                                     QStringLiteral("H.264 (*.mp4);;透過つき ProRes 4444 (*.mov)"));
    if (!path.isEmpty()) {
        // The save dialog has asked about an existing file by now, so acceptIfMayWrite() need not
        // ask again for this path. A cancelled dialog gives an empty path and changes nothing.
        m_confirmedPath = path;
        m_path->setText(path);
    }
}

void VideoExportDialog::acceptIfMayWrite()
{
    const QString path = m_path->text();
    // The confirmation holds for exactly that text: after browsing to a.mp4, editing the field to
    // an existing b.mp4 brings the question up. Any answer but Yes leaves the dialog open with its
    // fields as they are.
    if (path != m_confirmedPath && QFileInfo::exists(path) &&
        msgbox::show(this,
                     QStringLiteral("「%1」はもうあります。上書きしますか？")
                         .arg(QDir::toNativeSeparators(path)),
                     QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                     QStringLiteral("動画に書き出す")) != QMessageBox::Yes)
        return;
    accept();
}

void VideoExportDialog::chooseTrack()
{
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("GPS の記録"), m_track->text(),
        QStringLiteral("GPS の記録 (*.gpx *.nmea *.txt *.log);;すべてのファイル (*)"));
    if (!path.isEmpty())
        m_track->setText(path);
}

// A run steps the route by its own clock, so the hold has no say there, and
// only a run by a track needs one.
void VideoExportDialog::showRunRows()
{
    const int stepping = m_stepping->currentData().toInt();
    m_hold->setEnabled(stepping == byHold);
    m_trip->setEnabled(stepping == int(RunRequest::Mode::Timetable));
    m_speed->setEnabled(stepping != byHold);
    m_track->setEnabled(stepping == int(RunRequest::Mode::Gps));
    m_trackBrowse->setEnabled(m_track->isEnabled());
    // What the start is, as --start says it for each way of stepping.
    if (stepping == byHold) {
        // The time shown is the one request() keeps from m_start when the field is left empty.
        m_startTime->setPlaceholderText(
            QStringLiteral("空欄なら %1").arg(m_start.start.toString(QStringLiteral("H:mm"))));
        m_startTime->setToolTip(
            QStringLiteral("液晶表示器の時計が最初のコマで示す時刻（H:MM か H:MM:SS）"));
    } else if (stepping == int(RunRequest::Mode::Timetable)) {
        m_startTime->setPlaceholderText(QStringLiteral("空欄なら発車の 1 分前"));
        m_startTime->setToolTip(
            QStringLiteral("運行時計の始まり（H:MM か H:MM:SS、24 時を過ぎても可）"));
    } else {
        m_startTime->setPlaceholderText(QStringLiteral("空欄なら記録の最初の位置の時刻"));
        m_startTime->setToolTip(QStringLiteral("動画の最初のコマの時刻（H:MM か H:MM:SS）: "
                                               "GPS の記録を書いたカメラの映像の始まり"));
    }
    // Enabling or disabling the track field changes what OK requires without any text changing, so
    // no textChanged signal would do this.
    updateOk();
}

void VideoExportDialog::updateOk()
{
    // The path's suffix must name a known format. An enabled track field stands for the GPS way of
    // stepping, the only one where an empty track blocks OK. A start time may be blank, but text
    // that gives no time blocks it.
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(video::formatForPath(m_path->text()).has_value() &&
                     m_route->hasAcceptableInput() && m_section->hasAcceptableInput() &&
                     (!m_track->isEnabled() || !m_track->text().trimmed().isEmpty()) &&
                     (m_startTime->text().trimmed().isEmpty() || typedStart()));
}

RenderRequest VideoExportDialog::request() const
{
    RenderRequest r = m_start;
    r.path = m_path->text();
    r.route = m_route->text();
    r.section = m_section->text();
    r.holdSeconds = m_hold->value();
    r.lengthSeconds = m_length->value();
    r.displays = RenderRequest::Displays(m_displays->currentData().toInt());
    r.panelPercent = m_panelSize->currentData().toInt();
    r.lcdSize = m_lcdSize->currentData().toSize();
    r.framesPerSecond = m_fps->currentData().toInt();
    r.isKeyed = m_keyed->isChecked();
    r.isLateNight = m_lateNight->isChecked();
    // Drops the run copied from m_start: the hold must leave none, and a run is built anew from
    // the fields, without the old one's start.
    r.run.reset();
    const int stepping = m_stepping->currentData().toInt();
    if (stepping != byHold) {
        RunRequest run;
        run.route = r.route;
        run.section = r.section;
        run.mode = RunRequest::Mode(stepping);
        run.speed = m_speed->currentData().toDouble();
        if (run.mode == RunRequest::Mode::Timetable) {
            // A typed id or departure, or the chosen trip's id.
            const int chosen = m_trip->findText(m_trip->currentText());
            // An emptied field matches no item and gives an empty trip, the same as choosing 最初の便.
            run.trip =
                chosen >= 0 ? m_trip->itemData(chosen).toString() : m_trip->currentText().trimmed();
        } else {
            run.track = m_track->text().trimmed();
        }
        r.run = std::move(run);
    }
    // With no time typed, a new run's start stays unset, and the hold keeps the start copied from
    // m_start.
    if (const std::optional<qint64> start = typedStart())
        r.setStart(*start);
    return r;
}
