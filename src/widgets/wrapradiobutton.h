#pragma once

#include <QRadioButton>

// An option button whose long caption wraps onto further lines, the indicator
// beside its first line. The whole area takes clicks, as with a short caption.
class WrapRadioButton final : public QRadioButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WrapRadioButton)

public:
    explicit WrapRadioButton(const QString& text, QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    int textIndent() const;
    QRect textRect(int width) const;
};
