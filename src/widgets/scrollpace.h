#pragma once

#include <QtGlobal>

// How a scrolling name moves with the display's frames. It moves a whole
// number of device pixels at every move, the same at each, so the dots never
// judder: `speed` times a unit chosen so that speed 1 comes close to two
// characters a second (100 panel pixels a second) at the panel's size. On a
// fast screen, where one pixel a frame would already be too quick, it moves
// at every second (third, ...) frame.
namespace scrollpace {

inline constexpr double speedOnePanelPixelsPerSecond = 100;
// One pixel a frame is used as long as speed 1 stays below this.
inline constexpr double fastestSpeedOne = 150;

struct Pace {
    // The scroll moves once every `frames` display frames ...
    int frames = 1;
    // ... by this many device pixels per unit of speed.
    int unitPixels = 1;
    // The time between moves.
    qint64 periodNs = 0;
};

// `devicePerPanel` is device pixels per panel pixel (the panel's size times
// the screen's pixel ratio); a refresh rate of 0 or less counts as 60 Hz. The
// period is kept between 4 ms and 40 ms.
Pace pace(double devicePerPanel, double refreshHz);

} // namespace scrollpace
