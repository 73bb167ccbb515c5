/*
 * Builds two captioned scroll bars from a table and reports their values together. The bars hold
 * the only copy of the values: the boxes and the signal are filled from them in showValues, which
 * runs after a bar moves and at the end of setValues. Index 0 is the speed and index 1 the wait in
 * all three arrays.
 */
#include <control/scrollbarpair.h>

#include <control/descendingscrollbar.h>
#include <control/panelcolors.h>

#include <QLabel>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

constexpr WinColor black = 0x000000;
constexpr WinColor white = 0xFFFFFF;
// Windows colours hold red in the lowest byte: red 0xFF, green 0xC0, blue 0x80.
constexpr WinColor valueOrange = 0x80C0FF;

} // namespace

ScrollBarPair::ScrollBarPair(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ScrollBarPair"));
    const struct {
        const char16_t* caption;
        QRect captionBox;
        QRect box;
        QRect bar;
        // The values at the bar's two ends; the left one is the larger.
        int left;
        int right;
    } scrolls[2] = {
        {u"ｽｸﾛｰﾙ速度", {4, 10, 65, 14}, {70, 9, 38, 16}, {8, 27, 96, 12}, speedMaximum, 1},
        {u"ｽｸﾛｰﾙ間隔", {4, 43, 64, 14}, {70, 41, 38, 16}, {9, 60, 94, 12}, startWaitMaximum, 0}};
    QRect area;
    for (int i = 0; i < 2; ++i) {
        auto* caption = new QLabel(QString::fromUtf16(scrolls[i].caption), this);
        caption->setObjectName(QStringLiteral("Label3(%1)").arg(i));
        caption->setGeometry(scrolls[i].captionBox);
        caption->setAlignment(Qt::AlignCenter);
        panelcolors::setTextColor(caption, white);
        m_captions[size_t(i)] = caption;

        auto* box = new QLabel(QString::number(scrolls[i].right), this);
        box->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        box->setGeometry(scrolls[i].box);
        box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        box->setFrameShape(QFrame::Box);
        box->setLineWidth(1);
        panelcolors::setColors(box, black, valueOrange);
        m_boxes[size_t(i)] = box;

        auto* bar = new DescendingScrollBar(this);
        bar->setObjectName(QStringLiteral("HScroll1(%1)").arg(i));
        bar->setGeometry(scrolls[i].bar);
        // The range wants its minimum first, hence right before left: 1 to 2000 and 0 to 3000.
        bar->setRange(scrolls[i].right, scrolls[i].left);
        bar->setSingleStep(1);
        bar->setPageStep(1);
        bar->setValue(scrolls[i].right);
        bar->setAccessibleName(caption->text());
        m_bars[size_t(i)] = bar;
        // The union grows to x 4 to 107 and y 9 to 71. QRect's right and bottom are the last
        // pixels inside, so one is added to each below, which gives 108 by 72.
        area |= scrolls[i].captionBox | scrolls[i].box | scrolls[i].bar;
    }
    // Transparent: the holding frame's surface shows between the parts.
    resize(area.right() + 1, area.bottom() + 1);
    // Connected after both bars are set up, so construction announces nothing and showValues never
    // meets a missing bar.
    for (QScrollBar* bar : m_bars)
        connect(bar, &QScrollBar::valueChanged, this, &ScrollBarPair::showValues);
}

int ScrollBarPair::speed() const
{
    return m_bars[0]->value();
}

int ScrollBarPair::startWait() const
{
    return m_bars[1]->value();
}

void ScrollBarPair::setValues(int speed, int startWait)
{
    const int values[2] = {speed, startWait};
    for (int i = 0; i < 2; ++i) {
        // Unblocked, changing both bars would announce twice, the first time with the new speed
        // beside the old wait.
        const QSignalBlocker quiet(m_bars[size_t(i)]);
        m_bars[size_t(i)]->setValue(values[i]);
    }
    showValues();
}

void ScrollBarPair::showValues()
{
    // The values are read back from the bars, so a speed of 5000 shows as 2000.
    for (int i = 0; i < 2; ++i)
        m_boxes[size_t(i)]->setText(QString::number(m_bars[size_t(i)]->value()));
    Q_EMIT valuesChanged(speed(), startWait());
}
