// SPDX-License-Identifier: MIT
// The reference escape-time loop and its period-detecting form.
#pragma once

#include "count.h"

// The reference escape-time loop: every faster kernel must return the same count
// for every point. Squared magnitude >= 4.0 escapes, so equality escapes and NaN never does.
// Counts run from 2 to the limit, taken into its range as LoopLimit does.
Count EscapeCount(double cx, double cy, int limit = kDefaultIterationLimit);

// Period detection. The loop's next state depends only on its state and the point
// (x and y here; the vector kernels carry y * x and xx - yy, from which the next x
// and y follow just as they do). A state that comes back bit for bit after some
// iterations none of which escaped makes the orbit repeat those iterations for
// ever, every one of them exactly as before: it never escapes, and the plain
// loop's count is the limit, whatever the limit. So ending such a pixel there at once keeps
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
Count EscapeCountDetectingPeriods(double cx, double cy, bool &repeated,
                                  int limit = kDefaultIterationLimit);

// The same count, and for a point that escaped before the limit the orbit's point
// (x, y) that the escape test stopped at, in point[0] and point[1] (left alone
// otherwise); with detectPeriods as EscapeCountDetectingPeriods, `repeated` its.
Count EscapeCountKeepingPoint(double cx, double cy, double *point, bool detectPeriods,
                              bool &repeated, int limit = kDefaultIterationLimit);
