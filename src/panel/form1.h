#pragma once

#include <panel/forminfo.h>

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class M_DegitEm;
class ChimeiCtl_C2;
class QLabel;
class QTimer;

// The display panel: a borderless, round-cornered picture of the fare display
// with 16 fare windows in two rows, a ticket-number label above each, the
// stop-name dot display and a hidden two-element clock. Everything it shows is
// pushed in from outside; the operator only drags it and double-clicks a fare
// window for its digit settings.
class Form1 final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    static constexpr QSize clientSize{639, 247};
    static constexpr QSize pictureSize{638, 246};

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // Index 0 of each array exists, hidden, and is never written.
    std::array<M_DegitEm*, 17> Degit{};
    std::array<QLabel*, 17> lblSeiriNum{};
    ChimeiCtl_C2* ChimeiCtl = nullptr;
    std::array<M_DegitEm*, 2> TimeDegit{};
    // The picture holders: the built-in panel picture for each backlight state.
    std::array<QImage, 3> imgRes;
    QTimer* Timer1 = nullptr;

    // The picture painted behind the controls.
    const QImage& backgroundPicture() const { return m_background; }
    void setBackgroundPicture(const QImage& picture);

    FormInfo GetFormInfo() const;
    void SetFormInfo(const FormInfo& info);

    // Blanks fare windows 1 to 16.
    void ResetAllDegits();

    // Ticket-number texts of labels 1 to 16 by style (0 to 11) and the
    // leading-zero flag (0 off, anything else on).
    void SeirikenNumSet(qint16 style, qint16 zero);

    // Called with false while a fare window's digit settings dialog is open,
    // and with true after it; the application points it at the control panel.
    std::function<void(bool)> controlPanelEnabler;

    // Cuts the window's outline to a round rectangle with a 12 × 12 corner.
    void applyRoundedOutline();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_background;
};
