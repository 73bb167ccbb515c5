#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

// One row of fare data: the stop name, its ticket number and 150 data columns;
// columns 1 to 16 are the fares of fare windows 1 to 16.
struct FareRow {
    QString Chimei;
    qint16 SeiriNum = 0;
    std::array<qint16, 150> Col{};
};
