// SPDX-License-Identifier: MIT
// Where a click and a band take a location: in doubles where they hold it, every digit deeper.
#include "location_moves.h"

#include "deep_location.h"

#include <cstdlib>

namespace {

// Whether a rule's result in doubles is the location: the rule began and ended where the
// picture of doubles holds.
bool DoublesSuffice(const Location &from, const Location &to, int width, int height)
{
    return from.digits.Empty() && !NeedsDeepPath(from, width, height)
        && !NeedsDeepPath(to, width, height);
}

} // namespace

Location RecentredOnPixel(const Location &location, int width, int height, int px, int py)
{
    const double d = 4.2 / (double(width) * location.scale);
    Location result = location;
    result.x = ((double(px) * d) - ((double(width) * d) * 0.5)) + location.x;
    result.y = location.y - ((double(py) * d) - ((double(height) * d) * 0.5));
    if (DoublesSuffice(location, result, width, height))
        return result;
    // Deeper: the clicked pixel's centre as the deep picture samples it, every digit kept.
    DeepLocation deep = DeepLocationOf(location, LocationBits(location, width));
    MoveByHalfSteps(deep, HalfPixelStep(deep, width), 2 * long(px) - long(width),
                    long(height) - 2 * long(py));
    // The scale is the same: its text stays as it was.
    return LocationFrom(deep, DecimalsOf(location).scale);
}

Location ZoomedToRect(const Location &location, int width, int height, int left, int top, int right,
                      int bottom)
{
    const int mx = (right + left) / 2;
    const int my = (top + bottom) / 2;
    const double pixelsAtScale = double(width) * location.scale;
    const double e = 4.2 / pixelsAtScale;
    Location result;
    result.x = (e * (double(mx) - (double(width) * 0.5))) + location.x;
    result.y = (e * ((double(height) * 0.5) - double(my))) + location.y;
    result.scale = pixelsAtScale / double(right - left);
    if (DoublesSuffice(location, result, width, height) || right == left)
        return result;
    const mpfr_prec_t bits
        = LocationBits(location, width, double(width) / double(std::abs(right - left)));
    DeepLocation deep = DeepLocationOf(location, bits);
    MoveByHalfSteps(deep, HalfPixelStep(deep, width), 2 * long(mx) - long(width),
                    long(height) - 2 * long(my));
    mpfr_mul_si(deep.scale.get(), deep.scale.get(), width, MPFR_RNDN);
    mpfr_div_si(deep.scale.get(), deep.scale.get(), right - left, MPFR_RNDN);
    return LocationFrom(deep);
}
