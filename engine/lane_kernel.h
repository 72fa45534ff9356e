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
// The limit as the kernels take it: any value at run time, or one fixed at compile
// time, where the block arithmetic folds into constants.
struct RunTimeLimit
{
    int value;
    int Value() const { return value; }
};
template<int kLimit> struct FixedLimit
{
    static constexpr int Value() { return kLimit; }
};

// Writes the point z = (x, y) that lane slot v * kLanes + l holds in x[v] and
// y[v] to out[2 * k] and out[2 * k + 1], k being the slot (or columnOf[slot] when
// given), for each slot in `lanes`: the orbit's first point outside the radius,
// for colourings that need more than the count.
template<class Ops, int kVectors>
[[gnu::always_inline]] inline void KeepEscapePoints(const typename Ops::Vec *x,
                                                    const typename Ops::Vec *y, unsigned lanes,
                                                    double *out, const int *columnOf = nullptr)
{
    constexpr int kLanes = Ops::kLanes;
    double xs[kVectors * kLanes], ys[kVectors * kLanes];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        Ops::Store(xs + v * kLanes, x[v]);
        Ops::Store(ys + v * kLanes, y[v]);
    }
    for (; lanes != 0; lanes &= lanes - 1) {
        const int slot = __builtin_ctz(lanes);
        const int k = columnOf != nullptr ? columnOf[slot] : slot;
        out[2 * k] = xs[slot];
        out[2 * k + 1] = ys[slot];
    }
}

template<class Ops, int kVectors, bool kDetectPeriods, bool kKeepEscapes, class Limit>
inline int CountGroup(const typename Ops::Vec *c, double cy, Limit limitOf, int pixels,
                      Count *counts, double *escapes)
{
    const int limit = limitOf.Value();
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
            Vec escapeX[kKeepEscapes ? kVectors : 1], escapeY[kKeepEscapes ? kVectors : 1];
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) {
                const Vec y = Ops::Add(Ops::Add(p[v], p[v]), cyv);
                const Vec x = Ops::Add(d[v], c[v]);
                const Vec yy = Ops::Mul(y, y);
                const Vec xx = Ops::Mul(x, x);
                p[v] = Ops::Mul(y, x);
                d[v] = Ops::Sub(xx, yy);
                const Vec squared = Ops::Add(yy, xx);
                if constexpr (kKeepEscapes) {
                    escapeX[v] = x;
                    escapeY[v] = y;
                }
                escaped |= Ops::EscapeMask(squared) << (v * kLanes);
            }
            unsigned fresh = escaped & pending;
            if (fresh != 0) [[unlikely]] {
                pending &= ~fresh;
                if constexpr (kKeepEscapes)
                    KeepEscapePoints<Ops, kVectors>(escapeX, escapeY, fresh, escapes);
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
template<class Ops, int kVectors, bool kDetectPeriods, bool kKeepEscapes, class Limit>
inline int CountRowInGroups(double x0, double step, double cy, int width, Limit limitOf,
                            Count *counts, double *escapes)
{
    const int limit = limitOf.Value();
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
            repeating += CountGroup<Ops, kVectors, kDetectPeriods, kKeepEscapes>(
                c, cy, limitOf, pixels, counts + start,
                kKeepEscapes ? escapes + 2 * start : nullptr);
        } else {
            for (int k = 0; k < pixels; ++k) {
                const double cx = (double(start + k) * step) + x0;
                if constexpr (kKeepEscapes) {
                    bool repeated = false;
                    counts[start + k] = EscapeCountKeepingPoint(cx, cy, escapes + 2 * (start + k),
                                                                false, repeated, limit);
                } else {
                    counts[start + k] = EscapeCount(cx, cy, limit);
                }
            }
        }
    }
    return repeating;
}

// Limits from which a row is counted with lanes that take the row's next pixel as
// soon as theirs ends. In fixed groups a group runs until its slowest pixel, and
// the higher the limit, the further apart neighbours' counts are (on the deep
// spiral at limit 10000, 29 % of the lanes' iterations would be idle); taking a
// new pixel costs a few instructions per pixel, which low limits, where pixels end
// after a handful of iterations, cannot repay.
inline constexpr int kRefillFromLimit = 1024;

// A whole row in kVectors * kLanes lanes, each lane taking the next pixel of the
// row when its own ends, until the row's pixels are all counted. Every lane
// performs the plain loop's operations for its pixel from the start state, so the
// counts are the fixed groups' counts. The caller makes sure that every sample
// point of the row is finite. `it` numbers the row's iterations from 0; a lane
// whose first iteration was `start` has count it - start + 2 after iteration it,
// and its last iteration is start + limit - 2. With kDetectPeriods, each lane
// compares after every kPeriodCheckInterval-th iteration of the row, saves its
// state at its own checks 1, 2, 4, ... (see EscapeCountDetectingPeriods) and, on
// a new pixel, starts from the zero state, which its orbit really has. Returns
// the pixels found to repeat.
template<class Ops, int kVectors, bool kDetectPeriods, bool kKeepEscapes>
inline int CountRowRefilling(double x0, double step, double cy, int width, int limit, Count *counts,
                             double *escapes)
{
    using Vec = typename Ops::Vec;
    constexpr int kLanes = Ops::kLanes;
    constexpr int kGroup = kVectors * kLanes;
    static_assert(kGroup <= 32);
    static_assert((kPeriodCheckInterval & (kPeriodCheckInterval - 1)) == 0);
    constexpr unsigned kLaneBits = (1u << kLanes) - 1;

    int pixelOf[kGroup]; // the column each lane counts
    int startOf[kGroup]; // each lane's first iteration
    Vec c[kVectors], p[kVectors], d[kVectors];
    // Each lane's checks so far, as 64-bit integers in the vector's lanes.
    Vec checks[kDetectPeriods ? kVectors : 1];
    Vec savedP[kDetectPeriods ? kVectors : 1], savedD[kDetectPeriods ? kVectors : 1];
    const Vec cyv = Ops::Broadcast(cy);
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        c[v] = Ops::Zero();
        p[v] = Ops::Zero();
        d[v] = Ops::Zero();
        if constexpr (kDetectPeriods) {
            savedP[v] = Ops::Zero();
            savedD[v] = Ops::Zero();
            checks[v] = Ops::Zero();
        }
    }
    unsigned pending = 0; // lanes that count a pixel
    int next = 0; // the next column to hand out
    int repeating = 0;

    // Gives the lanes in `ended` the next columns, to start at iteration `first`
    // from the start state; lanes left without a column stay idle. The sample point
    // is (column * step) + x0, computed in the vector as the fixed groups do. The
    // broadcasts are made here, not kept: the iterations need every register.
    const auto refill = [&](unsigned ended, int first) __attribute__((always_inline))
    {
        const Vec stepv = Ops::Broadcast(step);
        const Vec x0v = Ops::Broadcast(x0);
        const Vec zero = Ops::Zero();
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            unsigned lanes = (ended >> (v * kLanes)) & kLaneBits;
            if (lanes == 0 || next >= width)
                continue;
            double columns[kLanes] = {};
            unsigned taken = 0;
            for (; lanes != 0 && next < width; lanes &= lanes - 1) {
                const int lane = __builtin_ctz(lanes);
                const int slot = v * kLanes + lane;
                columns[lane] = double(next);
                pixelOf[slot] = next++;
                startOf[slot] = first;
                taken |= 1u << lane;
            }
            const auto mask = Ops::LaneMask(taken);
            c[v] = Ops::Select(mask, Ops::Add(Ops::Mul(Ops::Load(columns), stepv), x0v), c[v]);
            p[v] = Ops::Select(mask, zero, p[v]);
            d[v] = Ops::Select(mask, zero, d[v]);
            if constexpr (kDetectPeriods) {
                savedP[v] = Ops::Select(mask, zero, savedP[v]);
                savedD[v] = Ops::Select(mask, zero, savedD[v]);
                checks[v] = Ops::Select(mask, zero, checks[v]);
            }
            pending |= taken << (v * kLanes);
        }
    };
    // Writes the counts of `lanes` after iteration it: the limit, or their escape.
    const auto end = [&](unsigned lanes, int it, bool atLimit) __attribute__((always_inline))
    {
        pending &= ~lanes;
        for (; lanes != 0; lanes &= lanes - 1) {
            const int slot = __builtin_ctz(lanes);
            counts[pixelOf[slot]] = Count(atLimit ? limit : it - startOf[slot] + 2);
        }
    };

    refill(kGroup >= 32 ? ~0u : (1u << kGroup) - 1, 0);
    // No counting lane reaches the limit before this iteration; new pixels end later
    // than those already there, so it stays a bound until it is reached.
    int deadline = limit - 2;
    for (int it = 0;; ++it) {
        // Iterations up to the deadline or the next period check, whichever is first.
        int stop = deadline;
        if constexpr (kDetectPeriods) {
            const int check = it | (kPeriodCheckInterval - 1);
            stop = check < stop ? check : stop;
        }
        unsigned endedAtStop = 0;
        for (;; ++it) {
            // One branch an iteration for the whole group, as in the fixed groups.
            unsigned escaped = 0;
            Vec escapeX[kKeepEscapes ? kVectors : 1], escapeY[kKeepEscapes ? kVectors : 1];
#pragma GCC unroll 8
            for (int v = 0; v < kVectors; ++v) {
                const Vec y = Ops::Add(Ops::Add(p[v], p[v]), cyv);
                const Vec x = Ops::Add(d[v], c[v]);
                const Vec yy = Ops::Mul(y, y);
                const Vec xx = Ops::Mul(x, x);
                p[v] = Ops::Mul(y, x);
                d[v] = Ops::Sub(xx, yy);
                const Vec squared = Ops::Add(yy, xx);
                if constexpr (kKeepEscapes) {
                    escapeX[v] = x;
                    escapeY[v] = y;
                }
                escaped |= Ops::EscapeMask(squared) << (v * kLanes);
            }
            const unsigned fresh = escaped & pending;
            if (fresh != 0) [[unlikely]] {
                if constexpr (kKeepEscapes)
                    KeepEscapePoints<Ops, kVectors>(escapeX, escapeY, fresh, escapes, pixelOf);
                end(fresh, it, false);
                // New pixels start after the checks below: a lane in its start
                // state would compare equal to the zero state saved for it.
                if (it == stop) {
                    endedAtStop = fresh;
                    break;
                }
                refill(fresh, it + 1);
                if (pending == 0)
                    return repeating;
            }
            if (it == stop)
                break;
        }
        unsigned ended = endedAtStop;
        if (it == deadline) {
            // Lanes whose last iteration this was reached the limit; the next
            // deadline is the earliest of the others' and of pixels taken now. Lanes
            // that escaped in this very iteration keep their counts.
            deadline = it + limit - 1;
            unsigned atLimit = 0;
            for (unsigned lanes = pending; lanes != 0; lanes &= lanes - 1) {
                const int slot = __builtin_ctz(lanes);
                const int last = startOf[slot] + limit - 2;
                if (last == it)
                    atLimit |= 1u << slot;
                else if (last < deadline)
                    deadline = last;
            }
            end(atLimit, it, true);
            ended |= atLimit;
        }
        if constexpr (kDetectPeriods) {
            if ((it & (kPeriodCheckInterval - 1)) == kPeriodCheckInterval - 1) {
                unsigned repeated = 0;
#pragma GCC unroll 8
                for (int v = 0; v < kVectors; ++v)
                    repeated |= Ops::SameBits(p[v], savedP[v], d[v], savedD[v]) << (v * kLanes);
                repeated &= pending;
                if (repeated != 0) {
                    repeating += __builtin_popcount(repeated);
                    end(repeated, it, true);
                    ended |= repeated;
                }
                // Integer lanes, off the add pipes; idle lanes save too, unread.
#pragma GCC unroll 8
                for (int v = 0; v < kVectors; ++v) {
                    checks[v] = Ops::Incremented(checks[v]);
                    const auto saves = Ops::PowerOfTwoMask(checks[v]);
                    savedP[v] = Ops::Select(saves, p[v], savedP[v]);
                    savedD[v] = Ops::Select(saves, d[v], savedD[v]);
                }
            }
        }
        if (ended != 0) {
            refill(ended, it + 1);
            if (pending == 0)
                return repeating;
        }
    }
}

// A whole row, in fixed groups below kRefillFromLimit and with refilled lanes from
// it on where every sample point is finite (then, as (column * step) + x0 grows or
// falls with the column, the first and last are enough to tell). Refilled lanes run
// kRefillVectors: with 16 vector registers one vector fewer than kVectors, or one
// vector's state no longer fits beside what the refills keep and goes through
// memory every iteration.
template<class Ops, int kVectors, int kRefillVectors, bool kDetectPeriods,
         bool kKeepEscapes = false>
inline int CountRow(double x0, double step, double cy, int width, int limit, Count *counts,
                    double *escapes = nullptr)
{
    const double last = (double(width - 1) * step) + x0;
    if (limit >= kRefillFromLimit && width > 0 && __builtin_isfinite(cy) && __builtin_isfinite(x0)
        && __builtin_isfinite(step) && __builtin_isfinite(last))
        return CountRowRefilling<Ops, kRefillVectors, kDetectPeriods, kKeepEscapes>(
            x0, step, cy, width, limit, counts, escapes);
    // The default limit, which most pictures have, gets code of its own.
    if (limit == kDefaultIterationLimit)
        return CountRowInGroups<Ops, kVectors, kDetectPeriods, kKeepEscapes>(
            x0, step, cy, width, FixedLimit<kDefaultIterationLimit> {}, counts, escapes);
    return CountRowInGroups<Ops, kVectors, kDetectPeriods, kKeepEscapes>(
        x0, step, cy, width, RunTimeLimit {limit}, counts, escapes);
}

} // namespace zorve::lanes
