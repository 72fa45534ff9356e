// SPDX-License-Identifier: MIT
// The stopwatch over a monotonic clock.
#include "stopwatch.h"

#include <chrono>

CStopwatch::CStopwatch()
    : m_tStart(Now().seconds)
{ }

int CStopwatch::Elapsed(int base) const
{
    return ElapsedAt(m_tStart, Now(), base);
}

int CStopwatch::ElapsedAt(std::int32_t start, Reading now, int base)
{
    // Unsigned arithmetic wraps without undefined behaviour; the result is the
    // same two's-complement value the 32-bit signed formula gives.
    const std::uint32_t seconds = std::uint32_t(now.seconds) - std::uint32_t(start);
    const std::uint32_t value
        = seconds * 1000u + std::uint32_t(now.milliseconds) - std::uint32_t(base);
    return std::int32_t(value);
}

CStopwatch::Reading CStopwatch::Now()
{
    const auto sinceEpoch = std::chrono::steady_clock::now().time_since_epoch();
    const auto milliseconds
        = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count();
    return {std::int32_t(std::uint32_t(std::uint64_t(milliseconds / 1000))),
            int(milliseconds % 1000)};
}
