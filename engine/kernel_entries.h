// Zorve - an explorer of the Mandelbrot set.
#pragma once

// The row functions of the instruction-set kernels, each defined in a file of its
// own that is compiled for that instruction set. Call them only through CountRow or
// RowCounter, which check that the CPU has the instructions.

#include "kernels.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define ZORVE_X86_KERNELS 1
// Vectors in flight per thread: enough independent chains to cover the latency of
// the multiply and add pipes (6 x 2 lanes for SSE2, 6 x 4 for AVX2).
inline constexpr int kSse2Vectors = 6;
inline constexpr int kAvx2Vectors = 6;
inline constexpr int kSse2Group = kSse2Vectors * 2;
inline constexpr int kAvx2Group = kAvx2Vectors * 4;
// Lane refill hands out pixels when half the lanes wait for one: measured on these
// machines, smaller batches lose more to leaving the vector loop than they gain.
inline constexpr int kSse2RefillBatch = kSse2Group / 2;
inline constexpr int kAvx2RefillBatch = kAvx2Group / 2;
void CountRowSse2(const RowSpan &row, std::uint8_t *counts);
void CountRowAvx2(const RowSpan &row, std::uint8_t *counts);
void CountRowSse2Refill(const RowSpan &row, std::uint8_t *counts);
void CountRowAvx2Refill(const RowSpan &row, std::uint8_t *counts);
#endif
