// SPDX-License-Identifier: MIT
// The reference escape-time loop, its period-detecting form, the palette and colours.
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

// Period detection. The loop's next state depends only on its state and the point
// (x and y here; the vector kernels carry y * x and xx - yy, from which the next x
// and y follow just as they do). A state that comes back bit for bit after some
// iterations none of which escaped makes the orbit repeat those iterations for
// ever, every one of them exactly as before: it never escapes, and the plain
// loop's count is kIterationLimit. So ending such a pixel there at once keeps
// every count exact, for every double, NaN and infinities included. Nothing is
// rounded or guessed; a state is only compared with one the orbit really had.
//
// Comparing costs time, so it is done every kPeriodCheckInterval iterations only,
// against a state saved at the end of check 1, 2, 4, 8, ... (Brent's doubling
// windows): a cycle of period P that the orbit has entered by a save is found once
// the window has grown to a multiple of P and of the interval.
inline constexpr int kPeriodCheckInterval = 8;

// Whether the check after block `block` (1 on) saves the state for later checks.
// Always inlined: the AVX2 kernel uses it, and no AVX2-built copy may be shared.
[[gnu::always_inline]] constexpr bool SavesStateAfterCheck(int block)
{
    return (block & (block - 1)) == 0;
}

// EscapeCount with period detection: the same count for every point. `repeated`
// tells whether the orbit was found to repeat (then the count is the limit).
int EscapeCountDetectingPeriods(double cx, double cy, bool &repeated);

inline COLORREF CountColor(int count, bool bounded)
{
    if (bounded && count == kIterationLimit)
        return kBoundedColor;
    return kPalette[std::size_t(count % 14)];
}
