#pragma once

#include <QtGlobal>

// What happened on a run, in the order it happened. `stop` counts the route's
// rows from 0; `at` is the run clock's time in milliseconds.
struct RunEvent {
    enum class Kind {
        Step,           // the display moves to row `stop` ("次は…")
        Arrival,        // the bus reached stop `stop`
        Passed,         // the bus went by stop `stop` without stopping
        Departure,      // the bus left stop `stop`
        DoorOpen,       // at stop `stop`
        DoorClose,      // at stop `stop`, before the departure
        RequestCleared, // the stop request went out at stop `stop`
        Terminus,       // the run ended at stop `stop`, the last
        OffRoute,       // `metres` from the route: nothing steps until it is back
        BackOnRoute,
        FixLost, // no position: the state holds
        FixBack,
    };
    Kind kind = Kind::Step;
    int stop = 0;
    qint64 at = 0;
    double metres = 0; // OffRoute only

    friend bool operator==(const RunEvent&, const RunEvent&) = default;
};
