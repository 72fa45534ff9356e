// SPDX-License-Identifier: MIT
// Deep pictures by perturbation: one reference orbit in MPFR, every pixel's difference from it in
// doubles, with rebasing.
#pragma once

#include "deep_view.h"
#include "picture_spec.h"
#include "render_progress.h"

#include <vector>

// The orbit of the view's centre, Z_0 = 0 up to the iteration it escaped at or the
// limit's last, each rounded to doubles (the orbit itself is computed in the
// view's precision). |Z| stays below 2 until the last entry, so doubles hold it.
struct ReferenceOrbit
{
    std::vector<double> x;
    std::vector<double> y;
    // The same orbit in long doubles, for pixels whose doubles were not certain.
    std::vector<long double> preciseX;
    std::vector<long double> preciseY;
    bool escaped = false; // the last entry is outside |Z| < 2
};

// Empty (and escaped false) when cancelled.
ReferenceOrbit ComputeReferenceOrbit(const BigFloat &cx, const BigFloat &cy, int limit,
                                     const RenderProgress &progress);

// One pixel by perturbation. The pixel's offset from the reference point is
// (deltaX, deltaY) * 2^exponent; deltas below the doubles' range are carried with an
// exponent of their own until the orbit has grown into it.
struct PerturbedPixel
{
    int count = 0;
    // The escape decision was close: |z|^2 at the decisive iterations lay within the
    // margin of 4, where rounding in the differences could have changed the count.
    bool closeCall = false;
    long long iterations = 0; // iterations performed (count - 1)
    int rebases = 0;
};
PerturbedPixel PerturbedCount(const ReferenceOrbit &orbit, double deltaX, double deltaY,
                              long exponent, int limit);

// The same in long doubles (the reference's precise orbit), for pixels that were
// close calls in doubles: 11 more bits, and an exponent range past 1e4900.
PerturbedPixel PreciseCount(const ReferenceOrbit &orbit, long double deltaX, long double deltaY,
                            int limit);

struct DeepRenderOptions
{
    int threads = 1;
    // Recompute close calls with the converged literal loop in MPFR.
    bool recomputeCloseCalls = false;
};

struct DeepRenderReport
{
    bool done = false; // false: cancelled, or the view is not a view
    double referenceMilliseconds = 0.0;
    int referenceLength = 0;
    long long iterations = 0;
    long long rebases = 0;
    int closeCalls = 0; // not certain in doubles
    int stillCloseCalls = 0; // not certain in long doubles either
    int recomputed = 0;
    int recomputedChanged = 0;
};

// The counts of every pixel of the view, row by row (width * height entries); the
// centre's orbit is the reference. One StepIt per row.
DeepRenderReport RenderDeepCounts(const DeepView &view, std::vector<Count> &counts,
                                  RenderProgress &progress, const DeepRenderOptions &options);
