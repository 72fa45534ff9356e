// SPDX-License-Identifier: MIT
// Tests of the aspect-locked band's shape.
#include "engine/location.h"
#include "engine/location_moves.h"
#include "view/band_tracker.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using Rect = CRectTracker::Rect;

// The band as the tracker leaves it after a move from start to mouse.
Rect BandAfterMove(CAspectTracker &tracker, QPoint start, QPoint mouse)
{
    tracker.m_rect = {start.x(), start.y(), mouse.x(), mouse.y()};
    tracker.AdjustRect(CRectTracker::hitBottomRight, &tracker.m_rect);
    return tracker.m_rect;
}

Location ZoomedToTrueRect(const CAspectTracker &tracker, const Location &from, int width,
                          int height)
{
    Rect trueRect;
    tracker.GetTrueRect(&trueRect);
    return ZoomedToRect(from, width, height, trueRect.left, trueRect.top, trueRect.right,
                        trueRect.bottom);
}

struct ZoomCase
{
    const char *name;
    QPoint start;
    QPoint mouse;
    double startScale;
    double zoomedScale;
};

// The true rectangle is the band grown by a pixel on each side, so the new
// scale is the old one times 640 / (band width + 2).
TEST(AspectTrackerZoom, NewScaleFromTheTrueRectangle)
{
    const ZoomCase cases[] = {
        {"12 across", {100, 100}, {112, 102}, 1.0, 640.0 / 14.0},
        {"9 down", {100, 100}, {101, 109}, 1.0, 640.0 / 14.0},
        {"638 wide keeps the home scale exactly", {1, 50}, {639, 60}, 1.0, 1.0},
        {"past the right edge zooms out", {10, 10}, {700, 100}, 1.0, 640.0 / 692.0},
    };
    for (const ZoomCase &c : cases) {
        CAspectTracker tracker(640, 480, {0, 0, 8, 8}, CRectTracker::solidLine);
        BandAfterMove(tracker, c.start, c.mouse);
        ASSERT_TRUE(tracker.IsLargeEnough()) << c.name;
        const Location zoomed = ZoomedToTrueRect(tracker, {0.0, 0.0, c.startScale}, 640, 480);
        EXPECT_EQ(zoomed.scale, c.zoomedScale) << c.name;
    }
}

TEST(AspectTrackerZoom, FullWidthBandOnlyMovesTheCentre)
{
    CAspectTracker tracker(640, 480, {0, 0, 8, 8}, CRectTracker::solidLine);
    EXPECT_EQ(BandAfterMove(tracker, {1, 50}, {639, 60}), (Rect {1, 50, 639, 528}));
    const Location home = ZoomedToTrueRect(tracker, kHomeLocation, 640, 480);
    EXPECT_EQ(home.x, 0.0);
    EXPECT_EQ(home.y, (4.2 / 640.0) * (240.0 - 289.0)); // middle row (49 + 529) / 2
    const Location deep = ZoomedToTrueRect(tracker, {0.25, -0.5, 3.7}, 640, 480);
    EXPECT_DOUBLE_EQ(deep.scale, 3.7);
}

struct DegenerateCase
{
    const char *name;
    int width;
    int height;
    QPoint mouse;
    Rect band;
};

// A view without width or height gives a ratio of infinity or no number; the
// band stays within the int range instead of converting such values to ints.
TEST(AspectTrackerAdjust, EmptyViewSizesGiveBoundedBands)
{
    const int top = std::numeric_limits<int>::max();
    const DegenerateCase cases[] = {
        {"no width, moved across", 0, 480, {10, 5}, {0, 0, 10, top}},
        {"no height, moved down", 640, 0, {5, 10}, {0, 0, top, 10}},
        {"no size at all", 0, 0, {5, 10}, {0, 0, 8, 10}},
    };
    for (const DegenerateCase &c : cases) {
        CAspectTracker tracker(c.width, c.height, {0, 0, 8, 8}, CRectTracker::solidLine);
        EXPECT_EQ(BandAfterMove(tracker, {0, 0}, c.mouse), c.band) << c.name;
    }
}

} // namespace
