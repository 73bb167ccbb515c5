#pragma once

#include <reslib/wincolor.h>

#include <QPushButton>

// A colour button of the options: no caption, its face shows the chosen
// colour. Screen readers name it after the label beside it.
class ColorButton final : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ColorButton)

public:
    explicit ColorButton(QWidget* parent = nullptr);

    WinColor color() const { return m_color; }
    void setColor(WinColor color);

    QSize sizeHint() const override { return {40, 21}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WinColor m_color = 0;
};
