// SPDX-License-Identifier: MIT
// Deep pictures by perturbation: one reference orbit in MPFR, every pixel's difference from it in
// doubles, with rebasing.
#pragma once

#include "deep_view.h"
#include "kernels.h"
#include "picture_description.h"
#include "render_progress.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The orbit of the view's centre, Z_0 = 0 up to the iteration it escaped at or the
// limit's last (at most kMaxReferenceLength entries: pixels that get there go on
// from the reference's start, as they do after any rebase), each rounded to doubles (the orbit
// itself is computed in the view's precision). |Z| stays below 2 until the last entry, so doubles
// hold it.
struct ReferenceOrbit
{
    std::vector<double> x;
    std::vector<double> y;
    // What the doubles leave out (x - the double x, rounded to a double): with them
    // the orbit is known to about 106 bits, for pixels that doubles leave uncertain.
    std::vector<double> lowX;
    std::vector<double> lowY;
    // x and y in turn (x_0, y_0, x_1, ...), for vector lanes that load a pair at once.
    std::vector<double> xy;
    bool escaped = false; // the last entry is outside |Z| < 2
    // Every escape decision is the exact centre's, as any more bits would make it too,
    // and every entry is within 2^-120 of the exact orbit's.
    bool certain = false;
};

// 2^20 entries: 32 MiB of orbit and about 110 MiB of bilinear table at most, and a
// reference that takes well under a second in MPFR, whatever the limit (up to 10^9).
inline constexpr int kMaxReferenceLength = 1 << 20;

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
    long long iterations = 0; // iterations performed (count - 1), skipped ones included
    long long skipped = 0; // iterations the bilinear table took at once
    int rebases = 0;
    // Where the orbit escaped (Z + z, rounded to doubles), for smooth colouring; zero
    // where it did not.
    double escapeX = 0.0, escapeY = 0.0;
};
class BilinearTable;
// table: null for none.
PerturbedPixel PerturbedCount(const ReferenceOrbit &orbit, const BilinearTable *table,
                              double deltaX, double deltaY, long exponent, int limit);

// The same in long doubles, for pixels that were close calls in doubles: 11 more
// bits, and an exponent range past 1e4900. The offset is given to 106 bits.
PerturbedPixel LongDoubleCount(const ReferenceOrbit &orbit, long double deltaX, long double deltaY,
                               int limit);
// The same in double-doubles (about 106 bits), for offsets within the doubles' range.
PerturbedPixel DoubleDoubleCount(const ReferenceOrbit &orbit, double deltaX, double deltaXLow,
                                 double deltaY, double deltaYLow, int limit);

struct DeepRenderOptions
{
    int threads = 1;
    // Recompute close calls with the converged literal loop in MPFR.
    bool recomputeCloseCalls = false;
    // Uncertain pixels again in long doubles, then double-doubles.
    bool finerPasses = true;
    // The plain iterations in vector lanes where the CPU has them: AVX-512's or AVX2's,
    // as laneKernel says (empty: as BestKernel() says; any other kernel: none).
    bool lanes = true;
    std::optional<Kernel> laneKernel;
    // Skip iterations with the bilinear table, whose neglected terms stay below this
    // share of each step (and count in the rounding bound).
    bool bilinear = true;
    double bilinearThreshold = 0x1p-53;
    // Take the reference orbit of a recent picture of the same centre, limit and
    // precision where there is one (the same orbit, computed again otherwise).
    bool reuseReference = true;
};

struct DeepRenderReport
{
    bool done = false; // false: cancelled, or the view is not a view
    double referenceMilliseconds = 0.0;
    bool referenceReused = false; // that of a recent picture of the same centre
    int referenceLength = 0;
    long long iterations = 0;
    long long rebases = 0;
    long long skipped = 0;
    int closeCalls = 0; // not certain in doubles
    int longDoubleCloseCalls = 0; // not certain in long doubles either
    int stillCloseCalls = 0; // not certain in double-doubles either (or out of their range)
    int recomputed = 0;
    int recomputedChanged = 0;
};

// A deep picture made ready to count: its view's reference orbit and bilinear table, kept for
// every band of rows counted from it.
class DeepPicture
{
public:
    // Prepares the view; not Ready() when cancelled or when the view is not a view.
    DeepPicture(const DeepView &view, const RenderProgress &progress,
                const DeepRenderOptions &options);
    ~DeepPicture();
    DeepPicture(const DeepPicture &) = delete;
    DeepPicture &operator=(const DeepPicture &) = delete;

    bool Ready() const { return m_prepared != nullptr; }
    int Width() const;
    // The reference's time and length.
    const DeepRenderReport &Report() const { return m_report; }
    bool Matches(const DeepView &view, const DeepRenderOptions &options) const;

    // Counts rows firstRow to endRow - 1 on the render threads, handing each to
    // take(row - firstRow, counts) on the thread that counted it (Width() counts, not
    // to be kept); rows in any order. One StepIt per row on the calling thread. The
    // counts performed are added to *report when given.
    void CountRows(RenderProgress &progress, int firstRow, int endRow,
                   const std::function<void(int offset, const Count *counts)> &take,
                   DeepRenderReport *report = nullptr) const;
    // The same with each escaped pixel's |z|^2 kIterationsPastEscape iterations past its
    // escape, as the double kernels keep them for smooth colouring: the escape point of
    // its perturbed orbit continued in doubles, a colour's worth of precision. (A pixel
    // whose count only the literal loop gave has none: NaN, the far outside.)
    void CountRows(
        RenderProgress &progress, int firstRow, int endRow,
        const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take,
        DeepRenderReport *report = nullptr) const;

    // Every block-th pixel of every block-th row: the picture's pixels (block * k,
    // block * m) as a picture of ceil(width / block) x ceil(height / block), counted as the
    // full picture counts them, from its reference; rows firstRow to endRow - 1 of the sample.
    // A preview of the picture that costs no reference of its own. magnitudes as the
    // CountRows that keeps them when keepMagnitudes, else null.
    void CountSampledRows(
        RenderProgress &progress, int block, int firstRow, int endRow, bool keepMagnitudes,
        const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take)
        const;

private:
    void CountAnyRows(
        RenderProgress &progress, int firstRow, int endRow, int block, bool keepMagnitudes,
        const std::function<void(int offset, const Count *counts, const double *magnitudes)> &take,
        DeepRenderReport *report) const;

    struct Prepared;
    std::shared_ptr<const Prepared> m_prepared;
    DeepRenderOptions m_options;
    DeepRenderReport m_report;
};

// The prepared picture of the view: the last one prepared when it is the same view with the
// same options, else a new one (kept in its place once ready).
std::shared_ptr<const DeepPicture> PreparedDeepPicture(const DeepView &view,
                                                       const RenderProgress &progress,
                                                       const DeepRenderOptions &options);

// Reference orbits computed by this process so far (not those taken from recent pictures):
// a deep picture's preview adds none to its picture's.
long long ReferenceOrbitsComputed();

// The counts of every pixel of the view, row by row (width * height entries); the
// centre's orbit is the reference. One StepIt per row.
DeepRenderReport RenderDeepCounts(const DeepView &view, std::vector<Count> &counts,
                                  RenderProgress &progress, const DeepRenderOptions &options);
