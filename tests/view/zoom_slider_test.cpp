// SPDX-License-Identifier: MIT
// Tests of the zoom slider's geometry and factors.
#include "view/zoom_slider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Checks the zoom slider's arithmetic by calling its functions with plain numbers, without opening
// a view. They share one rule: 12 rows of movement are a factor of 1.1, upwards to zoom in, and
// the slider does not take the scale below 1. From it follow the row where the red band starts,
// the factor shown while moving and the scale after a release. Most cases press at row 240 of a
// view 480 rows high.
TEST(ZoomSliderStrip, PressInTheMiddleOfAHomeView)
{
    const SliderStrip strip = SliderStripFor(300, 240, 640, 480, 1.0);
    // The strip is 60 columns wide and starts 10 to the left of the press.
    EXPECT_EQ(strip.left, 290);
    EXPECT_EQ(strip.right, 350);
    EXPECT_EQ(strip.pinX, 300);
    EXPECT_EQ(strip.labelX, 298);
    EXPECT_EQ(strip.labelSpacing, 88);
    // The label for no zoom is number 5 and starts 7 rows above the press, so label 0 belongs at
    // 240 - 7 - 5 * 88 = -207, above the view.
    EXPECT_EQ(strip.firstLabelRow, -207);
    // The green band reaches 12 rows to each side of the press, and its bottom is the first row
    // after it.
    EXPECT_EQ(strip.greenTop, 228); // rows 228 to 251
    EXPECT_EQ(strip.greenBottom, 252);
    EXPECT_EQ(strip.redTop, 240);
    EXPECT_TRUE(strip.redDrawn);
    EXPECT_EQ(strip.lightEdgeX, (std::array<int, 2> {290, 297}));
    EXPECT_EQ(strip.darkEdgeX, (std::array<int, 2> {304, 350}));
    EXPECT_EQ(strip.labels, VisibleSliderLabels(240, 480));
}

TEST(ZoomSliderStrip, LeftEdgeStaysInsideTheView)
{
    // The strip starts 10 columns before the press, but not left of 0. A press beyond column 580,
    // the view's width less the strip's, puts it at 580 at once: 580 gives 570, while 581 gives
    // 580.
    const struct
    {
        int pressX;
        int left;
    } cases[] = {{5, 0}, {9, 0}, {10, 0}, {300, 290}, {580, 570}, {581, 580}, {639, 580}};
    for (const auto &c : cases)
        EXPECT_EQ(SliderLeftEdge(c.pressX, 640), c.left) << "press at x " << c.pressX;
}

// The band starts 12 * ln(scale) / ln(1.1) rows below the press: about 174.5 for scale 4, so row
// 240 + 174 = 414. A scale below 1 makes the distance negative and moves the start above the
// press. The row is kept inside the view, and a scale that is zero, negative or no number colours
// the whole strip.
TEST(ZoomSliderStrip, RedBandStartsWhereAReleaseReachesTheFloor)
{
    const double noNumber = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *name;
        double scale;
        int row;
        bool drawn;
    } cases[] = {
        {"scale 4: 174 rows below", 4.0, 414, true},
        {"scale 2: 87 rows below", 2.0, 327, true},
        {"home: at the press", 1.0, 240, true},
        {"below 1: above the press", 0.5, 153, true},
        {"deep: below the view", 1e30, 480, false},
        {"0 from a broken setting: the whole strip", 0.0, 0, true},
        {"negative: the whole strip", -2.0, 0, true},
        {"no number: the whole strip", noNumber, 0, true},
    };
    for (const auto &c : cases) {
        const SliderStrip strip = SliderStripFor(300, 240, 640, 480, c.scale);
        EXPECT_EQ(strip.redTop, c.row) << c.name;
        EXPECT_EQ(strip.redDrawn, c.drawn) << c.name;
    }
}

TEST(ZoomSliderLabels, OnlyThoseBelowRowTenAndInsideTheView)
{
    // Each entry holds the label's number, its row and its text. The neighbours left out would
    // start at rows -31 and 497, both outside the view.
    const std::vector<SliderLabelPlacement> middle {{3, 57, "- x 4"},
                                                    {4, 145, "- x 2"},
                                                    {5, 233, "- None"},
                                                    {6, 321, "- x 1/2"},
                                                    {7, 409, "- x 1/4"}};
    EXPECT_EQ(VisibleSliderLabels(240, 480), middle);
    // Label 5 starts 7 rows above the press; row 10 itself is not drawn.
    EXPECT_EQ(VisibleSliderLabels(18, 480).front(), (SliderLabelPlacement {5, 11, "- None"}));
    // One row higher, label 5 would start at row 10 and is dropped, so the list begins with label
    // 6, 88 rows further down.
    EXPECT_EQ(VisibleSliderLabels(17, 480).front(), (SliderLabelPlacement {6, 98, "- x 1/2"}));
    // Near the bottom the first label shows, with its trailing blank.
    EXPECT_EQ(VisibleSliderLabels(470, 480).front(), (SliderLabelPlacement {0, 23, "- x 32 "}));
    EXPECT_EQ(VisibleSliderLabels(470, 480).back(), (SliderLabelPlacement {5, 463, "- None"}));
}

// 88 rows up give 1.1^(88/12), about 2.01162, and the same way down gives its inverse. The factor
// never takes the scale below 1, so at scale 0.3 even an unmoved mouse shows 1 / 0.3.
TEST(ZoomSliderFactor, ShownWhileMoving)
{
    const struct
    {
        const char *name;
        int mouseY;
        double scale;
        const char *text;
    } cases[] = {
        {"88 rows up", 152, 1.0, "2.01162"},
        {"down at home stays at the floor", 290, 1.0, "1"},
        {"88 rows down at scale 4", 328, 4.0, "0.497111"},
        {"not moved below scale 1 lifts to the floor", 240, 0.3, "3.33333"},
    };
    for (const auto &c : cases) {
        const double factor = SliderShownFactor(240, c.mouseY, 480, c.scale);
        EXPECT_EQ(SliderFactorText(factor), QString::fromLatin1(c.text)) << c.name;
    }
}

// Up to 8 rows from the press a release counts as no drag and returns no value. From the ninth row
// the whole distance counts, not just the part beyond the eighth, hence 9 / 12 = 0.75 in the
// exponent. An anchor of -1 means that no slider is active.
TEST(ZoomSliderRelease, NewScale)
{
    const double noNumber = std::numeric_limits<double>::quiet_NaN();
    const struct
    {
        const char *name;
        int anchorY;
        int releaseY;
        double scale;
        std::optional<double> zoomed;
    } cases[] = {
        {"8 rows up does nothing", 240, 232, 1.0, std::nullopt},
        {"8 rows down does nothing", 240, 248, 4.0, std::nullopt},
        {"no slider active", -1, 100, 1.0, std::nullopt},
        {"9 rows up zooms by 1.1^0.75", 240, 231, 1.0, std::pow(1.1, 0.75)},
        {"down at home stays at home", 240, 300, 1.0, 1.0},
        {"below scale 1 any release reaches the floor", 240, 231, 0.01, 1.0},
        {"scale 0 comes back usable", 240, 100, 0.0, 1.0},
        {"no number comes back usable", 240, 100, noNumber, 1.0},
    };
    for (const auto &c : cases) {
        const std::optional<double> zoomed
            = SliderReleaseScale(c.anchorY, c.releaseY, 480, c.scale);
        // ASSERT ends the test on a mismatch, so the expected value is not dereferenced when it is
        // empty.
        ASSERT_EQ(zoomed.has_value(), c.zoomed.has_value()) << c.name;
        if (zoomed) {
            EXPECT_DOUBLE_EQ(*zoomed, *c.zoomed) << c.name;
        }
    }
}

// The factor shown at a row is what a release there applies.
TEST(ZoomSliderRelease, AgreesWithTheFactorShown)
{
    for (const double scale : {1.0, 3.5, 0.4}) {
        // 231 and 249 are the nearest rows to the press where a release takes effect; 0 and 479
        // are the first and last of the view.
        for (const int row : {0, 100, 231, 249, 400, 479}) {
            const double shown = scale * SliderShownFactor(240, row, 480, scale);
            EXPECT_DOUBLE_EQ(SliderReleaseScale(240, row, 480, scale).value_or(shown), shown)
                << "scale " << scale << ", row " << row;
        }
    }
}

// A COLORREF holds red in its lowest byte, then green, then blue. The red band's fill is therefore
// 0x000000C8; with red and blue swapped it would be 0x00C80000. The grey strip has three equal
// bytes and could not show such a swap.
TEST(ZoomSliderColors, AsBlueGreenRedValues)
{
    const struct
    {
        COLORREF colour;
        COLORREF expected;
    } cases[] = {
        {kSliderStripColors.fill, 0x00C8C8C8},
        {kSliderStripColors.lightEdge, 0x00FFFFFF},
        {kSliderStripColors.darkEdge, 0x00787878},
        {kSliderRedBandColors.fill, 0x000000C8},
        {kSliderRedBandColors.lightEdge, 0x000000FF},
        {kSliderRedBandColors.darkEdge, 0x00000078},
        {kSliderGreenBandColors.fill, 0x0000C800},
        {kSliderGreenBandColors.lightEdge, 0x0000FF00},
        {kSliderGreenBandColors.darkEdge, 0x00007800},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.colour, c.expected);
}

} // namespace
