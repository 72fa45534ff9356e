// SPDX-License-Identifier: MIT
// The escape count type and the range of the iteration limit.
#pragma once

// Only <cstdint>: the instruction-set kernels include this, and no copy of a shared
// inline function built for their CPU features may reach the rest of the program.
#include <cstdint>

// A pixel's escape count: one more than the iterations performed, from 2 up to the
// iteration limit; the limit itself for points that did not escape. Wide enough for
// any limit.
using Count = std::uint32_t;

// The iteration limit is the largest count a pixel can have. The default keeps every
// picture what it always was.
inline constexpr int kDefaultIterationLimit = 254;
inline constexpr int kMinIterationLimit = 2;
inline constexpr int kMaxIterationLimit = 1'000'000'000;

constexpr bool IsIterationLimit(long long value)
{
    return value >= kMinIterationLimit && value <= kMaxIterationLimit;
}

// The limit the loops run to: a value outside the range is taken as its nearest end,
// so that no caller's mistake can make a loop run past what a Count and an int hold.
constexpr int LoopLimit(long long value)
{
    return value < kMinIterationLimit ? kMinIterationLimit
        : value > kMaxIterationLimit  ? kMaxIterationLimit
                                      : int(value);
}
