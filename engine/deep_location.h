// SPDX-License-Identifier: MIT
// Locations at any depth: their decimal texts, the switch to deep pictures, and the pixel rules
// with every digit.
#pragma once

#include "big_float.h"
#include "deep_view.h"
#include "location.h"

#include <optional>
#include <string>
#include <string_view>

// The largest scale a location may have: past it a reference orbit would need more than
// about 13,000 bits a number.
inline constexpr const char *kLargestScaleText = "1e4000";
// The longest decimal text a coordinate may have.
inline constexpr std::size_t kLongestCoordinateText = 5000;

// The shortest decimal text that reads back as the same double.
std::string ShortestDecimal(double value);

// The decimal texts the location stands for: its digits, or the shortest decimals of its doubles.
LocationDigits DecimalsOf(const Location &location);

// The view of the location's picture of width x height pixels at the limit.
DeepView DeepViewOf(const Location &location, int width, int height, int limit);

// True where the picture of doubles can no longer place its pixels: the pixel step is below
// 2 ulps of the largest coordinate magnitude in the view (or below the doubles' range),
// or the scale is past the doubles'. Such pictures are computed as deep views.
bool NeedsDeepPath(const Location &location, int width, int height);

// The location of three decimal texts, or nothing when one is not a number, x or y is
// past the doubles' range, the scale is not positive, below the doubles' range or past
// kLargestScaleText, or a text is longer than kLongestCoordinateText. Digits are kept
// only where a text means a number other than the shortest decimal of its nearest double.
std::optional<Location> LocationFromDecimals(std::string_view x, std::string_view y,
                                             std::string_view scale);

// "X,Y,SCALE" (spaces around the numbers allowed), as LocationFromDecimals takes them.
std::optional<Location> ParseLocationText(std::string_view text);

// The location as "X,Y,SCALE", every digit it has: what ParseLocationText reads back.
std::string LocationText(const Location &location);

// The scale as printf's "%.{significant}g" would print it, at any magnitude ("3.2e+145").
std::string ScaleFigures(const Location &location, int significant);

// A location's numbers in MPFR, for the rules that must keep every digit.
struct DeepLocation
{
    explicit DeepLocation(mpfr_prec_t bits)
        : x(bits)
        , y(bits)
        , scale(bits)
    { }
    BigFloat x;
    BigFloat y;
    BigFloat scale;
};

// Bits that keep every digit the location's picture of `width` pixels needs, with room
// for zooming in by up to `zoomIn` more.
mpfr_prec_t LocationBits(const Location &location, int width, double zoomIn = 1.0);

DeepLocation DeepLocationOf(const Location &location, mpfr_prec_t bits);

// Half the pixel step of a picture `width` pixels wide: d / 2 = 2.1 / (width * scale).
BigFloat HalfPixelStep(const DeepLocation &deep, int width);

// The centre moved by `across` half steps to the right and `up` half steps up.
void MoveByHalfSteps(DeepLocation &deep, const BigFloat &halfStep, long across, long up);

// The location of MPFR numbers: their digits, kept where the doubles do not hold them. Numbers
// that are no location (a scale past kLargestScaleText) give one with an infinite scale, which
// IsComputableLocation refuses.
Location LocationFrom(const DeepLocation &deep);
// The same with the scale's text given (a rule that keeps the scale keeps its text).
Location LocationFrom(const DeepLocation &deep, const std::string &scaleText);

// The plane point of pixel (px, py) that the position read-out shows, as decimal texts with
// enough digits to tell neighbouring pixels apart, for pictures on the deep path.
std::pair<std::string, std::string> ReadoutTexts(const Location &location, int width, int height,
                                                 int px, int py);
