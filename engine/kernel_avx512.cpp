// SPDX-License-Identifier: MIT
// The AVX-512 row kernel, built with -mavx512f (never -mfma: plane arithmetic is not fused).
// Called only when the CPU reports AVX512F. Uses nothing from the standard library, so that
// no AVX-512-built copy of a shared inline function can be picked by the linker.
#include "kernel_entries.h"
#include "lane_kernel.h"

#include <immintrin.h>

namespace {

// Lane tests give mask registers, which the selects take as they are.
struct Avx512Ops
{
    using Vec = __m512d;
    static constexpr int kLanes = 8;
    static Vec Zero() { return _mm512_setzero_pd(); }
    static Vec Broadcast(double value) { return _mm512_set1_pd(value); }
    // The columns first, first + 1, ... as doubles, exact below 2^53.
    static Vec Columns(int first)
    {
        return _mm512_add_pd(_mm512_set1_pd(double(first)),
                             _mm512_set_pd(7.0, 6.0, 5.0, 4.0, 3.0, 2.0, 1.0, 0.0));
    }
    // Lane l's bit is set where the lane holds a finite value: x - x is NaN exactly
    // for infinities and NaN.
    static unsigned FiniteMask(Vec value)
    {
        const Vec zeroIfFinite = _mm512_sub_pd(value, value);
        return unsigned(_mm512_cmp_pd_mask(zeroIfFinite, zeroIfFinite, _CMP_ORD_Q));
    }
    static Vec Load(const double *values) { return _mm512_loadu_pd(values); }
    static __mmask8 LaneMask(unsigned lanes) { return __mmask8(lanes); }
    // The lanes as 64-bit integers, plus one.
    static Vec Incremented(Vec counters)
    {
        return _mm512_castsi512_pd(
            _mm512_add_epi64(_mm512_castpd_si512(counters), _mm512_set1_epi64(1)));
    }
    // The lanes whose 64-bit integer k is a power of two (k > 0).
    static __mmask8 PowerOfTwoMask(Vec counters)
    {
        const __m512i k = _mm512_castpd_si512(counters);
        return _mm512_testn_epi64_mask(k, _mm512_sub_epi64(k, _mm512_set1_epi64(1)));
    }
    // Lanes of ifSet where mask is set, of ifClear elsewhere.
    static Vec Select(__mmask8 mask, Vec ifSet, Vec ifClear)
    {
        return _mm512_mask_blend_pd(mask, ifClear, ifSet);
    }
    static void Store(double *values, Vec vec) { _mm512_storeu_pd(values, vec); }
    static Vec Add(Vec a, Vec b) { return _mm512_add_pd(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm512_sub_pd(a, b); }
    static Vec Mul(Vec a, Vec b) { return _mm512_mul_pd(a, b); }
    // A non-negative double is >= 4.0 exactly when its bits, as a signed 64-bit
    // integer, exceed those of the largest double below 4.0; the integer compare
    // keeps the test off the add pipes.
    static unsigned EscapeMask(Vec magnitude)
    {
        return unsigned(_mm512_cmpgt_epi64_mask(_mm512_castpd_si512(magnitude),
                                                _mm512_set1_epi64(0x400FFFFFFFFFFFFF)));
    }
    // Lane l's bit is set where both a and b equal their saved values bit for bit.
    static unsigned SameBits(Vec a, Vec savedA, Vec b, Vec savedB)
    {
        const __mmask8 sameA
            = _mm512_cmpeq_epi64_mask(_mm512_castpd_si512(a), _mm512_castpd_si512(savedA));
        return unsigned(_mm512_mask_cmpeq_epi64_mask(sameA, _mm512_castpd_si512(b),
                                                     _mm512_castpd_si512(savedB)));
    }
};

} // namespace

int CountRowAvx512(const RowSpan &row, int limit, Count *counts, bool detectPeriods,
                   double *escapes)
{
    using zorve::lanes::CountRow;
    constexpr int kVectors = kAvx512Vectors, kRefill = kAvx512RefillVectors;
    if (escapes != nullptr)
        return detectPeriods ? CountRow<Avx512Ops, kVectors, kRefill, true, true>(
                   row.x0, row.step, row.cy, row.width, limit, counts, escapes)
                             : CountRow<Avx512Ops, kVectors, kRefill, false, true>(
                                 row.x0, row.step, row.cy, row.width, limit, counts, escapes);
    return detectPeriods ? CountRow<Avx512Ops, kVectors, kRefill, true>(row.x0, row.step, row.cy,
                                                                        row.width, limit, counts)
                         : CountRow<Avx512Ops, kVectors, kRefill, false>(row.x0, row.step, row.cy,
                                                                         row.width, limit, counts);
}
