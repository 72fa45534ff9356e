// SPDX-License-Identifier: MIT
// The reference escape-time loop and its period-detecting form.
#include "escape_time.h"

#include <bit>
#include <cstdint>

int EscapeCount(double cx, double cy)
{
    double x = 0.0, y = 0.0, xx = 0.0, yy = 0.0;
    int n = 1;
    while (n < kIterationLimit) {
        const double nextY = ((y * x) * 2.0) + cy;
        ++n;
        const double nextX = (xx - yy) + cx;
        x = nextX;
        y = nextY;
        yy = y * y;
        xx = x * x;
        if ((yy + xx) >= 4.0)
            break;
    }
    return n;
}

int EscapeCountDetectingPeriods(double cx, double cy, bool &repeated)
{
    repeated = false;
    double x = 0.0, y = 0.0, xx = 0.0, yy = 0.0;
    // The state before the first iteration is one the orbit really has.
    std::uint64_t savedX = 0, savedY = 0;
    int n = 1;
    int block = 0;
    while (n < kIterationLimit) {
        const double nextY = ((y * x) * 2.0) + cy;
        ++n;
        const double nextX = (xx - yy) + cx;
        x = nextX;
        y = nextY;
        yy = y * y;
        xx = x * x;
        if ((yy + xx) >= 4.0)
            break;
        if (((n - 1) % kPeriodCheckInterval) == 0) {
            const auto bitsX = std::bit_cast<std::uint64_t>(x);
            const auto bitsY = std::bit_cast<std::uint64_t>(y);
            if (bitsX == savedX && bitsY == savedY) {
                repeated = true;
                return kIterationLimit;
            }
            if (SavesStateAfterCheck(++block)) {
                savedX = bitsX;
                savedY = bitsY;
            }
        }
    }
    return n;
}
