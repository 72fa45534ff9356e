// SPDX-License-Identifier: MIT
// The deep renderer's plain perturbed loop in AVX2 lanes: 4 pixels a vector, each with its own
// reference index.
#include "bilinear_table.h"
#include "deep_lanes.h"
#include "deep_lanes_state.h"

#include <cstdint>
#include <immintrin.h>

namespace {

// -0.0 has the sign bit alone set, so the and-not clears it and leaves the other bits as they are.
__m256d Abs(__m256d value)
{
    return _mm256_andnot_pd(_mm256_set1_pd(-0.0), value);
}

// Reinterprets the bits without converting them, so that masks from integer compares can be
// combined with those from double compares.
__m256d AsDoubles(__m256i mask)
{
    return _mm256_castsi256_pd(mask);
}

// One bit a lane, taken from the lane's sign bit, with lane 0 in bit 0; a mask of all ones or all
// zeros therefore reads as 1 or 0.
unsigned Bits(__m256d mask)
{
    return unsigned(_mm256_movemask_pd(mask));
}

// All ones in the lanes whose bit is set.
__m256d MaskOf(unsigned bits)
{
    // Each lane tests a bit of its own: for bits = 5, the and gives (1, 0, 4, 0), which equals
    // `lane` in lanes 0 and 2 only.
    const __m256i lane = _mm256_setr_epi64x(1, 2, 4, 8);
    return AsDoubles(_mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(bits), lane), lane));
}

} // namespace

// The outer loop loads the lanes' state into registers, and the inner loop steps all four together
// until at least one has to leave. The state then goes back to memory, where Settle deals with the
// leaving lanes, and the rest resume where they stood.
void RunPlainLanesAvx2(const double *referenceXY, int end, int limit,
                       const double *longStepRadiiSquared, LaneFeed &feed)
{
    constexpr int kLanes = 4;
    LaneState<kLanes> lanes;
    lanes.end = end;
    for (int lane = 0; lane < kLanes; ++lane)
        lanes.Fill(lane, feed, referenceXY);

    const __m256d two = _mm256_set1_pd(2.0), four = _mm256_set1_pd(4.0);
    const __m256d rounding = _mm256_set1_pd(kLaneRounding);
    const __m256d roundingSquared = _mm256_set1_pd(kLaneRounding * kLaneRounding);
    // `error` is a square, so the factor 400 asks for a distance from the escape threshold of more
    // than 20 times the bound.
    const __m256d smallError = _mm256_set1_pd(1.0 / 64), margins = _mm256_set1_pd(400.0);
    const __m256i ones = _mm256_set1_epi64x(1), lastIndex = _mm256_set1_epi64x(end);
    const __m256i limits = _mm256_set1_epi64x(limit);
    // Z_1, where a rebased pixel goes on.
    const __m256d firstX = _mm256_set1_pd(referenceXY[2 * std::min(1, end)]);
    // With an orbit of Z_0 alone, end is 0 and the index stays at 0, inside the array.
    const __m256d firstY = _mm256_set1_pd(referenceXY[2 * std::min(1, end) + 1]);
    const unsigned handBack = longStepRadiiSquared != nullptr ? 0xF : 0;
    // The mask is 255 at level 8: n & 255 equals 1 at n = 1, 257, 513 and so on, where the long
    // steps start.
    const __m256i alignment = _mm256_set1_epi64x((1 << BilinearTable::kLongStepLevel) - 1);
    while (lanes.active != 0) {
        __m256d zx = _mm256_load_pd(lanes.zx), zy = _mm256_load_pd(lanes.zy);
        const __m256d dx = _mm256_load_pd(lanes.dx), dy = _mm256_load_pd(lanes.dy);
        const __m256d dcSize = _mm256_load_pd(lanes.dcSize);
        __m256d error = _mm256_load_pd(lanes.error);
        __m256d fullSquared = _mm256_load_pd(lanes.fullSquared);
        __m256d zX = _mm256_load_pd(lanes.referenceX), zY = _mm256_load_pd(lanes.referenceY);
        __m256d aheadX = _mm256_load_pd(lanes.aheadX), aheadY = _mm256_load_pd(lanes.aheadY);
        __m256i n = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes.n));
        __m256i count = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes.count));
        __m256i rebases = _mm256_load_si256(reinterpret_cast<const __m256i *>(lanes.rebases));
        unsigned closeBits = 0;
        for (int lane = 0; lane < kLanes; ++lane)
            closeBits |= lanes.closeCall[lane] ? 1u << lane : 0u;
        __m256d close = MaskOf(closeBits);
        // Constant throughout the inner loop, since lanes are given up or refilled only between
        // its runs.
        const unsigned running = lanes.active;
        const __m256d busy = MaskOf(running), idle = MaskOf(~running & 0xF);
        unsigned finished = 0, forTheTable = 0;
        while ((finished | forTheTable) == 0) {
            // z' = (2Z + z) z + dc, and the bound as the scalar loop grows it.
            const __m256d ax = _mm256_add_pd(_mm256_mul_pd(zX, two), zx);
            const __m256d ay = _mm256_add_pd(_mm256_mul_pd(zY, two), zy);
            const __m256d nextX
                = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(ax, zx), _mm256_mul_pd(ay, zy)), dx);
            const __m256d nextY
                = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(ax, zy), _mm256_mul_pd(ay, zx)), dy);
            // |x| + |y| is never below the true modulus, so it serves the bound without a square
            // root.
            const __m256d zSize = _mm256_add_pd(Abs(zx), Abs(zy));
            const __m256d referenceSize = _mm256_add_pd(Abs(zX), Abs(zY));
            const __m256d added = _mm256_mul_pd(
                rounding,
                _mm256_add_pd(
                    _mm256_mul_pd(_mm256_add_pd(_mm256_add_pd(Abs(ax), Abs(ay)), referenceSize),
                                  zSize),
                    dcSize));
            // The old error grows by |2(Z + z)|^2, which is 4 fullSquared. This has to come before
            // fullSquared is overwritten below, as it needs the value at the index the step
            // started from.
            error = _mm256_add_pd(_mm256_mul_pd(_mm256_mul_pd(four, fullSquared), error),
                                  _mm256_mul_pd(added, added));
            zx = nextX;
            zy = nextY;
            n = _mm256_add_epi64(n, ones);
            count = _mm256_add_epi64(count, ones);
            // Z at the new n was already read one step earlier; only the entry after it has to be
            // loaded now.
            const __m256d nextReferenceX = aheadX, nextReferenceY = aheadY;
            // Z_n+2, for the step after this one (the last entry past the end).
            const __m256i next = _mm256_add_epi64(n, ones);
            // At n = end the next index would be end + 1, and the blend puts end in its place, so
            // the loads below stay inside the orbit.
            const __m256i aheadIndex
                = _mm256_blendv_epi8(next, lastIndex, _mm256_cmpgt_epi64(next, lastIndex));
            // Each lane's pair (x, y) in one load, and the pairs sorted into x and y: cheaper
            // than two gathers.
            alignas(32) std::int64_t at[kLanes];
            _mm256_store_si256(reinterpret_cast<__m256i *>(at), aheadIndex);
            const auto pairs = [&](int lane) {
                // x and y lie in turn, so entry i starts at 2 i; the lower half takes `lane` and
                // the upper half the lane after it.
                return _mm256_insertf128_pd(
                    _mm256_zextpd128_pd256(_mm_loadu_pd(referenceXY + 2 * at[lane])),
                    _mm_loadu_pd(referenceXY + 2 * at[lane + 1]), 1);
            };
            // (x0 y0 x1 y1) and (x2 y2 x3 y3) into (x0 x2 x1 x3), then in order.
            const __m256d low = pairs(0), high = pairs(2);
            const __m256d furtherX = _mm256_permute4x64_pd(_mm256_unpacklo_pd(low, high), 0xD8);
            const __m256d furtherY = _mm256_permute4x64_pd(_mm256_unpackhi_pd(low, high), 0xD8);
            const __m256d fullX = _mm256_add_pd(nextReferenceX, zx);
            const __m256d fullY = _mm256_add_pd(nextReferenceY, zy);
            const __m256d magnitude
                = _mm256_add_pd(_mm256_mul_pd(fullX, fullX), _mm256_mul_pd(fullY, fullY));
            fullSquared = magnitude;
            const __m256d distance = _mm256_sub_pd(magnitude, four);
            // With error = 1e-6, the magnitude has to differ from 4 by more than 0.02. The
            // compares are ordered, so a NaN makes the lane uncertain.
            const __m256d certain
                = _mm256_and_pd(_mm256_cmp_pd(error, smallError, _CMP_LT_OQ),
                                _mm256_cmp_pd(_mm256_mul_pd(distance, distance),
                                              _mm256_mul_pd(margins, error), _CMP_GT_OQ));
            // Once set, a lane's mark stays for the rest of the run; idle lanes add none.
            close = _mm256_or_pd(close, _mm256_andnot_pd(certain, busy));
            const __m256d escaped = _mm256_cmp_pd(magnitude, four, _CMP_GE_OQ);
            // Rebased: the full value is smaller than the difference, or the reference ends.
            const __m256d zSquared = _mm256_add_pd(_mm256_mul_pd(zx, zx), _mm256_mul_pd(zy, zy));
            // An escaped lane is left out, so its state is not restarted before it is handed over.
            // Restarting at the last index keeps n from passing the end.
            const __m256d rebase
                = _mm256_andnot_pd(escaped,
                                   _mm256_or_pd(AsDoubles(_mm256_cmpeq_epi64(n, lastIndex)),
                                                _mm256_cmp_pd(magnitude, zSquared, _CMP_LT_OQ)));
            // A long table step from here: the scalar loop takes it.
            // Such steps start only at indices 1 + k 2^level: the radii are read there alone.
            unsigned small = 0;
            const __m256d aligned
                = AsDoubles(_mm256_cmpeq_epi64(_mm256_and_si256(n, alignment), ones));
            // The gather is skipped when no lane is aligned, and otherwise reads memory for the
            // aligned lanes alone.
            if (handBack != 0 && Bits(aligned) != 0)
                small = Bits(_mm256_and_pd(
                    aligned,
                    _mm256_cmp_pd(zSquared,
                                  _mm256_mask_i64gather_pd(_mm256_setzero_pd(),
                                                           longStepRadiiSquared, n, aligned, 8),
                                  _CMP_LT_OQ)));
            // Lanes without a pixel start over too, so that their index stays in the orbit.
            const __m256d restart = _mm256_or_pd(rebase, idle);
            // The full value becomes the new difference, and the reference goes back to index 0
            // with the value zero, so Z + z is unchanged.
            zx = _mm256_blendv_pd(zx, fullX, restart);
            zy = _mm256_blendv_pd(zy, fullY, restart);
            // Forming the full value rounds once more, which adds a term to the bound. Idle lanes
            // are not charged, hence `rebase` and not `restart`.
            error = _mm256_blendv_pd(
                error, _mm256_add_pd(error, _mm256_mul_pd(roundingSquared, fullSquared)), rebase);
            zX = _mm256_andnot_pd(restart, nextReferenceX);
            zY = _mm256_andnot_pd(restart, nextReferenceY);
            n = _mm256_andnot_si256(_mm256_castpd_si256(restart), n);
            // The entry just loaded belongs to the old index; a lane now at 0 needs Z_1 next.
            aheadX = _mm256_blendv_pd(furtherX, firstX, restart);
            aheadY = _mm256_blendv_pd(furtherY, firstY, restart);
            rebases = _mm256_sub_epi64(rebases, _mm256_castpd_si256(rebase)); // all ones: -1
            const __m256d atLimit = AsDoubles(_mm256_cmpgt_epi64(limits, count));
            // `atLimit` marks the lanes still below the limit, hence the complement.
            finished = (Bits(escaped) | (~Bits(atLimit) & 0xF)) & running;
            // A rebased lane is held back because `small` was tested with its old difference and
            // index. Leaving out finished lanes keeps the two sets apart.
            forTheTable = small & handBack & running & ~(finished | Bits(rebase));
        }
        // dx, dy and dcSize are not written back, as the loop only reads them.
        _mm256_store_pd(lanes.zx, zx);
        _mm256_store_pd(lanes.zy, zy);
        _mm256_store_pd(lanes.error, error);
        _mm256_store_pd(lanes.fullSquared, fullSquared);
        _mm256_store_pd(lanes.referenceX, zX);
        _mm256_store_pd(lanes.referenceY, zY);
        _mm256_store_pd(lanes.aheadX, aheadX);
        _mm256_store_pd(lanes.aheadY, aheadY);
        _mm256_store_si256(reinterpret_cast<__m256i *>(lanes.n), n);
        _mm256_store_si256(reinterpret_cast<__m256i *>(lanes.count), count);
        _mm256_store_si256(reinterpret_cast<__m256i *>(lanes.rebases), rebases);
        closeBits = Bits(close);
        for (int lane = 0; lane < kLanes; ++lane)
            lanes.closeCall[lane] = (closeBits >> lane) & 1;
        // Comes after the stores, since it works on the state in memory and not on the registers.
        lanes.Settle(finished, forTheTable, feed, referenceXY);
    }
}
