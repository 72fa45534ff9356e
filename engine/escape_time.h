// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "colors.h"

#include <array>

// A pixel's count n is one more than the iterations performed: 2 to 254.
inline constexpr int kIterationLimit = 254;

inline constexpr COLORREF kBackgroundColor = 0x00FFFF00; // cyan: where a pixel could not be set
inline constexpr COLORREF kBoundedColor = 0x00A0FFFF; // light yellow: count 254 when bounded

inline constexpr std::array<COLORREF, 14> kPalette = {
    0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x00FF0000, 0x0000FFFF, 0x00FFFF00, 0x00FF00FF,
    0x00787878, 0x00000078, 0x00007800, 0x00780000, 0x00007878, 0x00787800, 0x00780078,
};

// The reference escape-time loop: every faster kernel must return the same count
// for every point. Squared magnitude >= 4.0 escapes, so equality escapes and NaN never does.
int EscapeCount(double cx, double cy);

inline COLORREF CountColor(int count, bool bounded)
{
    if (bounded && count == kIterationLimit)
        return kBoundedColor;
    return kPalette[std::size_t(count % 14)];
}
