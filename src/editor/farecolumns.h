#pragma once

#include <fare/farelimits.h>
#include <fare/farerow.h>

// The columns of the fare table as the editor shows them: 地名, 整理券番号,
// then Col(1) to Col(150).
namespace farecolumns {

constexpr int name = 0;
constexpr int ticket = 1;
constexpr int firstData = 2;
constexpr int count = firstData + farelimits::columns;

// The model column of Col(c), and back; 0 for a column that is no Col.
constexpr int ofCol(int c)
{
    return c + firstData - 1;
}
constexpr int colOf(int column)
{
    return column >= firstData ? column - firstData + 1 : 0;
}

constexpr bool isFareWindow(int column)
{
    return column >= firstData && column < firstData + farelimits::fareWindows;
}

// A fare window holds a fare from 0 up, or -1 where no fare is taken, which
// some zero rules show as 0; anything lower is no fare the display can show.
constexpr int lowestFare = -1;
constexpr int highestFare = 32767;
constexpr bool isFareInRange(int value)
{
    return value >= lowestFare && value <= highestFare;
}

} // namespace farecolumns
