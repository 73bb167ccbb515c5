#pragma once

#include <lcd/lcdgeometry.h>
#include <lcd/lcdlayout.h>
#include <lcd/lcdsettings.h>
#include <run/runclock.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QStaticText>
#include <QWidget>

#include <array>
#include <optional>
#include <vector>

class QAction;
class QActionGroup;
class QTimer;

// The wide display "液晶表示器": draws the scene it is handed (lcd::lcdScene)
// and turns its languages and pages on two timers, which run only while the
// scene has more than one of them; a third wakes when the minute of the
// clock shown turns. Nothing else runs while nothing changes. What it draws is laid out
// again only when the scene, the turn, the page, the size or the theme
// changes, into a picture that a repaint only copies.
class LcdWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(LcdWindow)

public:
    // The sizes offered for recording, in the window menu.
    // The last two are two screens side by side.
    static constexpr std::array<QSize, 4> recordingSizes{QSize(1280, 720), QSize(1920, 1080),
                                                         QSize(2560, 720), QSize(3840, 1080)};

    explicit LcdWindow(QWidget* parent = nullptr);
    ~LcdWindow() override;

    // Shows `scene` from its first language and first page.
    void showScene(const lcd::LcdScene& scene);
    const lcd::LcdScene& scene() const { return m_scene; }

    // Theme, timing and key colour; the place and size are the caller's to set.
    void setSettings(const lcd::LcdSettings& settings);
    // Puts the window at a stored place and size, brought into the screens'
    // usable area: a size larger than it is made to fit, a place off every
    // screen comes back onto one.
    void placeAt(const QRect& stored);
    // The settings with the window's place and size and whether it shows.
    lcd::LcdSettings settings() const;

    // The time shown, hh:mm; the clock timer sets it each minute.
    void showTime(const QTime& time);
    // The clock the header follows: a timetable run's own, which may stand
    // at any time of day, go at ×60 or stand still; nullopt for the time of
    // day.
    void setRunClock(const std::optional<RunClock>& clock);

    int turn() const { return m_turn; }
    // The page on show and how many turn, counting only pages with a fare.
    int page() const { return m_page; }
    int pageCount() const { return int(m_pages.size()); }
    // How many fare windows a full page holds at the window's size.
    int windowsPerPage() const { return m_grid.perPage(); }
    // What the turn and page timers do, one step on.
    void nextTurn();
    void nextPage();

    // Turns the languages and pages by a clock the caller pushes instead of
    // the timers, and keeps the time shown as showTime() sets it: for
    // drawing at a video's own clock. False goes back to the timers.
    void setPushedClock(bool isPushed);
    // Moves the pushed clock on by `ns` nanoseconds, turning what the timers
    // would have turned meanwhile.
    void advanceClock(qint64 ns);

    // Where fare window `k` (0-based on the page shown) draws its fare, and
    // how many windows the page shows.
    QRect fareRect(int k) const;
    int windowsOnPage() const;

    // Each text of the picture: what it says, where and in which colour.
    struct DrawnText {
        QString text;
        QRect rect;
        QColor colour;
    };
    std::vector<DrawnText> drawnTexts() const;

    // The window menu, also opened by the context-menu key.
    QAction* whiteTheme() const { return m_white; }
    QAction* blackTheme() const { return m_black; }
    QAction* childFares() const { return m_childFares; }
    QAction* stopTimes() const { return m_stopTimes; }

Q_SIGNALS:
    // The operator chose a theme, a size or a page time in the window's menu.
    void settingsChosen(const lcd::LcdSettings& settings);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct Text {
        QStaticText text;
        QFont font;
        QPointF at;
        QColor colour;
    };
    struct Box {
        QRect rect;
        QColor colour;
    };
    struct Colours {
        // mark: the arrows between the stops ahead, drawn on the screen;
        // time: the stops' times of a timetable run.
        QColor screen, text, sub, header, headerText, labelBox, labelText, fareBox, fare, terminal,
            night, mark, child, time;
    };

    void buildMenu();
    void chooseTheme(lcd::LcdTheme theme);
    void restartTimers();
    // The geometry and the grid for the window's size, when it changed.
    void fitToSize();
    // Shows the clock's time now and wakes when its minute turns.
    void tickClock();
    // Lays out everything drawn for the current scene, turn, page and size.
    void prepare();
    // Draws the prepared layout into the picture a repaint copies.
    void drawPictureIfShown();
    void drawPicture();
    // The width the text takes; 0 where nothing is drawn.
    qreal addText(const QString& text, const QFont& font, const QRect& rect, const QColor& colour,
                  Qt::Alignment alignment, double heightFraction);
    Colours colours() const;
    QFont fontFor(lcd::Language language) const;

    lcd::LcdScene m_scene;
    lcd::LcdSettings m_settings;
    lcd::LcdGeometry m_geometry;
    QSize m_geometrySize;
    lcd::FareGrid m_grid;
    std::vector<int> m_pages; // the grid's pages shown, in turn
    std::vector<lcd::LcdGeometry::Window> m_windows;
    QString m_time;
    int m_turn = 0;
    int m_page = 0;
    std::vector<Box> m_boxes;
    std::vector<Text> m_texts;
    QImage m_picture;
    QTimer* m_turnTimer = nullptr;
    QTimer* m_pageTimer = nullptr;
    QTimer* m_clockTimer = nullptr;
    std::optional<RunClock> m_runClock;
    // The pushed clock: the time since the turn and the page began.
    bool m_isPushed = false;
    qint64 m_turnNs = 0;
    qint64 m_pageNs = 0;
    QActionGroup* m_themes = nullptr;
    QAction* m_white = nullptr;
    QAction* m_black = nullptr;
    QAction* m_childFares = nullptr;
    QAction* m_stopTimes = nullptr;
    std::vector<std::pair<int, QAction*>> m_pageTimes;
};
