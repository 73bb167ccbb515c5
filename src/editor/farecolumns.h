#pragma once

#include <fare/farerow.h>

// The columns of the fare table as the editor shows them: 地名, 整理券番号,
// then Col(1) to Col(150).
namespace farecolumns {

constexpr int name = 0;
constexpr int ticket = 1;
constexpr int firstData = 2;
constexpr int fareWindows = 16;
constexpr int count = firstData + FareRow::columnCount;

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
    return column >= firstData && column < firstData + fareWindows;
}

// A fare window holds a fare from 0 up, or -1 for no fare; anything lower is
// no fare the display can show.
constexpr int noFare = -1;
constexpr bool isFareInRange(int value)
{
    return value >= noFare && value <= 32767;
}

} // namespace farecolumns
