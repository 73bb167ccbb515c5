#pragma once

#include <QString>

// The hour and minute the hidden clock shows.
struct ClockReading {
    int hour = 0;
    int minute = 0;
};

// Splits the system time given as "hh:mm:ss" (24-hour clock) into the numbers
// of characters 1–2 and 4–5; a part that is not a number counts as 0.
ClockReading clockReading(const QString& hhmmss);
