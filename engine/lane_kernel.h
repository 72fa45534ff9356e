// SPDX-License-Identifier: MIT
// The vector escape-time kernel in fixed groups of lanes, with and without period detection.
#pragma once

// A template over an Ops type that wraps one instruction set's intrinsics; each
// instruction set instantiates it in its own translation unit with an Ops type of
// internal linkage, so no code built for one CPU feature leaks into another.
//
// Exactness: each lane performs the plain loop's operations in the plain loop's
// order. Between iterations it carries only p = y * x and d = xx - yy, from which
// the next y = (p + p) + cy and x = d + cx follow exactly as ((y * x) * 2) + cy and
// (xx - yy) + cx do (doubling by addition is exact). The escape test compares the
// bit pattern of yy + xx with that of 4.0 as integers, which equals the double
// comparison for every value a live lane can hold when cx and cy are finite:
// then |x|, |y| < 2 before each iteration, so the squared magnitude is +0, a
// positive number or +inf, never NaN. Groups with a non-finite sample point are
// left to the plain loop by the caller.
//
// Period detection: (p, d) is the whole state a lane carries, so a lane whose
// p and d come back bit for bit, with no escape in between, repeats the same
// iterations for ever and ends at the limit (see EscapeCountDetectingPeriods).
//
// The limit is a run-time value from kMinIterationLimit to kMaxIterationLimit
// (callers pass it through LoopLimit), so n + kPeriodCheckInterval never overflows.
// The comparison is an integer one, off the add pipes, once per
// kPeriodCheckInterval iterations for the whole group.

#include "escape_time.h"

#include <cstdint>

namespace zorve::lanes {

// One fixed group of kVectors * Ops::kLanes pixels on the same row, all started
// together. c holds a sample x for every lane; lanes from `pixels` on are
// padding whose counts are not written. A lane stops being recorded when it
// escapes or, with kDetectPeriods, when its state repeats; the group ends when
// every lane has ended or the limit is reached. Returns the lanes found to repeat.
template<class Ops, int kVectors, bool kDetectPeriods>
inline int CountGroup(const typename Ops::Vec *c, double cy, int limit, int pixels, Count *counts)
{
    using Vec = typename Ops::Vec;
    constexpr int kLanes = Ops::kLanes;
    static_assert(kVectors * kLanes <= 32);

    // Bit v * kLanes + l is set while lane l of vector v still iterates.
    unsigned pending = pixels >= 32 ? ~0u : (1u << pixels) - 1;
    int repeating = 0;
    Vec p[kVectors], d[kVectors];
    // The state last saved for period detection; zero is the state before the first
    // iteration, which every orbit really has.
    Vec savedP[kDetectPeriods ? kVectors : 1], savedD[kDetectPeriods ? kVectors : 1];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        p[v] = Ops::Zero();
        d[v] = Ops::Zero();
        if constexpr (kDetectPeriods) {
            savedP[v] = Ops::Zero();
            savedD[v] = Ops::Zero();
        }
    }
    const Vec cyv = Ops::Broadcast(cy);

    // Iterations run in blocks between two period checks; without detection the
    // whole loop is one block.
    int block = 0;
    for (int n = 2;;) {
        const int blockEnd = kDetectPeriods && n + kPeriodCheckInterval <= limit
            ? n + kPeriodCheckInterval
            : limit + 1;
        for (; n < blockEnd; ++n) {
            // One branch an iteration for the whole group: a branch per vector is
            // mispredicted more often where neighbours escape in the same iteration.
            unsigned escaped = 0;
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) {
                const Vec y = Ops::Add(Ops::Add(p[v], p[v]), cyv);
                const Vec x = Ops::Add(d[v], c[v]);
                const Vec yy = Ops::Mul(y, y);
                const Vec xx = Ops::Mul(x, x);
                p[v] = Ops::Mul(y, x);
                d[v] = Ops::Sub(xx, yy);
                escaped |= Ops::EscapeMask(Ops::Add(yy, xx)) << (v * kLanes);
            }
            unsigned fresh = escaped & pending;
            if (fresh != 0) [[unlikely]] {
                pending &= ~fresh;
                for (; fresh != 0; fresh &= fresh - 1)
                    counts[__builtin_ctz(fresh)] = Count(n);
                if (pending == 0)
                    return repeating;
            }
        }
        if (n > limit)
            break;
        if constexpr (kDetectPeriods) {
            unsigned repeated = 0;
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v)
                repeated |= Ops::SameBits(p[v], savedP[v], d[v], savedD[v]) << (v * kLanes);
            repeated &= pending;
            if (repeated != 0) {
                pending &= ~repeated;
                repeating += __builtin_popcount(repeated);
                for (; repeated != 0; repeated &= repeated - 1)
                    counts[__builtin_ctz(repeated)] = Count(limit);
                if (pending == 0)
                    return repeating;
            }
            if (SavesStateAfterCheck(++block)) {
#pragma GCC unroll 8
                for (int v = 0; v < kVectors; ++v) {
                    savedP[v] = p[v];
                    savedD[v] = d[v];
                }
            }
        }
    }
    // What is left reached the limit; n = limit also for an escape in the last iteration.
    for (; pending != 0; pending &= pending - 1)
        counts[__builtin_ctz(pending)] = Count(limit);
    return repeating;
}

// A whole row in groups. The sample points are computed in the vectors, as
// (column * step) + x0 like the plain loop's; a group with a pixel whose point is
// not finite goes to the plain loop, whose NaN and infinity behaviour the
// bit-pattern test does not share. Padding lanes past the row are never recorded.
// Returns the pixels found to repeat.
template<class Ops, int kVectors, bool kDetectPeriods>
inline int CountRowInGroups(double x0, double step, double cy, int width, int limit, Count *counts)
{
    using Vec = typename Ops::Vec;
    constexpr int kLanes = Ops::kLanes;
    constexpr int kGroup = kVectors * kLanes;
    const bool rowFinite = __builtin_isfinite(cy);
    const Vec stepv = Ops::Broadcast(step);
    const Vec x0v = Ops::Broadcast(x0);
    int repeating = 0;
    for (int start = 0; start < width; start += kGroup) {
        const int pixels = width - start < kGroup ? width - start : kGroup;
        Vec c[kVectors];
        unsigned finite = 0;
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            c[v] = Ops::Add(Ops::Mul(Ops::Columns(start + v * kLanes), stepv), x0v);
            finite |= Ops::FiniteMask(c[v]) << (v * kLanes);
        }
        const unsigned real = pixels >= 32 ? ~0u : (1u << pixels) - 1;
        if (rowFinite && (finite & real) == real) {
            repeating
                += CountGroup<Ops, kVectors, kDetectPeriods>(c, cy, limit, pixels, counts + start);
        } else {
            for (int k = 0; k < pixels; ++k)
                counts[start + k] = EscapeCount((double(start + k) * step) + x0, cy, limit);
        }
    }
    return repeating;
}

} // namespace zorve::lanes
