#pragma once

#include <options/optioninfo.h>
#include <panel/panelparts.h>

// The look the options give the display panel, pushed into its parts in two
// steps, between which the ticket-number style is handed on.
namespace panellook {

// The ticket-number labels shown or hidden.
void showTicketLabels(const PanelParts& panel, const OptionInfo& options);

// The ticket-number labels in the colour of backlight state `backlight` (0
// OFF, 1 ON1, 2 ON2; black for any other), the fare windows' and the clock's
// colours, and the stop name's colours and fonts.
void applyColours(const PanelParts& panel, const OptionInfo& options, qint16 backlight);

} // namespace panellook
