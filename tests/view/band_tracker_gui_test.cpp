// SPDX-License-Identifier: MIT
// Tests of the aspect-locked band under the mouse.
#include "view/band_tracker.h"

#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Rect = CRectTracker::Rect;

// Drives the tracker with simulated mouse input and checks the band it leaves. The widget hands a
// left press to a callback, which starts tracking from inside the press event, so the press
// returns only when tracking is over. The moves and the release therefore have to be queued before
// the press is sent.
class PressTarget : public QWidget
{
public:
    std::function<void(QPoint)> onLeftPress;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && onLeftPress)
            onLeftPress(event->position().toPoint());
    }
};

struct DragCase
{
    const char *name;
    QPoint start;
    std::vector<QPoint> moves; // the release comes at the last one
    BOOL tracked;
    // Corners keep the drag's direction, so right may be less than left and bottom less than top.
    Rect band;
    BOOL largeEnough;
};

// Drags on a 640 x 480 view exactly as the left-button gesture runs them: the
// band keeps height / width = 0.75 up to the truncation and the signs of both sides.
TEST(AspectTrackerDrag, BandShapesAndWhetherTheyZoom)
{
    // The side that gives the larger band wins: 80 by 80 takes its width from the height, 80 /
    // 0.75 = 106 after truncation, hence 206. Leftward or upward bands are not large enough even
    // at 80 by 60.
    const DragCase cases[] = {
        {"12 across: the smallest zoom across",
         {100, 100},
         {{112, 102}},
         TRUE,
         {100, 100, 112, 109},
         TRUE},
        {"11 across is too small", {100, 100}, {{111, 100}}, TRUE, {100, 100, 111, 108}, FALSE},
        {"9 down: the smallest zoom down",
         {100, 100},
         {{101, 109}},
         TRUE,
         {100, 100, 112, 109},
         TRUE},
        {"8 down is too small", {100, 100}, {{100, 108}}, TRUE, {100, 100, 110, 108}, FALSE},
        {"diagonal follows the height", {100, 100}, {{180, 180}}, TRUE, {100, 100, 206, 180}, TRUE},
        {"up and left", {300, 200}, {{250, 170}}, TRUE, {300, 200, 250, 163}, FALSE},
        {"up and right", {300, 200}, {{350, 170}}, TRUE, {300, 200, 350, 163}, FALSE},
        {"down and left", {300, 200}, {{260, 260}}, TRUE, {300, 200, 220, 260}, FALSE},
        {"back to the start",
         {300, 200},
         {{340, 230}, {300, 200}},
         TRUE,
         {300, 200, 308, 208},
         FALSE},
        {"past the right edge", {10, 10}, {{400, 50}, {700, 100}}, TRUE, {10, 10, 700, 527}, TRUE},
        {"a click", {300, 200}, {{300, 200}}, FALSE, {300, 200, 300, 200}, FALSE},
    };
    PressTarget view;
    view.resize(640, 480);
    view.show();
    for (const DragCase &c : cases) {
        CAspectTracker tracker(640, 480, {0, 0, 8, 8}, CRectTracker::solidLine);
        // Neither TRUE nor FALSE, so a press that never reaches the callback fails the check.
        BOOL tracked = -1;
        view.onLeftPress = [&](QPoint at) {
            tracked = tracker.TrackRubberBand(&view, at, TRUE);
        };
        // Fires once events are processed during tracking; queued after the press, it would come
        // too late to end the drag.
        QTimer::singleShot(0, &view, [&] {
            for (QPoint to : c.moves)
                QTest::mouseMove(&view, to);
            QTest::mouseRelease(&view, Qt::LeftButton, {}, c.moves.back());
        });
        QTest::mousePress(&view, Qt::LeftButton, {}, c.start);
        EXPECT_EQ(tracked, c.tracked) << c.name;
        EXPECT_EQ(tracker.m_rect, c.band) << c.name;
        EXPECT_EQ(tracker.IsLargeEnough(), c.largeEnough) << c.name;
    }
}

} // namespace
