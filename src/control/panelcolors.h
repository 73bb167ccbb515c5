#pragma once

#include <reslib/wincolor.h>

#include <optional>

class QWidget;

// The control panel's colours, given as the Windows colours of its design.
namespace panelcolors {

// The text of a control, active and inactive; the disabled group keeps the
// style's greyed text.
void setTextColor(QWidget* w, WinColor text);

// Colours of a control's own surface and text. The disabled group keeps the
// style's greyed text, so a disabled button still looks disabled.
void setColors(QWidget* w, WinColor background, std::optional<WinColor> text = std::nullopt);

// A container's background only, so its children keep their own button colours.
void setSurface(QWidget* w, WinColor background, std::optional<WinColor> text = std::nullopt);

} // namespace panelcolors
