// SPDX-License-Identifier: MIT
// The deep renderer against the converged literal loop in MPFR, on a table of views from 1e14 to
// 1e600.
#include "engine/deep_render.h"
#include "engine/escape_time.h"
#include "engine/kernels.h"
#include "engine/mpfr_literal.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Renders a table of views with RenderDeepCounts and demands, pixel by pixel, the counts
// ConvergedLiteralCount gives for the same DeepView. DeepCases supplies the rows, ViewOf turns one
// into a view, and Mismatches compares the two lists of counts. Further tests vary threads, table
// and lanes on one view, or render repeatedly to see when a reference orbit is taken over, where
// the order of calls matters. Others check the pieces below a render: the reference orbit, the
// grid with its pixel centres, and MpfrLiteralCount against EscapeCount.
struct DeepCase
{
    const char *name;
    // Decimal text, because a double keeps about 17 significant digits and could not tell
    // neighbouring pixels apart at the deeper scales. The scale is text too, as 1e320 and 1e600
    // lie above the largest double.
    std::string x, y;
    const char *scale;
    int width, height, limit;
};

// Tests below pick rows by position: 0 is the tip at 1e14, 2 the tip at 1e100 and 8 the seahorse
// at 1e22. A row inserted before those changes what they test.
std::vector<DeepCase> DeepCases()
{
    const auto [tipX, tipY] = AntennaTip(2400);
    // Near a minibrot of the seahorse valley: long orbits, where rounding in the
    // differences matters most.
    const std::string seahorseX = "-0.743643887037158704752191506114774";
    const std::string seahorseY = "0.131825904205311970493132056385139";
    return {
        {"tip 1e14", tipX, tipY, "1e14", 24, 16, 2000},
        {"tip 1e30", tipX, tipY, "1e30", 24, 16, 5000},
        {"tip 1e100", tipX, tipY, "1e100", 24, 16, 10000},
        {"tip 1e300", tipX, tipY, "1e300", 24, 16, 10000},
        {"tip 1e320, below the doubles", tipX, tipY, "1e320", 24, 16, 10000},
        {"tip 1e600", tipX, tipY, "1e600", 16, 12, 20000},
        {"i 1e50, odd size", "0", "1", "1e50", 17, 11, 3000},
        {"seahorse 1e14", seahorseX, seahorseY, "1e14", 24, 16, 20000},
        {"seahorse 1e22", seahorseX, seahorseY, "1e22", 24, 16, 20000},
        {"seahorse 1e26", seahorseX, seahorseY, "3.7e26", 24, 16, 20000},
    };
}

DeepView ViewOf(const DeepCase &deep)
{
    return {deep.x, deep.y, deep.scale, deep.width, deep.height, deep.limit};
}

// Row by row from row 0, so pixel (column, row) sits at row * width + column. Mismatches compares
// by index alone, so RenderDeepCounts has to fill its counts in this same order.
std::vector<Count> ConvergedLiteralCounts(const DeepView &view)
{
    std::vector<Count> counts;
    for (int row = 0; row < view.height; ++row)
        for (int column = 0; column < view.width; ++column)
            counts.push_back(Count(ConvergedLiteralCount(view, column, row)));
    return counts;
}

int Mismatches(const std::vector<Count> &literal, const std::vector<Count> &counts)
{
    int differing = 0;
    // The length test comes first and guards the index: for a 24 by 16 view an empty counts gives
    // 384 mismatches instead of a read past the end.
    for (std::size_t pixel = 0; pixel < literal.size(); ++pixel)
        if (pixel >= counts.size() || counts[pixel] != literal[pixel])
            ++differing;
    return differing;
}

// Scalar, then each kind of vector lanes this CPU has.
std::vector<Kernel> LaneKinds()
{
    const std::vector<Kernel> &available = AvailableKernels();
    std::vector<Kernel> kinds {Kernel::Scalar};
    for (const Kernel kind : {Kernel::Avx2, Kernel::Avx512}) {
        if (std::find(available.begin(), available.end(), kind) != available.end())
            kinds.push_back(kind);
        else
            std::printf("SKIPPED: %s lanes, which this CPU lacks\n", KernelName(kind));
    }
    return kinds;
}

} // namespace

TEST(DeepRenderTest, EveryPixelIsTheConvergedLiteralLoopsCount)
{
    const std::vector<Kernel> laneKinds = LaneKinds();
    for (const DeepCase &deep : DeepCases()) {
        const DeepView view = ViewOf(deep);
        const std::vector<Count> literal = ConvergedLiteralCounts(view);
        for (const Kernel lanes : laneKinds) {
            std::vector<Count> counts;
            NoProgress progress;
            DeepRenderOptions options;
            options.threads = 4;
            options.laneKernel = lanes;
            const DeepRenderReport report = RenderDeepCounts(view, counts, progress, options);
            ASSERT_TRUE(report.done) << deep.name;
            EXPECT_EQ(Mismatches(literal, counts), 0)
                << deep.name << ", lanes " << KernelName(lanes) << ": " << report.closeCalls
                << " close calls in doubles, " << report.longDoubleCloseCalls
                << " in long doubles, " << report.stillCloseCalls << " left";
        }
    }
}

TEST(DeepRenderTest, CloseCallsLeftToMpfrGetTheLiteralCount)
{
    // Without the finer passes every uncertain pixel goes to the MPFR loop.
    const DeepCase deep = DeepCases()[8];
    const DeepView view = ViewOf(deep);
    std::vector<Count> counts;
    NoProgress progress;
    DeepRenderOptions options;
    options.finerPasses = false;
    options.recomputeCloseCalls = true;
    const DeepRenderReport report = RenderDeepCounts(view, counts, progress, options);
    // Shows that the MPFR path really ran; without this the counts could agree merely because no
    // pixel was uncertain.
    EXPECT_GT(report.recomputed, 0);
    EXPECT_EQ(Mismatches(ConvergedLiteralCounts(view), counts), 0);
}

TEST(DeepRenderTest, CountsDoNotDependOnThreadsTheBilinearTableOrVectorLanes)
{
    const std::vector<Kernel> laneKinds = LaneKinds();
    for (const int which : {2, 8}) {
        const DeepView view = ViewOf(DeepCases()[std::size_t(which)]);
        std::vector<Count> reference;
        NoProgress progress;
        DeepRenderOptions options;
        // The reference render does without lanes. The same options object then serves every
        // variant, so the inner loop has to turn lanes on again.
        options.lanes = false;
        RenderDeepCounts(view, reference, progress, options);
        for (const int threads : {2, 7})
            for (const bool bilinear : {false, true})
                for (const Kernel lanes : laneKinds) {
                    options.threads = threads;
                    options.bilinear = bilinear;
                    options.lanes = true;
                    options.laneKernel = lanes;
                    std::vector<Count> counts;
                    const DeepRenderReport report
                        = RenderDeepCounts(view, counts, progress, options);
                    EXPECT_EQ(counts, reference)
                        << DeepCases()[std::size_t(which)].name << ", " << threads
                        << " threads, table " << bilinear << ", lanes " << KernelName(lanes);
                    // Ties the switch to an effect: something is skipped with the table and
                    // nothing without it, so the equal counts come from two different paths.
                    EXPECT_EQ(report.skipped > 0, bilinear);
                }
    }
}

TEST(DeepRenderTest, AReferenceIsCertainOnlyWhereTwiceTheBitsEscapeAlike)
{
    const auto [tipX, tipY] = AntennaTip(2400);
    struct Case
    {
        std::string x, y;
        mpfr_prec_t bits;
        int limit;
        bool certain;
    };
    // The three tip rows differ in bits alone: 406, four times that and eight times that, with
    // only the last certain. The point 0.3 flips likewise between 64 and 200 bits.
    const Case cases[] = {
        // Near a repelling cycle the rounding decides the escape until the bits suffice.
        {tipX, tipY, 406, 10000, false},
        {tipX, tipY, 1624, 10000, false},
        {tipX, tipY, 3248, 10000, true},
        {"0", "1", 200, 3000, false},
        // |Z|^2 = 4 exactly at the escape: no margin at any precision.
        {"-2", "0", 200, 1000, false},
        // Doubles' bits cannot hold the entries to double-doubles' precision.
        {"0.3", "0", 64, 1000, false},
        {"0.3", "0", 200, 1000, true},
        {"-0.75", "0.1", 200, 10000, true},
        {"-1.25", "0", 200, 1000, true},
        {"0.25", "0", 200, 5000, true},
    };
    NoProgress progress;
    for (const Case &orbitCase : cases) {
        BigFloat x(orbitCase.bits), y(orbitCase.bits);
        BigFloat twiceX(2 * orbitCase.bits), twiceY(2 * orbitCase.bits);
        // Both pairs are read from the decimal text. Copying x into twiceX would carry its
        // rounding over: 0.3 cut to 200 bits is another number than 0.3 at 400 bits.
        ASSERT_TRUE(x.SetDecimal(orbitCase.x) && y.SetDecimal(orbitCase.y));
        ASSERT_TRUE(twiceX.SetDecimal(orbitCase.x) && twiceY.SetDecimal(orbitCase.y));
        const ReferenceOrbit orbit = ComputeReferenceOrbit(x, y, orbitCase.limit, progress);
        const ReferenceOrbit twice
            = ComputeReferenceOrbit(twiceX, twiceY, orbitCase.limit, progress);
        const std::string name = orbitCase.x.substr(0, 8) + " " + orbitCase.y.substr(0, 8) + " at "
            + std::to_string(orbitCase.bits) + " bits";
        EXPECT_EQ(orbit.certain, orbitCase.certain) << name;
        // Only a certain orbit has to keep its length when the bits are doubled; for the others no
        // claim is made, as rounding may move their escape.
        if (orbit.certain) {
            EXPECT_EQ(orbit.x.size(), twice.x.size()) << name;
        }
    }
}

TEST(DeepRenderTest, APictureOfTheSameCentreLimitAndPrecisionTakesTheKeptReference)
{
    const DeepCase deep = DeepCases()[2];
    DeepView first = ViewOf(deep), other = first, longer = first;
    other.width = deep.width - 2;
    longer.limit = deep.limit + 1;
    ASSERT_EQ(DeepPrecision(first), DeepPrecision(other));
    NoProgress progress;
    DeepRenderOptions options;
    std::vector<Count> counts, computedAgain;
    // Leaves a reference behind for the calls that follow, so their order matters: the view 22
    // pixels wide takes it over, while a limit of 10001 instead of 10000 gets a new one.
    RenderDeepCounts(first, counts, progress, options);
    EXPECT_TRUE(RenderDeepCounts(other, counts, progress, options).referenceReused);
    EXPECT_FALSE(RenderDeepCounts(longer, counts, progress, options).referenceReused);
    options.reuseReference = false;
    const DeepRenderReport again = RenderDeepCounts(other, computedAgain, progress, options);
    EXPECT_FALSE(again.referenceReused);
    RenderDeepCounts(other, counts, progress, DeepRenderOptions {});
    EXPECT_EQ(counts, computedAgain);
}

TEST(DeepRenderTest, ACancelledRenderSaysSo)
{
    // Answers yes from the first question on. Only done is checked; what counts holds after a
    // cancelled render is left open.
    struct AlwaysCancelled final : RenderProgress
    {
        void StepIt() override { }
        bool Cancelled() const override { return true; }
    } cancelled;
    std::vector<Count> counts;
    const DeepRenderReport report
        = RenderDeepCounts(ViewOf(DeepCases()[0]), counts, cancelled, DeepRenderOptions {});
    EXPECT_FALSE(report.done);
}

TEST(DeepViewTest, OnlyNumbersAndPositiveScalesAndSizesMakeAGrid)
{
    EXPECT_TRUE(DeepGridFor({"-0.5", "0.25", "1e600", 8, 6, 254}, 128));
    // Each row is the accepted view above with one field spoiled, so a refusal can only come from
    // that field. Parsers such as strtod would let nan and inf through.
    const DeepView refused[] = {
        {"abc", "0.25", "1e600", 8, 6, 254},   {"", "0.25", "1e600", 8, 6, 254},
        {"-0.5", "0.25 ", "1e600", 8, 6, 254}, {"-0.5", "nan", "1e600", 8, 6, 254},
        {"-0.5", "0.25", "inf", 8, 6, 254},    {"-0.5", "0.25", "0", 8, 6, 254},
        {"-0.5", "0.25", "-2", 8, 6, 254},     {"-0.5", "0.25", "1e600", 0, 6, 254},
        {"-0.5", "0.25", "1e600", 8, -1, 254},
    };
    for (const DeepView &view : refused)
        EXPECT_FALSE(DeepGridFor(view, 128)) << view.x << "," << view.y << "," << view.scale << " "
                                             << view.width << "x" << view.height;
}

TEST(DeepViewTest, PixelCentresAreOffsetsOfHalfStepsFromTheCentre)
{
    // Where the picture of doubles samples them: x + (column - width / 2) * d, halves of
    // odd sizes included, so that pictures do not shift where they become deep.
    const DeepView view {"0.125", "-0.5", "1e400", 7, 5, 254};
    const mpfr_prec_t bits = DeepPrecision(view);
    EXPECT_GT(bits, 1300); // 1e400 is about 2^1329
    const DeepGrid grid = *DeepGridFor(view, bits);
    BigFloat cx(bits), cy(bits), expected(bits);
    // Builds the expected centre as grid.x or grid.y plus a whole number of half steps. Halving in
    // MPFR only lowers the exponent, so just the product and the sum can round. The comparison is
    // exact, so DeepPixelCentre has to arrive at the very same value.
    const auto expectCentre = [&](int column, int row, long halfStepsAcross, long halfStepsUp) {
        DeepPixelCentre(view, grid, column, row, cx, cy);
        mpfr_mul_si(expected.get(), grid.step.get(), halfStepsAcross, MPFR_RNDN);
        mpfr_div_2ui(expected.get(), expected.get(), 1, MPFR_RNDN);
        mpfr_add(expected.get(), expected.get(), grid.x.get(), MPFR_RNDN);
        EXPECT_TRUE(mpfr_equal_p(cx.get(), expected.get())) << column;
        mpfr_mul_si(expected.get(), grid.step.get(), halfStepsUp, MPFR_RNDN);
        mpfr_div_2ui(expected.get(), expected.get(), 1, MPFR_RNDN);
        mpfr_add(expected.get(), expected.get(), grid.y.get(), MPFR_RNDN);
        EXPECT_TRUE(mpfr_equal_p(cy.get(), expected.get())) << row;
    };
    // Across, the factor is 2 * column - 7: columns 3, 0 and 6 give -1, -7 and 5. Rows run
    // downwards while the imaginary part grows upwards, so there it is 5 - 2 * row: rows 2, 0 and
    // 4 give 1, 5 and -3.
    expectCentre(3, 2, -1, 1);
    expectCentre(0, 0, -7, 5);
    expectCentre(6, 4, 5, -3);
}

TEST(MpfrLiteralTest, AtDoublePrecisionItIsTheDoubleLoop)
{
    // The same operations in the same order, each correctly rounded to 53 bits: the
    // same orbit as the double loop, so the same count.
    const double points[][2] = {{-0.75, 0.1},       {0.25, 0.0},  {-1.25, 0.0},
                                {0.3, 0.5},         {-0.1, 0.95}, {-0.7436438870371, 0.1318259042},
                                {0.2501, 0.000001}, {-2.0, 0.0},  {1.0, 1.0}};
    for (const auto &point : points) {
        // 53 bits is the significand of a double, so mpfr_set_d stores each coordinate without
        // rounding.
        BigFloat cx(53), cy(53);
        mpfr_set_d(cx.get(), point[0], MPFR_RNDN);
        mpfr_set_d(cy.get(), point[1], MPFR_RNDN);
        // EscapeCount gets no limit here, so its default has to equal the one passed to
        // MpfrLiteralCount: a point that never escapes, such as 0.25, counts the limit itself.
        EXPECT_EQ(Count(MpfrLiteralCount(cx, cy, kDefaultIterationLimit, 53)),
                  EscapeCount(point[0], point[1]))
            << point[0] << ", " << point[1];
    }
}
