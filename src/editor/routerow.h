#pragma once

#include <fare/farerow.h>
#include <routefolder/tapedata.h>

#include <QByteArray>

#include <optional>

// One stop of the route being edited. `nameBytes` holds the bytes the name
// was read from for as long as the name is not edited, so that a name with
// bytes code page 932 does not define, or one it spells in two ways, is
// written back exactly as it was read.
struct RouteRow {
    FareRow fare;
    std::optional<QByteArray> nameBytes;
    // Which stop this is, kept through moves, undo and redo, so that what is
    // kept by stop beside the fare rows finds its stop again; 0 until the
    // fare table takes the row. Not part of the row's contents.
    quint64 stop = 0;

    bool operator==(const RouteRow& other) const
    {
        return fare == other.fare && nameBytes == other.nameBytes;
    }
};

// One announcement. `lineBytes` holds the line as it was read, with its line
// end (none on a last line without one), until the row is edited: blanks
// around the flags, quotes and a bare LF then survive a save.
struct TapeLine {
    TapeRow tape;
    std::optional<QByteArray> lineBytes;

    bool operator==(const TapeLine& other) const
    {
        return tape.TapeText == other.tape.TapeText && tape.StepFlag == other.tape.StepFlag &&
               tape.SndFlag == other.tape.SndFlag && lineBytes == other.lineBytes;
    }
};
