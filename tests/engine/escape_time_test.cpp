// SPDX-License-Identifier: MIT
// Tests of the escape-time loop and the palette.
#include "engine/escape_time.h"
#include "literal_reference.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>

namespace {

struct CountCase
{
    double cx, cy;
    int count;
    COLORREF color;
    friend std::ostream &operator<<(std::ostream &out, const CountCase &c)
    {
        return out << "(" << c.cx << "," << c.cy << ")";
    }
};

class Counts : public ::testing::TestWithParam<CountCase>
{
};

TEST_P(Counts, MatchTheKnownPoints)
{
    const CountCase c = GetParam();
    EXPECT_EQ(EscapeCount(c.cx, c.cy), c.count);
    EXPECT_EQ(CountColor(EscapeCount(c.cx, c.cy), false), c.color);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Counts,
    ::testing::Values(CountCase {0.0, 0.0, 254, 0x0000FF00}, // never escapes: green
                      CountCase {-2.0, 0.0, 2, 0x0000FF00}, // xx == 4.0 escapes
                      CountCase {2.0, 0.0, 2, 0x0000FF00},
                      CountCase {1.9, 0.0, 3, 0x00FF0000}, // blue
                      CountCase {-0.75, 0.1, 34, 0x00FF00FF}, // magenta
                      CountCase {std::numeric_limits<double>::quiet_NaN(), 0.0, 254, 0x0000FF00}));

TEST(Counts, EqualTheLiteralLoopAlongTheBoundary)
{
    for (int k = 0; k < 4000; ++k) {
        const double angle = k * 0.00157;
        const double cx = 0.25 - 0.5 * std::cos(angle) * (1 - std::cos(angle)) * 1.0003;
        const double cy = 0.5 * std::sin(angle) * (1 - std::cos(angle)) * 1.0003;
        ASSERT_EQ(EscapeCount(cx, cy), zorve::test::LiteralCount(cx, cy)) << cx << "," << cy;
    }
}

TEST(Colors, BoundedChangesOnlyTheLimitAndMultiplesOf14AreWhite)
{
    for (int count = 2; count <= kIterationLimit; ++count) {
        const COLORREF unbounded = CountColor(count, false);
        EXPECT_EQ(unbounded, kPalette[std::size_t(count % 14)]);
        EXPECT_EQ(CountColor(count, true), count == kIterationLimit ? kBoundedColor : unbounded);
        if (count % 14 == 0) {
            EXPECT_EQ(unbounded, 0x00FFFFFFu) << count;
        }
    }
    EXPECT_EQ(CountColor(254, true), 0x00A0FFFFu);
    EXPECT_EQ(ToArgb(kBoundedColor), 0xFFFFFFA0u); // red 255, green 255, blue 160
}

} // namespace
