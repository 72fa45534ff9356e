// SPDX-License-Identifier: MIT
// The SSE2 row kernel, built for the x86-64 baseline: no instruction beyond SSE2.
#include "kernel_entries.h"
#include "lane_kernel.h"

#include <emmintrin.h>

namespace {

struct Sse2Ops
{
    using Vec = __m128d;
    static constexpr int kLanes = 2;
    static Vec Zero() { return _mm_setzero_pd(); }
    static Vec Broadcast(double value) { return _mm_set1_pd(value); }
    // The columns first, first + 1, ... as doubles, exact below 2^53.
    static Vec Columns(int first)
    {
        return _mm_add_pd(_mm_set1_pd(double(first)), _mm_set_pd(1.0, 0.0));
    }
    // Lane l's bit is set where the lane holds a finite value: x - x is NaN exactly
    // for infinities and NaN.
    static unsigned FiniteMask(Vec value)
    {
        const Vec zeroIfFinite = _mm_sub_pd(value, value);
        return unsigned(_mm_movemask_pd(_mm_cmpord_pd(zeroIfFinite, zeroIfFinite)));
    }
    static Vec Load(const double *values) { return _mm_loadu_pd(values); }
    // All bits set in lane l where bit l of lanes is set, none elsewhere.
    static Vec LaneMask(unsigned lanes)
    {
        const __m128i bits = _mm_set_epi64x(2, 1);
        const __m128i halves = _mm_cmpeq_epi32(_mm_and_si128(_mm_set1_epi64x(lanes), bits), bits);
        // Each lane's high half is zero in both and compares equal; its low half decides.
        return _mm_castsi128_pd(_mm_shuffle_epi32(halves, 0xA0));
    }
    // The lanes as 64-bit integers, plus one.
    static Vec Incremented(Vec counters)
    {
        return _mm_castsi128_pd(_mm_add_epi64(_mm_castpd_si128(counters), _mm_set1_epi64x(1)));
    }
    // All bits set in the lanes whose 64-bit integer k is a power of two (k > 0).
    static Vec PowerOfTwoMask(Vec counters)
    {
        const __m128i k = _mm_castpd_si128(counters);
        const __m128i low = _mm_and_si128(k, _mm_sub_epi64(k, _mm_set1_epi64x(1)));
        const __m128i halves = _mm_cmpeq_epi32(low, _mm_setzero_si128());
        return _mm_castsi128_pd(_mm_and_si128(halves, _mm_shuffle_epi32(halves, 0xB1)));
    }
    // Lanes of ifSet where mask is set, of ifClear elsewhere.
    static Vec Select(Vec mask, Vec ifSet, Vec ifClear)
    {
        return _mm_or_pd(_mm_and_pd(mask, ifSet), _mm_andnot_pd(mask, ifClear));
    }
    static void Store(double *values, Vec vec) { _mm_storeu_pd(values, vec); }
    static Vec Add(Vec a, Vec b) { return _mm_add_pd(a, b); }
    static Vec Sub(Vec a, Vec b) { return _mm_sub_pd(a, b); }
    static Vec Mul(Vec a, Vec b) { return _mm_mul_pd(a, b); }
    // A non-negative double is >= 4.0 exactly when its high 32 bits, as a signed
    // integer, exceed 0x400FFFFF; the sign of that compare lands in bit 63 of the lane.
    static unsigned EscapeMask(Vec magnitude)
    {
        const __m128i above
            = _mm_cmpgt_epi32(_mm_castpd_si128(magnitude), _mm_set1_epi32(0x400FFFFF));
        return unsigned(_mm_movemask_pd(_mm_castsi128_pd(above)));
    }
    // Lane l's bit is set where both a and b equal their saved values bit for bit.
    // SSE2 compares 32-bit halves: a lane is the same when both of its halves are.
    static unsigned SameBits(Vec a, Vec savedA, Vec b, Vec savedB)
    {
        const __m128i halves
            = _mm_and_si128(_mm_cmpeq_epi32(_mm_castpd_si128(a), _mm_castpd_si128(savedA)),
                            _mm_cmpeq_epi32(_mm_castpd_si128(b), _mm_castpd_si128(savedB)));
        const __m128i same = _mm_and_si128(halves, _mm_shuffle_epi32(halves, 0xB1));
        return unsigned(_mm_movemask_pd(_mm_castsi128_pd(same)));
    }
};

} // namespace

int CountRowSse2(const RowSpan &row, int limit, Count *counts, bool detectPeriods, double *escapes)
{
    using zorve::lanes::CountRow;
    constexpr int kVectors = kSse2Vectors, kRefill = kSse2RefillVectors;
    if (escapes != nullptr)
        return detectPeriods
            ? CountRow<Sse2Ops, kVectors, kRefill, true, true>(row.x0, row.step, row.cy, row.width,
                                                               limit, counts, escapes)
            : CountRow<Sse2Ops, kVectors, kRefill, false, true>(row.x0, row.step, row.cy, row.width,
                                                                limit, counts, escapes);
    return detectPeriods ? CountRow<Sse2Ops, kVectors, kRefill, true>(row.x0, row.step, row.cy,
                                                                      row.width, limit, counts)
                         : CountRow<Sse2Ops, kVectors, kRefill, false>(row.x0, row.step, row.cy,
                                                                       row.width, limit, counts);
}
