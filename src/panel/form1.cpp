#include <panel/form1.h>

#include <reslib/twips.h>
#include <widgets/chimeictl_c2.h>
#include <widgets/fonts.h>
#include <widgets/m_degitem.h>

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>

namespace {

constexpr int upperDegitX[8] = {75, 142, 210, 277, 344, 411, 479, 546};
constexpr int lowerDegitX[8] = {75, 142, 209, 276, 344, 411, 478, 545};
constexpr int upperLabelX[8] = {80, 147, 215, 282, 349, 416, 484, 551};
constexpr int lowerLabelX[8] = {80, 147, 214, 281, 348, 415, 482, 549};

// Design captions of the labels; start-up replaces them before they are seen.
QString designCaption(int i)
{
    static const QString fullWidth = QStringLiteral("０１２３４５６７８９");
    const int n = i <= 8 ? i : i + 2;
    QString text;
    for (QChar c : QString::number(n))
        text += fullWidth[c.digitValue()];
    return text;
}

} // namespace

Form1::Form1(QWidget* parent) : QWidget(parent, Qt::FramelessWindowHint | Qt::Window)
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(clientSize);
    setAttribute(Qt::WA_OpaquePaintEvent);

    for (int i = 0; i <= 16; ++i) {
        auto* degit = new M_DegitEm(this);
        degit->setObjectName(QStringLiteral("Degit(%1)").arg(i));
        degit->setKeta(3);
        QPoint at = i == 0 ? QPoint(53, 9)
                    : i <= 8 ? QPoint(upperDegitX[i - 1], 140)
                             : QPoint(lowerDegitX[i - 9], 192);
        degit->setGeometry(QRect(at, QSize(63, 32)));
        degit->setVisible(i != 0);
        Degit[size_t(i)] = degit;

        auto* label = new QLabel(designCaption(i), this);
        label->setObjectName(QStringLiteral("lblSeiriNum(%1)").arg(i));
        QPoint labelAt = i == 0 ? QPoint(4, 5)
                         : i <= 8 ? QPoint(upperLabelX[i - 1], 122)
                                  : QPoint(lowerLabelX[i - 9], 174);
        label->setGeometry(QRect(labelAt, QSize(52, 16)));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(fonts::font(fonts::ticketDigits, 12.75, true));
        label->setAttribute(Qt::WA_TranslucentBackground);
        label->setStyleSheet(QStringLiteral("color: #008000; background: transparent;"));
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

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
}

Form1::~Form1() = default;

void Form1::setBackgroundPicture(const QImage& picture)
{
    m_background = picture;
    update();
}

FormInfo Form1::GetFormInfo() const
{
    return {twips::fromPixels(x()), twips::fromPixels(y())};
}

void Form1::SetFormInfo(const FormInfo& info)
{
    move(twips::toPixels(info.Left), twips::toPixels(info.Top));
}

void Form1::ResetAllDegits()
{
    for (int i = 1; i <= 16; ++i)
        Degit[size_t(i)]->ResetDegit(false);
}

void Form1::applyRoundedOutline()
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void Form1::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.drawImage(0, 0, m_background);
}

void Form1::SeirikenNumSet(qint16, qint16) {}
