// SPDX-License-Identifier: MIT
// The row functions of the instruction-set kernels and their group sizes.
#pragma once

// Each is defined in a file of its own that is compiled for that instruction set.
// Call them only through CountRow or RowCounter, which check that the CPU has the
// instructions.

#include "kernels.h"

#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#define ZORVE_X86_KERNELS 1
// Vectors in flight per thread: enough independent chains to cover the latency of
// the multiply and add pipes (6 x 2 lanes for SSE2, 6 x 4 for AVX2); AVX-512 takes
// 4 x 8, the most lanes a group's 32-bit masks hold.
inline constexpr int kSse2Vectors = 6;
inline constexpr int kAvx2Vectors = 6;
inline constexpr int kAvx512Vectors = 4;
// Rows whose lanes take new pixels (high limits) keep fewer vectors where the
// registers are few: 16 for SSE2 and AVX2, 32 for AVX-512.
inline constexpr int kSse2RefillVectors = 5;
inline constexpr int kAvx2RefillVectors = 5;
inline constexpr int kAvx512RefillVectors = 4;
inline constexpr int kSse2Group = kSse2Vectors * 2;
inline constexpr int kAvx2Group = kAvx2Vectors * 4;
inline constexpr int kAvx512Group = kAvx512Vectors * 8;
// They return the pixels that period detection ended early.
// The limit is already in its range (LoopLimit). With escapes, each escaped
// pixel's orbit point at escape goes there too, x and y at 2 * column and
// 2 * column + 1 (code of its own, so that the rows without it pay nothing).
int CountRowSse2(const RowSpan &row, int limit, Count *counts, bool detectPeriods, double *escapes);
int CountRowAvx2(const RowSpan &row, int limit, Count *counts, bool detectPeriods, double *escapes);
int CountRowAvx512(const RowSpan &row, int limit, Count *counts, bool detectPeriods,
                   double *escapes);
#endif
