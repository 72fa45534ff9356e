// SPDX-License-Identifier: MIT
// CStopwatch: render times in milliseconds.
#pragma once

#include <cstdint>

// Times renders in milliseconds. It keeps only the whole second in which it was
// made; readings are milliseconds since the start of that second, in 32-bit
// arithmetic that wraps, so the difference of two readings is right for any
// interval shorter than about 24 days.
class CStopwatch
{
public:
    struct Reading
    {
        std::int32_t seconds;
        int milliseconds;
    };

    CStopwatch();
    virtual ~CStopwatch() = default;

    int Elapsed(int base) const;

    // The arithmetic of Elapsed for a given clock reading.
    static int ElapsedAt(std::int32_t start, Reading now, int base);

    // The clock: a monotonic one, so that setting the system time never yields a
    // negative or absurd duration.
    static Reading Now();

private:
    std::int32_t m_tStart;
};
