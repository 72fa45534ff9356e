// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include <cstdint>
#include <vector>

// The ways a row of escape counts can be computed. Every kernel gives every pixel
// the count of the plain escape-time loop (EscapeCount) bit for bit; they differ
// only in how many pixels they compute at once.
enum class Kernel {
    Scalar, // one pixel at a time, the plain loop
    Sse2, // 2 doubles a vector; the x86-64 baseline
    Avx2, // 4 doubles a vector; chosen at run time where the CPU has it
};

const char *KernelName(Kernel kernel);

// The kernels this CPU can run, Scalar first, the fastest last.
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
// A kernel that this CPU lacks falls back to the best one it has.
void CountRow(Kernel kernel, const RowSpan &row, std::uint8_t *counts);
