#pragma once

#include <QColor>
#include <QtGlobal>

// A colour as the settings, options and properties keep it: 0x00BBGGRR, red in
// the low byte.
using WinColor = quint32;

constexpr WinColor winColor(int red, int green, int blue)
{
    return WinColor(red & 0xFF) | (WinColor(green & 0xFF) << 8) | (WinColor(blue & 0xFF) << 16);
}

inline QColor toQColor(WinColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline WinColor fromQColor(const QColor& c)
{
    return winColor(c.red(), c.green(), c.blue());
}
