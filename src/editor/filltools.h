#pragma once

#include <fare/farerow.h>

#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <vector>

// The fill tools of the fare table. A ticket is issued at the first row whose
// 整理券番号 reaches its number; fare window t of row r then shows the fare
// from the row where ticket t was issued to row r. Cells of tickets not yet
// issued are left as they are.
namespace filltools {

// The highest ticket number issued at or before each row (0 before any).
std::vector<int> issuedTickets(std::span<const FareRow> rows);

// Sets every issued cell of fare windows 1 to 16 to `fare`.
void uniformFare(std::span<FareRow> rows, qint16 fare);

// Fare by the number of stops travelled: `faresByStops[k]` for k stops, the
// last entry for any longer ride. An empty list changes nothing.
void sectionFares(std::span<FareRow> rows, const QList<qint16>& faresByStops);

// 整理券番号 `start`, `start` + 1, ... from the first row; numbers past
// 32767 stay at 32767.
void numberTickets(std::span<FareRow> rows, int start);

// A list of fares written as numbers separated by blanks, commas or 、;
// nullopt when a part is not a signed 16-bit integer or there is none.
std::optional<QList<qint16>> parseFareList(const QString& text);

} // namespace filltools
