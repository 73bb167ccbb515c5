#pragma once

#include <cmath>

// Window positions are kept in 1/1440 inch: 15 units per pixel at 96 dots per
// inch, the resolution the stored positions assume.
namespace twips {

constexpr int perPixel = 15;

constexpr int fromPixels(int pixels)
{
    return pixels * perPixel;
}

// Rounded to the nearest pixel, halves away from zero.
inline int toPixels(int units)
{
    return int(std::lround(double(units) / perPixel));
}

} // namespace twips
