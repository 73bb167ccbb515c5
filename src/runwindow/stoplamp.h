#pragma once

#include <QWidget>

// The 「つぎ とまります」 lamp the stop request lights, laid over a display
// window in its top-left corner as the lamp sits beside the display in a
// bus: shown only while lit, glowing amber. It follows its window's size.
class StopLamp final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StopLamp)

public:
    // `host` owns the lamp; `height` as a share of the host's height; the
    // text in two lines where `stacked`.
    StopLamp(QWidget* host, double height, bool stacked);

    void setLit(bool lit);
    bool isLit() const { return m_lit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    double m_height;
    bool m_stacked;
    bool m_lit = false;
};
