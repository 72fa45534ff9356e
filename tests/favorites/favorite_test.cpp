// SPDX-License-Identifier: MIT
// Tests of one favourite record.
#include "engine/deep_location.h"
#include "favorites/favorite.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Sets the doubles directly, while AtDigits goes through SetLocation.
Favorite At(double x, double y, double scale)
{
    Favorite favorite;
    favorite.x = x;
    favorite.y = y;
    favorite.scale = scale;
    return favorite;
}

TEST(FavoriteMatches, ComparesScaleRatioAndCentresWithStrictBounds)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        const char *what;
        Favorite reference, candidate;
        BOOL expected;
    };
    // The centres may differ by less than 0.04 / scale: at scale 100 that is 0.0004, so 0.0003
    // matches and 0.0005 does not. The scale ratio must lie strictly between 0.99 and 1.01. With a
    // zero scale the ratio is infinite or not a number, which lies in no range, and a NaN centre
    // does not even match itself.
    const Case cases[] = {
        {"same location", At(0.3, -0.2, 5), At(0.3, -0.2, 5), TRUE},
        {"0.039 apart in x and y", At(0, 0, 1), At(0.039, -0.039, 1), TRUE},
        {"0.04 apart in x", At(0, 0, 1), At(0.04, 0, 1), FALSE},
        {"0.04 apart in y", At(0, 0, 1), At(0, -0.04, 1), FALSE},
        {"ratio exactly 1.01", At(0, 0, 1.01), At(0, 0, 1), FALSE},
        {"ratio exactly 0.99", At(0, 0, 0.99), At(0, 0, 1), FALSE},
        {"ratio 1.009", At(0, 0, 1.009), At(0, 0, 1), TRUE},
        {"ratio 0.991", At(0, 0, 0.991), At(0, 0, 1), TRUE},
        {"tolerance shrinks with zoom", At(0, 0, 100), At(0.0003, 0, 100), TRUE},
        {"beyond the zoomed tolerance", At(0, 0, 100), At(0.0005, 0, 100), FALSE},
        {"candidate of scale zero", At(0, 0, 1), At(0, 0, 0), FALSE},
        {"both of scale zero", At(0, 0, 0), At(0, 0, 0), FALSE},
        {"not a number", At(nan, 0, 1), At(nan, 0, 1), FALSE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.reference.Matches(c.candidate), c.expected) << c.what;
}

TEST(FavoriteMatches, UsesTheReferenceScaleForRatioAndTolerance)
{
    // The ratio: 1 / 1.0101 is inside the bounds, 1.0101 / 1 is not.
    EXPECT_EQ(At(0, 0, 1).Matches(At(0, 0, 1.0101)), TRUE);
    // Swapping the two favourites changes the answer, so Matches is not symmetric and callers must
    // mind which one is the reference.
    EXPECT_EQ(At(0, 0, 1.0101).Matches(At(0, 0, 1)), FALSE);
    // The tolerance: 0.04 at scale 1, about 0.03964 at scale 1.009.
    EXPECT_EQ(At(0, 0, 1).Matches(At(0.0399, 0, 1.009)), TRUE);
    // The same two centres, 0.0399 apart, are now measured against the smaller tolerance of the
    // deeper reference.
    EXPECT_EQ(At(0.0399, 0, 1.009).Matches(At(0, 0, 1)), FALSE);
}

// Text that cannot be read as a location gives the home location instead of an error, so a
// mistyped digit string in a case would compare the wrong place.
Favorite AtDigits(const char *x, const char *y, const char *scale)
{
    Favorite favorite;
    favorite.SetLocation(LocationFromDecimals(x, y, scale).value_or(kHomeLocation));
    return favorite;
}

// Where doubles are equal the locations may still lie far apart in pixels: every digit counts.
TEST(FavoriteMatches, DeepLocationsAreComparedOnEveryDigit)
{
    struct Case
    {
        const char *what;
        Favorite reference, candidate;
        BOOL expected;
    };
    // At 1e30 the tolerance is 4e-32, far below what a double can resolve near 0.75, so the digits
    // have to decide. 1e400 is beyond the largest double, about 1.8e308, and the ratios there
    // still have to come out: 1 / 1.02 is about 0.980 and fails, 1 / 1.005 is about 0.995 and
    // passes. In the last case the tolerance is 0.02 and the centres are about 0.01 apart.
    const Case cases[] = {
        {"a hundredth of the tolerance apart at 1e30",
         AtDigits("-0.75000000000000000000000000000000004", "0.1", "1e30"),
         AtDigits("-0.75", "0.1", "1e30"), TRUE},
        {"a thousand tolerances apart, the same doubles",
         AtDigits("-0.75000000000000000000000000004", "0.1", "1e30"),
         AtDigits("-0.75", "0.1", "1e30"), FALSE},
        {"y apart, the same doubles", AtDigits("0", "0.10000000000000000000000000004", "1e30"),
         AtDigits("0", "0.1", "1e30"), FALSE},
        {"scales 2 % apart past the doubles", AtDigits("0", "0", "1e400"),
         AtDigits("0", "0", "1.02e400"), FALSE},
        {"scales 0.5 % apart past the doubles", AtDigits("0", "0", "1e400"),
         AtDigits("0", "0", "1.005e400"), TRUE},
        {"past the doubles against their largest", AtDigits("-0.75", "0.1", "1e400"),
         At(-0.75, 0.1, std::numeric_limits<double>::max()), FALSE},
        {"digits at shallow depth, within the tolerance",
         AtDigits("0.30000000000000000000001", "0", "2"), At(0.31, 0, 2), TRUE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.reference.Matches(c.candidate), c.expected) << c.what;
}

} // namespace
