#pragma once

#include <options/optioninfo.h>

#include <reslib/wincolor.h>

#include <QDate>

#include <array>

// The options as the options dialog holds them, worked out from the records
// alone, so that every window can read them before the dialog is first built.
namespace optionrecords {

// The first-start colours of the ticket-number labels in the backlight
// states OFF, ON1 and ON2.
inline constexpr std::array<WinColor, 3> ticketLabelColours{0x008000, 0x00C000, 0x00C000};

// What a newly built dialog reads once the start-up defaults are in: the
// ticket-number labels shown in their first-start colours, the fixed ticket
// date `today`.
OptionInfo fresh(const QDate& today);

// What the dialog reads after it held `before` and was handed `loaded`:
// check boxes read 0, 1 or 2 (grey, for any other value); lists their index,
// or -1 for one outside the list; texts as a line edit keeps them, cut at
// its 32,767 characters; in each group of option buttons the last one set,
// or the one selected before when none is.
OptionInfo settled(const OptionInfo& before, const OptionInfo& loaded);

} // namespace optionrecords
