// SPDX-License-Identifier: MIT
// Tests of the escape-time loop and the colouring of counts.
#include "engine/colouring.h"
#include "engine/escape_time.h"
#include "literal_reference.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// Checks the path from a point to a colour: EscapeCount turns a point into a count, and
// CountColours turns the count into a COLORREF, a palette index or an ARGB pixel. Counts are
// compared with a table, with LiteralCount at 4000 points, and at limits inside and outside the
// allowed range. For colours the single lookups are checked against kPalette first, and the row
// versions then against those lookups.
struct CountCase
{
    double cx, cy;
    int count;
    // A COLORREF holds its bytes as 0x00BBGGRR, so 0x00FF0000 is blue, not red.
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
    EXPECT_EQ(EscapeCount(c.cx, c.cy), Count(c.count));
    // With bounded false a pixel at the limit takes the cycle's colour too: 254 is 18 * 14 + 2, so
    // it is green like a count of 2.
    EXPECT_EQ(
        CountColours(Colouring {}, kDefaultIterationLimit, false).Colour(EscapeCount(c.cx, c.cy)),
        c.color);
}

// 1.9 squares to 3.61, below 4, and so lasts one count longer than 2.0. The NaN point is expected
// to run to the limit, as an ordered comparison with NaN is false.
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
        ASSERT_EQ(EscapeCount(cx, cy), Count(zorve::test::LiteralCount(cx, cy))) << cx << "," << cy;
    }
}

// The colour of count n is the cycle's n mod 14 at every limit; with bounded, the
// limit alone gets the bounded colour. Indices point into the palette at that colour.
TEST(Colours, CycleOfFourteenWithTheBoundedColourAtTheLimit)
{
    for (const int limit : {2, 3, 254, 255, 256, 1000, 65536, 100000, kMaxIterationLimit}) {
        for (const bool bounded : {false, true}) {
            const CountColours colours(Colouring {}, limit, bounded);
            ASSERT_EQ(colours.Palette().size(), bounded ? 15u : 14u);
            std::vector<Count> counts;
            for (Count count = 2; count <= 300 && count <= Count(limit); ++count)
                counts.push_back(count);
            // For large limits the two loops test only the ends: at 100000 the counts 2 to 300 and
            // 99700 to 100000. The max keeps the start at 2 for small limits; where the ranges
            // overlap a count is tested twice.
            for (Count count = Count(std::max(2, limit - 300)); count <= Count(limit); ++count)
                counts.push_back(count);
            for (const Count count : counts) {
                const COLORREF cycle = kPalette[count % 14];
                const COLORREF expected = bounded && count == Count(limit) ? kBoundedColor : cycle;
                ASSERT_EQ(colours.Colour(count), expected)
                    << limit << " " << bounded << " " << count;
                ASSERT_EQ(colours.Palette()[colours.Index(count)], expected) << count;
                ASSERT_EQ(colours.Argb(count), ToArgb(expected)) << count;
            }
            std::vector<std::uint8_t> indices(counts.size());
            std::vector<std::uint32_t> pixels(counts.size());
            colours.IndexRow(counts.data(), int(counts.size()), indices.data());
            colours.ArgbRow(counts.data(), int(counts.size()), pixels.data());
            for (std::size_t k = 0; k < counts.size(); ++k) {
                ASSERT_EQ(indices[k], colours.Index(counts[k]));
                ASSERT_EQ(pixels[k], colours.Argb(counts[k]));
            }
        }
    }
    EXPECT_EQ(kPalette[0], 0x00FFFFFFu); // multiples of 14 are white
    EXPECT_EQ(CountColours(Colouring {}, 254, true).Colour(254), 0x00A0FFFFu);
    // ToArgb swaps the red and blue bytes and sets alpha to 255: 0x00A0FFFF becomes 0xFFFFFFA0.
    EXPECT_EQ(ToArgb(kBoundedColor), 0xFFFFFFA0u); // red 255, green 255, blue 160
}

// Points that never escape count the limit; the others their escape, whatever the
// limit above it. A limit outside its range counts as its nearest end.
TEST(Counts, FollowTheLimitAndOutOfRangeLimitsTakeTheNearestEnd)
{
    struct Case
    {
        double cx, cy;
        int limit;
        Count count;
    };
    // The point (-0.75, 0.1) escapes at 34: a limit of 33 cuts its count to 33, while limits of 34
    // and above leave it at 34.
    for (const Case c :
         {Case {0.0, 0.0, 2, 2}, Case {0.0, 0.0, 3, 3}, Case {0.0, 0.0, 100000, 100000},
          Case {-0.75, 0.1, 33, 33}, Case {-0.75, 0.1, 34, 34}, Case {-0.75, 0.1, 35, 34},
          Case {-0.75, 0.1, 100000, 34}, Case {0.0, 0.0, 1, 2}, Case {0.0, 0.0, -5, 2},
          Case {-2.0, 0.0, 0, 2}, Case {1.9, 0.0, 0, 2}}) {
        bool repeated = false;
        EXPECT_EQ(EscapeCount(c.cx, c.cy, c.limit), c.count) << c.cx << " " << c.limit;
        EXPECT_EQ(EscapeCountDetectingPeriods(c.cx, c.cy, repeated, c.limit), c.count)
            << c.cx << " " << c.limit;
    }
    // This is 2^32, which would become 0 if it were cut to 32 bits before the range check.
    EXPECT_EQ(LoopLimit(4294967296LL), kMaxIterationLimit);
    EXPECT_EQ(LoopLimit(kMaxIterationLimit), kMaxIterationLimit);
}

} // namespace
