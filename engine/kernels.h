// SPDX-License-Identifier: MIT
// The row kernels (scalar, SSE2, AVX2), their period detection and the row counter.
#pragma once

#include "count.h"

#include <cstdint>
#include <string>
#include <vector>

// The ways a row of escape counts can be computed. Every kernel gives every pixel
// the count of the plain escape-time loop (EscapeCount) bit for bit; they differ
// only in how many pixels they compute at once. A vector kernel runs fixed groups
// of lanes that start together and end with their slowest pixel.
enum class Kernel {
    Scalar, // one pixel at a time, the plain loop
    Sse2, // 2 doubles a vector; the x86-64 baseline
    Avx2, // 4 doubles a vector; where the CPU has AVX2
    Avx512, // 8 doubles a vector; where the CPU has AVX512F
};

const char *KernelName(Kernel kernel);

// The kernel a ZORVE_KERNEL value names ("scalar", "sse2", "avx2", "avx512"), when
// it is one of `available`; otherwise none, and `refusal` says why in one line.
// Absent or empty, it names none and refuses nothing.
struct KernelChoice
{
    bool forced = false;
    Kernel kernel = Kernel::Scalar;
    std::string refusal;
};
KernelChoice KernelFromName(const char *name, const std::vector<Kernel> &available);

// The kernels this CPU can run, Scalar first, the fastest last.
const std::vector<Kernel> &AvailableKernels();
// The fastest of them, or the one ZORVE_KERNEL forces (read once per process; a
// kernel this CPU lacks or an unknown name is refused with a line on stderr).
Kernel BestKernel();

// Whether a kernel looks for orbits that come back to a state they had before,
// which can never escape (see escape_time.h): it ends such a pixel at the limit early.
enum class PeriodDetection {
    Off,
    // In rows where it has been seen to pay: the row before had pixels at the limit,
    // and where it was detecting, a share of them repeated. Elsewhere, on the
    // boundary or in views without inside points, the comparisons only cost time.
    WhereItPays,
    Always,
};

const char *PeriodDetectionName(PeriodDetection detection);

// One row of the sampling grid: column j samples ((j * step) + x0, cy).
struct RowSpan
{
    double x0 = 0.0;
    double step = 0.0;
    double cy = 0.0;
    int width = 0;
};

// Writes the escape count (2 to the limit) of each of row.width pixels into counts
// and returns how many of them period detection ended early. A limit outside its
// range is taken as LoopLimit does; a kernel that this CPU lacks falls back to the
// best one it has.
int CountRow(Kernel kernel, const RowSpan &row, Count *counts, bool detectPeriods,
             int limit = kDefaultIterationLimit);
// Smooth colouring reads an orbit this many iterations past its escape: from
// |z| >= 2 there, |z| grows past 2^8, where n + 1 - log2(log |z|) no longer
// jumps across the edge between two counts as it does at the radius 2.
inline constexpr int kIterationsPastEscape = 3;

// The same counts, and for each pixel that escaped before the limit the squared
// magnitude |z|^2 of its orbit kIterationsPastEscape iterations after the escape,
// the plain loop's operations continued: bit for bit alike on every kernel.
// Magnitudes of pixels at the limit are left alone.
int CountRowKeepingMagnitudes(Kernel kernel, const RowSpan &row, Count *counts, double *magnitudes,
                              bool detectPeriods, int limit = kDefaultIterationLimit);

// Counts rows one after another. With WhereItPays it decides for each row from the
// row this counter computed before (a neighbour when rows are handed out in order):
// it detects after a row with pixels at the limit, and after a detecting row where
// too few of those repeated it stops for 1, 2, 4, ... up to kMaxRowsWithoutDetection
// rows. It does not detect in its first row. Detection never changes a count, only
// the time.
class RowCounter
{
public:
    RowCounter(Kernel kernel, PeriodDetection detection, int limit = kDefaultIterationLimit);
    // With magnitudes, as CountRowKeepingMagnitudes.
    void Count(const RowSpan &row, ::Count *counts, double *magnitudes = nullptr);
    int Limit() const { return m_limit; }
    // Whether the next row will be counted with period detection.
    bool DetectsNext() const { return m_detectNext; }

    static constexpr int kMaxRowsWithoutDetection = 32;

private:
    Kernel m_kernel;
    PeriodDetection m_detection;
    int m_limit; // in its range
    bool m_detectNext;
    int m_rowsToSkip = 0; // rows left without detection after it did not pay
    int m_nextSkip = 1; // rows to skip the next time it does not pay
};
