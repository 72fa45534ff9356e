// SPDX-License-Identifier: MIT
// Measures the vector add throughput and the clock of the core the benchmark runs on.
#include "machine_bound.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Twelve independent chains in registers: more than latency times pipes on
// current cores. The empty asm keeps each sum in a register of its own and stops
// the compiler from folding the additions.
constexpr long kRounds = 4 << 20;

#define ZORVE_ADD_CHAINS(Vec, add, broadcast, lanes, reg)                                          \
    volatile double seed = 1e-300;                                                                 \
    const Vec step = broadcast(seed);                                                              \
    Vec s0 = step, s1 = step, s2 = step, s3 = step, s4 = step, s5 = step;                          \
    Vec s6 = step, s7 = step, s8 = step, s9 = step, s10 = step, s11 = step;                        \
    const Clock::time_point start = Clock::now();                                                  \
    for (long round = 0; round < kRounds; ++round) {                                               \
        s0 = add(s0, step), s1 = add(s1, step), s2 = add(s2, step), s3 = add(s3, step);            \
        s4 = add(s4, step), s5 = add(s5, step), s6 = add(s6, step), s7 = add(s7, step);            \
        s8 = add(s8, step), s9 = add(s9, step), s10 = add(s10, step), s11 = add(s11, step);        \
        __asm__ volatile(""                                                                        \
                         : "+" reg(s0), "+" reg(s1), "+" reg(s2), "+" reg(s3), "+" reg(s4),        \
                           "+" reg(s5), "+" reg(s6), "+" reg(s7), "+" reg(s8), "+" reg(s9),        \
                           "+" reg(s10), "+" reg(s11));                                            \
    }                                                                                              \
    return double(kRounds) * 12 * lanes / Seconds(start)

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) double Avx2LaneAddsPerSecond()
{
    ZORVE_ADD_CHAINS(__m256d, _mm256_add_pd, _mm256_set1_pd, 4, "x");
}

// "v": any of the 32 vector registers, which 512-bit values need.
__attribute__((target("avx512f"))) double Avx512LaneAddsPerSecond()
{
    ZORVE_ADD_CHAINS(__m512d, _mm512_add_pd, _mm512_set1_pd, 8, "v");
}

double Sse2LaneAddsPerSecond()
{
    ZORVE_ADD_CHAINS(__m128d, _mm_add_pd, _mm_set1_pd, 2, "x");
}

// One dependent integer add a cycle.
double CyclesPerSecond()
{
    constexpr long kAdds = 64L << 20;
    std::uint64_t value = 0;
    const Clock::time_point start = Clock::now();
    for (long k = 0; k < kAdds / 8; ++k) {
        __asm__ volatile("add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\t"
                         "add $1, %0\n\tadd $1, %0\n\tadd $1, %0\n\tadd $1, %0"
                         : "+r"(value));
    }
    return double(kAdds) / Seconds(start);
}
#endif

} // namespace

AddPipeBound MeasureAddPipeBound()
{
    AddPipeBound bound;
#if defined(__x86_64__) || defined(__i386__)
    // The best of a few tries: other processes only ever make it slower.
    const bool avx2 = __builtin_cpu_supports("avx2");
    const bool avx512 = __builtin_cpu_supports("avx512f");
    for (int attempt = 0; attempt < 3; ++attempt) {
        bound.sse2LaneAddsPerSecond
            = std::max(bound.sse2LaneAddsPerSecond, Sse2LaneAddsPerSecond());
        if (avx2)
            bound.avx2LaneAddsPerSecond
                = std::max(bound.avx2LaneAddsPerSecond, Avx2LaneAddsPerSecond());
        if (avx512)
            bound.avx512LaneAddsPerSecond
                = std::max(bound.avx512LaneAddsPerSecond, Avx512LaneAddsPerSecond());
        bound.cyclesPerSecond = std::max(bound.cyclesPerSecond, CyclesPerSecond());
    }
    bound.laneAddsPerSecond = std::max(
        {bound.sse2LaneAddsPerSecond, bound.avx2LaneAddsPerSecond, bound.avx512LaneAddsPerSecond});
#endif
    return bound;
}
