/*
 * Bounds both durations and drops the key colour's top byte in a copy, leaving the settings it is
 * called on unchanged.
 */
#include <lcd/lcdsettings.h>

#include <algorithm>

namespace lcd {

LcdSettings LcdSettings::clamped() const
{
    LcdSettings s = *this;
    s.pageSeconds = std::clamp(pageSeconds, minimumSeconds, maximumSeconds);
    s.turnSeconds = std::clamp(turnSeconds, minimumSeconds, maximumSeconds);
    s.keyColour = keyColour & 0xFFFFFFu;
    return s;
}

} // namespace lcd
