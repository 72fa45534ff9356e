// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include <cstdint>
#include <vector>

// The ways a row of escape counts can be computed. Every kernel gives every pixel
// the count of the plain escape-time loop (EscapeCount) bit for bit; they differ
// only in how many pixels they compute at once and in what order.
//
// A vector kernel keeps its lanes busy in one of two ways: fixed groups of lanes
// that start together and end with their slowest pixel, or lane refill, where a
// lane takes the next pixel of the row as soon as its own is done. Groups cost
// less per pixel; refill wastes nothing on neighbours whose counts differ.
enum class Kernel {
    Scalar, // one pixel at a time, the plain loop
    Sse2, // 2 doubles a vector, fixed groups; the x86-64 baseline
    Sse2Refill, // 2 doubles a vector, lane refill
    Sse2PerRow, // 2 doubles a vector, groups or refill chosen row by row
    Avx2, // 4 doubles a vector, fixed groups; where the CPU has AVX2
    Avx2Refill, // 4 doubles a vector, lane refill
    Avx2PerRow, // 4 doubles a vector, groups or refill chosen row by row
};

const char *KernelName(Kernel kernel);

// The kernels this CPU can run, Scalar first, the fastest last. Fixed groups
// measure fastest on the machines at hand (see README), so each instruction set's
// refill and per-row variants come before its groups kernel.
const std::vector<Kernel> &AvailableKernels();
Kernel BestKernel();

// One row of the sampling grid: column j samples ((j * step) + x0, cy).
struct RowSpan
{
    double x0 = 0.0;
    double step = 0.0;
    double cy = 0.0;
    int width = 0;
};

// Writes the escape count (2 to 254) of each of row.width pixels into counts.
// A kernel that this CPU lacks falls back to the best one it has. A per-row kernel
// called here, without the rows before, uses fixed groups.
void CountRow(Kernel kernel, const RowSpan &row, std::uint8_t *counts);

// Counts rows one after another. A per-row kernel chooses groups or refill for each
// row from the counts of the row that this counter computed before (a neighbour
// when rows are handed out in order), groups for its first row. Which one runs
// never changes a count, only the time.
class RowCounter
{
public:
    explicit RowCounter(Kernel kernel);
    void Count(const RowSpan &row, std::uint8_t *counts);
    // Whether the next row of a per-row kernel will use lane refill.
    bool RefillsNext() const { return m_refillNext; }

private:
    Kernel m_kernel;
    bool m_refillNext = false;
};

// Whether lane refill is expected to beat fixed groups of `group` lanes on a row
// with these counts: groups spend their slowest pixel's count on every lane, refill
// about each pixel's own count plus its bookkeeping.
bool RefillPays(const std::uint8_t *counts, int width, int group);

// RefillPays when the row's pixels need less than this share, in percent, of the
// lane-iterations that fixed groups spend on it.
inline constexpr int kRefillPaysBelowPercent = 75;
