#pragma once

#include <QtGlobal>

// A colour as the settings, options and properties keep it: 0x00BBGGRR, red in
// the low byte. Converting to Qt's colours is in reslib/wincolorqt.h.
using WinColor = quint32;

constexpr WinColor winColor(int red, int green, int blue)
{
    return WinColor(red & 0xFF) | (WinColor(green & 0xFF) << 8) | (WinColor(blue & 0xFF) << 16);
}
