// Zorve - an explorer of the Mandelbrot set.
#pragma once

// The vector escape-time kernel shared by the SIMD instruction sets. It is a
// template over an Ops type that wraps one instruction set's intrinsics; each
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

#include "escape_time.h"

#include <cstdint>

namespace zorve::lanes {

// One fixed group of kVectors * Ops::kLanes pixels on the same row, all started
// together. cx holds a sample x for every lane; lanes from `pixels` on are
// padding whose counts are not written. A lane stops being recorded when it
// escapes; the group ends when every lane has escaped or the limit is reached.
template<class Ops, int kVectors>
inline void CountGroup(const double *cx, double cy, int pixels, std::uint8_t *counts)
{
    using Vec = typename Ops::Vec;
    constexpr int kLanes = Ops::kLanes;
    constexpr unsigned kLaneMask = (1u << kLanes) - 1;
    static_assert(kVectors * kLanes <= 32);

    // Bit v * kLanes + l is set while lane l of vector v still iterates.
    unsigned pending = pixels >= 32 ? ~0u : (1u << pixels) - 1;
    Vec p[kVectors], d[kVectors], c[kVectors];
#pragma GCC unroll 8
    for (int v = 0; v < kVectors; ++v) {
        p[v] = Ops::Zero();
        d[v] = Ops::Zero();
        c[v] = Ops::Load(cx + v * kLanes);
    }
    const Vec cyv = Ops::Broadcast(cy);

    for (int n = 2; n <= kIterationLimit; ++n) {
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) {
            const Vec y = Ops::Add(Ops::Add(p[v], p[v]), cyv);
            const Vec x = Ops::Add(d[v], c[v]);
            const Vec yy = Ops::Mul(y, y);
            const Vec xx = Ops::Mul(x, x);
            p[v] = Ops::Mul(y, x);
            d[v] = Ops::Sub(xx, yy);
            unsigned fresh
                = Ops::EscapeMask(Ops::Add(yy, xx)) & (pending >> (v * kLanes)) & kLaneMask;
            if (fresh != 0) [[unlikely]] {
                pending &= ~(fresh << (v * kLanes));
                for (; fresh != 0; fresh &= fresh - 1)
                    counts[v * kLanes + __builtin_ctz(fresh)] = std::uint8_t(n);
                if (pending == 0)
                    return;
            }
        }
    }
    // What is left reached the limit; n = 254 also for an escape in the last iteration.
    for (; pending != 0; pending &= pending - 1)
        counts[__builtin_ctz(pending)] = std::uint8_t(kIterationLimit);
}

// A whole row in groups; a group whose sample points are not all finite goes to
// the plain loop, whose NaN and infinity behaviour the bit-pattern test does not share.
template<class Ops, int kVectors>
inline void CountRowInGroups(double x0, double step, double cy, int width, std::uint8_t *counts)
{
    constexpr int kGroup = kVectors * Ops::kLanes;
    const bool rowFinite = __builtin_isfinite(cy);
    double cx[kGroup];
    for (int start = 0; start < width; start += kGroup) {
        const int pixels = width - start < kGroup ? width - start : kGroup;
        bool finite = rowFinite;
        for (int k = 0; k < kGroup; ++k) {
            // Padding lanes repeat the last pixel, a harmless finite point.
            const int column = start + (k < pixels ? k : pixels - 1);
            cx[k] = (double(column) * step) + x0;
            finite = finite && __builtin_isfinite(cx[k]);
        }
        if (finite) {
            CountGroup<Ops, kVectors>(cx, cy, pixels, counts + start);
        } else {
            for (int k = 0; k < pixels; ++k)
                counts[start + k] = std::uint8_t(EscapeCount(cx[k], cy));
        }
    }
}

} // namespace zorve::lanes
