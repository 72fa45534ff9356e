// Zorve - an explorer of the Mandelbrot set.
// Built for the x86-64 baseline; no instruction beyond SSE2.
#include "kernel_entries.h"
#include "lane_kernel.h"
#include "lane_refill.h"

#include <emmintrin.h>

namespace {

// Entry b keeps the lanes whose bit in b is clear: all bits set there, zeros elsewhere.
struct KeepMasks
{
    alignas(16) double entries[4][2];
};

constexpr KeepMasks MakeKeepMasks()
{
    KeepMasks masks {};
    for (unsigned lanes = 0; lanes < 4; ++lanes)
        for (unsigned lane = 0; lane < 2; ++lane)
            masks.entries[lanes][lane]
                = __builtin_bit_cast(double, (lanes >> lane) & 1 ? 0ull : ~0ull);
    return masks;
}

constexpr KeepMasks kKeepMasks = MakeKeepMasks();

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
    // Lane l becomes +0.0 where bit l of lanes is set, by a mask from memory, so
    // that clearing takes no register but the value's.
    static Vec ClearLanes(Vec value, unsigned lanes)
    {
        return _mm_and_pd(value, _mm_load_pd(kKeepMasks.entries[lanes]));
    }
};

} // namespace

void CountRowSse2(const RowSpan &row, std::uint8_t *counts)
{
    zorve::lanes::CountRowInGroups<Sse2Ops, kSse2Vectors>(row.x0, row.step, row.cy, row.width,
                                                          counts);
}

void CountRowSse2Refill(const RowSpan &row, std::uint8_t *counts)
{
    zorve::lanes::CountRowRefilling<Sse2Ops, kSse2Vectors, kSse2RefillBatch>(
        row.x0, row.step, row.cy, row.width, counts);
}
