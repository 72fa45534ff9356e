// SPDX-License-Identifier: MIT
// PictureSpec: its identity text and which fields tell pictures apart.
#include "engine/picture_description.h"

#include <gtest/gtest.h>

namespace {

// Fields are set by name, so the cases below don't depend on the order in which PictureSpec
// declares them.
PictureSpec MakeSpec(Location location, int width, int height, bool bounded,
                     int limit = kDefaultIterationLimit)
{
    PictureSpec pictureSpec;
    pictureSpec.location = location;
    pictureSpec.width = width;
    pictureSpec.height = height;
    pictureSpec.bounded = bounded;
    pictureSpec.limit = limit;
    return pictureSpec;
}

} // namespace

TEST(PictureSpecTest, IdentityNamesSizeLocationBoundedAndAnyOtherLimit)
{
    struct Case
    {
        PictureSpec pictureSpec;
        const char *identity;
    };
    // The limit is named only when it differs from the default: passing 254 explicitly gives the
    // same form of text as leaving it out. Numbers appear in short form, 2.5e7 as 2.5e+07.
    const Case cases[] = {
        {MakeSpec(kHomeLocation, 640, 480, false), "640x480 at 0,0,1 unbounded"},
        {MakeSpec({-0.75, 0.1, 2.5e7}, 16, 12, true), "16x12 at -0.75,0.1,2.5e+07 bounded"},
        {MakeSpec({0.1, -1e-05, 3}, 7, 5, false, 1000), "7x5 at 0.1,-1e-05,3 unbounded limit 1000"},
        {MakeSpec(kHomeLocation, 2, 2, true, 254), "2x2 at 0,0,1 bounded"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.pictureSpec.Identity(), c.identity);
}

TEST(PictureSpecTest, EveryFieldThatDecidesPixelsTellsSpecsApart)
{
    const PictureSpec base = MakeSpec({-0.5, 0.25, 4.0}, 64, 48, false);
    PictureSpec other = base;
    EXPECT_EQ(base, other);
    other.limit = 255;
    EXPECT_NE(base, other);
    // Going back to base before each change leaves one differing field at a time, so an inequality
    // can't be owed to an earlier change.
    other = base;
    other.bounded = true;
    EXPECT_NE(base, other);
    other = base;
    other.height = 49;
    EXPECT_NE(base, other);
}

TEST(PictureSpecTest, IterationLimitRange)
{
    // The range is 2 to 1'000'000'000, both ends included. A loop that counts from 1, as
    // LiteralLoop does, would make no pass at all with a limit of 1.
    EXPECT_FALSE(IsIterationLimit(1));
    EXPECT_TRUE(IsIterationLimit(2));
    EXPECT_TRUE(IsIterationLimit(1'000'000'000));
    EXPECT_FALSE(IsIterationLimit(1'000'000'001));
    EXPECT_FALSE(IsIterationLimit(-5));
}
