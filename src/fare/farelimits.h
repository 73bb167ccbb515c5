#pragma once

// The sizes of a route every part of the program shares: the display panel's
// fare windows, the data columns of a fare row and the rows of a route.
namespace farelimits {

// Fare windows 1 to 16 show columns 1 to 16 of the current row, each under
// ticket-number label 1 to 16.
inline constexpr int fareWindows = 16;
// Data columns Col(1) to Col(150) of a fare row.
inline constexpr int columns = 150;
// Rows (stops) 1 to 301 of a route.
inline constexpr int rows = 301;

} // namespace farelimits
