#pragma once

#include <QString>
#include <QtGlobal>

// What is wrong with a feed, and where: the file inside the feed, the line
// (from 1; 0 when the problem is the file as a whole) and the column by its
// header name.
struct FeedError {
    enum class Kind {
        None,
        NotAFeed,        // neither a folder nor a zip archive (`value`: why)
        MissingFile,     // a file the feed must have
        NotRegularFile,  // a FIFO, a device, a folder or a dangling link (`value`: which)
        DuplicateEntry,  // the archive holds the file twice
        Unreadable,      // a file that cannot be read (`value`: why)
        MissingColumn,   // a column the file must have
        DuplicateColumn, // a column named twice in the header
        NulByte,         // a NUL byte in a field
        Encoding,        // bytes that are not UTF-8
        Quoting,         // a quote never closed, or text after a closing one
        RecordTooLong,   // a record over the reader's limit
        BadNumber,       // not a whole number where one must be
        BadPrice,        // not a whole number of yen from 0 to 32767
        UnknownStop,     // a stop_id that stops.txt lacks
        UnknownTrip,     // the trip asked for is not in trips.txt
        UnknownRoute,    // the trip's route_id is not in routes.txt
        NoStops,         // the trip has no stop in stop_times.txt
        UnknownFare,     // a fare_id that fare_attributes.txt lacks
        EmptyName,       // a stop of the route without a name
        TooManyStops,    // more stops in trip `value` than a route holds (`line`: the first over)
        // Warnings: the feed can still be used.
        DuplicateSequence,  // a stop_sequence the trip has twice; file order kept
        StrayByteOrderMark, // a byte order mark at the start of a line; dropped
        Cancelled,          // the user stopped the reading
    };

    Kind kind = Kind::None;
    QString file;
    qint64 line = 0;
    QString field;
    QString value;

    bool ok() const { return kind == Kind::None; }
    // One sentence naming file, line and field, in Japanese or English.
    QString message(bool english = false) const;
};
