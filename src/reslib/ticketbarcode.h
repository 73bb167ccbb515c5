#pragma once

#include <reslib/libraryrecords.h>

#include <QList>
#include <QString>
#include <QStringList>

// The bar codes of a numbered ticket, as Interleaved 2 of 5 symbols that a
// fare box at the exit reads to tell where the passenger boarded.
namespace ticketbarcode {

// The digits each bar code carries, first code first, or an empty list when
// the plug-in prints no bar codes or cannot code this route or stop.
//
// The route part is the route number, 1 to MaxRoute, padded with zeros to
// the width of MaxRoute; with BarcodeScheme 2 a return-trip flag follows it,
// always 0 (outbound), as the ticket machine is told no direction. The stop
// part is the ticket number, StopRangeLow to StopRangeHigh, padded to the
// width of StopRangeHigh. One bar code carries both parts, two carry one each.
QStringList codes(const PlgInfo& info, qint32 route, qint16 stop);

// Widths in modules of the alternating bars and spaces (bar first) of the
// symbol for `digits`: the start pattern, the interleaved pairs (a leading 0
// evens an odd count; narrow 1, wide 3) and the stop pattern. Empty when
// `digits` is empty or holds anything but the digits 0 to 9.
QList<int> itfWidths(const QString& digits);

// Total modules of `widths`.
int moduleCount(const QList<int>& widths);

// Narrow-bar widths of blank paper a reader needs on each side of a symbol
// to find where it starts and ends.
constexpr int quietModules = 10;

// Pixels per module for a symbol of `modules` modules drawn in `room` pixels
// with its quiet zones on both sides: the widest that fits, or 0 when even
// one pixel a module does not (or `modules` is below 1).
int moduleWidth(int room, int modules);

} // namespace ticketbarcode
