// SPDX-License-Identifier: MIT
// The deep renderer's plain perturbed loop for many pixels at once, in vector lanes.
#pragma once

#include <vector>

// A pixel whose plain loop (doubles, past its carried start and the bilinear table's
// first reach) is run in lanes: its state when it got there. The loop is the one of
// the deep renderer's scalar path, operation for operation, rounding bound included.
struct LanePixel
{
    double zx = 0.0, zy = 0.0;
    double dx = 0.0, dy = 0.0, dcSize = 0.0;
    double error = 0.0; // the rounding bound's square
    double fullSquared = 0.0; // |Z + z|^2 at index n
    int n = 0;
    int count = 1;
    int column = 0;
};

struct LaneResult
{
    int column = 0;
    int count = 0;
    bool closeCall = false;
    int iterations = 0; // of the plain loop here
    int rebases = 0;
};

// Runs every pixel to its count, 8 lanes at a time; one result per pixel, in any order.
// reference: Z_0 to Z_end, as doubles.
void RunPlainLanesAvx512(const double *referenceX, const double *referenceY, int end, int limit,
                         const std::vector<LanePixel> &pixels, std::vector<LaneResult> &results);

// Whether this CPU runs the lanes (AVX512F).
bool HasPlainLanes();
