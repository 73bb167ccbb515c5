#pragma once

#include <reslib/wincolor.h>

#include <QLabel>
#include <QString>

// A ticket-number label of the display panel: centred text on a transparent
// background in a 12.75-point bold face. It takes the mouse presses on it, so
// a press on a label never drags the panel.
class SeiriNumLabel final : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SeiriNumLabel)

public:
    static constexpr double pointSize = 12.75;

    explicit SeiriNumLabel(const QString& text, QWidget* parent = nullptr);

    WinColor ForeColor() const { return m_foreColor; }
    void setForeColor(WinColor color);

    // The design face the label was given ("ヒメツバ数字平体", "ＭＳ Ｐゴシック"),
    // before it is mapped onto an installed family.
    const QString& FontName() const { return m_fontName; }
    void setFontName(const QString& face);

    // The panel's size, 1 at 100 %: the face is drawn at its points times it.
    void setDisplayScale(qreal scale);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    WinColor m_foreColor = 0x008000;
    QString m_fontName;
    qreal m_scale = 1;
};
