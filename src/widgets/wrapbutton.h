#pragma once

#include <QPushButton>

// A push button whose caption wraps onto as many lines as its width needs,
// as the narrow stepping buttons show "データ" above "送り". The caption
// itself stays one text.
class WrapButton final : public QPushButton {
    Q_OBJECT

public:
    explicit WrapButton(const QString& text, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
