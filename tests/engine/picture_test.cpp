// SPDX-License-Identifier: MIT
// Tests of whole pictures against the literal loop.
#include "engine/colouring.h"
#include "engine/escape_time.h"
#include "engine/location.h"
#include "engine/picture.h"
#include "literal_reference.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

// Counts the StepIt calls of a render, so a test can compare them with the number of rows. The
// count is never reset; use a new object for each render.
class CountingProgress : public RenderProgress
{
public:
    void StepIt() override { ++steps; }
    int steps = 0;
};

struct View
{
    const char *name;
    Location location;
    int width, height;
    bool bounded;
    // The default lets a row of the table leave the limit out; it has to stay the last initialised
    // field for that.
    int limit = kDefaultIterationLimit;
    friend std::ostream &operator<<(std::ostream &out, const View &view)
    {
        return out << view.name;
    }
};

class EveryPixel : public ::testing::TestWithParam<View>
{
};

TEST_P(EveryPixel, EqualsTheLiteralLoop)
{
    const View view = GetParam();
    CPicture picture;
    CountingProgress progress;
    // Aggregate initialisation: the values must follow the order of the fields in PictureSpec.
    const PictureSpec pictureSpec {view.location, view.width, view.height, view.bounded,
                                   view.limit};
    picture.Render(progress, pictureSpec);
    ASSERT_TRUE(picture.HasBitmap());
    EXPECT_EQ(progress.steps, view.height);
    EXPECT_EQ(picture.ComputedSpec(), pictureSpec);
    EXPECT_EQ(picture.bounded, view.bounded);
    // The reference gets its origin and step from the same PlaneGridFor, so this test checks the
    // counts and colours; the mapping from location to plane has tests of its own.
    const PlaneGrid grid = PlaneGridFor(view.location, view.width, view.height);
    const QImage expected = zorve::test::LiteralPicture(view.width, view.height, grid.x0, grid.y0,
                                                        grid.step, view.bounded, view.limit);
    // A fatal check, because the loop below reads both images at the same coordinates and needs
    // them equal in size.
    ASSERT_EQ(picture.Bitmap()->size(), expected.size());
    // ASSERT_EQ ends the test at the first wrong pixel; otherwise a broken 640x480 picture could
    // report 307200 failures.
    for (int row = 0; row < view.height; ++row)
        for (int column = 0; column < view.width; ++column)
            ASSERT_EQ(picture.Bitmap()->pixel(column, row), expected.pixel(column, row))
                << "pixel " << column << "," << row;
    // PixelColor agrees with the bitmap.
    EXPECT_EQ(ToArgb(picture.PixelColor(view.width / 2, view.height / 2)),
              picture.Bitmap()->pixel(view.width / 2, view.height / 2));
}

// The lambda turns each view's name into the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Views, EveryPixel,
    ::testing::Values(
        View {"home", kHomeLocation, 640, 480, false},
        View {"home_bounded", kHomeLocation, 640, 480, true},
        View {"inside", {-0.1, 0.0, 8.0}, 320, 180, true},
        View {"boundary_deep", {-0.743643887037151, 0.131825904205330, 2.0e6}, 160, 120, false},
        View {"odd_size", {-0.75, 0.1, 40.0}, 33, 17, false},
        View {"one_pixel", {-0.75, 0.1, 40.0}, 1, 1, true},
        View {"seahorse_limit_1000", {-0.7453, 0.1127, 6.5e3}, 48, 30, true, 1000},
        View {"inside_limit_3000", {-0.1, 0.0, 8.0}, 32, 18, false, 3000}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(Picture, ProgressStepsPerRowAndNoBitmapWithoutPixels)
{
    struct Case
    {
        int width, height, steps;
    };
    // Steps follow the height even when there is no width to draw: 0x5 still sends 5 and -3x4
    // sends 4, while a height of zero or less sends none.
    for (const Case c :
         {Case {0, 5, 5}, Case {-3, 4, 4}, Case {7, 0, 0}, Case {7, -2, 0}, Case {3, 2, 2}}) {
        CPicture picture;
        CountingProgress progress;
        picture.Render(progress, PictureSpec {kHomeLocation, c.width, c.height});
        EXPECT_EQ(progress.steps, c.steps) << c.width << "x" << c.height;
        EXPECT_EQ(picture.HasBitmap(), c.width > 0 && c.height > 0);
        // The sizes come back as they were given, negative ones included, not clamped to zero.
        EXPECT_EQ(picture.Width(), c.width);
        EXPECT_EQ(picture.Height(), c.height);
    }
}

TEST(Picture, ASecondRenderReplacesBitmapAndParameters)
{
    CPicture picture;
    EXPECT_FALSE(picture.HasBitmap());
    EXPECT_FALSE(picture.bounded);
    NoProgress progress;
    picture.Render(progress, 40, 30, -2.1, 1.5, 0.1);
    ASSERT_TRUE(picture.HasBitmap());
    // This pointer is read only before the next render, which replaces the bitmap; after that the
    // test asks Bitmap() again.
    const QImage *first = picture.Bitmap();
    EXPECT_EQ(first->size(), QSize(40, 30));

    // Every argument differs from the first render's, so a value left over from it would show.
    picture.Render(progress, 25, 11, -1.0, 0.5, 0.01);
    ASSERT_TRUE(picture.HasBitmap());
    EXPECT_EQ(picture.Bitmap()->size(), QSize(25, 11));
    EXPECT_EQ(picture.Width(), 25);
    EXPECT_EQ(picture.Height(), 11);
    EXPECT_EQ(picture.X0(), -1.0);
    EXPECT_EQ(picture.Y0(), 0.5);
    EXPECT_EQ(picture.Step(), 0.01);
    EXPECT_EQ(picture.Bitmap()->format(), QImage::Format_RGB32);
}

TEST(Picture, ABitmapThatCannotBeMadeLeavesNoneAndStillSendsEveryStep)
{
    CPicture picture;
    NoProgress quiet;
    // A bitmap must exist first, or the checks below couldn't tell that the failed render removed
    // it.
    picture.Render(quiet, 8, 8, -2.1, 1.5, 0.5);
    ASSERT_TRUE(picture.HasBitmap());

    // 2^29 pixels: far beyond what a picture may take.
    CountingProgress progress;
    // 65536 x 8192 pixels at four bytes each would need 2 GiB. All 8192 steps are still expected,
    // so a progress display can reach its end.
    picture.Render(progress, 1 << 16, 1 << 13, -2.1, 1.5, 1e-5);
    EXPECT_FALSE(picture.HasBitmap());
    EXPECT_EQ(picture.Bitmap(), nullptr);
    EXPECT_EQ(progress.steps, 1 << 13);
    // The parameters are still those of the last render.
    EXPECT_EQ(picture.Width(), 1 << 16);
}

TEST(Picture, BoundedFlagIsReadWhenColouring)
{
    CPicture picture;
    NoProgress progress;
    picture.Render(progress, 3, 3, -0.1, 0.1, 0.1); // all three rows inside the set
    // The centre pixel never escapes and its count stands at the limit. While bounded is off it
    // takes a palette colour; COLORREF keeps green in its middle byte, so this value is pure
    // green.
    EXPECT_EQ(picture.PixelColor(1, 1), 0x0000FF00u);
    // No render follows the change: PixelColor has to consult the flag at each call instead of
    // returning a colour fixed by Render.
    picture.bounded = true;
    EXPECT_EQ(picture.PixelColor(1, 1), kBoundedColor);
}

} // namespace
