// SPDX-License-Identifier: MIT
// Kernel choice by CPU, the scalar row kernel and the row counter's detection switch.
#include "kernels.h"

#include "escape_time.h"
#include "kernel_entries.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Runs the reference loop pixel by pixel, so it needs no special instructions and can stand in for
// any vector kernel. Returns how many pixels period detection ended early. Each cx is computed
// from its column rather than by adding step repeatedly, which would pile up rounding and no
// longer match the cx that MagnitudesPastEscape computes.
int CountRowScalar(const RowSpan &row, int limit, Count *counts, bool detectPeriods,
                   double *escapes)
{
    int repeating = 0;
    for (int column = 0; column < row.width; ++column) {
        const double cx = (double(column) * row.step) + row.x0;
        bool repeated = false;
        if (escapes != nullptr)
            counts[column] = EscapeCountKeepingPoint(cx, row.cy, escapes + 2 * column,
                                                     detectPeriods, repeated, limit);
        else
            counts[column] = detectPeriods
                ? EscapeCountDetectingPeriods(cx, row.cy, repeated, limit)
                : EscapeCount(cx, row.cy, limit);
        repeating += repeated;
    }
    return repeating;
}

// Pixels that detection ended early carry the limit as their count too, so they are included here,
// and the result can be compared directly with a kernel's count of repeating pixels.
int CountAtLimit(const Count *counts, int width, int limit)
{
    int atLimit = 0;
    for (int column = 0; column < width; ++column)
        atLimit += counts[column] == Count(limit);
    return atLimit;
}

std::vector<Kernel> DetectKernels()
{
    // The order is a ranking: BestKernel and the refusal messages take the last entry as the
    // preferred kernel. Scalar goes in unconditionally, so the list is never empty and back() is
    // valid.
    std::vector<Kernel> kernels {Kernel::Scalar};
#ifdef ZORVE_X86_KERNELS
    kernels.push_back(Kernel::Sse2);
    // Also checks that the operating system saves the AVX registers.
    if (__builtin_cpu_supports("avx2"))
        kernels.push_back(Kernel::Avx2);
    if (__builtin_cpu_supports("avx512f"))
        kernels.push_back(Kernel::Avx512);
#endif
    return kernels;
}

bool IsAvailable(Kernel kernel)
{
    for (const Kernel available : AvailableKernels())
        if (available == kernel)
            return true;
    return false;
}

// Keeps a kernel the CPU cannot run from reaching CountRowWith, which does no check of its own.
Kernel Resolved(Kernel kernel)
{
    return IsAvailable(kernel) ? kernel : BestKernel();
}

// The limit is already in its range.
int CountRowWith(Kernel kernel, const RowSpan &row, int limit, Count *counts, bool detectPeriods,
                 double *escapes)
{
    switch (kernel) {
#ifdef ZORVE_X86_KERNELS
    case Kernel::Sse2:
        return CountRowSse2(row, limit, counts, detectPeriods, escapes);
    case Kernel::Avx2:
        return CountRowAvx2(row, limit, counts, detectPeriods, escapes);
    case Kernel::Avx512:
        return CountRowAvx512(row, limit, counts, detectPeriods, escapes);
#endif
    // Takes Scalar and, in builds without the x86 kernels, every other value.
    default:
        return CountRowScalar(row, limit, counts, detectPeriods, escapes);
    }
}

// Room for the escape points of a row, kept by each thread from row to row.
double *EscapePoints(const RowSpan &row)
{
    // The buffer only grows and is not cleared between rows. A second call for the same row on the
    // same thread returns the same data, which is how MagnitudesPastEscape finds what the kernel
    // wrote; a wider row may move it and invalidate earlier pointers.
    thread_local std::vector<double> points;
    if (points.size() < 2 * std::size_t(row.width))
        points.resize(2 * std::size_t(row.width));
    return points.data();
}

// The orbits of the escaped pixels continued from the points EscapePoints holds, with
// the plain loop's operations in its order: bit for bit alike whichever kernel
// stopped them.
void MagnitudesPastEscape(const RowSpan &row, const Count *counts, int limit, double *magnitudes)
{
    const double *const points = EscapePoints(row);
    for (int column = 0; column < row.width; ++column) {
        // A pixel at the limit may have no point of its own, and its slot can still hold one from
        // an earlier row. Its magnitude is left unwritten.
        if (counts[column] >= Count(limit))
            continue;
        const double cx = (double(column) * row.step) + row.x0;
        double x = points[2 * column], y = points[2 * column + 1];
        for (int iteration = 0; iteration < kIterationsPastEscape; ++iteration) {
            // Both new coordinates come from the old x and y, so neither is stored until both are
            // known. With cx = 2 and cy = 0, the escape point (2, 0) moves to (6, 0) in one
            // iteration, a squared magnitude of 36.
            const double nextY = ((y * x) * 2.0) + row.cy;
            const double nextX = ((x * x) - (y * y)) + cx;
            x = nextX;
            y = nextY;
        }
        magnitudes[column] = (y * y) + (x * x);
    }
}

} // namespace

const char *KernelName(Kernel kernel)
{
    switch (kernel) {
    case Kernel::Scalar:
        return "scalar";
    case Kernel::Sse2:
        return "sse2";
    case Kernel::Avx2:
        return "avx2";
    case Kernel::Avx512:
        return "avx512";
    }
    return "unknown";
}

// The match is exact and case-sensitive. A null or empty name returns the choice untouched, with
// neither forced nor refusal set here; otherwise exactly one of them is. For "avx512" with a list
// ending in Avx2, the refusal names avx2 as the one used. The list must not be empty, since back()
// is read.
KernelChoice KernelFromName(const char *name, const std::vector<Kernel> &available)
{
    KernelChoice choice;
    if (name == nullptr || *name == '\0')
        return choice;
    const std::string wanted = name;
    for (const Kernel kernel : {Kernel::Scalar, Kernel::Sse2, Kernel::Avx2, Kernel::Avx512}) {
        if (wanted != KernelName(kernel))
            continue;
        if (std::find(available.begin(), available.end(), kernel) != available.end()) {
            choice.forced = true;
            choice.kernel = kernel;
        } else {
            choice.refusal = "ZORVE_KERNEL=" + wanted + ": this CPU cannot run it; using "
                + KernelName(available.back());
        }
        return choice;
    }
    choice.refusal = "ZORVE_KERNEL=" + wanted
        + ": not a kernel (scalar, sse2, avx2 or avx512); using " + KernelName(available.back());
    return choice;
}

const char *PeriodDetectionName(PeriodDetection detection)
{
    switch (detection) {
    case PeriodDetection::Off:
        return "no periods";
    case PeriodDetection::WhereItPays:
        return "periods where they pay";
    case PeriodDetection::Always:
        return "periods always";
    }
    return "unknown";
}

const std::vector<Kernel> &AvailableKernels()
{
    // Never destroyed: a render still running while the process exits reads it.
    static const auto *const kernels = new std::vector<Kernel>(DetectKernels());
    return *kernels;
}

Kernel BestKernel()
{
    // Initialised once, even with several threads calling, so the environment is read once and a
    // refusal is printed at most once per process.
    static const Kernel best = [] {
        const KernelChoice choice = KernelFromName(std::getenv("ZORVE_KERNEL"), AvailableKernels());
        if (!choice.refusal.empty())
            std::fprintf(stderr, "%s\n", choice.refusal.c_str());
        return choice.forced ? choice.kernel : AvailableKernels().back();
    }();
    return best;
}

int CountRow(Kernel kernel, const RowSpan &row, Count *counts, bool detectPeriods, int limit)
{
    return row.width > 0
        ? CountRowWith(Resolved(kernel), row, LoopLimit(limit), counts, detectPeriods, nullptr)
        : 0;
}

int CountRowKeepingMagnitudes(Kernel kernel, const RowSpan &row, Count *counts, double *magnitudes,
                              bool detectPeriods, int limit)
{
    if (row.width <= 0)
        return 0;
    // The kernel and MagnitudesPastEscape must get the same adjusted limit, since the latter
    // recognises unescaped pixels by comparing their counts with it.
    const int inRange = LoopLimit(limit);
    const int repeating
        = CountRowWith(Resolved(kernel), row, inRange, counts, detectPeriods, EscapePoints(row));
    MagnitudesPastEscape(row, counts, inRange, magnitudes);
    return repeating;
}

// Under WhereItPays the first row runs without detection, and its pixels at the limit decide
// whether a later row tries it.
RowCounter::RowCounter(Kernel kernel, PeriodDetection detection, int limit)
    : m_kernel(Resolved(kernel))
    , m_detection(detection)
    , m_limit(LoopLimit(limit))
    , m_detectNext(detection == PeriodDetection::Always)
{ }

void RowCounter::Count(const RowSpan &row, ::Count *counts, double *magnitudes)
{
    if (row.width <= 0)
        return;
    const bool detected = m_detectNext;
    const int repeating = CountRowWith(m_kernel, row, m_limit, counts, detected,
                                       magnitudes != nullptr ? EscapePoints(row) : nullptr);
    if (magnitudes != nullptr)
        MagnitudesPastEscape(row, counts, m_limit, magnitudes);
    // Off and Always never change m_detectNext, so the choice made in the constructor holds for
    // every row.
    if (m_detection != PeriodDetection::WhereItPays)
        return;
    // Only pixels at the limit can be ended early; a row without them would pay
    // for the comparisons and gain nothing.
    const int atLimit = CountAtLimit(counts, row.width, m_limit);
    if (detected) {
        // On the boundary, pixels reach the limit without ever repeating: there an
        // eighth that repeat is too few to pay for the comparisons of the others.
        if (atLimit > 0 && repeating * 8 >= atLimit) {
            m_nextSkip = 1;
        } else {
            m_detectNext = false;
            // Each failed trial doubles the next pause up to the cap: from 1, the pauses run 1, 2,
            // 4 rows. A successful trial sets it back to 1.
            m_rowsToSkip = m_nextSkip;
            m_nextSkip = std::min(2 * m_nextSkip, kMaxRowsWithoutDetection);
        }
    } else {
        if (m_rowsToSkip > 0)
            --m_rowsToSkip;
        // A pause of 2 covers two plain rows: the first leaves 1, the second 0, and detection can
        // return on the row after. Once the pause is over, it stays off until a plain row has a
        // pixel at the limit.
        m_detectNext = m_rowsToSkip == 0 && atLimit > 0;
    }
}
