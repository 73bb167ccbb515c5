#pragma once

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
    // Behind everything, for video software that keys a colour out: 0xRRGGBB.
    quint32 keyColour = 0x00FF00;

    // Seconds brought into 1 to 60, the key colour to its 24 bits.
    LcdSettings clamped() const;

    bool operator==(const LcdSettings&) const = default;
};

} // namespace lcd
