#pragma once

#include <QSize>
#include <QString>

#include <array>

// The sizes the display panel can be shown at, and which of them a screen
// holds: a panel larger than the screen runs past its edges and covers the
// control panel.
namespace displaysize {

// In percent of the panel's own pixels, smallest first.
inline constexpr std::array<int, 5> percents{100, 150, 200, 300, 400};

// `own`, the panel's size at 100 %, at `percent`: each edge scaled and
// rounded, halves away from zero, as the panel lays itself out.
QSize scaled(QSize own, int percent);

// True when the panel at `percent` fits an area of the size `area` (a
// screen's available area) in both directions. 100 % always fits: it is the
// panel's own size and the smallest there is, so every screen keeps one.
bool fits(QSize own, int percent, QSize area);

// The largest of `percents` no larger than `wanted` that fits `area`; 100
// when none does, or when `wanted` is below every size.
int largestFitting(QSize own, int wanted, QSize area);

// Why the panel at `percent` is not offered on `area`, for a tool tip; empty
// when it fits.
QString whyNot(QSize own, int percent, QSize area);

} // namespace displaysize
