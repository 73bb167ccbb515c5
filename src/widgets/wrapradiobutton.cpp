/*
 * Measures and paints a radio button whose caption wraps. textRect gives the caption's place for
 * both jobs: heightForWidth reserves the height it reports and paintEvent draws into it, so the
 * font, indent and wrap flags must stay alike in the two, or lines would be cut off.
 */
#include <widgets/wrapradiobutton.h>

#include <QStyleOptionButton>
#include <QStylePainter>

WrapRadioButton::WrapRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int WrapRadioButton::textIndent() const
{
    return style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this) +
           style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
}

QRect WrapRadioButton::textRect(int width) const
{
    const int indent = textIndent();
    // The 10000 is just ample room; the result is as high as the wrapped text. At width 200 and
    // indent 20 the lines break at 178 pixels, and qMax keeps a very narrow button at 1.
    const QRect bounds =
        fontMetrics().boundingRect(QRect(0, 0, qMax(1, width - indent - 2), 10000),
                                   Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text());
    return {indent, 1, bounds.width(), bounds.height()};
}

int WrapRadioButton::heightForWidth(int width) const
{
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    // The 2 leaves a pixel above the text, where textRect starts, and one below: 48 pixels of text
    // make 50.
    return qMax(indicator, textRect(width).height()) + 2;
}

QSize WrapRadioButton::sizeHint() const
{
    const int width = 400;
    return {width, heightForWidth(width)};
}

QSize WrapRadioButton::minimumSizeHint() const
{
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight, nullptr, this);
    return {textIndent() + fontMetrics().height() * 4, qMax(indicator, fontMetrics().height()) + 2};
}

void WrapRadioButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    option.text.clear();

    const int lineHeight = fontMetrics().height() + 2;
    QStyleOptionButton indicator = option;
    indicator.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    // Centres the indicator on the first line instead of the whole height: a line of 18 and an
    // indicator of 12 put it at 3.
    indicator.rect.moveTop(qMax(0, (lineHeight - indicator.rect.height()) / 2));
    p.drawPrimitive(QStyle::PE_IndicatorRadioButton, indicator);

    const QRect area = textRect(width());
    p.drawItemText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, option.palette,
                   isEnabled(), caption, QPalette::WindowText);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = area.adjusted(-1, -1, 1, 1);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

bool WrapRadioButton::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
