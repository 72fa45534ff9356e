// SPDX-License-Identifier: MIT
// Locations past the doubles: their texts, the switch to deep pictures, the pixel rules with every
// digit, and deep pictures through the picture paths.
#include "engine/deep_location.h"
#include "engine/deep_render.h"
#include "engine/mpfr_literal.h"
#include "engine/picture.h"
#include "engine/row_band.h"

#include <cfloat>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const std::string kFortyDigitsX = "-0.7436438870371587047521915061147740000001";
const std::string kFortyDigitsY = "0.1318259042053119704931320563851390000001";

TEST(DeepLocation, TextsReadBackAndKeepDigitsOnlyWhereDoublesDoNotHoldThem)
{
    struct Case
    {
        const char *text;
        double x, y, scale;
        bool digits;
    };
    const Case cases[] = {
        {"-0.75,0.1,20", -0.75, 0.1, 20.0, false},
        {" -0.75 , 0.1 , 20 ", -0.75, 0.1, 20.0, false},
        {"0.1,0,1", 0.1, 0.0, 1.0, false},
        {"1e-5,2.5E+1,4e13", 1e-5, 25.0, 4e13, false},
        // The nearest double of 0.1, written out: a number other than 0.1.
        {"0.1000000000000000055511151231257827,0,1", 0.1, 0.0, 1.0, true},
        {"-0.7436438870371587047521915061147740000001,0.13,1e30", -0.7436438870371587, 0.13, 1e30,
         true},
        {"0,0,1e600", 0.0, 0.0, DBL_MAX, true},
    };
    for (const Case &c : cases) {
        const std::optional<Location> location = ParseLocationText(c.text);
        ASSERT_TRUE(location) << c.text;
        EXPECT_EQ(location->x, c.x) << c.text;
        EXPECT_EQ(location->y, c.y) << c.text;
        EXPECT_EQ(location->scale, c.scale) << c.text;
        EXPECT_EQ(!location->digits.Empty(), c.digits) << c.text;
        EXPECT_EQ(ParseLocationText(LocationText(*location)), location) << c.text;
    }
    EXPECT_EQ(LocationText(Location(-0.75, 0.1, 20.0)), "-0.75,0.1,20");
    EXPECT_EQ(ScaleFigures(*ParseLocationText("0,0,3.2e145"), 3), "3.2e+145");
    EXPECT_EQ(ScaleFigures(*ParseLocationText("0,0,1e600"), 3), "1e+600");
    EXPECT_EQ(ScaleFigures(Location(0, 0, 391000.0), 3), "3.91e+05");

    for (const char *bad : {"", "1,2", "1,2,3,4", "a,b,c", "0,0,0", "0,0,-1", "nan,0,1", "inf,0,1",
                            "0x1p3,0,1", "1e400,0,1", "0,-1e309,1", "0,0,1e4001", "0,0,1e-400",
                            "1.2.3,0,1", "1e,0,1", "--1,0,1", ",,"})
        EXPECT_FALSE(ParseLocationText(bad)) << bad;
    EXPECT_FALSE(ParseLocationText("0," + std::string(kLongestCoordinateText, '1') + ",1"));
}

TEST(DeepLocation, PicturesGoDeepWhereTheirStepIsBelowTwoUlps)
{
    struct Case
    {
        Location location;
        int width, height;
        bool deep;
    };
    const Case cases[] = {
        {{-0.75, 0.1, 1e13}, 640, 480, false},
        {{-0.75, 0.1, 1e14}, 640, 480, true},
        {{-0.75, 0.1, 1e14}, 16, 12, false}, // few pixels: the step is still wide
        // Around 0 the doubles' ulps shrink with the view, down to their range's end.
        {{0.0, 0.0, 1e100}, 640, 480, false},
        {{0.0, 0.0, 1e306}, 640, 480, true},
        {*ParseLocationText("0,0,1e600"), 640, 480, true},
        {kHomeLocation, 640, 480, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NeedsDeepPath(c.location, c.width, c.height), c.deep)
            << c.location.scale << " " << c.width;
}

// The centre of pixel (column, row) of the location's deep view, to the view's precision.
std::pair<BigFloat, BigFloat> ExactCentre(const Location &location, int width, int height,
                                          int column, int row)
{
    const DeepView view = DeepViewOf(location, width, height, 100);
    const mpfr_prec_t bits = DeepPrecision(view);
    const DeepGrid grid = *DeepGridFor(view, bits);
    BigFloat cx(bits), cy(bits);
    DeepPixelCentre(view, grid, column, row, cx, cy);
    return {cx, cy};
}

// Whether the text, read with every digit, lies within a millionth of a pixel step of value.
bool Within(const std::string &text, const BigFloat &value, const BigFloat &step)
{
    BigFloat read(value.Bits() + 64), gap(value.Bits() + 64), bound(value.Bits() + 64);
    read.SetDecimal(text);
    mpfr_sub(gap.get(), read.get(), value.get(), MPFR_RNDN);
    mpfr_abs(gap.get(), gap.get(), MPFR_RNDN);
    mpfr_div_ui(bound.get(), step.get(), 1000000, MPFR_RNDN);
    return mpfr_cmp(gap.get(), bound.get()) <= 0;
}

TEST(DeepLocation, AClickAndABandKeepEveryDigitAtAnyDepth)
{
    const int width = 640, height = 480;
    for (const std::string scale : {"1e100", "1e600"}) {
        const Location deep = *LocationFromDecimals(kFortyDigitsX, kFortyDigitsY, scale);
        const DeepView view = DeepViewOf(deep, width, height, 100);
        const DeepGrid grid = *DeepGridFor(view, DeepPrecision(view));

        // A click re-centres on the clicked pixel's exact centre; the scale's text stays.
        const Location clicked = RecentredOnPixel(deep, width, height, 101, 37);
        const auto [cx, cy] = ExactCentre(deep, width, height, 101, 37);
        EXPECT_TRUE(Within(clicked.digits.x, cx, grid.step)) << clicked.digits.x;
        EXPECT_TRUE(Within(clicked.digits.y, cy, grid.step)) << clicked.digits.y;
        EXPECT_EQ(clicked.digits.scale, scale);

        // A band: its middle pixel becomes the centre, and the scale grows by width / band.
        const Location zoomed = ZoomedToRect(deep, width, height, 100, 50, 260, 170);
        const auto [mx, my] = ExactCentre(deep, width, height, 180, 110);
        EXPECT_TRUE(Within(zoomed.digits.x, mx, grid.step)) << zoomed.digits.x;
        EXPECT_TRUE(Within(zoomed.digits.y, my, grid.step)) << zoomed.digits.y;
        BigFloat expectedScale(256), zoomedScale(256);
        expectedScale.SetDecimal(scale);
        mpfr_mul_ui(expectedScale.get(), expectedScale.get(), 4, MPFR_RNDN); // 640 / 160
        zoomedScale.SetDecimal(zoomed.digits.scale);
        mpfr_div(zoomedScale.get(), zoomedScale.get(), expectedScale.get(), MPFR_RNDN);
        EXPECT_NEAR(zoomedScale.ToDouble(), 1.0, 1e-25) << zoomed.digits.scale;
    }
    // Crossing into the deep from a location of doubles: the result keeps what the band
    // gave, past what its doubles can say.
    const Location shallow(-0.75, 0.1, 1e12);
    const Location crossed = ZoomedToRect(shallow, width, height, 300, 200, 301, 201);
    EXPECT_FALSE(crossed.digits.Empty());
    const auto [px, py] = ExactCentre(shallow, width, height, 300, 200);
    const DeepGrid grid = *DeepGridFor(DeepViewOf(shallow, width, height, 100), 200);
    EXPECT_TRUE(Within(crossed.digits.x, px, grid.step));
    EXPECT_TRUE(Within(crossed.digits.y, py, grid.step));
}

std::vector<Count> PathCounts(const PictureSpec &pictureSpec)
{
    std::vector<Count> counts(std::size_t(pictureSpec.width * pictureSpec.height));
    NoProgress progress;
    RenderSettings settings = DefaultRenderSettings();
    CountRowBand(progress, pictureSpec, 0, pictureSpec.height, counts.data(), pictureSpec.width,
                 settings);
    return counts;
}

int Mismatches(const PictureSpec &pictureSpec, const std::vector<Count> &counts)
{
    const DeepView view = DeepViewOf(pictureSpec.location, pictureSpec.width, pictureSpec.height,
                                     pictureSpec.limit);
    int differing = 0;
    for (int row = 0; row < view.height; ++row)
        for (int column = 0; column < view.width; ++column)
            if (int(counts[std::size_t(row * view.width + column)])
                != ConvergedLiteralCount(view, column, row))
                ++differing;
    return differing;
}

TEST(DeepLocation, DeepPicturesThroughEveryPathAreTheConvergedLiteralLoops)
{
    const auto [tipX, tipY] = AntennaTip(400);
    PictureSpec pictureSpec;
    pictureSpec.location = *LocationFromDecimals(tipX, tipY, "1e30");
    pictureSpec.width = 21; // odd: half steps
    pictureSpec.height = 14;
    pictureSpec.limit = 3000;
    ASSERT_TRUE(NeedsDeepPath(pictureSpec.location, pictureSpec.width, pictureSpec.height));
    const std::vector<Count> counts = PathCounts(pictureSpec);
    EXPECT_EQ(Mismatches(pictureSpec, counts), 0);

    // Bands of rows from the same prepared picture, and the window's picture, agree.
    std::vector<Count> banded(counts.size());
    NoProgress progress;
    for (int first = 0; first < pictureSpec.height; first += 5)
        CountRowBand(progress, pictureSpec, first, std::min(first + 5, pictureSpec.height),
                     banded.data() + first * pictureSpec.width, pictureSpec.width,
                     DefaultRenderSettings());
    EXPECT_EQ(banded, counts);
    CPicture picture;
    picture.Render(progress, pictureSpec);
    const CountColours colours(pictureSpec);
    std::vector<QRgb> expected(std::size_t(pictureSpec.width));
    for (int row = 0; row < pictureSpec.height; ++row) {
        colours.ArgbRow(counts.data() + row * pictureSpec.width, pictureSpec.width,
                        expected.data());
        for (int column = 0; column < pictureSpec.width; ++column)
            ASSERT_EQ(picture.Bitmap()->pixel(column, row), expected[std::size_t(column)]);
    }
}

TEST(DeepLocation, NoCountJumpsAtTheSwitchBeyondWhatTheLiteralLoopSays)
{
    // Either side of the switch, each path gives what its definition says: the double
    // loop above it, the converged literal loop below. Across it, pixels agree wherever
    // the converged loop itself agrees across the same small zoom.
    const Location centre(-0.7436438870371, 0.1318259042, 1.0);
    const int width = 24, height = 16;
    double scale = 1e12;
    while (!NeedsDeepPath(Location(centre.x, centre.y, scale * 1.25), width, height))
        scale *= 1.25;
    PictureSpec above;
    above.location = Location(centre.x, centre.y, scale);
    above.width = width;
    above.height = height;
    above.limit = 2000;
    PictureSpec below = above;
    below.location.scale = scale * 1.25;
    ASSERT_FALSE(NeedsDeepPath(above.location, width, height));
    ASSERT_TRUE(NeedsDeepPath(below.location, width, height));
    const std::vector<Count> doubles = PathCounts(above);
    const std::vector<Count> deep = PathCounts(below);
    EXPECT_EQ(Mismatches(below, deep), 0);
    // The double picture at the switch is still the converged loop's almost everywhere.
    const int doubleMismatches = Mismatches(above, doubles);
    EXPECT_LE(doubleMismatches, width * height / 100) << doubleMismatches;
}

TEST(DeepLocation, ACoarsePictureSamplesEveryBlockthPixelOfTheDeepOne)
{
    const auto [tipX, tipY] = AntennaTip(400);
    PictureSpec pictureSpec;
    pictureSpec.location = *LocationFromDecimals(tipX, tipY, "1e40");
    pictureSpec.width = 37;
    pictureSpec.height = 22;
    pictureSpec.limit = 2000;
    const PictureSpec coarse = CoarseDeepSpec(pictureSpec, 8);
    EXPECT_EQ(coarse.width, 5);
    EXPECT_EQ(coarse.height, 3);
    for (const auto &[column, row] : {std::pair {0, 0}, {4, 2}, {2, 1}}) {
        const auto [fineX, fineY] = ExactCentre(pictureSpec.location, 37, 22, 8 * column, 8 * row);
        const auto [coarseX, coarseY] = ExactCentre(coarse.location, 5, 3, column, row);
        const DeepGrid grid = *DeepGridFor(DeepViewOf(pictureSpec.location, 37, 22, 2), 256);
        EXPECT_TRUE(Within(DecimalDigits(coarseX), fineX, grid.step)) << column;
        EXPECT_TRUE(Within(DecimalDigits(coarseY), fineY, grid.step)) << row;
    }
}

} // namespace
