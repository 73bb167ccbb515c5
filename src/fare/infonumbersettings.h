#pragma once

// The four info numbers of the options, each placed on a fare window
// (selected index of its list + 1). They are written in this order, so a
// later one wins a window both ask for.
struct InfoNumberSettings {
    // Check3(0), Combo4(0): the stop order n, or n - 1 with zeroBase (Check3(4)).
    bool stopOn = false;
    int stopWindowIndex = 0;
    bool zeroBase = false;
    // Check3(1), Combo4(1): the row's SeiriNum.
    bool seiriOn = false;
    int seiriWindowIndex = 0;
    // Check3(2), Combo4(2): RouteNo as entered.
    bool routeOn = false;
    int routeWindowIndex = 0;
    // Check3(3), Combo4(3): Col(colIndex + 1) of the row, colIndex from Combo4(4).
    bool colOn = false;
    int colWindowIndex = 0;
    int colIndex = 0;
};
