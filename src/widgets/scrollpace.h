#pragma once

#include <QtGlobal>

// How far a scrolling name moves at each display frame. A name moves a whole
// number of device pixels per frame, the same at every frame, so the dots
// never judder: `speed` times a unit chosen so that speed 1 comes closest to
// two characters a second (100 panel pixels a second) at the display's size.
namespace scrollpace {

inline constexpr double speedOnePanelPixelsPerSecond = 100;

// Device pixels per frame for one unit of speed: at least 1. `devicePerPanel`
// is device pixels per panel pixel (the panel's size times the screen's pixel
// ratio); a refresh rate of 0 or less counts as 60 Hz.
int unitPixels(double devicePerPanel, double refreshHz);

// The frame period in nanoseconds for `refreshHz`, 60 Hz when it is unknown,
// kept between 4 ms and 40 ms.
qint64 framePeriodNs(double refreshHz);

} // namespace scrollpace
