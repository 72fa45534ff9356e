// Zorve - an explorer of the Mandelbrot set.
#pragma once

// The row functions of the instruction-set kernels, each defined in a file of its
// own that is compiled for that instruction set. Call them only through CountRow,
// which checks that the CPU has the instructions.

#include "kernels.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define ZORVE_X86_KERNELS 1
void CountRowSse2(const RowSpan &row, std::uint8_t *counts);
void CountRowAvx2(const RowSpan &row, std::uint8_t *counts);
#endif
