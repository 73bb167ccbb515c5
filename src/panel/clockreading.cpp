/*
 * Cuts fields by fixed position: "07:45:10" gives 7 and 45.
 */
#include <panel/clockreading.h>

ClockReading clockReading(const QString& hhmmss)
{
    auto number = [&](qsizetype from) { return hhmmss.mid(from, 2).toInt(); };
    return {number(0), number(3)};
}
