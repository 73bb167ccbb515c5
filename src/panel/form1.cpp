#include <panel/clockreading.h>
#include <panel/form1.h>
#include <panel/seirikenstyle.h>
#include <reslib/twips.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/fonts.h>
#include <widgets/m_degitem.h>
#include <widgets/messagebox.h>

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTime>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int upperDegitX[8] = {75, 142, 210, 277, 344, 411, 479, 546};
constexpr int lowerDegitX[8] = {75, 142, 209, 276, 344, 411, 478, 545};
constexpr int upperLabelX[8] = {80, 147, 215, 282, 349, 416, 484, 551};
constexpr int lowerLabelX[8] = {80, 147, 214, 281, 348, 415, 482, 549};

// The grey of the window itself, seen wherever the background picture does
// not reach.
const QColor windowGrey(0xC0, 0xC0, 0xC0);

// Design captions of the labels; start-up replaces them before they are seen.
QString designCaption(int i) {
    return fullWidthTicketNumber(i <= 8 ? i : i + 2, 0);
}

// The error box of SeirikenNumSet.
void reportLabelError(QWidget* parent, int number, const QString& description) {
    const QString crlf = QStringLiteral("\r\n");
    msgbox::show(parent,
                 QStringLiteral("エラーです！") + crlf + crlf + QStringLiteral("コード：") +
                     QString::number(number) + crlf + crlf + QStringLiteral("内容：") +
                     description + crlf + crlf +
                     QStringLiteral("モジュール：IniIO-SeirikenNumSet( )"),
                 QMessageBox::Critical, QMessageBox::Ok, QStringLiteral("エラー！"));
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window) {
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(clientSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowIcon(panelIcon());
    QPalette pal = palette();
    pal.setColor(QPalette::Window, windowGrey);
    setPalette(pal);

    for (int i = 0; i <= 16; ++i) {
        auto* degit = new M_DegitEm(this);
        degit->setObjectName(QStringLiteral("Degit(%1)").arg(i));
        degit->setKeta(3);
        const QPoint at = i == 0   ? QPoint(53, 9)
                          : i <= 8 ? QPoint(upperDegitX[i - 1], 140)
                                   : QPoint(lowerDegitX[i - 9], 192);
        degit->setGeometry(QRect(at, QSize(63, 32)));
        degit->setVisible(i != 0);
        Degit[size_t(i)] = degit;
        if (i != 0)
            connect(degit, &M_DegitEm::DblClick, this, [this, i] { Degit_DblClick(i); });

        auto* label = new SeiriNumLabel(designCaption(i), this);
        label->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(i));
        const QPoint labelAt = i == 0   ? QPoint(4, 5)
                               : i <= 8 ? QPoint(upperLabelX[i - 1], 122)
                                        : QPoint(lowerLabelX[i - 9], 174);
        label->setGeometry(QRect(labelAt, QSize(52, 16)));
        label->setVisible(i != 0);
        lblSeiriNum[size_t(i)] = label;
    }

    ChimeiCtl = new ChimeiCtl_C2(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->setGeometry(123, 32, 432, 56);
    ChimeiCtl->setForeColor(0x80C0FF);

    for (int i = 0; i < 2; ++i) {
        auto* clock = new M_DegitEm(this);
        clock->setObjectName(QStringLiteral("TimeDegit(%1)").arg(i));
        clock->setKeta(2);
        clock->setGeometry(i == 0 ? 392 : 421, 3, 26, 20);
        clock->hide();
        TimeDegit[size_t(i)] = clock;
    }

    imgRes[0] = builtInPicture();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &Form1::Timer1_Timer);
}

Form1::~Form1() = default;

QImage Form1::builtInPicture() {
    return QImage(QStringLiteral(":/panel.png"));
}

QIcon Form1::panelIcon() {
    return QIcon(QStringLiteral(":/icon.png"));
}

void Form1::setBackgroundPicture(const QImage& picture) {
    m_background = picture;
    update();
}

FormInfo Form1::GetFormInfo() const {
    return {twips::fromPixels(x()), twips::fromPixels(y())};
}

void Form1::SetFormInfo(const FormInfo& info) {
    move(twips::toPixels(info.Left), twips::toPixels(info.Top));
}

void Form1::ResetAllDegits() {
    for (int i = 1; i <= 16; ++i)
        Degit[size_t(i)]->ResetDegit(false);
}

void Form1::applyRoundedOutline() {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Form1::SeirikenNumSet(qint16 style, qint16 zero) {
    const SeirikenLabelPlan plan = seirikenLabelPlan(style, zero);
    for (int i = 1; i <= 16; ++i) {
        const std::optional<QString>& text = plan.texts[size_t(i - 1)];
        if (i > 1 && !text)
            continue;
        SeiriNumLabel* label = lblSeiriNum[size_t(i)];
        if (!label) {
            reportLabelError(this, 91,
                             QStringLiteral("オブジェクト変数が設定されていません。") +
                                 QStringLiteral("（lblSeiriNum(%1)）").arg(i));
            return;
        }
        if (i == 1)
            label->setFontName(plan.firstLabelFace == SeirikenFace::TicketDigits
                                   ? fonts::ticketDigits
                                   : fonts::pGothic);
        if (text)
            label->setText(*text);
    }
}

void Form1::Degit_DblClick(int index) {
    M_DegitEm* chosen = Degit[size_t(index)];
    if (!chosen->UserSet())
        return;
    Q_EMIT digitSettingsOpened();
    if (chosen->ShowSetDlg() == 1) {
        const qint16 zeroMode = chosen->ZeroMode();
        const qint16 shift = chosen->Shift();
        const qint16 fillZero = chosen->FillZero();
        for (int i = 1; i <= 16; ++i) {
            M_DegitEm* degit = Degit[size_t(i)];
            const DigitValue value = degit->Value();
            degit->setShift(shift);
            degit->setFillZero(fillZero);
            degit->setZeroMode(zeroMode);
            // Setting the value again redraws it under the new settings.
            degit->setValue(value);
        }
    }
    Q_EMIT digitSettingsClosed();
}

void Form1::Timer1_Timer() {
    const ClockReading now =
        clockReading(QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    TimeDegit[0]->setValue(DigitValue(now.hour));
    TimeDegit[1]->setValue(DigitValue(now.minute));
}

void Form1::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, m_background);
}

void Form1::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Under a window manager the system moves the window; where the platform
    // refuses, the panel follows the mouse itself until the button goes up.
    QWindow* window = windowHandle();
    if (window && window->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragOffset || !(event->buttons() & Qt::LeftButton)) {
        m_dragOffset.reset();
        return;
    }
    move(event->globalPosition().toPoint() - *m_dragOffset);
}

void Form1::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        m_dragOffset.reset();
}

void Form1::closeEvent(QCloseEvent* event)
{
    event->ignore();
}
