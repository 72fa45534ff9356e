// SPDX-License-Identifier: MIT
// The reference escape-time loop and its period-detecting form.
#include "escape_time.h"

#include <bit>
#include <cstdint>

namespace {

// The loop as written, with period detection where kDetectPeriods; the orbit's
// point at escape goes to point[0] and point[1] when given.
template<bool kDetectPeriods>
Count CountEscape(double cx, double cy, bool &repeated, int limit, double *point = nullptr)
{
    double x = 0.0, y = 0.0, xx = 0.0, yy = 0.0;
    // The state before the first iteration is one the orbit really has.
    std::uint64_t savedX = 0, savedY = 0;
    int n = 1;
    int block = 0;
    repeated = false;
    while (n < limit) {
        const double nextY = ((y * x) * 2.0) + cy;
        ++n;
        const double nextX = (xx - yy) + cx;
        x = nextX;
        y = nextY;
        yy = y * y;
        xx = x * x;
        if ((yy + xx) >= 4.0) {
            if (point != nullptr) {
                point[0] = x;
                point[1] = y;
            }
            break;
        }
        if (kDetectPeriods && ((n - 1) % kPeriodCheckInterval) == 0) {
            const auto bitsX = std::bit_cast<std::uint64_t>(x);
            const auto bitsY = std::bit_cast<std::uint64_t>(y);
            if (bitsX == savedX && bitsY == savedY) {
                repeated = true;
                return Count(limit);
            }
            if (SavesStateAfterCheck(++block)) {
                savedX = bitsX;
                savedY = bitsY;
            }
        }
    }
    return Count(n);
}

} // namespace

Count EscapeCount(double cx, double cy, int limit)
{
    bool repeated = false;
    return CountEscape<false>(cx, cy, repeated, LoopLimit(limit));
}

Count EscapeCountDetectingPeriods(double cx, double cy, bool &repeated, int limit)
{
    return CountEscape<true>(cx, cy, repeated, LoopLimit(limit));
}

Count EscapeCountKeepingPoint(double cx, double cy, double *point, bool detectPeriods,
                              bool &repeated, int limit)
{
    return detectPeriods ? CountEscape<true>(cx, cy, repeated, LoopLimit(limit), point)
                         : CountEscape<false>(cx, cy, repeated, LoopLimit(limit), point);
}
