/*
 * Allocates all 301 rows at construction and blanks them in place, so clearing never changes the
 * row count.
 */
#include <fare/faretable.h>

FareTable::FareTable() : m_rows(farelimits::rows) {}

const FareRow& FareTable::row(int r) const
{
    Q_ASSERT(isRow(r));
    return m_rows[std::size_t(r - 1)];
}

FareRow& FareTable::row(int r)
{
    Q_ASSERT(isRow(r));
    return m_rows[std::size_t(r - 1)];
}

void FareTable::clear()
{
    for (FareRow& r : m_rows)
        r = FareRow{};
}
