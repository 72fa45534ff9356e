// SPDX-License-Identifier: MIT
// Locations past the doubles: their texts, the switch to deep pictures, the pixel rules with every
// digit, and deep pictures through the picture paths.
#include "engine/deep_location.h"
#include "engine/deep_render.h"
#include "engine/location_moves.h"
#include "engine/mpfr_literal.h"
#include "engine/picture.h"
#include "engine/row_band.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <gtest/gtest.h>
#include <set>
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

// Every eighth pixel of every eighth row, as the window's preview takes them: the picture's
// own counts and magnitudes, in doubles and deep down (uneven sizes, so that blocks are cut);
// the deep sample is counted from the picture's reference, and the picture computes none.
TEST(SampledRows, AreThePicturesOwnPixelsAndADeepSampleTakesItsReference)
{
    const auto [tipX, tipY] = AntennaTip(400);
    const struct
    {
        const char *name;
        Location location;
        int limit;
    } cases[] = {
        {"doubles", Location(-0.7453, 0.1127, 300.0), 1000},
        {"deep", *LocationFromDecimals(tipX, tipY, "1e40"), 2000},
    };
    constexpr int kBlock = 8, kWidth = 37, kHeight = 22;
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        PictureSpec pictureSpec;
        pictureSpec.location = testCase.location;
        pictureSpec.width = kWidth;
        pictureSpec.height = kHeight;
        pictureSpec.limit = testCase.limit;
        const bool deep = NeedsDeepPath(pictureSpec.location, kWidth, kHeight);
        ASSERT_EQ(deep, std::string(testCase.name) == "deep");
        NoProgress progress;
        const RenderSettings settings = DefaultRenderSettings();
        constexpr int kSampledWidth = 5, kSampledHeight = 3;
        std::vector<Count> sampled(kSampledWidth * kSampledHeight);
        std::vector<double> sampledMagnitudes(sampled.size());
        const long long before = ReferenceOrbitsComputed();
        for (const bool keepMagnitudes : {false, true})
            ForEachSampledRowOf(
                progress, pictureSpec, kBlock, 0, kSampledHeight, settings, keepMagnitudes,
                [&](int row, const Count *counts, const double *magnitudes) {
                    EXPECT_EQ(magnitudes != nullptr, keepMagnitudes);
                    for (int column = 0; column < kSampledWidth; ++column) {
                        const std::size_t at = std::size_t(row * kSampledWidth + column);
                        sampled[at] = counts[column];
                        if (magnitudes)
                            sampledMagnitudes[at] = magnitudes[column];
                    }
                });
        const long long afterSample = ReferenceOrbitsComputed();
        std::vector<Count> full(kWidth * kHeight);
        std::vector<double> fullMagnitudes(full.size());
        ForEachEscapedRowOf(progress, pictureSpec, 0, kHeight, settings,
                            [&](int row, const Count *counts, const double *magnitudes) {
                                for (int column = 0; column < kWidth; ++column) {
                                    full[std::size_t(row * kWidth + column)] = counts[column];
                                    fullMagnitudes[std::size_t(row * kWidth + column)]
                                        = magnitudes[column];
                                }
                            });
        EXPECT_EQ(ReferenceOrbitsComputed(), afterSample);
        EXPECT_LE(afterSample - before, deep ? 1 : 0);
        std::set<Count> seen;
        for (int row = 0; row < kSampledHeight; ++row) {
            for (int column = 0; column < kSampledWidth; ++column) {
                const std::size_t at = std::size_t(row * kSampledWidth + column);
                const std::size_t fine = std::size_t(kBlock * row * kWidth + kBlock * column);
                EXPECT_EQ(sampled[at], full[fine]) << column << "," << row;
                const double expected = fullMagnitudes[fine], got = sampledMagnitudes[at];
                if (full[fine] < Count(testCase.limit)) {
                    EXPECT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)))
                        << column << "," << row;
                }
                seen.insert(sampled[at]);
            }
        }
        EXPECT_GT(seen.size(), 2u) << "the points are told apart";
    }
}

TEST(DeepLocation, DeepMagnitudesAreTheDoublePathsWhereBothCompute)
{
    // A shallow view counted both ways: where the counts agree and the orbits are short
    // (long ones part from the exact orbit in doubles' rounding), the escaped orbits'
    // magnitudes past escape agree to far below what a colour shows.
    const Location location(-0.7453, 0.1127, 300.0);
    const int width = 32, height = 24, limit = 1000;
    const PlaneGrid grid = PlaneGridFor(location, width, height);
    std::vector<Count> doubleCounts(std::size_t(width * height));
    std::vector<double> doubleMagnitudes(doubleCounts.size());
    NoProgress progress;
    ForEachEscapedRow(progress, grid, width, limit, 0, height, DefaultRenderSettings(),
                      [&](int row, const Count *counts, const double *magnitudes) {
                          for (int column = 0; column < width; ++column) {
                              doubleCounts[std::size_t(row * width + column)] = counts[column];
                              doubleMagnitudes[std::size_t(row * width + column)]
                                  = magnitudes[column];
                          }
                      });
    DeepRenderOptions options;
    options.threads = 3;
    const DeepPicture deep(DeepViewOf(location, width, height, limit), progress, options);
    ASSERT_TRUE(deep.Ready());
    // Rows come back on the render threads.
    std::atomic<int> compared {0}, agreeing {0};
    deep.CountRows(progress, 0, height,
                   [&](int row, const Count *counts, const double *magnitudes) {
                       for (int column = 0; column < width; ++column) {
                           const std::size_t at = std::size_t(row * width + column);
                           if (counts[column] != doubleCounts[at] || counts[column] >= 150)
                               continue;
                           ++compared;
                           if (std::abs(magnitudes[column] / doubleMagnitudes[at] - 1.0) < 1e-6)
                               ++agreeing;
                       }
                   });
    EXPECT_GT(compared.load(), width * height / 4);
    EXPECT_EQ(agreeing.load(), compared.load());
}

// A smooth picture through the window's path, and its counts.
std::pair<QImage, std::vector<Count>> SmoothPicture(const Location &location, int limit,
                                                    ColouringRule rule = ColouringRule::Smooth)
{
    PictureSpec pictureSpec;
    pictureSpec.location = location;
    pictureSpec.width = 48;
    pictureSpec.height = 32;
    pictureSpec.limit = limit;
    pictureSpec.colouring.rule = rule; // in Classic, whose cycle jumps at every count
    EXPECT_TRUE(NeedsDeepPath(pictureSpec.location, pictureSpec.width, pictureSpec.height));
    CPicture picture;
    NoProgress progress;
    picture.Render(progress, pictureSpec);
    return {*picture.Bitmap(), PathCounts(pictureSpec)};
}

TEST(DeepLocation, ASmoothDeepPictureIsContinuousAndGivesTheSetOneColour)
{
    // Near the antenna's tip the bands are wide: neighbours one count apart lie on either
    // side of a band's edge, where cycled colours jump a whole entry and smooth ones
    // (from each orbit's magnitude past its escape) step by the share the escape moved.
    const auto [tipX, tipY] = AntennaTip(400);
    const Location tipLocation = *LocationFromDecimals(tipX, tipY, "1e30");
    const auto [tip, tipCounts] = SmoothPicture(tipLocation, 4000);
    const QImage cycled = SmoothPicture(tipLocation, 4000, ColouringRule::Cycle).first;
    int neighbours = 0;
    long long smoothSteps = 0, cycleSteps = 0;
    for (int row = 0; row < tip.height(); ++row)
        for (int column = 0; column + 1 < tip.width(); ++column) {
            const Count count = tipCounts[std::size_t(row * tip.width() + column)];
            const Count right = tipCounts[std::size_t(row * tip.width() + column + 1)];
            if (right != count + 1 && count != right + 1)
                continue;
            ++neighbours;
            const QRgb a = tip.pixel(column, row), b = tip.pixel(column + 1, row);
            const int step = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                + std::abs(qBlue(a) - qBlue(b));
            smoothSteps += step;
            const QRgb c = cycled.pixel(column, row), d = cycled.pixel(column + 1, row);
            cycleSteps += std::abs(qRed(c) - qRed(d)) + std::abs(qGreen(c) - qGreen(d))
                + std::abs(qBlue(c) - qBlue(d));
        }
    ASSERT_GT(neighbours, 10);
    EXPECT_LT(smoothSteps * 2, cycleSteps) << smoothSteps << " against " << cycleSteps;

    // By a minibrot of the seahorse valley: the points of the set share one colour.
    const auto [seahorse, seahorseCounts]
        = SmoothPicture(*LocationFromDecimals("-0.743643887037158704752191506114774",
                                              "0.131825904205311970493132056385139", "1e20"),
                        4000);
    std::set<QRgb> setColours;
    for (int row = 0; row < seahorse.height(); ++row)
        for (int column = 0; column < seahorse.width(); ++column)
            if (seahorseCounts[std::size_t(row * seahorse.width() + column)] >= 4000)
                setColours.insert(seahorse.pixel(column, row));
    EXPECT_GT(seahorseCounts.size(), 0u);
    EXPECT_EQ(setColours.size(), 1u);
}

} // namespace
