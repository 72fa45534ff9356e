// SPDX-License-Identifier: MIT
// The AVX2 row kernel, built with -mavx2 (never -mfma: plane arithmetic is not fused).
// Called only when the CPU reports AVX2. Uses nothing from the standard library, so that
// no AVX2-built copy of a shared inline function can be picked by the linker.
#include "kernel_entries.h"
#include "lane_kernel.h"

#include <immintrin.h>

namespace {

struct Avx2Ops
{
    using Vec = __m256d;
    static constexpr int kLanes = 4;
    static Vec Zero() { return _mm256_setzero_pd(); }
    static Vec Broadcast(double value) { return _mm256_set1_pd(value); }
    // The columns first, first + 1, ... as doubles, exact below 2^53.
    static Vec Columns(int first)
    {
        return _mm256_add_pd(_mm256_set1_pd(double(first)), _mm256_set_pd(3.0, 2.0, 1.0, 0.0));
    }
    // Lane l's bit is set where the lane holds a finite value: x - x is NaN exactly
    // for infinities and NaN.
    static unsigned FiniteMask(Vec value)
    {
        const Vec zeroIfFinite = _mm256_sub_pd(value, value);
        return unsigned(_mm256_movemask_pd(_mm256_cmp_pd(zeroIfFinite, zeroIfFinite, _CMP_ORD_Q)));
    }
    static Vec Add(Vec a, Vec b) { return _mm256_add_pd(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm256_sub_pd(a, b); }
    static Vec Mul(Vec a, Vec b) { return _mm256_mul_pd(a, b); }
    // A non-negative double is >= 4.0 exactly when its high 32 bits, as a signed
    // integer, exceed 0x400FFFFF; the integer compare keeps the test off the add pipes.
    static unsigned EscapeMask(Vec magnitude)
    {
        const __m256i above
            = _mm256_cmpgt_epi32(_mm256_castpd_si256(magnitude), _mm256_set1_epi32(0x400FFFFF));
        return unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(above)));
    }
    // Lane l's bit is set where both a and b equal their saved values bit for bit.
    static unsigned SameBits(Vec a, Vec savedA, Vec b, Vec savedB)
    {
        const __m256i same = _mm256_and_si256(
            _mm256_cmpeq_epi64(_mm256_castpd_si256(a), _mm256_castpd_si256(savedA)),
            _mm256_cmpeq_epi64(_mm256_castpd_si256(b), _mm256_castpd_si256(savedB)));
        return unsigned(_mm256_movemask_pd(_mm256_castsi256_pd(same)));
    }
};

} // namespace

int CountRowAvx2(const RowSpan &row, int limit, Count *counts, bool detectPeriods)
{
    if (detectPeriods)
        return zorve::lanes::CountRowInGroups<Avx2Ops, kAvx2Vectors, true>(
            row.x0, row.step, row.cy, row.width, limit, counts);
    return zorve::lanes::CountRowInGroups<Avx2Ops, kAvx2Vectors, false>(row.x0, row.step, row.cy,
                                                                        row.width, limit, counts);
}
