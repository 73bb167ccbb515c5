#pragma once

#include <fare/farelimits.h>
#include <fare/farerow.h>

#include <vector>

// The fare rows of the current route, numbered 1 to 301. Rows after the loaded
// ones are empty: empty name, all numbers 0.
class FareTable final {
public:
    FareTable();

    static constexpr bool isRow(int r) { return r >= 1 && r <= farelimits::rows; }

    // Row r; r must satisfy isRow(r).
    const FareRow& row(int r) const;
    FareRow& row(int r);

    // Every row back to empty.
    void clear();

    bool operator==(const FareTable&) const = default;

private:
    std::vector<FareRow> m_rows;
};
