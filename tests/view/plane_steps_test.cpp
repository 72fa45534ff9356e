// SPDX-License-Identifier: MIT
// Tests of the wheel's and the moving keys' locations and of the wheel's notch count.
#include "engine/deep_location.h"
#include "view/plane_steps.h"
#include "view/zoom_slider.h"

#include <cfloat>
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
            EXPECT_TRUE(to.digits.Empty());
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
    // Past the largest double the zoom goes on with digits (the deep steps below).
    EXPECT_TRUE(IsComputableLocation(ZoomedAtPixel({0, 0, huge}, 640, 480, 10, 10, 1.25)));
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

// Every digit, far more than any location here holds.
constexpr mpfr_prec_t kExactBits = 8000;

BigFloat Exact(const std::string &text)
{
    BigFloat value(kExactBits);
    EXPECT_TRUE(value.SetDecimal(text)) << text;
    return value;
}

// The plane point of pixel (px, py) as the read-out offsets it, and the pixel step, exactly.
std::pair<BigFloat, BigFloat> PointAt(const Location &location, int width, int height, int px,
                                      int py, BigFloat *step = nullptr)
{
    const LocationDigits decimals = DecimalsOf(location);
    BigFloat d = Exact("4.2"), x = Exact(decimals.x), y = Exact(decimals.y);
    mpfr_div(d.get(), d.get(), Exact(decimals.scale).get(), MPFR_RNDN);
    mpfr_div_si(d.get(), d.get(), width, MPFR_RNDN);
    BigFloat offset(kExactBits);
    mpfr_mul_si(offset.get(), d.get(), px - width / 2, MPFR_RNDN);
    mpfr_add(x.get(), x.get(), offset.get(), MPFR_RNDN);
    mpfr_mul_si(offset.get(), d.get(), py - height / 2, MPFR_RNDN);
    mpfr_sub(y.get(), y.get(), offset.get(), MPFR_RNDN);
    if (step != nullptr)
        *step = d;
    return {x, y};
}

// |a - b| in units of unit.
double Apart(const BigFloat &a, const BigFloat &b, const BigFloat &unit)
{
    BigFloat difference(kExactBits);
    mpfr_sub(difference.get(), a.get(), b.get(), MPFR_RNDN);
    mpfr_div(difference.get(), difference.get(), unit.get(), MPFR_RNDN);
    return std::abs(mpfr_get_d(difference.get(), MPFR_RNDN));
}

// to.scale / from.scale - expected, relative to expected.
double RatioError(const Location &from, const Location &to, double expected)
{
    BigFloat ratio = Exact(DecimalsOf(to).scale);
    mpfr_div(ratio.get(), ratio.get(), Exact(DecimalsOf(from).scale).get(), MPFR_RNDN);
    return std::abs(mpfr_get_d(ratio.get(), MPFR_RNDN) / expected - 1.0);
}

Location Deep(const char *text)
{
    const std::optional<Location> location = ParseLocationText(text);
    EXPECT_TRUE(location) << text;
    return location.value_or(kHomeLocation);
}

// The wheel, the keys and the slider at depths past the doubles: the plane point under the
// pointer stays there, a pan moves by a tenth exactly, a zoom about the centre keeps the
// centre's every digit, and the scale follows the factor.
TEST(DeepSteps, WheelKeysAndSliderKeepEveryDigit)
{
    const std::string centre = "-0.1010963638456221610257854457386225654567923087473998716489836"
                               "01813054985117845934985432011029340981,0.956286510809141500771096"
                               "0577299774358146000925924808591612894300713051924838950";
    const Location cases[] = {
        Deep((centre + ",1e100").c_str()),
        Deep((centre + ",3.2e145").c_str()),
        Deep((centre + ",1e600").c_str()),
        {-0.75, 0.1, DBL_MAX}, // no digits yet: zooming in crosses the largest double
        Deep("-0.75,0.1,1.5e308"),
    };
    constexpr int width = 640, height = 480;
    for (const Location &from : cases) {
        SCOPED_TRACE(LocationText(from).substr(0, 40) + "..." + DecimalsOf(from).scale);
        for (const double factor : {kWheelZoomFactor, 1.0 / kWheelZoomFactor}) {
            const Location to = ZoomedAtPixel(from, width, height, 10, 470, factor);
            ASSERT_TRUE(IsComputableLocation(to));
            EXPECT_LT(RatioError(from, to, factor), 1e-25);
            BigFloat step(kExactBits);
            const auto before = PointAt(from, width, height, 10, 470);
            const auto after = PointAt(to, width, height, 10, 470, &step);
            EXPECT_LT(Apart(before.first, after.first, step), 1e-6);
            EXPECT_LT(Apart(before.second, after.second, step), 1e-6);
        }
        const Location in = ZoomedAboutCentre(from, kKeyZoomFactor);
        EXPECT_FALSE(in.digits.Empty());
        EXPECT_EQ(DecimalsOf(in).x, DecimalsOf(from).x);
        EXPECT_EQ(DecimalsOf(in).y, DecimalsOf(from).y);
        EXPECT_LT(RatioError(from, in, 2.0), 1e-28);

        const Location panned = PannedByTenths(from, width, height, 1, 1);
        BigFloat step(kExactBits);
        const auto middle = PointAt(from, width, height, width / 2, height / 2, &step);
        const auto moved = PointAt(panned, width, height, width / 2 - 64, height / 2 - 48);
        EXPECT_LT(Apart(middle.first, moved.first, step), 1e-6);
        EXPECT_LT(Apart(middle.second, moved.second, step), 1e-6);
        EXPECT_EQ(DecimalsOf(panned).scale, DecimalsOf(from).scale);

        const std::optional<Location> slid = SliderReleaseLocation(from, 240, 100, height);
        ASSERT_TRUE(slid);
        EXPECT_EQ(DecimalsOf(*slid).x, DecimalsOf(from).x);
        EXPECT_EQ(DecimalsOf(*slid).y, DecimalsOf(from).y);
        EXPECT_LT(RatioError(from, *slid, 1.0 / SliderPower(-140.0 * 40.0 / height)), 1e-25);
    }
}

// With digits too, zooming out stops at a quarter; past the largest scale a location may
// have, zooms in are refused and zooms out are not.
TEST(DeepSteps, ZoomsStopAtTheFloorAndPastTheLargestScaleAreRefused)
{
    const Location floor = Deep("0.12345678901234567890123,-0.5,0.25");
    ASSERT_FALSE(floor.digits.Empty());
    EXPECT_EQ(ZoomedAtPixel(floor, 640, 480, 10, 10, 0.8), floor);
    EXPECT_EQ(ZoomedAboutCentre(floor, 0.5), floor);
    EXPECT_EQ(DecimalsOf(ZoomedAboutCentre(Deep("0.12345678901234567890123,-0.5,0.3"), 0.5)).scale,
              "0.25");
    EXPECT_EQ(DecimalsOf(*SliderReleaseLocation(floor, 240, 300, 480)).scale, "1");

    const Location edge = Deep("-0.75,0.1,9e3999");
    EXPECT_FALSE(IsComputableLocation(ZoomedAtPixel(edge, 640, 480, 10, 10, kWheelZoomFactor)));
    EXPECT_FALSE(IsComputableLocation(ZoomedAboutCentre(edge, kKeyZoomFactor)));
    EXPECT_FALSE(IsComputableLocation(*SliderReleaseLocation(edge, 240, 100, 480)));
    EXPECT_TRUE(IsComputableLocation(ZoomedAtPixel(edge, 640, 480, 10, 10, 1 / kWheelZoomFactor)));
    EXPECT_TRUE(IsComputableLocation(*SliderReleaseLocation(edge, 240, 300, 480)));
    EXPECT_TRUE(IsComputableLocation(PannedByTenths(edge, 640, 480, -1, 0)));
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
