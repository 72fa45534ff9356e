// SPDX-License-Identifier: MIT
// Tests of the picture check: which pixels it recomputes, and that it finds what differs.
#include "engine/deep_location.h"
#include "engine/verify_picture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <utility>

namespace {

TEST(VerifyPicture, ThePixelsAreTheCentreAndAnEvenSpreadOverThePicture)
{
    const struct
    {
        int width;
        int height;
        int count;
    } cases[] = {
        {640, 480, 1}, {640, 480, 100}, {1920, 1080, 1000}, {7, 5, 3},     {4, 3, 12},
        {4, 3, 50},    {1, 1, 5},       {100000, 2, 50},    {3, 1000, 30}, {24, 16, 383},
    };
    for (const auto &c : cases) {
        const std::vector<PixelPlace> places = VerifiedPixels(c.width, c.height, c.count);
        const long long pixels = (long long)c.width * c.height;
        ASSERT_EQ((long long)places.size(), std::min<long long>(c.count, pixels))
            << c.width << "x" << c.height << " " << c.count;
        if (c.count < pixels) {
            EXPECT_EQ(places.front(), (PixelPlace {c.width / 2, c.height / 2}));
        }
        std::set<std::pair<int, int>> seen;
        int top = c.height, bottom = -1, left = c.width, right = -1;
        for (const PixelPlace &place : places) {
            EXPECT_TRUE(place.column >= 0 && place.column < c.width && place.row >= 0
                        && place.row < c.height);
            EXPECT_TRUE(seen.insert({place.column, place.row}).second)
                << c.width << "x" << c.height << " " << c.count << " twice: " << place.column << ","
                << place.row;
            top = std::min(top, place.row);
            bottom = std::max(bottom, place.row);
            left = std::min(left, place.column);
            right = std::max(right, place.column);
        }
        // From the first quarter to the last, both ways, once there are a few (a picture
        // a few pixels thin has its one grid row or column in the middle).
        if (c.count >= 30 && c.width >= 8 && c.height >= 8) {
            EXPECT_LT(top * 4, c.height) << c.width << "x" << c.height;
            EXPECT_GE(bottom * 4, 3 * (c.height - 1)) << c.width << "x" << c.height;
            EXPECT_LT(left * 4, c.width) << c.width << "x" << c.height;
            EXPECT_GE(right * 4, 3 * (c.width - 1)) << c.width << "x" << c.height;
        }
    }
}

PictureSpec PictureAt(const Location &location, int limit)
{
    PictureSpec pictureSpec;
    pictureSpec.location = location;
    pictureSpec.width = 24;
    pictureSpec.height = 16;
    pictureSpec.limit = limit;
    return pictureSpec;
}

// The pictures of the file path agree with the plain loop, deep or not; counts of another
// picture (a fault the check must catch) do not, and a tile's check stays in its rows.
TEST(VerifyPicture, ThePictureAgreesWithThePlainLoopAndAnotherPictureDoesNot)
{
    const auto [tipX, tipY] = AntennaTip(256);
    const PictureSpec deep = PictureAt(*LocationFromDecimals(tipX, tipY, "1e30"), 2000);
    const PictureSpec shallow = PictureAt({-0.7453, 0.1127, 650.0}, 1000);
    ASSERT_TRUE(NeedsDeepPath(deep.location, deep.width, deep.height));
    ASSERT_FALSE(NeedsDeepPath(shallow.location, shallow.width, shallow.height));
    NoProgress progress;
    for (const PictureSpec &picture : {deep, shallow}) {
        const VerifyOutcome whole
            = VerifyPicture(picture, 60, 0, picture.height, progress, FileRowCounts(progress));
        EXPECT_EQ(whole.checked, 60);
        EXPECT_EQ(whole.differing, 0);
        const VerifyOutcome tile
            = VerifyPicture(picture, 24 * 16, 4, 8, progress, FileRowCounts(progress));
        EXPECT_EQ(tile.checked, 4 * 24);
        EXPECT_EQ(tile.differing, 0);

        // The picture's rows moved by a pixel, as a writer that mixed up columns would.
        const auto shifted
            = [&](const PictureSpec &pictureSpec, int first, int end, Count *counts) {
                  FileRowCounts(progress)(pictureSpec, first, end, counts);
                  std::rotate(counts, counts + 1, counts + pictureSpec.width);
              };
        const VerifyOutcome forged
            = VerifyPicture(picture, 60, 0, picture.height, progress, shifted);
        EXPECT_EQ(forged.checked, 60);
        EXPECT_GT(forged.differing, 0);
    }
}

} // namespace
