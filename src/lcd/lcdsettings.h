#pragma once

#include <QList>
#include <QRect>
#include <QtGlobal>

namespace lcd {

enum class LcdTheme { White, Black };

// The wide display's own settings, kept in the [lcd] group of <base>.ini.
struct LcdSettings {
    static constexpr int minimumSeconds = 1;
    static constexpr int maximumSeconds = 60;

    // The window's inner area on the screen; an empty one lets the window
    // manager place a 1280 × 720 window.
    QRect geometry;
    bool isShown = false;
    LcdTheme theme = LcdTheme::White;
    // How long a page of fare windows, and a language of the name, stays.
    int pageSeconds = 5;
    int turnSeconds = 3;
    // The child fare under each adult fare.
    bool showsChildFares = false;
    // Each stop's time, when a timetable run gives one.
    bool showsStopTimes = true;
    // Behind everything, for video software that keys a colour out: 0xRRGGBB.
    quint32 keyColour = 0x00FF00;

    // Seconds brought into 1 to 60, the key colour to its 24 bits.
    LcdSettings clamped() const;

    bool operator==(const LcdSettings&) const = default;
};

// Where a window stored at `stored` (its inside) goes among the screens'
// usable `areas` (the primary first), with a title bar `titleBar` high above
// it: no larger than the area it lies most on (the primary when none), and
// centred on that area when its title bar could not be reached where it was.
QRect placedGeometry(const QRect& stored, const QList<QRect>& areas, int titleBar);

} // namespace lcd
