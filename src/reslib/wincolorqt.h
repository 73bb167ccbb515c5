/*
 * Converts a WinColor to an opaque QColor and back, dropping any alpha on return.
 */
#pragma once

#include <reslib/wincolor.h>

#include <QColor>

inline QColor toQColor(WinColor c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

inline WinColor fromQColor(const QColor& c)
{
    return winColor(c.red(), c.green(), c.blue());
}
