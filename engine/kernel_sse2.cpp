// Zorve - an explorer of the Mandelbrot set.
// Built for the x86-64 baseline; no instruction beyond SSE2.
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
    static Vec Load(const double *values) { return _mm_loadu_pd(values); }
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
};

// Six vectors of two lanes: enough independent chains to cover the 3-cycle
// latency of the 2 multiply and 2 add pipes, and p, d for all fit in 16 registers.
constexpr int kSse2Vectors = 6;

} // namespace

void CountRowSse2(const RowSpan &row, std::uint8_t *counts)
{
    zorve::lanes::CountRowInGroups<Sse2Ops, kSse2Vectors>(row.x0, row.step, row.cy, row.width,
                                                          counts);
}
