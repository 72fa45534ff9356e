// SPDX-License-Identifier: MIT
// Tests of the wheel's and the moving keys' locations and of the wheel's notch count.
#include "view/plane_steps.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

TEST(PlaneSteps, AWheelNotchKeepsThePointersPlanePointUnderThePointer)
{
    struct Case
    {
        int width, height, px, py;
        Location location;
    };
    const Location deep {-0.743643887037151, 0.131825904205330, 2.5e9};
    const Case cases[] = {
        {640, 480, 320, 240, kHomeLocation},
        {640, 480, 0, 0, kHomeLocation},
        {640, 480, 639, 479, kHomeLocation},
        {641, 481, 0, 480, {0.3, -0.2, 7.0}},
        {333, 199, 332, 17, {0.3, -0.2, 7.0}},
        {1, 1, 0, 0, kHomeLocation},
        {641, 481, 640, 0, deep},
        {800, 601, 123, 456, deep},
    };
    for (const Case &c : cases) {
        for (const double factor : {kWheelZoomFactor, 1.0 / kWheelZoomFactor}) {
            Location from = c.location;
            from.scale *= 4.0; // room to zoom out above the floor
            const Location to = ZoomedAtPixel(from, c.width, c.height, c.px, c.py, factor);
            EXPECT_EQ(to.scale, from.scale * factor);
            const PlanePoint before = ReadoutPoint(from, c.width, c.height, c.px, c.py);
            const PlanePoint after = ReadoutPoint(to, c.width, c.height, c.px, c.py);
            // To the pixel: far inside half a step of the new picture.
            const double halfStep = PlaneStep(c.width, to.scale) * 0.5;
            EXPECT_LT(std::abs(after.x - before.x), halfStep * 1e-3)
                << c.width << "x" << c.height << " at " << c.px << "," << c.py;
            EXPECT_LT(std::abs(after.y - before.y), halfStep * 1e-3)
                << c.width << "x" << c.height << " at " << c.px << "," << c.py;
        }
    }
}

TEST(PlaneSteps, ZoomingOutStopsAtAQuarter)
{
    const double huge = std::numeric_limits<double>::max();
    const struct
    {
        double scale, factor, expected;
    } cases[] = {
        {1.0, 1.25, 1.25},      {2.0, 0.5, 1.0},        {1.25, 0.5, 0.625}, {1.0, 0.8, 0.8},
        {0.5, 0.5, 0.25},       {0.3, 0.8, 0.25},       {0.25, 0.8, 0.25},  {0.2, 0.8, 0.2},
        {0.125, 1.25, 0.15625}, {huge, 1.25, INFINITY},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SteppedScale(c.scale, c.factor), c.expected) << c.scale << " x " << c.factor;

    // At the floor a notch out changes nothing, not even the centre.
    const Location floor {0.25, -0.5, 0.25};
    EXPECT_EQ(ZoomedAtPixel(floor, 640, 480, 10, 10, 0.8), floor);
    EXPECT_EQ(ZoomedAboutCentre(floor, 0.5), floor);
    EXPECT_FALSE(IsComputableLocation(ZoomedAtPixel({0, 0, huge}, 640, 480, 10, 10, 1.25)));
}

TEST(PlaneSteps, KeysPanByATenthOfTheView)
{
    const Location home = kHomeLocation;
    // 640 x 480 at home spans 4.2 x 3.15 plane units.
    EXPECT_NEAR(PannedByTenths(home, 640, 480, 1, 0).x, 0.42, 1e-15);
    EXPECT_NEAR(PannedByTenths(home, 640, 480, -1, 0).x, -0.42, 1e-15);
    EXPECT_NEAR(PannedByTenths(home, 640, 480, 0, 1).y, -0.315, 1e-15);
    EXPECT_NEAR(PannedByTenths(home, 640, 480, 0, -1).y, 0.315, 1e-15);
    EXPECT_EQ(PannedByTenths(home, 640, 480, 0, 1).x, 0.0);
    EXPECT_EQ(PannedByTenths(home, 640, 480, 1, 0).y, 0.0);
    const Location deep {-0.75, 0.1, 1e6};
    const Location right = PannedByTenths(deep, 800, 600, 1, 0);
    EXPECT_NEAR(right.x - deep.x, 4.2e-7, 2e-16); // one rounding at 0.75
    EXPECT_EQ(right.scale, deep.scale);
    EXPECT_EQ(ZoomedAboutCentre(deep, 2.0), (Location {-0.75, 0.1, 2e6}));
}

TEST(PlaneSteps, WheelDeltasAddUpToNotches)
{
    WheelNotchCounter counter;
    EXPECT_EQ(counter.Add(120), 1);
    EXPECT_EQ(counter.Add(-360), -3);
    EXPECT_EQ(counter.Add(40), 0);
    EXPECT_EQ(counter.Add(40), 0);
    EXPECT_EQ(counter.Add(50), 1); // 10 left over
    EXPECT_EQ(counter.Add(110), 1);
    EXPECT_EQ(counter.Add(100), 0);
    EXPECT_EQ(counter.Add(-30), 0); // turning back drops the 100 gathered forward
    EXPECT_EQ(counter.Add(-90), -1);
    counter.Add(100);
    counter.Reset();
    EXPECT_EQ(counter.Add(20), 0);
    EXPECT_EQ(counter.Add(std::numeric_limits<int>::max()), 1000);
}

} // namespace
