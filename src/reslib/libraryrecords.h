#pragma once

#include <reslib/wincolor.h>

#include <QtGlobal>

#include <array>

// The date record the date picker fills, laid out as the platform's
// SYSTEMTIME: eight 16-bit fields; callers read year, month and day.
struct SystemTime {
    quint16 wYear = 0;
    quint16 wMonth = 0;
    quint16 wDayOfWeek = 0;
    quint16 wDay = 0;
    quint16 wHour = 0;
    quint16 wMinute = 0;
    quint16 wSecond = 0;
    quint16 wMilliseconds = 0;
};

// What a ticket plug-in can print: 14 signed 32-bit values.
struct PlgInfo {
    qint32 PlgReserved = 0;
    qint32 PrevWidth = 0;
    qint32 PrevHeight = 0;
    qint32 CanDate = 0;
    qint32 CanTime = 0;
    qint32 CanRoute = 0;
    qint32 CanStopName = 0;
    qint32 CanBarcode = 0;
    qint32 BarcodeCount = 0;
    qint32 MaxRoute = 0;
    qint32 BarcodeScheme = 0;
    qint32 StopRangeLow = 0;
    qint32 StopRangeHigh = 0;
    qint32 CorpSwitch = 0;
};

// The custom colours every colour picker receives and may change.
using CustColorTable = std::array<WinColor, 17>;
