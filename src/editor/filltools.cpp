/*
 * Computes tickets and fares directly in the rows it is given. The fare fills first work out how
 * far tickets have been issued, from the running maximum of SeiriNum, and then write only cells
 * from a ticket's issue row on. Ticket numbers must therefore be set before fares are filled in.
 */
#include <editor/filltools.h>

#include <editor/farecolumns.h>
#include <fare/farelimits.h>

#include <QRegularExpression>

#include <algorithm>

namespace filltools {
namespace {

// For each ticket 1 to 16, the row it is issued at; -1 when it never is.
std::array<int, farelimits::fareWindows + 1> issueRows(std::span<const FareRow> rows)
{
    std::array<int, farelimits::fareWindows + 1> at;
    at.fill(-1);
    int issued = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // One row can issue several tickets: numbers 1, 1, 3 put ticket 1 at row 0 and tickets 2
        // and 3 at row 2. A lower number later issues nothing.
        for (int t = issued + 1; t <= std::min<int>(rows[r].SeiriNum, farelimits::fareWindows); ++t)
            at[std::size_t(t)] = int(r);
        issued = std::max<int>(issued, rows[r].SeiriNum);
    }
    return at;
}

} // namespace

std::vector<int> issuedTickets(std::span<const FareRow> rows)
{
    std::vector<int> issued;
    issued.reserve(rows.size());
    int highest = 0;
    for (const FareRow& row : rows) {
        highest = std::max<int>(highest, row.SeiriNum);
        issued.push_back(highest);
    }
    return issued;
}

void uniformFare(std::span<FareRow> rows, qint16 fare)
{
    const std::vector<int> issued = issuedTickets(rows);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (int t = 1; t <= std::min(issued[r], farelimits::fareWindows); ++t)
            rows[r].setCol(t, fare);
    }
}

void sectionFares(std::span<FareRow> rows, const QList<qint16>& faresByStops)
{
    if (faresByStops.isEmpty())
        return;
    const auto at = issueRows(rows);
    for (int t = 1; t <= farelimits::fareWindows; ++t) {
        if (at[std::size_t(t)] < 0)
            continue;
        for (std::size_t r = std::size_t(at[std::size_t(t)]); r < rows.size(); ++r) {
            // With fares 0, 100, 200 and a ticket issued at row 2, rows 2 to 5 get 0, 100, 200,
            // 200.
            const qsizetype stops =
                std::min<qsizetype>(qsizetype(r) - at[std::size_t(t)], faresByStops.size() - 1);
            rows[r].setCol(t, faresByStops[stops]);
        }
    }
}

void numberTickets(std::span<FareRow> rows, int start)
{
    int number = start;
    for (FareRow& row : rows) {
        row.SeiriNum = qint16(std::clamp(number, -32768, 32767));
        // Counting stops at the limit so that the int cannot overflow, however many rows follow.
        if (number < 32767)
            ++number;
    }
}

std::optional<QList<qint16>> parseFareList(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,、，]+"));
    const QStringList parts = text.split(separators, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    QList<qint16> fares;
    for (const QString& part : parts) {
        bool ok = false;
        const qint16 fare = part.toShort(&ok, 10);
        // One bad part refuses the whole list, so no shortened list can shift the fares to other
        // stop counts.
        if (!ok || !farecolumns::isFareInRange(fare))
            return std::nullopt;
        fares.append(fare);
    }
    return fares;
}

} // namespace filltools
