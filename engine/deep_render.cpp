// SPDX-License-Identifier: MIT
// The deep renderer: reference orbit, perturbed pixels with rebasing, rows on the render threads.
#include "deep_render.h"

#include "mpfr_literal.h"
#include "worker_pool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Differences whose exponent lies at or above this are plain doubles from the start.
constexpr long kPlainExponent = -960;
// A carried difference becomes a plain double once it has grown to 2^this: far above
// the smallest normal double, and its own offset (below 2^-960) is then lost to
// rounding anyway.
constexpr int kLeaveScaledExponent = -700;
// Carried differences are kept below 2^64 by moving powers of two into the exponent.
constexpr int kRenormaliseExponent = 64;

} // namespace

ReferenceOrbit ComputeReferenceOrbit(const BigFloat &cx, const BigFloat &cy, int limit,
                                     const RenderProgress &progress)
{
    const mpfr_prec_t bits = std::max(cx.Bits(), cy.Bits());
    BigFloat x(bits), y(bits), xx(bits), yy(bits), xy(bits), magnitude(bits);
    ReferenceOrbit orbit;
    orbit.x.reserve(std::size_t(std::min(limit, 1 << 20)));
    orbit.y.reserve(orbit.x.capacity());
    orbit.x.push_back(0.0);
    orbit.y.push_back(0.0);
    orbit.preciseX.push_back(0.0L);
    orbit.preciseY.push_back(0.0L);
    for (int n = 1; n < limit; ++n) {
        if ((n & 1023) == 0 && progress.Cancelled())
            return {};
        mpfr_mul(xy.get(), x.get(), y.get(), MPFR_RNDN);
        mpfr_mul_2ui(xy.get(), xy.get(), 1, MPFR_RNDN);
        mpfr_add(y.get(), xy.get(), cy.get(), MPFR_RNDN);
        mpfr_sub(x.get(), xx.get(), yy.get(), MPFR_RNDN);
        mpfr_add(x.get(), x.get(), cx.get(), MPFR_RNDN);
        mpfr_sqr(yy.get(), y.get(), MPFR_RNDN);
        mpfr_sqr(xx.get(), x.get(), MPFR_RNDN);
        orbit.x.push_back(x.ToDouble());
        orbit.y.push_back(y.ToDouble());
        orbit.preciseX.push_back(mpfr_get_ld(x.get(), MPFR_RNDN));
        orbit.preciseY.push_back(mpfr_get_ld(y.get(), MPFR_RNDN));
        mpfr_add(magnitude.get(), xx.get(), yy.get(), MPFR_RNDN);
        if (mpfr_cmp_ui(magnitude.get(), 4) >= 0) {
            orbit.escaped = true;
            break;
        }
    }
    return orbit;
}

namespace {

// The centre's orbit in enough precision that doubling it moves its escape no more:
// the centre pixel's count is then the converged literal loop's, like every other
// pixel's. (Rounding the centre to fewer bits moves the reference by far less than
// a pixel, which is all the other pixels need; only the centre itself, a point the
// user may have chosen on a thin structure, can tell.)
ReferenceOrbit ConvergedReferenceOrbit(const DeepView &view, mpfr_prec_t bits,
                                       const RenderProgress &progress)
{
    ReferenceOrbit previous;
    for (;; bits *= 2) {
        const std::optional<DeepGrid> grid = DeepGridFor(view, bits);
        ReferenceOrbit orbit = ComputeReferenceOrbit(grid->x, grid->y, view.limit, progress);
        if (orbit.x.empty() || orbit.x.size() == previous.x.size() || bits >= kMaxLiteralBits)
            return orbit;
        previous = std::move(orbit);
    }
}

template<typename Real> struct PlainStart
{
    Real zx = 0, zy = 0;
    int n = 0;
    int count = 1;
    Real error = 0;
};

// The perturbed loop in plain Reals from `start`: z' = (2Z + z) z + dc, the full
// value Z + z tested for escape, and the orbit rebased onto the reference's start
// whenever the full value is smaller than the difference (or the reference ends).
//
// Beside z it carries a first-order bound on how far rounding has moved z from the
// exact orbit: the bound grows by 2|Z + z| a step (the map's derivative) plus the
// rounding of the step's own operations and of the stored reference. A decision
// (escape or not) that the bound cannot make certain marks the pixel a close call.
template<typename Real>
PerturbedPixel PlainLoop(const std::vector<Real> &orbitX, const std::vector<Real> &orbitY, Real dx,
                         Real dy, int limit, PlainStart<Real> start, PerturbedPixel pixel)
{
    const Real *const referenceX = orbitX.data();
    const Real *const referenceY = orbitY.data();
    const int end = int(orbitX.size()) - 1;
    // Unit roundoff, with room for the few roundings of each step.
    constexpr Real kRounding = Real(2) * std::numeric_limits<Real>::epsilon();
    const Real dcSize = std::fabs(dx) + std::fabs(dy);
    Real zx = start.zx, zy = start.zy;
    Real error = start.error;
    // |Z + z| of the current step: the map's derivative is 2(Z + z).
    // Euclidean: a sum of absolute values would overstate each step by up to the
    // square root of 2, compounding over the orbit.
    Real fullSize = std::hypot(referenceX[start.n] + zx, referenceY[start.n] + zy);
    int n = start.n;
    int count = start.count;
    while (count < limit) {
        const Real referenceSize = std::fabs(referenceX[n]) + std::fabs(referenceY[n]);
        const Real ax = (referenceX[n] * 2.0) + zx;
        const Real ay = (referenceY[n] * 2.0) + zy;
        const Real nextX = ((ax * zx) - (ay * zy)) + dx;
        const Real nextY = ((ax * zy) + (ay * zx)) + dy;
        const Real zSize = std::fabs(zx) + std::fabs(zy);
        error = ((2.0 * fullSize) * error)
            + (kRounding * ((((std::fabs(ax) + std::fabs(ay)) + referenceSize) * zSize) + dcSize));
        zx = nextX;
        zy = nextY;
        ++n;
        ++count;
        const Real fx = referenceX[n] + zx;
        const Real fy = referenceY[n] + zy;
        const Real magnitude = (fx * fx) + (fy * fy);
        fullSize = std::sqrt(magnitude);
        // |f|^2 moves by at most about 2|f| e + e^2 when f moves by e; |f| is near 2 here.
        const bool certain = error < 0.125 && std::fabs(magnitude - 4.0) > 5.0 * error;
        if (!certain)
            pixel.closeCall = true;
        if (magnitude >= 4.0) {
            pixel.count = count;
            pixel.iterations += count - start.count;
            return pixel;
        }
        if (n == end || magnitude < (zx * zx) + (zy * zy)) {
            zx = fx;
            zy = fy;
            n = 0;
            error += kRounding * fullSize;
            ++pixel.rebases;
        }
    }
    pixel.count = limit;
    pixel.iterations += limit - start.count;
    return pixel;
}

} // namespace

PerturbedPixel PerturbedCount(const ReferenceOrbit &orbit, double deltaX, double deltaY,
                              long exponent, int limit)
{
    PerturbedPixel pixel;
    if (orbit.x.empty())
        return pixel;
    if (exponent >= kPlainExponent)
        return PlainLoop<double>(orbit.x, orbit.y, std::ldexp(deltaX, int(exponent)),
                                 std::ldexp(deltaY, int(exponent)), limit, {}, pixel);

    // z = w * 2^s and dc = e * 2^s while z lies below the doubles' range. There z is
    // negligible beside every Z but Z_0, so neither escape nor rebasing can happen
    // before the reference's own end.
    const int end = int(orbit.x.size()) - 1;
    long s = exponent;
    double wx = 0.0, wy = 0.0, ex = deltaX, ey = deltaY;
    int n = 0;
    int count = 1;
    while (count < limit) {
        const double zx2 = orbit.x[std::size_t(n)] * 2.0;
        const double zy2 = orbit.y[std::size_t(n)] * 2.0;
        const double squareX = std::ldexp((wx * wx) - (wy * wy), int(s));
        const double squareY = std::ldexp((wx * wy) * 2.0, int(s));
        const double nextX = (((zx2 * wx) - (zy2 * wy)) + squareX) + ex;
        const double nextY = (((zx2 * wy) + (zy2 * wx)) + squareY) + ey;
        wx = nextX;
        wy = nextY;
        ++n;
        ++count;
        const double largest = std::max(std::fabs(wx), std::fabs(wy));
        const int grown = largest > 0.0 ? std::ilogb(largest) : INT32_MIN / 2;
        if (n == end || s + grown > kLeaveScaledExponent) {
            PlainStart<double> start {std::ldexp(wx, int(s)), std::ldexp(wy, int(s)), n, count,
                                      0.0};
            start.error = 0x1p-51 * (std::fabs(start.zx) + std::fabs(start.zy));
            const double dx = std::ldexp(deltaX, int(exponent));
            const double dy = std::ldexp(deltaY, int(exponent));
            if (n == end) {
                // The reference escaped or ended here: go on from the full value.
                const double fx = orbit.x[std::size_t(n)] + start.zx;
                const double fy = orbit.y[std::size_t(n)] + start.zy;
                const double magnitude = (fx * fx) + (fy * fy);
                pixel.iterations += count - 1;
                if (magnitude >= 4.0 || count >= limit) {
                    pixel.count = count;
                    return pixel;
                }
                ++pixel.rebases;
                return PlainLoop<double>(orbit.x, orbit.y, dx, dy, limit, {fx, fy, 0, count, 0.0},
                                         pixel);
            }
            pixel.iterations += count - 1;
            return PlainLoop<double>(orbit.x, orbit.y, dx, dy, limit, start, pixel);
        }
        if (grown > kRenormaliseExponent) {
            wx = std::ldexp(wx, -kRenormaliseExponent);
            wy = std::ldexp(wy, -kRenormaliseExponent);
            ex = std::ldexp(ex, -kRenormaliseExponent);
            ey = std::ldexp(ey, -kRenormaliseExponent);
            s += kRenormaliseExponent;
        }
    }
    pixel.count = limit;
    pixel.iterations += limit - 1;
    return pixel;
}

PerturbedPixel PreciseCount(const ReferenceOrbit &orbit, long double deltaX, long double deltaY,
                            int limit)
{
    if (orbit.preciseX.empty()) {
        PerturbedPixel pixel;
        pixel.closeCall = true;
        return pixel;
    }
    return PlainLoop<long double>(orbit.preciseX, orbit.preciseY, deltaX, deltaY, limit, {}, {});
}

DeepRenderReport RenderDeepCounts(const DeepView &view, std::vector<Count> &counts,
                                  RenderProgress &progress, const DeepRenderOptions &options)
{
    DeepRenderReport report;
    const mpfr_prec_t bits = DeepPrecision(view);
    const std::optional<DeepGrid> grid = DeepGridFor(view, bits);
    if (!grid)
        return report;
    const auto started = std::chrono::steady_clock::now();
    const ReferenceOrbit orbit = ConvergedReferenceOrbit(view, bits, progress);
    report.referenceMilliseconds
        = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
              .count();
    if (orbit.x.empty())
        return report;
    report.referenceLength = int(orbit.x.size());
    counts.assign(std::size_t(view.width) * std::size_t(view.height), 0);

    const ScaledDouble step = ToScaledDouble(grid->step);
    const long double preciseStep = mpfr_get_ld(grid->step.get(), MPFR_RNDN);
    // Long doubles reach far below doubles, not without end.
    const bool hasPreciseStep = preciseStep != 0 && std::isnormal(preciseStep);
    std::atomic<long long> iterations {0}, rebases {0};
    std::atomic<int> closeCalls {0}, stillClose {0}, recomputed {0}, changed {0};
    const std::function<void(int, int)> computeRow = [&](int row, int) {
        if (progress.Cancelled())
            return;
        long long rowIterations = 0, rowRebases = 0;
        Count *const line = counts.data() + std::size_t(row) * std::size_t(view.width);
        const double deltaY = double(view.height / 2 - row) * step.mantissa;
        for (int column = 0; column < view.width; ++column) {
            const double deltaX = double(column - view.width / 2) * step.mantissa;
            const PerturbedPixel pixel
                = PerturbedCount(orbit, deltaX, deltaY, step.exponent, view.limit);
            int count = pixel.count;
            bool closeCall = pixel.closeCall;
            if (closeCall) {
                closeCalls.fetch_add(1, std::memory_order_relaxed);
                if (hasPreciseStep) {
                    const PerturbedPixel precise = PreciseCount(
                        orbit, (long double)(column - view.width / 2) * preciseStep,
                        (long double)(view.height / 2 - row) * preciseStep, view.limit);
                    count = precise.count;
                    closeCall = precise.closeCall;
                    rowIterations += precise.iterations;
                    if (closeCall)
                        stillClose.fetch_add(1, std::memory_order_relaxed);
                } else {
                    stillClose.fetch_add(1, std::memory_order_relaxed);
                }
                if (closeCall && options.recomputeCloseCalls) {
                    const int literal = ConvergedLiteralCount(view, column, row);
                    recomputed.fetch_add(1, std::memory_order_relaxed);
                    if (literal != count)
                        changed.fetch_add(1, std::memory_order_relaxed);
                    count = literal;
                }
            }
            line[column] = Count(count);
            rowIterations += pixel.iterations;
            rowRebases += pixel.rebases;
        }
        iterations.fetch_add(rowIterations, std::memory_order_relaxed);
        rebases.fetch_add(rowRebases, std::memory_order_relaxed);
    };
    WorkerPool::Instance().RunRows(options.threads, view.height, computeRow,
                                   [&progress] { progress.StepIt(); });
    report.done = !progress.Cancelled();
    report.iterations = iterations.load();
    report.rebases = rebases.load();
    report.closeCalls = closeCalls.load();
    report.stillCloseCalls = stillClose.load();
    report.recomputed = recomputed.load();
    report.recomputedChanged = changed.load();
    return report;
}
