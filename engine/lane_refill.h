// Zorve - an explorer of the Mandelbrot set.
#pragma once

// The lane-refill form of the vector kernel (see lane_kernel.h for the Ops type and
// the exactness argument, which holds here lane by lane): a lane whose pixel has
// escaped or reached the limit stores that pixel's count at once and then takes the
// next pixel of the row, starting again from x = y = xx = yy = 0 with its own cx.
// Nothing but those zeros passes from one pixel to the next, so every count is the
// plain loop's. Lanes idle less than in fixed groups, at the price of bookkeeping
// per pixel: it can pay only where counts differ much between neighbours.
//
// Waiting lanes are refilled a batch at a time, outside the vector loop: handling
// each escape inside it (measured) costs more than the lanes that wait for a batch,
// because the loop's registers are all taken by the six vectors' p and d. A waiting
// lane's values are never read and are cleared when it takes its next pixel.

#include "escape_time.h"

#include <cstdint>

namespace zorve::lanes {

template<int kGroup> class LaneFeeder
{
public:
    LaneFeeder(double x0, double step, double cy, int width, std::uint8_t *counts)
        : m_x0(x0)
        , m_step(step)
        , m_cy(cy)
        , m_width(width)
        , m_counts(counts)
    {
        for (int lane = 0; lane < kGroup; ++lane)
            cx[lane] = 0.0; // a lane without a pixel iterates a harmless finite point
    }

    // Gives `lane` the next pixel whose sample point is finite; its first iteration
    // is `firstIteration`. Pixels with a non-finite point are skipped and left to
    // CountSkipped. False when the row has no pixel left.
    bool Take(int lane, int firstIteration)
    {
        while (m_next < m_width) {
            const int column = m_next++;
            const double x = (double(column) * m_step) + m_x0;
            if (__builtin_isfinite(x)) {
                cx[lane] = x;
                m_column[lane] = column;
                m_start[lane] = firstIteration;
                return true;
            }
            m_skipped = true;
        }
        cx[lane] = 0.0;
        return false;
    }

    bool Exhausted() const { return m_next >= m_width; }

    // The lane's pixel escaped in `iteration`, its (iteration - start + 1)-th.
    void Escaped(int lane, int iteration)
    {
        m_counts[m_column[lane]] = std::uint8_t(iteration - m_start[lane] + 2);
    }

    // Whether the lane's pixel performs its last allowed iteration in `iteration`.
    bool AtLimit(int lane, int iteration) const
    {
        return m_start[lane] + (kIterationLimit - 2) == iteration;
    }

    void ReachedLimit(int lane) { m_counts[m_column[lane]] = std::uint8_t(kIterationLimit); }

    // The earliest iteration in which one of the live lanes reaches the limit.
    int FirstLimit(unsigned live) const
    {
        int first = 1 << 30;
        for (; live != 0; live &= live - 1) {
            const int start = m_start[__builtin_ctz(live)];
            first = start < first ? start : first;
        }
        return first + (kIterationLimit - 2);
    }

    // The plain loop's counts for the pixels that Take skipped.
    void CountSkipped() const
    {
        if (!m_skipped)
            return;
        for (int column = 0; column < m_width; ++column) {
            const double x = (double(column) * m_step) + m_x0;
            if (!__builtin_isfinite(x))
                m_counts[column] = std::uint8_t(EscapeCount(x, m_cy));
        }
    }

    // Sample x of every lane, read by the vector loop.
    alignas(64) double cx[kGroup];

private:
    double m_x0, m_step, m_cy;
    int m_width;
    std::uint8_t *m_counts;
    int m_next = 0; // the first column not yet handed out
    bool m_skipped = false;
    int m_column[kGroup] = {};
    int m_start[kGroup] = {};
};

// Iterates every lane from `iteration` on. A live lane that escapes gets its count
// at once and goes idle; the loop stops after the iteration in which `refillAt`
// lanes are idle, `limitAt` is reached or no lane is live, and leaves `iteration`
// at that iteration. A function of its own, so that the compiler keeps p and d in
// registers here, away from the refilling.
template<class Ops, int kVectors, class Feeder>
[[gnu::noinline]] void IterateUntilRefill(typename Ops::Vec *p, typename Ops::Vec *d,
                                          Feeder &feeder, typename Ops::Vec cyv, unsigned &live,
                                          unsigned &idle, int refillAt, int limitAt, int &iteration)
{
    using Vec = typename Ops::Vec;
    constexpr int kLanes = Ops::kLanes;
    Vec pr[kVectors], dr[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        pr[v] = p[v];
        dr[v] = d[v];
    }
    unsigned running = live;
    unsigned waiting = idle;
    int at = iteration;
    for (;; ++at) {
        unsigned escaped = 0;
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            const Vec y = Ops::Add(Ops::Add(pr[v], pr[v]), cyv);
            const Vec x = Ops::Add(dr[v], Ops::Load(feeder.cx + v * kLanes));
            const Vec yy = Ops::Mul(y, y);
            const Vec xx = Ops::Mul(x, x);
            pr[v] = Ops::Mul(y, x);
            dr[v] = Ops::Sub(xx, yy);
            escaped |= Ops::EscapeMask(Ops::Add(yy, xx)) << (v * kLanes);
        }
        escaped &= running;
        if (escaped != 0 || at == limitAt) [[unlikely]] {
            for (unsigned left = escaped; left != 0; left &= left - 1)
                feeder.Escaped(__builtin_ctz(left), at);
            running &= ~escaped;
            waiting |= escaped;
            if (at == limitAt || running == 0 || __builtin_popcount(waiting) >= refillAt)
                break;
        }
    }
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        p[v] = pr[v];
        d[v] = dr[v];
    }
    live = running;
    idle = waiting;
    iteration = at;
}

// One row of `width` pixels; cy must be finite (the caller gives other rows to the
// plain loop). Idle lanes are refilled kRefillBatch at a time.
template<class Ops, int kVectors, int kRefillBatch>
inline void CountFiniteRowRefilling(double x0, double step, double cy, int width,
                                    std::uint8_t *counts)
{
    using Vec = typename Ops::Vec;
    constexpr int kLanes = Ops::kLanes;
    constexpr int kGroup = kVectors * kLanes;
    constexpr unsigned kLaneMask = (1u << kLanes) - 1;
    static_assert(kGroup <= 32);

    LaneFeeder<kGroup> feeder(x0, step, cy, width, counts);
    // Bit v * kLanes + l is set while lane l of vector v iterates a pixel, and in
    // idle once that pixel is done and the lane waits for the next one.
    unsigned live = 0;
    unsigned idle = 0;
    for (int lane = 0; lane < kGroup; ++lane)
        if (feeder.Take(lane, 0))
            live |= 1u << lane;
    Vec p[kVectors], d[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        p[v] = Ops::Zero();
        d[v] = Ops::Zero();
    }
    const Vec cyv = Ops::Broadcast(cy);

    for (int iteration = 0; live != 0; ++iteration) {
        // Once the row has no pixel left, idle lanes wait for nothing.
        const int refillAt = feeder.Exhausted() ? kGroup + 1 : kRefillBatch;
        IterateUntilRefill<Ops, kVectors>(p, d, feeder, cyv, live, idle, refillAt,
                                          feeder.FirstLimit(live), iteration);
        for (unsigned left = live; left != 0; left &= left - 1) {
            const int lane = __builtin_ctz(left);
            if (feeder.AtLimit(lane, iteration)) {
                feeder.ReachedLimit(lane);
                live &= ~(1u << lane);
                idle |= 1u << lane;
            }
        }
        const unsigned restart = idle;
        for (unsigned left = idle; left != 0; left &= left - 1) {
            const int lane = __builtin_ctz(left);
            if (feeder.Take(lane, iteration + 1))
                live |= 1u << lane;
        }
        idle = 0;
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            const unsigned lanes = (restart >> (v * kLanes)) & kLaneMask;
            p[v] = Ops::ClearLanes(p[v], lanes);
            d[v] = Ops::ClearLanes(d[v], lanes);
        }
    }
    feeder.CountSkipped();
}

template<class Ops, int kVectors, int kRefillBatch>
inline void CountRowRefilling(double x0, double step, double cy, int width, std::uint8_t *counts)
{
    if (!__builtin_isfinite(cy)) {
        for (int column = 0; column < width; ++column)
            counts[column] = std::uint8_t(EscapeCount((double(column) * step) + x0, cy));
        return;
    }
    CountFiniteRowRefilling<Ops, kVectors, kRefillBatch>(x0, step, cy, width, counts);
}

} // namespace zorve::lanes
