// SPDX-License-Identifier: MIT
// Supersampled rows: each channel the rounded mean of a block of the picture at K times the size.
#include "engine/palettes.h"
#include "engine/picture.h"
#include "engine/picture_description.h"
#include "engine/supersample.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The larger picture as the window would show it, averaged here pixel by pixel.
std::vector<std::uint8_t> MeanOfLargerPicture(const PictureSpec &pictureSpec)
{
    const int k = pictureSpec.supersample;
    // The copy keeps the location, bound and colouring, so the two pictures differ in size and
    // sampling alone.
    PictureSpec large = pictureSpec;
    large.width *= k;
    large.height *= k;
    // The larger picture must be plain, one sample per pixel. Left at k it would be supersampled
    // itself, and the sums below would be built from means that are already rounded.
    large.supersample = 1;
    CPicture picture;
    NoProgress progress;
    picture.Render(progress, large);
    const QImage &bitmap = *picture.Bitmap();
    std::vector<std::uint8_t> rgb;
    for (int row = 0; row < pictureSpec.height; ++row)
        for (int column = 0; column < pictureSpec.width; ++column) {
            int sums[3] = {0, 0, 0};
            for (int dy = 0; dy < k; ++dy)
                for (int dx = 0; dx < k; ++dx) {
                    // Pixel (column, row) owns the k x k block that starts at (column * k, row *
                    // k). At k = 3, pixel (2, 1) takes columns 6 to 8 of rows 3 to 5.
                    const QRgb pixel = bitmap.pixel(column * k + dx, row * k + dy);
                    sums[0] += qRed(pixel);
                    sums[1] += qGreen(pixel);
                    sums[2] += qBlue(pixel);
                }
            for (const int sum : sums) {
                const double mean = double(sum) / double(k * k);
                // With k = 2 and a sum of 510 the mean is 127.5, and adding 0.5 before the cut
                // gives 128; a sum of 509 is 127.25 and gives 127.
                rgb.push_back(std::uint8_t(int(mean + 0.5))); // halves up
            }
        }
    return rgb;
}

} // namespace

TEST(Supersample, EachChannelIsTheRoundedMeanOfItsBlockOfTheLargerPicture)
{
    struct Case
    {
        const char *name;
        Location location;
        int width, height, factor;
        bool bounded;
        bool smooth;
    };
    // The factors include an odd one, whose blocks of 9 samples have means that a shift could not
    // give. The last case makes a larger picture of 16000 x 400 pixels.
    const Case cases[] = {
        {"home_2", kHomeLocation, 40, 30, 2, true, false},
        {"seahorse_3", {-0.7453, 0.1127, 650.0}, 33, 17, 3, false, false},
        {"seahorse_3_smooth", {-0.7453, 0.1127, 650.0}, 33, 17, 3, true, true},
        // Wide enough that the larger picture's rows come in several passes.
        {"wide_8", {-0.75, 0.1, 3.0}, 2000, 50, 8, false, false},
    };
    for (const Case &c : cases) {
        PictureSpec pictureSpec;
        pictureSpec.location = c.location;
        pictureSpec.width = c.width;
        pictureSpec.height = c.height;
        pictureSpec.bounded = c.bounded;
        pictureSpec.supersample = c.factor;
        pictureSpec.colouring.paletteName = "Sunset";
        pictureSpec.colouring.entries = BuiltInPalette("Sunset")->entries;
        if (c.smooth)
            pictureSpec.colouring.rule = ColouringRule::Smooth;
        EXPECT_TRUE(HasColoursBeyondPalette(pictureSpec));
        // Three bytes a pixel and no padding between rows, the same layout as MeanOfLargerPicture
        // returns, so the two vectors compare directly.
        std::vector<std::uint8_t> rgb(std::size_t(c.width) * std::size_t(c.height) * 3);
        NoProgress progress;
        PictureRgbRows(progress, pictureSpec, 0, c.height, rgb.data(), std::ptrdiff_t(c.width) * 3,
                       RenderSettings {BestKernel(), 4});
        EXPECT_EQ(rgb, MeanOfLargerPicture(pictureSpec)) << c.name;
        EXPECT_TRUE(pictureSpec.Identity().ends_with(" supersample " + std::to_string(c.factor)));
    }
    // None: the picture and its identity as they always were.
    PictureSpec plain;
    plain.width = 5;
    plain.height = 3;
    // Without supersampling or a smooth rule, the identity must also lack the supersample part
    // that the cases above end with.
    EXPECT_FALSE(HasColoursBeyondPalette(plain));
    EXPECT_EQ(plain.Identity(), "5x3 at 0,0,1 unbounded");
}
