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
    static Vec Load(const double *values) { return _mm256_loadu_pd(values); }
    // All bits set in lane l where bit l of lanes is set, none elsewhere.
    static Vec LaneMask(unsigned lanes)
    {
        const __m256i bits = _mm256_set_epi64x(8, 4, 2, 1);
        const __m256i set = _mm256_and_si256(_mm256_set1_epi64x(lanes), bits);
        return _mm256_castsi256_pd(_mm256_cmpeq_epi64(set, bits));
    }
    // The lanes as 64-bit integers, plus one.
    static Vec Incremented(Vec counters)
    {
        return _mm256_castsi256_pd(
            _mm256_add_epi64(_mm256_castpd_si256(counters), _mm256_set1_epi64x(1)));
    }
    // All bits set in the lanes whose 64-bit integer k is a power of two (k > 0).
    static Vec PowerOfTwoMask(Vec counters)
    {
        const __m256i k = _mm256_castpd_si256(counters);
        const __m256i low = _mm256_and_si256(k, _mm256_sub_epi64(k, _mm256_set1_epi64x(1)));
        return _mm256_castsi256_pd(_mm256_cmpeq_epi64(low, _mm256_setzero_si256()));
    }
    // Lanes of ifSet where mask is set, of ifClear elsewhere.
    static Vec Select(Vec mask, Vec ifSet, Vec ifClear)
    {
        return _mm256_blendv_pd(ifClear, ifSet, mask);
    }
    static void Store(double *values, Vec vec) { _mm256_storeu_pd(values, vec); }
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

int CountRowAvx2(const RowSpan &row, int limit, Count *counts, bool detectPeriods, double *escapes)
{
    using zorve::lanes::CountRow;
    constexpr int kVectors = kAvx2Vectors, kRefill = kAvx2RefillVectors;
    if (escapes != nullptr)
        return detectPeriods
            ? CountRow<Avx2Ops, kVectors, kRefill, true, true>(row.x0, row.step, row.cy, row.width,
                                                               limit, counts, escapes)
            : CountRow<Avx2Ops, kVectors, kRefill, false, true>(row.x0, row.step, row.cy, row.width,
                                                                limit, counts, escapes);
    return detectPeriods ? CountRow<Avx2Ops, kVectors, kRefill, true>(row.x0, row.step, row.cy,
                                                                      row.width, limit, counts)
                         : CountRow<Avx2Ops, kVectors, kRefill, false>(row.x0, row.step, row.cy,
                                                                       row.width, limit, counts);
}
