// SPDX-License-Identifier: MIT
// The deep renderer's plain perturbed loop in AVX-512 lanes: 8 pixels a vector, each with its own
// reference index.
#include "bilinear_table.h"
#include "deep_lanes.h"
#include "deep_lanes_state.h"

#include <cstdint>
#include <immintrin.h>

// Steps eight pixels at once through the perturbed iteration, each lane holding its own difference
// z, reference index and squared error bound. The lanes are filled from the feed; the inner loop
// then keeps their state in registers until at least one lane finishes or reaches a place where
// the table can take over. The state goes back to the arrays, Settle passes those pixels to the
// feed and refills their lanes, and the registers are loaded again. The run ends when no lane
// holds a pixel. referenceXY holds x, y pairs up to index end; null radii turn the hand-over to
// the table off.
void RunPlainLanesAvx512(const double *referenceXY, int end, int limit,
                         const double *longStepRadiiSquared, LaneFeed &feed)
{
    constexpr int kLanes = 8;
    LaneState<kLanes> lanes;
    lanes.end = end;
    for (int lane = 0; lane < kLanes; ++lane)
        lanes.Fill(lane, feed, referenceXY);

    const __m512d two = _mm512_set1_pd(2.0), four = _mm512_set1_pd(4.0);
    const __m512d rounding = _mm512_set1_pd(kLaneRounding);
    const __m512d roundingSquared = _mm512_set1_pd(kLaneRounding * kLaneRounding);
    // error bounds a squared distance, so 400 stands for 20 error widths. With error 0.0001 the
    // squared magnitude must lie more than 0.2 from 4, since 400 * 0.0001 = 0.04 = 0.2 squared.
    const __m512d smallError = _mm512_set1_pd(1.0 / 64), margins = _mm512_set1_pd(400.0);
    const __m512i ones = _mm512_set1_epi64(1), lastIndex = _mm512_set1_epi64(end);
    const __m512i limits = _mm512_set1_epi64(limit);
    // Z_1, where a rebased pixel goes on.
    const __m512d firstX = _mm512_set1_pd(referenceXY[2 * std::min(1, end)]);
    const __m512d firstY = _mm512_set1_pd(referenceXY[2 * std::min(1, end) + 1]);
    // Over two vectors of x, y pairs, indices 0 to 7 mean the first and 8 to 15 the second, so the
    // even ones collect the x of lanes 0 to 7 and the odd ones the y.
    const __m512i evens = _mm512_setr_epi64(0, 2, 4, 6, 8, 10, 12, 14);
    const __m512i odds = _mm512_setr_epi64(1, 3, 5, 7, 9, 11, 13, 15);
    // Without radii the mask is 0, so no lane is ever aligned below and the gather never touches
    // the null pointer.
    const __mmask8 handBack = longStepRadiiSquared != nullptr ? 0xFF : 0;
    const double *const radiiSquared = longStepRadiiSquared;
    // Masking n with 2^level - 1 leaves 1 exactly at the start indices. Were the level 3, the mask
    // would be 7 and n = 1, 9, 17 would pass.
    const __m512i alignment = _mm512_set1_epi64((1 << BilinearTable::kLongStepLevel) - 1);
    while (lanes.active != 0) {
        __m512d zx = _mm512_load_pd(lanes.zx), zy = _mm512_load_pd(lanes.zy);
        const __m512d dx = _mm512_load_pd(lanes.dx), dy = _mm512_load_pd(lanes.dy);
        const __m512d dcSize = _mm512_load_pd(lanes.dcSize);
        __m512d error = _mm512_load_pd(lanes.error);
        __m512d fullSquared = _mm512_load_pd(lanes.fullSquared);
        __m512d zX = _mm512_load_pd(lanes.referenceX), zY = _mm512_load_pd(lanes.referenceY);
        __m512d aheadX = _mm512_load_pd(lanes.aheadX), aheadY = _mm512_load_pd(lanes.aheadY);
        __m512i n = _mm512_load_si512(lanes.n);
        __m512i count = _mm512_load_si512(lanes.count);
        __m512i rebases = _mm512_load_si512(lanes.rebases);
        // A close call sticks to its pixel: the flags come in from the arrays, later steps only
        // add bits, and they go back before Settle.
        __mmask8 close = 0;
        for (int lane = 0; lane < kLanes; ++lane)
            close |= __mmask8(lanes.closeCall[lane] ? 1u << lane : 0u);
        const __mmask8 running = __mmask8(lanes.active);
        __mmask8 finished = 0, forTheTable = 0;
        while ((finished | forTheTable) == 0) {
            // z' = (2Z + z) z + dc, and the bound as the scalar loop grows it.
            const __m512d ax = _mm512_add_pd(_mm512_mul_pd(zX, two), zx);
            const __m512d ay = _mm512_add_pd(_mm512_mul_pd(zY, two), zy);
            const __m512d nextX
                = _mm512_add_pd(_mm512_sub_pd(_mm512_mul_pd(ax, zx), _mm512_mul_pd(ay, zy)), dx);
            const __m512d nextY
                = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(ax, zy), _mm512_mul_pd(ay, zx)), dy);
            // |x| + |y| is never less than the modulus, so the bound stays on the large side
            // without a square root.
            const __m512d zSize = _mm512_add_pd(_mm512_abs_pd(zx), _mm512_abs_pd(zy));
            const __m512d referenceSize = _mm512_add_pd(_mm512_abs_pd(zX), _mm512_abs_pd(zY));
            const __m512d added = _mm512_mul_pd(
                rounding,
                _mm512_add_pd(
                    _mm512_mul_pd(_mm512_add_pd(_mm512_add_pd(_mm512_abs_pd(ax), _mm512_abs_pd(ay)),
                                                referenceSize),
                                  zSize),
                    dcSize));
            // fullSquared must still be that of the point before this step: the step stretches an
            // error by 2|Z + z|, which squared is 4 * fullSquared. It is renewed only further
            // down.
            error = _mm512_add_pd(_mm512_mul_pd(_mm512_mul_pd(four, fullSquared), error),
                                  _mm512_mul_pd(added, added));
            zx = nextX;
            zy = nextY;
            n = _mm512_add_epi64(n, ones);
            count = _mm512_add_epi64(count, ones);
            // The values loaded one step earlier become the reference at the new n, so they must
            // be saved before aheadX and aheadY are replaced.
            const __m512d nextReferenceX = aheadX, nextReferenceY = aheadY;
            // Z_n+2, for the step after this one (the last entry past the end).
            const __m512i next = _mm512_add_epi64(n, ones);
            // With end = 100, a lane arriving at n = 100 would ask for 101; it reads entry 100
            // instead, and the value goes unused because the lane rebases or has escaped.
            const __m512i aheadIndex
                = _mm512_mask_mov_epi64(next, _mm512_cmpgt_epi64_mask(next, lastIndex), lastIndex);
            // Each lane's pair (x, y) in one load, and the pairs sorted into x and y: cheaper
            // than two gathers.
            alignas(64) std::int64_t at[kLanes];
            _mm512_store_si512(at, aheadIndex);
            const auto pairs = [&](int lane) {
                return _mm256_insertf128_pd(
                    _mm256_zextpd128_pd256(_mm_loadu_pd(referenceXY + 2 * at[lane])),
                    _mm_loadu_pd(referenceXY + 2 * at[lane + 1]), 1);
            };
            const auto joined = [](__m256d first, __m256d second) {
                const __m512d half = _mm512_maskz_insertf64x4(0xFF, _mm512_setzero_pd(), first, 0);
                return _mm512_maskz_insertf64x4(0xFF, half, second, 1);
            };
            const __m512d low = joined(pairs(0), pairs(2)), high = joined(pairs(4), pairs(6));
            const __m512d furtherX = _mm512_permutex2var_pd(low, evens, high);
            const __m512d furtherY = _mm512_permutex2var_pd(low, odds, high);
            const __m512d fullX = _mm512_add_pd(nextReferenceX, zx);
            const __m512d fullY = _mm512_add_pd(nextReferenceY, zy);
            const __m512d magnitude
                = _mm512_add_pd(_mm512_mul_pd(fullX, fullX), _mm512_mul_pd(fullY, fullY));
            fullSquared = magnitude;
            const __m512d distance = _mm512_sub_pd(magnitude, four);
            // The ordered comparisons are false for NaN, so a bound or magnitude that has
            // overflowed into NaN counts as a close call, not as certain.
            const __mmask8 certain = _mm512_cmp_pd_mask(error, smallError, _CMP_LT_OQ)
                & _mm512_cmp_pd_mask(_mm512_mul_pd(distance, distance),
                                     _mm512_mul_pd(margins, error), _CMP_GT_OQ);
            close |= __mmask8(~certain) & running;
            const __mmask8 escaped = _mm512_cmp_pd_mask(magnitude, four, _CMP_GE_OQ);
            // Rebased: the full value is smaller than the difference, or the reference ends.
            const __m512d zSquared = _mm512_add_pd(_mm512_mul_pd(zx, zx), _mm512_mul_pd(zy, zy));
            // For Z = -1 and z = 0.9 the full value is -0.1, and 0.01 < 0.81 rebases. Escaped
            // lanes are left out so that the feed gets their z and n as they were at the escape.
            const __mmask8 rebase = __mmask8((_mm512_cmpeq_epi64_mask(n, lastIndex)
                                              | _mm512_cmp_pd_mask(magnitude, zSquared, _CMP_LT_OQ))
                                             & ~escaped);
            // A long table step from here: the scalar loop takes it.
            // Such steps start only at indices 1 + k 2^level: the radii are read there alone.
            const __mmask8 aligned
                = _mm512_mask_cmpeq_epi64_mask(handBack, _mm512_and_si512(n, alignment), ones);
            __mmask8 small = 0;
            if (aligned != 0)
                small = _mm512_mask_cmp_pd_mask(
                    aligned, zSquared,
                    _mm512_mask_i64gather_pd(_mm512_setzero_pd(), aligned, n, radiiSquared, 8),
                    _CMP_LT_OQ);
            // Lanes without a pixel start over too, so that their index stays in the orbit.
            const __mmask8 restart = rebase | __mmask8(~running);
            zx = _mm512_mask_blend_pd(restart, zx, fullX);
            zy = _mm512_mask_blend_pd(restart, zy, fullY);
            // The rounded sum Z + z has just become the new difference, so its own rounding error
            // joins the bound. Empty lanes restart without this.
            error = _mm512_mask_add_pd(error, rebase, error,
                                       _mm512_mul_pd(roundingSquared, fullSquared));
            // A restarted lane stands at index 0 with a zero reference, so z alone is the full
            // value and the next reference must be Z_1.
            zX = _mm512_maskz_mov_pd(__mmask8(~restart), nextReferenceX);
            zY = _mm512_maskz_mov_pd(__mmask8(~restart), nextReferenceY);
            n = _mm512_maskz_mov_epi64(__mmask8(~restart), n);
            aheadX = _mm512_mask_blend_pd(restart, furtherX, firstX);
            aheadY = _mm512_mask_blend_pd(restart, furtherY, firstY);
            rebases = _mm512_mask_add_epi64(rebases, rebase, rebases, ones);
            const __mmask8 atLimit = _mm512_cmpge_epi64_mask(count, limits);
            finished = (escaped | atLimit) & running;
            // Rebased lanes are excluded because small was measured with the old z at the old
            // index. Finished lanes go first, so no pixel is reported twice.
            forTheTable = small & handBack & running & __mmask8(~(finished | rebase));
        }
        // dx, dy and dcSize are not written back, since the loop never changes them.
        _mm512_store_pd(lanes.zx, zx);
        _mm512_store_pd(lanes.zy, zy);
        _mm512_store_pd(lanes.error, error);
        _mm512_store_pd(lanes.fullSquared, fullSquared);
        _mm512_store_pd(lanes.referenceX, zX);
        _mm512_store_pd(lanes.referenceY, zY);
        _mm512_store_pd(lanes.aheadX, aheadX);
        _mm512_store_pd(lanes.aheadY, aheadY);
        _mm512_store_si512(lanes.n, n);
        _mm512_store_si512(lanes.count, count);
        _mm512_store_si512(lanes.rebases, rebases);
        for (int lane = 0; lane < kLanes; ++lane)
            lanes.closeCall[lane] = (close >> lane) & 1;
        lanes.Settle(finished, forTheTable, feed, referenceXY);
    }
}
