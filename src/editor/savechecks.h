#pragma once

#include <editor/routerow.h>

#include <QStringList>

#include <span>

// What is looked at before a route is saved. Errors stop the save; warnings
// are shown and the user chooses. Numbers need no check here: the tables
// take only signed 16-bit values.
namespace savechecks {

struct Findings {
    QStringList errors;
    QStringList warnings;
};

// More than 301 rows, and names code page 932 cannot hold (names still in
// the bytes they were read from are written back as they are); a warning
// for each row whose 整理券番号 is lower than the row before.
Findings checkRoute(std::span<const RouteRow> rows);

// Announcement texts the tp.csv writer refuses.
Findings checkTape(std::span<const TapeLine> rows);

} // namespace savechecks
