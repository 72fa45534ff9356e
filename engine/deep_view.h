// SPDX-License-Identifier: MIT
// Deep views: a centre with every digit and a scale of any magnitude, and their exact pixel
// centres.
#pragma once

#include "big_float.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// A view at any depth. x and y are decimal texts with as many digits as the depth
// needs; scale is a decimal text of any magnitude ("1e600"). The picture's width
// spans 4.2 / scale plane units.
struct DeepView
{
    std::string x = "0";
    std::string y = "0";
    std::string scale = "1";
    int width = 0;
    int height = 0;
    int limit = 254;
};

// A double with an exponent of its own: mantissa * 2^exponent, for steps below
// the smallest double.
struct ScaledDouble
{
    double mantissa = 0.0; // 0, or 0.5 <= |mantissa| < 1
    long exponent = 0;
};

// The view's centre and pixel step d = 4.2 / (width * scale), in `bits` bits.
struct DeepGrid
{
    explicit DeepGrid(mpfr_prec_t bits)
        : x(bits)
        , y(bits)
        , step(bits)
    { }
    BigFloat x;
    BigFloat y;
    BigFloat step;
};

// Bits that place every pixel centre of the view exactly enough: the pixel step's
// binary exponent below the centre's, and a margin.
mpfr_prec_t DeepPrecision(const DeepView &view);

// The grid in `bits` bits, or nothing when x, y or scale is not a number, the scale is
// not positive or the size is not positive.
std::optional<DeepGrid> DeepGridFor(const DeepView &view, mpfr_prec_t bits);

// The exact centre of pixel (column, row): (x + (column - width / 2) * d,
// y + (height / 2 - row) * d), where the picture of doubles samples it too (halves of odd
// sizes are halves), rounded to the grid's bits.
void DeepPixelCentre(const DeepView &view, const DeepGrid &grid, int column, int row, BigFloat &cx,
                     BigFloat &cy);

ScaledDouble ToScaledDouble(const BigFloat &value);

// Every digit the number's precision holds, as a decimal text DeepView takes.
std::string DecimalDigits(const BigFloat &value);

// The Misiurewicz point near the guess whose orbit of 0 lands, after `preperiod`
// steps, on a cycle of `period` (a root of f^(preperiod + period)(0) = f^preperiod(0)),
// by Newton's method in `bits` bits; x and y as decimal texts. Views of any depth
// around such a point show structure (the set is self-similar there), which makes
// them the views deep pictures are checked and timed on.
std::pair<std::string, std::string> MisiurewiczPoint(const std::string &guessX,
                                                     const std::string &guessY, int preperiod,
                                                     int period, mpfr_prec_t bits);

// The Misiurewicz point at the tip near -0.1011 + 0.9563i (0 lands on a fixed point after
// 4 steps), to `bits` bits: the point deep pictures are checked and timed around.
std::pair<std::string, std::string> AntennaTip(mpfr_prec_t bits);
