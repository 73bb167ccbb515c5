#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// Whether a window stored at some place can still be reached there: only a
// window whose title bar can be grabbed can be moved back or closed.
namespace windowreach {

// A frameless window is grabbed by its top; this much of it counts as its
// title bar, about what a window manager draws.
constexpr int framelessTitleBar = 24;

// True when the top `titleBar` rows of `frame` (the window with its frame)
// overlap one of `areas` (the screens' available areas) over their whole
// height and over at least twice that width, or the whole frame's width when
// it is narrower. An empty `frame` or no area is never reachable.
bool isReachable(const QRect& frame, int titleBar, const QList<QRect>& areas);

// Where `frame` goes to lie inside `area`: moved only left and up, and only
// as far as needed. A frame larger than the area keeps its top-left corner,
// with the title bar, inside.
QPoint keptInside(const QRect& frame, const QRect& area);

} // namespace windowreach
