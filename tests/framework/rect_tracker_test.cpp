// SPDX-License-Identifier: MIT
// Tests of the tracker's minimum size and rectangles.
#include "framework/ui/rect_tracker.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Rect = CRectTracker::Rect;

struct MinimumCase
{
    const char *name;
    Rect band;
    // Left and top stay as in the band; only right and bottom move, as the bottom-right handle is
    // the one dragged.
    Rect adjusted;
};

// The base raises a short side to 8 pixels in the direction it was dragged;
// a side of 0 counts as positive, and a side at the minimum is left alone.
TEST(RectTrackerMinimumSize, RaisesShortSidesKeepingTheirSigns)
{
    const MinimumCase cases[] = {
        {"empty band grows right and down", {50, 60, 50, 60}, {50, 60, 58, 68}},
        {"short right and down", {50, 60, 53, 65}, {50, 60, 58, 68}},
        {"short left and up", {50, 60, 47, 55}, {50, 60, 42, 52}},
        {"short left, long down", {50, 60, 49, 100}, {50, 60, 42, 100}},
        {"exactly the minimum both ways", {50, 60, 42, 68}, {50, 60, 42, 68}},
        {"long both ways", {50, 60, 10, 200}, {50, 60, 10, 200}},
    };
    for (const MinimumCase &c : cases) {
        CRectTracker tracker({0, 0, 8, 8}, CRectTracker::solidLine);
        Rect band = c.band;
        // Changes the band in place. From {50, 60, 47, 55} the sides are -3 and -5, both become
        // -8, and the corner lands at 50 - 8 = 42 and 60 - 8 = 52.
        tracker.AdjustRect(CRectTracker::hitBottomRight, &band);
        EXPECT_EQ(band, c.adjusted) << c.name;
    }
}

TEST(RectTrackerMinimumSize, StaysInsideTheIntRangeAtItsEdge)
{
    const int top = std::numeric_limits<int>::max();
    CRectTracker tracker({0, 0, 8, 8}, CRectTracker::solidLine);
    // Both sides are empty and count as positive. The width can grow to 8, but adding 8 to the
    // bottom would overflow int, so it must stay at the maximum.
    Rect band {0, top, 0, top};
    tracker.AdjustRect(CRectTracker::hitBottomRight, &band);
    EXPECT_EQ(band.right, 8);
    EXPECT_EQ(band.bottom, top);
}

struct TrueRectCase
{
    const char *name;
    // Decides the growth: solidLine adds a pixel on each side, 0 adds none, and both sort the
    // sides.
    UINT style;
    Rect band;
    Rect trueRect;
};

TEST(RectTrackerTrueRect, NormalisesAndGrowsBySolidLine)
{
    const TrueRectCase cases[] = {
        {"solid line grows one pixel each side",
         CRectTracker::solidLine,
         {10, 20, 22, 29},
         {9, 19, 23, 30}},
        {"inverted band is normalised first",
         CRectTracker::solidLine,
         {22, 29, 10, 20},
         {9, 19, 23, 30}},
        {"no style leaves the size", 0, {22, 20, 10, 29}, {10, 20, 22, 29}},
    };
    for (const TrueRectCase &c : cases) {
        CRectTracker tracker(c.band, c.style);
        Rect trueRect;
        // For {22, 29, 10, 20} the sides are first sorted to {10, 20, 22, 29}, then moved outwards
        // by one to {9, 19, 23, 30}.
        tracker.GetTrueRect(&trueRect);
        EXPECT_EQ(trueRect, c.trueRect) << c.name;
    }
}

} // namespace
