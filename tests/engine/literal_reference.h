// SPDX-License-Identifier: MIT
// The reference the engine's pictures are compared with.
#pragma once

#include "engine/colors.h"

#include <QImage>
#include <vector>

namespace zorve::test {

// The escape-time loop and the per-pixel colouring exactly as written, built at -O0.
int LiteralCount(double cx, double cy, int limit = 254);

// The squared magnitude yy + xx of that loop's orbit extraIterations iterations
// after its escape; 0 when it did not escape.
double LiteralEscapeMagnitude(double cx, double cy, int extraIterations, int limit = 254);

// LiteralCount of every pixel of the grid, row by row.
std::vector<int> LiteralCounts(int width, int height, double x0, double y0, double step,
                               int limit = 254);

// Counts of a width x height picture, row by row, coloured as the plain loop would.
QImage LiteralColours(const std::vector<int> &counts, int width, int height, bool bounded,
                      int limit = 254);

// The whole picture as the plain loop over columns and rows would colour it.
QImage LiteralPicture(int width, int height, double x0, double y0, double step, bool bounded,
                      int limit = 254);

} // namespace zorve::test
