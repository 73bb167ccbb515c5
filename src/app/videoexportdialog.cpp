#include <app/videoexportdialog.h>

#include <fare/keypadentry.h>
#include <panel/form1.h>
#include <lcd/lcdwindow.h>
#include <video/videoformat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>

VideoExportDialog::VideoExportDialog(const RenderRequest& start, QWidget* parent)
    : QDialog(parent), m_start(start), m_path(new QLineEdit(start.path, this)),
      m_route(new QLineEdit(start.route, this)), m_section(new QLineEdit(start.section, this)),
      m_hold(new QSpinBox(this)), m_length(new QSpinBox(this)), m_displays(new QComboBox(this)),
      m_panelSize(new QComboBox(this)), m_lcdSize(new QComboBox(this)), m_fps(new QComboBox(this)),
      m_keyed(new QCheckBox(QStringLiteral("周りを透過でなくキー色で塗る(&K)"), this)),
      m_lateNight(new QCheckBox(QStringLiteral("深夜料金で走る(&N)"), this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("動画に書き出す"));
    auto* browse = new QPushButton(QStringLiteral("参照(&B)…"), this);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path);
    pathRow->addWidget(browse);
    m_route->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,%1}").arg(KeypadEntry::routeMaxLength)), this));
    m_section->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{1,%1}").arg(KeypadEntry::sectionMaxLength)),
        this));
    m_hold->setRange(1, 3600);
    m_hold->setSuffix(QStringLiteral(" 秒"));
    m_hold->setValue(start.holdSeconds);
    m_length->setRange(0, 24 * 3600);
    m_length->setSuffix(QStringLiteral(" 秒"));
    m_length->setSpecialValueText(QStringLiteral("終点の表示まで"));
    m_length->setValue(start.lengthSeconds);
    m_displays->addItem(QStringLiteral("本体"), int(RenderRequest::Displays::Panel));
    m_displays->addItem(QStringLiteral("液晶表示器"), int(RenderRequest::Displays::Lcd));
    m_displays->addItem(QStringLiteral("両方を並べて"), int(RenderRequest::Displays::Both));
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

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("ファイル(&F):"), pathRow);
    form->addRow(QStringLiteral("系統(&R):"), m_route);
    form->addRow(QStringLiteral("区間(&S):"), m_section);
    form->addRow(QStringLiteral("停留所ごとの表示(&H):"), m_hold);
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
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    for (QLineEdit* edit : {m_path, m_route, m_section})
        connect(edit, &QLineEdit::textChanged, this, &VideoExportDialog::updateOk);
    updateOk();
}

void VideoExportDialog::choosePath()
{
    const QString path =
        QFileDialog::getSaveFileName(this, QStringLiteral("動画のファイル"), m_path->text(),
                                     QStringLiteral("H.264 (*.mp4);;透過つき ProRes 4444 (*.mov)"));
    if (!path.isEmpty())
        m_path->setText(path);
}

void VideoExportDialog::updateOk()
{
    m_buttons->button(QDialogButtonBox::Ok)
        ->setEnabled(video::formatForPath(m_path->text()).has_value() &&
                     m_route->hasAcceptableInput() && m_section->hasAcceptableInput());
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
    return r;
}
