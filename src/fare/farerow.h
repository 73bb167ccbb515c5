#pragma once

#include <fare/farelimits.h>

#include <QString>
#include <QtGlobal>

#include <array>

// One row of fare data: the stop name, its ticket number and 150 data columns;
// columns 1 to 16 are the fares of fare windows 1 to 16. The same record is
// stored in .hy3 files.
struct FareRow {
    QString Chimei;
    qint16 SeiriNum = 0;
    // Col(c) of the data model is Col[c - 1].
    std::array<qint16, farelimits::columns> Col{};

    static constexpr bool isColumn(int c) { return c >= 1 && c <= farelimits::columns; }
    // Column c, 1 to 150; 0 for any other c.
    qint16 col(int c) const { return isColumn(c) ? Col[std::size_t(c - 1)] : qint16(0); }
    void setCol(int c, qint16 value)
    {
        if (isColumn(c))
            Col[std::size_t(c - 1)] = value;
    }

    bool operator==(const FareRow&) const = default;
};
