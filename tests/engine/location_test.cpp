// SPDX-License-Identifier: MIT
// Tests of the pixel and plane rules.
#include "engine/location.h"
#include "engine/location_moves.h"

#include <charconv>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

// Without a precision, std::to_chars writes the shortest text that reads back as the same double,
// so comparing texts pins the value to its last bit. It adds no terminating zero, hence the end
// taken from result.ptr.
std::string Shortest(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

TEST(PlaneGrid, HomeAt640x480HasTheExactDecimalValues)
{
    const PlaneGrid grid = PlaneGridFor(kHomeLocation, 640, 480);
    EXPECT_EQ(Shortest(grid.step), "0.006562500000000001");
    EXPECT_EQ(grid.step, 4.2 / 640.0);
    EXPECT_EQ(grid.x0, -2.1);
    // The rounding in 240 * step is part of the expected value: 1.5750000000000002, not 1.575. The
    // middle pixel must still come out at exactly 0.
    EXPECT_EQ(Shortest(grid.y0), "1.5750000000000002");
    EXPECT_EQ(SamplePoint(grid, 320, 240), (PlanePoint {0.0, 0.0}));
    EXPECT_EQ(SamplePoint(grid, 0, 0), (PlanePoint {-2.1, 1.5750000000000002}));
}

TEST(PlaneGrid, WidthFixesThePlaneWidthAndHeightAddsPlaneHeight)
{
    const Location location {-0.5, 0.25, 3.0};
    const PlaneGrid narrow = PlaneGridFor(location, 320, 240);
    const PlaneGrid wide = PlaneGridFor(location, 1280, 240);
    // At scale 3 the plane is 1.4 wide for either picture, so the step is 1.4 / 320 = 0.004375 or
    // 1.4 / 1280 = 0.00109375.
    EXPECT_NEAR(320 * narrow.step, 4.2 / 3.0, 1e-15);
    EXPECT_NEAR(1280 * wide.step, 4.2 / 3.0, 1e-15);
    // The same height in pixels at a finer step covers less plane; a taller picture more.
    const PlaneGrid tall = PlaneGridFor(location, 320, 480);
    // Half of 480 rows at that step puts the top edge near 0.25 + 240 * 0.004375 = 1.3, against
    // 0.775 for 240 rows.
    EXPECT_GT(tall.y0, narrow.y0);
}

struct RecentreCase
{
    int width, height, px, py;
    double expectedDx, expectedDy; // in steps, from the old centre
    // Set where the pixel is the exact middle of an even-sized picture: the centre must then come
    // back bit for bit, with no tolerance.
    bool exact;
    friend std::ostream &operator<<(std::ostream &out, const RecentreCase &c)
    {
        return out << c.width << "x" << c.height << " at " << c.px << "," << c.py;
    }
};

class Recentre : public ::testing::TestWithParam<RecentreCase>
{
};

TEST_P(Recentre, MovesTheCentreToThePixelsSamplePoint)
{
    const RecentreCase c = GetParam();
    const Location start {0.3, -0.2, 2.5};
    const Location moved = RecentredOnPixel(start, c.width, c.height, c.px, c.py);
    // The step depends on the width alone and serves both axes, so expectedDy is scaled by it too.
    const double step = PlaneStep(c.width, start.scale);
    EXPECT_EQ(moved.scale, start.scale);
    if (c.exact) {
        EXPECT_EQ(moved.x, start.x);
        EXPECT_EQ(moved.y, start.y);
    } else {
        EXPECT_NEAR(moved.x, start.x + c.expectedDx * step, 1e-15);
        EXPECT_NEAR(moved.y, start.y + c.expectedDy * step, 1e-15);
    }
}

// The offsets are the pixel minus half the size, with y turned round because rows run down while y
// runs up. Column 320 of 641 gives 320 - 320.5 = -0.5, row 240 of 481 gives 240.5 - 240 = 0.5, and
// pixel (639, 479) of 640x480 gives 319 and -239.
INSTANTIATE_TEST_SUITE_P(Table, Recentre,
                         ::testing::Values(RecentreCase {640, 480, 320, 240, 0, 0, true},
                                           RecentreCase {641, 480, 320, 240, -0.5, 0, false},
                                           RecentreCase {640, 481, 320, 240, 0, 0.5, false},
                                           RecentreCase {640, 480, 0, 0, -320, 240, false},
                                           RecentreCase {640, 480, 639, 479, 319, -239, false}));

TEST(ZoomToRect, AFullWidthRectangleKeepsScaleOneExactly)
{
    // The corners are left, top, right, bottom: 740 - 100 = 640 pixels, the full width, so the
    // scale is multiplied by 640 / 640.
    const Location zoomed = ZoomedToRect(kHomeLocation, 640, 480, 100, 50, 740, 530);
    EXPECT_EQ(zoomed.scale, 1.0);
    // Middle pixel (420, 290) becomes the centre.
    const PlaneGrid grid = PlaneGridFor(kHomeLocation, 640, 480);
    EXPECT_NEAR(zoomed.x, SamplePoint(grid, 420, 290).x, 1e-15);
    EXPECT_NEAR(zoomed.y, SamplePoint(grid, 420, 290).y, 1e-15);
}

TEST(ZoomToRect, ScaleFollowsTheRectangleWidthAndMiddleTruncatesTowardZero)
{
    const Location start {0.1, 0.2, 4.0};
    // right + left = -3: the middle column is -1 (toward zero), not -2.
    const Location zoomed = ZoomedToRect(start, 640, 480, -3, 0, 0, 3);
    const double e = 4.2 / (640 * 4.0);
    // These are exact comparisons, so the expected values keep this order of operations;
    // regrouping the terms could change the last bit. The middle row is (0 + 3) / 2 = 1.
    EXPECT_EQ(zoomed.x, (e * (-1 - 320.0)) + 0.1);
    EXPECT_EQ(zoomed.y, (e * (240.0 - 1)) + 0.2);
    EXPECT_EQ(zoomed.scale, (640 * 4.0) / 3);
    // Odd width: the halves are exact (W * 0.5).
    const Location odd = ZoomedToRect(kHomeLocation, 641, 481, 0, 0, 641, 481);
    // Even the whole picture as rectangle moves the centre when the width is odd: the middle
    // column 641 / 2 truncates to 320, half a step left of 320.5.
    EXPECT_EQ(odd.x, (4.2 / 641.0) * (320 - 320.5));
    EXPECT_EQ(odd.scale, 1.0);
}

TEST(Readout, MiddlePixelReadsTheCentreExactlyForEveryParity)
{
    const Location location {-0.743643887037151, 0.131825904205330, 12345.6};
    // The integer halves pick the middle pixel, (320, 240) for 641x481 and (0, 0) for 1x1. Only
    // the first size spells out std::pair; the others take the type deduced from it.
    for (const auto &[width, height] : {std::pair {641, 481}, {640, 480}, {641, 480}, {1, 1}}) {
        EXPECT_EQ(ReadoutPoint(location, width, height, width / 2, height / 2),
                  (PlanePoint {location.x, location.y}))
            << width << "x" << height;
    }
}

TEST(Readout, OddSizesReadHalfAStepRightAndBelowTheSamplePoint)
{
    const Location location {0.25, -0.5, 2.0};
    const PlaneGrid evenGrid = PlaneGridFor(location, 640, 480);
    const PlanePoint even = ReadoutPoint(location, 640, 480, 10, 20);
    EXPECT_NEAR(even.x, SamplePoint(evenGrid, 10, 20).x, 1e-15);
    EXPECT_NEAR(even.y, SamplePoint(evenGrid, 10, 20).y, 1e-15);

    const PlaneGrid oddGrid = PlaneGridFor(location, 641, 481);
    const PlanePoint odd = ReadoutPoint(location, 641, 481, 10, 20);
    // Column 10 of 641 is sampled 310.5 steps left of the centre but read as 310 steps left. For y
    // the subtraction is reversed because the readout lies lower: 220 steps above the centre
    // instead of 220.5.
    EXPECT_NEAR(odd.x - SamplePoint(oddGrid, 10, 20).x, 0.5 * oddGrid.step, 1e-15);
    EXPECT_NEAR(SamplePoint(oddGrid, 10, 20).y - odd.y, 0.5 * oddGrid.step, 1e-15);
}

} // namespace
