#include <control/descendingscrollbar.h>

#include <QMouseEvent>
#include <QStyleOptionSlider>

DescendingScrollBar::DescendingScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    setInvertedAppearance(true);
    setInvertedControls(true);
    connect(this, &QAbstractSlider::actionTriggered, this, &DescendingScrollBar::turnMouseStep);
}

void DescendingScrollBar::mousePressEvent(QMouseEvent* event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    m_pressed = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option,
                                               event->position().toPoint(), this);
    QScrollBar::mousePressEvent(event);
}

void DescendingScrollBar::mouseReleaseEvent(QMouseEvent* event)
{
    QScrollBar::mouseReleaseEvent(event);
    if (event->buttons() == Qt::NoButton)
        m_pressed = QStyle::SC_None;
}

void DescendingScrollBar::turnMouseStep(int action)
{
    switch (m_pressed) {
    case QStyle::SC_ScrollBarAddLine:
    case QStyle::SC_ScrollBarSubLine:
    case QStyle::SC_ScrollBarAddPage:
    case QStyle::SC_ScrollBarSubPage:
        break;
    default:
        return;
    }
    // The slider has taken the step already; its value is still the one
    // before it, so the step can be taken the other way instead. Each repeat
    // of a held button comes through here too.
    switch (action) {
    case SliderSingleStepAdd:
        setSliderPosition(value() - singleStep());
        break;
    case SliderSingleStepSub:
        setSliderPosition(value() + singleStep());
        break;
    case SliderPageStepAdd:
        setSliderPosition(value() - pageStep());
        break;
    case SliderPageStepSub:
        setSliderPosition(value() + pageStep());
        break;
    default:
        break;
    }
}
