#pragma once

#include <editor/routerow.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <span>
#include <vector>

// The editor's side of the two files of a route, N.hy3 and Ntp.csv, read and
// written by the program's own readers and writers. What those leave aside is
// kept so that a file opened and saved unchanged keeps its bytes: each name's
// own bytes, each announcement line as it was, and whatever follows the last
// row of a .hy3.
namespace routefiles {

struct Route {
    std::vector<RouteRow> rows;
    QByteArray trailer;          // the bytes after row C, which no reader looks at
    QString error;               // empty on success: the reader's message otherwise
    QList<int> undecodableNames; // rows (1-based) whose name bytes are not code page 932
    bool ok() const { return error.isEmpty(); }
};

struct Tape {
    std::vector<TapeLine> rows;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

struct Bytes {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

Route readRoute(QByteArrayView bytes);
// The .hy3 bytes: names not edited since reading keep their bytes, the others
// are written by the .hy3 writer, which refuses what the format cannot hold.
Bytes writeRoute(std::span<const RouteRow> rows, QByteArrayView trailer);

Tape readTape(QByteArrayView bytes);
// The tp.csv bytes: lines not edited since reading as they were (a last line
// without a line end gets CR LF once rows follow it), the others by the
// tp.csv writer.
Bytes writeTape(std::span<const TapeLine> rows);

} // namespace routefiles
