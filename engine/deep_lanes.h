// SPDX-License-Identifier: MIT
// The deep renderer's plain perturbed loop for many pixels at once, in vector lanes.
#pragma once

// A pixel whose plain loop (doubles, past its carried start and the bilinear table's
// reach) is run in lanes: its state when it got there, and when it leaves. The loop is
// the one of the deep renderer's scalar path, operation for operation, rounding bound
// included.
struct LanePixel
{
    double zx = 0.0, zy = 0.0;
    double dx = 0.0, dy = 0.0, dcSize = 0.0;
    double error = 0.0; // the rounding bound's square
    double fullSquared = 0.0; // |Z + z|^2 at index n
    int n = 0;
    int count = 1;
    int column = 0;
    bool closeCall = false;
    int rebases = 0;
};

// Where the lanes take their pixels from and give them back to.
class LaneFeed
{
public:
    virtual ~LaneFeed() = default;
    // The next pixel for a free lane; false once there is none.
    virtual bool Next(LanePixel &pixel) = 0;
    // A pixel whose count is known: it escaped (count) or reached the limit.
    virtual void Finished(const LanePixel &pixel) = 0;
    // A pixel whose difference is small enough at its reference index that the
    // bilinear table can take it a long step: true when it goes on in its lane from
    // `pixel` as updated, false when its count became known meanwhile.
    virtual bool ForTheTable(LanePixel &pixel) = 0;
};

// Runs every pixel the feed gives to its count, 8 (AVX-512) or 4 (AVX2) lanes at a time.
// referenceXY: Z_0 to Z_end, as doubles, x and y in turn. longStepRadiiSquared (null for none): for
// each index, the |z|^2 below which a pixel goes to ForTheTable
// (BilinearTable::LongStepRadiiSquared()).
void RunPlainLanesAvx512(const double *referenceXY, int end, int limit,
                         const double *longStepRadiiSquared, LaneFeed &feed);
void RunPlainLanesAvx2(const double *referenceXY, int end, int limit,
                       const double *longStepRadiiSquared, LaneFeed &feed);
