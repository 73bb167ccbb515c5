#pragma once

#include <widgets/digitvalue.h>

#include <QString>
#include <QtGlobal>

#include <optional>

// The rules that turn a digit window's Value into the characters it lights.
namespace digittext {

// The number `value` stands for: a number, or a text that reads as a finite
// number once blanks around it are dropped. Empty, the empty text and a blank
// are not numbers.
std::optional<double> numericValue(const DigitValue& value);

// Zero rule, zero fill and shift, before fitting. `zeroMode` 0 to 3 picks the
// rule for blank, 0 and -1; any other value applies none. `fillZero` above 0
// pads numeric values to that many digits; 0 or less is off. `shift` above 0
// appends that many blanks; 0 or less appends none.
QString formatted(const DigitValue& value, qint16 zeroMode, qint16 fillZero, qint16 shift);

// The text of exactly `keta` characters a row of seven-segment positions
// lights: the formatted text right-aligned with leading blanks, or its last
// `keta` characters when longer. `keta` 0 or less gives the empty text.
QString litText(const DigitValue& value, qint16 keta, qint16 zeroMode, qint16 fillZero,
                qint16 shift);

// The options preview's variant: the last `keta` characters of the formatted
// text, or all of it when shorter; nothing is put in front.
QString litTextUnpadded(const DigitValue& value, qint16 keta, qint16 zeroMode, qint16 fillZero,
                        qint16 shift);

} // namespace digittext
