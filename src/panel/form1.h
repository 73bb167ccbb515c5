#pragma once

#include <fare/farelimits.h>
#include <panel/displaysize.h>
#include <panel/forminfo.h>
#include <panel/panelparts.h>
#include <panel/seirinumlabel.h>

#include <QIcon>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>
#include <utility>
#include <vector>

class M_DegitEm;
class ChimeiCtl_C2;
class QAction;
class QActionGroup;
class QMenu;
class QTimer;

// The display panel: a borderless, round-cornered picture of the fare display
// with 16 fare windows in two rows, a ticket-number label above each, the
// stop-name dot display and a hidden two-element clock. Everything it shows is
// pushed in from outside; the operator only drags it and double-clicks a fare
// window for its digit settings.
//
// Data flows one way into it: the fare file is read into the FareTable at
// route set; DispData turns the current row into digit values for Degit(1..16)
// and a stop name for ChimeiCtl; the options push colours, label styles and
// the backlight picture. Sounds and speech branch off in the control panel
// before anything reaches this window.
//
// The panel can be shown larger for recording and showing on a big screen:
// every element is placed and drawn at the chosen size (not stretched), while
// everything it is told and tells stays in its own pixels at 100 %.
class Form1 final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Form1)

public:
    static constexpr QSize clientSize{639, 247};
    static constexpr QSize pictureSize{638, 246};

    // The sizes the panel can be shown at, in percent of its own pixels.
    static constexpr auto displaySizes = displaysize::percents;

    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    int displaySize() const { return m_displaySize; }
    // Shows the panel at `percent`, one of displaySizes; other values are
    // ignored. The top-left corner stays where it is, unless the larger
    // panel would run past the screen's right or bottom edge: then it moves
    // left and up, just enough.
    void setDisplaySize(int percent);
    // Moves `steps` sizes up (positive) or down the list, stopping at its
    // ends and, going up, at the largest size the screen holds.
    void stepDisplaySize(int steps);
    // A stored size, where the settings give one: a size not on the list is
    // ignored, and one the screen cannot hold gives the largest it can.
    void restoreDisplaySize(int percent);

    // The size menu of the right button: one entry per size, then larger
    // (Ctrl++), smaller (Ctrl+−) and 100 % (Ctrl+0). Sizes whose panel does
    // not fit the screen's available area are greyed, their tool tip saying
    // why.
    std::array<QAction*, displaySizes.size()> mnuSize{};
    QAction* mnuSizeLarger = nullptr;
    QAction* mnuSizeSmaller = nullptr;
    QAction* mnuSizeReset = nullptr;

    // The built-in panel picture and the window icon compiled into the program.
    static QImage builtInPicture();
    static QIcon panelIcon();

    // Index 0 of each array exists, hidden, and is never written.
    std::array<M_DegitEm*, farelimits::fareWindows + 1> Degit{};
    // Guarded, so that a label that is gone is reported rather than touched.
    std::array<QPointer<SeiriNumLabel>, farelimits::fareWindows + 1> lblSeiriNum{};
    ChimeiCtl_C2* ChimeiCtl = nullptr;
    std::array<M_DegitEm*, 2> TimeDegit{};
    // The picture holders, one per backlight state. imgRes(0) holds the
    // built-in picture from the start; start-up copies it into the other two.
    std::array<QImage, 3> imgRes;
    QTimer* Timer1 = nullptr;
    // The parts above, for the windows that draw into them.
    PanelParts parts() const { return {Degit, lblSeiriNum, ChimeiCtl, TimeDegit, Timer1}; }

    // The picture painted behind the controls, at its own size from the
    // top-left corner; what it leaves uncovered shows the window's grey.
    const QImage& backgroundPicture() const { return m_background; }
    void setBackgroundPicture(const QImage& picture);

    FormInfo GetFormInfo() const;
    // Moves the panel to the stored place, or to (0, 0) when it could not be
    // grabbed there on any screen.
    void SetFormInfo(const FormInfo& info);

    // Blanks fare windows 1 to 16.
    void ResetAllDegits();

    // Ticket-number texts of labels 1 to 16 by style (0 to 11) and the
    // leading-zero flag (0 off, anything else on). A label that cannot be
    // reached ends the routine with an error box; labels written before it
    // keep their new texts.
    void SeirikenNumSet(qint16 style, qint16 zero);

    // Cuts the window's outline to a round rectangle with a 12 × 12 corner
    // (scaled with the panel).
    void applyRoundedOutline();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The run ends only from the control panel, after its question.
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

Q_SIGNALS:
    // The panel is shown at another size (percent, one of displaySizes).
    void displaySizeChanged(int percent);
    // The menu's "液晶表示器を表示" was chosen.
    void lcdDisplayRequested();
    // The menu's ファイル ▸ 動画に書き出す… was chosen.
    void videoExportRequested();
    // A fare window's digit settings dialog opens, and has closed.
    void digitSettingsOpened();
    void digitSettingsClosed();

private:
    // Double-click on fare window `index`: its digit settings go to all 16.
    void Degit_DblClick(int index);
    void Timer1_Timer();
    void layOut();
    // The available area of the screen the panel is on.
    QRect screenArea() const;
    bool fitsScreen(int percent) const;
    // Greys the sizes the screen cannot hold, and larger when the next one
    // is among them.
    void updateSizeChoices();
    const QImage& scaledBackground();

    QImage m_builtIn;
    QImage m_background;
    // The background at the current size and pixel ratio, and what it was
    // made from.
    QImage m_scaledBackground;
    qint64 m_scaledFrom = 0;
    int m_displaySize = 100;
    bool m_hasOutline = false;
    // Each element's place at 100 %.
    std::vector<std::pair<QWidget*, QRect>> m_places;
    QActionGroup* m_sizeGroup = nullptr;
    QMenu* m_sizeMenu = nullptr;
    // Where the left button went down on the panel, until the drag starts
    // or the button goes up.
    std::optional<QPoint> m_pressPoint;
    // Set while the panel follows the mouse itself because the platform
    // would not move it: the press point relative to the window's corner.
    std::optional<QPoint> m_dragOffset;
};
