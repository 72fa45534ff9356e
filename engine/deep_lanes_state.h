// SPDX-License-Identifier: MIT
// The lanes' pixels as arrays, shared by the AVX-512 and AVX2 loops (each file its own copy).
#pragma once

#include "deep_lanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// Unit roundoff with room for a step's few roundings, as the scalar loop has it.
constexpr double kLaneRounding = 2.0 * 0x1p-52;

template<int kLanes> struct LaneState
{
    alignas(64) double zx[kLanes] {}, zy[kLanes] {}, dx[kLanes] {}, dy[kLanes] {};
    alignas(64) double dcSize[kLanes] {}, error[kLanes] {}, fullSquared[kLanes] {};
    // Z_n, and Z_n+1 loaded a step ahead, so that no step waits for its own load.
    alignas(64) double referenceX[kLanes] {}, referenceY[kLanes] {};
    alignas(64) double aheadX[kLanes] {}, aheadY[kLanes] {};
    alignas(64) std::int64_t n[kLanes] {}, count[kLanes] {}, rebases[kLanes] {};
    int column[kLanes] {};
    bool closeCall[kLanes] {};
    unsigned active = 0; // a bit for each lane that holds a pixel
    int end = 0; // the reference's last index

    void Put(int lane, const LanePixel &pixel, const double *referenceXY)
    {
        zx[lane] = pixel.zx;
        zy[lane] = pixel.zy;
        dx[lane] = pixel.dx;
        dy[lane] = pixel.dy;
        dcSize[lane] = pixel.dcSize;
        error[lane] = pixel.error;
        fullSquared[lane] = pixel.fullSquared;
        const int ahead = std::min(pixel.n + 1, end);
        referenceX[lane] = referenceXY[2 * std::size_t(pixel.n)];
        referenceY[lane] = referenceXY[2 * std::size_t(pixel.n) + 1];
        aheadX[lane] = referenceXY[2 * std::size_t(ahead)];
        aheadY[lane] = referenceXY[2 * std::size_t(ahead) + 1];
        n[lane] = pixel.n;
        count[lane] = pixel.count;
        rebases[lane] = pixel.rebases;
        column[lane] = pixel.column;
        closeCall[lane] = pixel.closeCall;
        active |= 1u << lane;
    }

    LanePixel Take(int lane) const
    {
        LanePixel pixel;
        pixel.zx = zx[lane];
        pixel.zy = zy[lane];
        pixel.dx = dx[lane];
        pixel.dy = dy[lane];
        pixel.dcSize = dcSize[lane];
        pixel.error = error[lane];
        pixel.fullSquared = fullSquared[lane];
        pixel.n = int(n[lane]);
        pixel.count = int(count[lane]);
        pixel.column = column[lane];
        pixel.closeCall = closeCall[lane];
        pixel.rebases = int(rebases[lane]);
        return pixel;
    }

    // The feed's next pixel into the lane, or the lane left empty.
    void Fill(int lane, LaneFeed &feed, const double *referenceXY)
    {
        LanePixel pixel;
        if (feed.Next(pixel))
            Put(lane, pixel, referenceXY);
        else
            active &= ~(1u << lane);
    }

    // After a run of steps: the lanes whose pixel finished go to the feed and take a new
    // one; those the table can take go to the feed and on where it says.
    void Settle(unsigned finished, unsigned forTheTable, LaneFeed &feed, const double *referenceXY)
    {
        for (int lane = 0; lane < kLanes; ++lane) {
            if ((finished >> lane) & 1) {
                feed.Finished(Take(lane));
                Fill(lane, feed, referenceXY);
            } else if ((forTheTable >> lane) & 1) {
                LanePixel pixel = Take(lane);
                if (feed.ForTheTable(pixel))
                    Put(lane, pixel, referenceXY);
                else
                    Fill(lane, feed, referenceXY);
            }
        }
    }
};

} // namespace
