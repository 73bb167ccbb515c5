#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QScrollBar;

// The control panel's two scroll settings, ｽｸﾛｰﾙ速度 (1 to 2000) and
// ｽｸﾛｰﾙ間隔 (0 to 3000 ms): each a caption, a box showing the value and a bar
// whose larger value lies at its left end. The parts keep their places of
// the design inside the frame that holds them, from its top-left corner.
class ScrollBarPair final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScrollBarPair)

public:
    static constexpr int speedMaximum = 2000;
    static constexpr int startWaitMaximum = 3000;

    explicit ScrollBarPair(QWidget* parent);

    // 0 is the speed, 1 the pause before a scroll starts.
    QLabel* caption(int index) const { return m_captions.at(size_t(index)); }
    QLabel* valueBox(int index) const { return m_boxes.at(size_t(index)); }
    QScrollBar* bar(int index) const { return m_bars.at(size_t(index)); }

    int speed() const;
    int startWait() const;
    // Sets both bars, clamped to their ranges, and hands the values on even
    // when neither changes: who follows the bars then has what they show.
    void setValues(int speed, int startWait);

Q_SIGNALS:
    // A bar has moved, or setValues ran; the boxes show the values already.
    void valuesChanged(int speed, int startWait);

private:
    void showValues();

    std::array<QLabel*, 2> m_captions{};
    std::array<QLabel*, 2> m_boxes{};
    std::array<QScrollBar*, 2> m_bars{};
};
