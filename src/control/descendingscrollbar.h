#pragma once

#include <QScrollBar>
#include <QStyle>

// A horizontal scroll bar whose larger value lies at its left end and that
// moves the way it is drawn, whatever moves it: the arrow buttons and clicks
// in the track right of the thumb lower the value, as do dragging the thumb
// to the right, the Right key and the wheel turned down. Inverted appearance
// alone turns round the drawing, the keys and the wheel but leaves the arrow
// buttons and the track adding towards the right; the mouse's steps are
// turned round here.
class DescendingScrollBar final : public QScrollBar {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DescendingScrollBar)

public:
    explicit DescendingScrollBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void turnMouseStep(int action);

    // The part of the bar the mouse went down on, until it comes up.
    QStyle::SubControl m_pressed = QStyle::SC_None;
};
