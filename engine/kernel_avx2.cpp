// Zorve - an explorer of the Mandelbrot set.
// Built with -mavx2 (never -mfma: plane arithmetic must not be fused) and called
// only when the CPU reports AVX2. Uses nothing from the standard library, so that
// no AVX2-built copy of a shared inline function can be picked by the linker.
#include "kernel_entries.h"
#include "lane_kernel.h"
#include "lane_refill.h"

#include <immintrin.h>

namespace {

// Entry b keeps the lanes whose bit in b is clear: all bits set there, zeros elsewhere.
struct KeepMasks
{
    alignas(32) double entries[16][4];
};

constexpr KeepMasks MakeKeepMasks()
{
    KeepMasks masks {};
    for (unsigned lanes = 0; lanes < 16; ++lanes)
        for (unsigned lane = 0; lane < 4; ++lane)
            masks.entries[lanes][lane]
                = __builtin_bit_cast(double, (lanes >> lane) & 1 ? 0ull : ~0ull);
    return masks;
}

constexpr KeepMasks kKeepMasks = MakeKeepMasks();

struct Avx2Ops
{
    using Vec = __m256d;
    static constexpr int kLanes = 4;
    static Vec Zero() { return _mm256_setzero_pd(); }
    static Vec Broadcast(double value) { return _mm256_set1_pd(value); }
    static Vec Load(const double *values) { return _mm256_loadu_pd(values); }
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
    // Lane l becomes +0.0 where bit l of lanes is set, by a mask from memory, so
    // that clearing takes no register but the value's.
    static Vec ClearLanes(Vec value, unsigned lanes)
    {
        return _mm256_and_pd(value, _mm256_load_pd(kKeepMasks.entries[lanes]));
    }
};

} // namespace

void CountRowAvx2(const RowSpan &row, std::uint8_t *counts)
{
    zorve::lanes::CountRowInGroups<Avx2Ops, kAvx2Vectors>(row.x0, row.step, row.cy, row.width,
                                                          counts);
}

void CountRowAvx2Refill(const RowSpan &row, std::uint8_t *counts)
{
    zorve::lanes::CountRowRefilling<Avx2Ops, kAvx2Vectors, kAvx2RefillBatch>(
        row.x0, row.step, row.cy, row.width, counts);
}
