#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Window positions are kept in 1/1440 inch: 15 units per pixel at 96 dots per
// inch, the resolution the stored positions assume.
namespace twips {

constexpr int perPixel = 15;

// Saturates at the ends of int: a position read from a file may be anything.
constexpr int fromPixels(int pixels)
{
    const std::int64_t units = std::int64_t(pixels) * perPixel;
    return int(std::clamp<std::int64_t>(units, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

// Rounded to the nearest pixel, halves away from zero.
inline int toPixels(int units)
{
    return int(std::lround(double(units) / perPixel));
}

} // namespace twips
