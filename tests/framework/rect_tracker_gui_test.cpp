// SPDX-License-Identifier: MIT
// Tests of rubber-band tracking with the mouse and keys.
#include "framework/ui/rect_tracker.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Rect = CRectTracker::Rect;

// Painted over the whole window, so a pixel of another colour in a grab can only come from
// something drawn on top.
const QColor kBackground(90, 140, 60);

// Runs a tracker from its left-button press, as a view does, and counts what
// reaches its own handlers.
class TrackedWindow : public QWidget
{
public:
    // Runs for the left button only, so the right press that cancels a drag cannot start a second
    // one.
    std::function<void(QPoint)> onLeftPress;
    int mouseMoves = 0;
    int keyPresses = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // The callback returns only when tracking is over, so the whole drag runs inside this
        // press event.
        if (event->button() == Qt::LeftButton && onLeftPress)
            onLeftPress(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent *) override { ++mouseMoves; }
    void keyPressEvent(QKeyEvent *) override { ++keyPresses; }
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), kBackground); }
};

class RecordingTracker : public CRectTracker
{
public:
    RecordingTracker()
        : CRectTracker({0, 0, 8, 8}, solidLine)
    { }
    // Notes the handle, then calls the base, so the minimum size still applies to the bands under
    // test.
    void AdjustRect(int handle, Rect *rect) override
    {
        handles.push_back(handle);
        CRectTracker::AdjustRect(handle, rect);
    }
    std::vector<int> handles;
};

// The outline is expected as a direct child widget of the window; a hidden child counts as no
// outline.
QWidget *VisibleChild(QWidget &window)
{
    for (QWidget *child : window.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible())
            return child;
    }
    return nullptr;
}

// Each test gets a new window and tracker, so counters and recorded handles start empty; cases
// looped within one test share them.
class RectTrackerLoop : public ::testing::Test
{
protected:
    RectTrackerLoop()
    {
        window.resize(320, 240);
        window.show();
    }

    // Presses the left button at start; `during` runs inside the tracker's loop.
    BOOL PressAndTrack(QPoint start, const std::function<void()> &during)
    {
        // Neither TRUE nor FALSE, so a press that never reaches the tracker fails whichever result
        // a test expects.
        BOOL tracked = -1;
        window.onLeftPress = [&](QPoint at) {
            tracked = tracker.TrackRubberBand(&window, at);
        };
        // Must be queued before the press: mousePress does not return until tracking ends, and the
        // timer fires only once the tracker's loop handles events.
        QTimer::singleShot(0, &window, during);
        QTest::mousePress(&window, Qt::LeftButton, {}, start);
        // The callback refers to the local result, so it must not outlive this call.
        window.onLeftPress = nullptr;
        return tracked;
    }
    void Move(QPoint to) { QTest::mouseMove(&window, to); }
    void Release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(&window, button, {}, at);
    }

    TrackedWindow window;
    RecordingTracker tracker;
};

TEST_F(RectTrackerLoop, BandFollowsTheMouseWithAVisibleOutlineThatLeavesNoTrace)
{
    // Taken before the press and compared with a last grab, to show that the outline left no pixel
    // behind.
    const QImage before = window.grab().toImage();
    const BOOL tracked = PressAndTrack({50, 40}, [&] {
        Move({60, 45});
        Move({90, 70});
        QWidget *outline = VisibleChild(window);
        ASSERT_NE(outline, nullptr);
        // QRect includes both corner points, so this outline is 41 by 31 pixels: columns 50 to 90
        // and rows 40 to 70.
        EXPECT_EQ(outline->geometry(), QRect(QPoint(50, 40), QPoint(90, 70)));
        EXPECT_NE(window.grab().toImage().pixelColor(50, 40), kBackground);
        EXPECT_EQ(QWidget::mouseGrabber(), &window);
        Move({100, 80});
        Release({100, 80});
    });
    EXPECT_EQ(tracked, TRUE);
    EXPECT_EQ(tracker.m_rect, (Rect {50, 40, 100, 80}));
    // Each move and the release once more, always with the bottom-right handle.
    EXPECT_EQ(tracker.handles, std::vector<int>(4, CRectTracker::hitBottomRight));
    // The tracker's loop keeps the moves of the drag to itself; none reaches the window's own
    // handler.
    EXPECT_EQ(window.mouseMoves, 0);
    EXPECT_EQ(VisibleChild(window), nullptr);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_EQ(window.grab().toImage(), before);
}

struct EndingCase
{
    const char *name;
    QPoint release;
    // TRUE keeps the direction of the drag; FALSE sorts the sides, so a drag from (50, 40) to
    // (-30, -20) gives {-30, -20, 50, 40}.
    BOOL allowInvert;
    Rect band;
};

TEST_F(RectTrackerLoop, ReleaseAnywhereEndsTheBandThere)
{
    const EndingCase cases[] = {
        {"beyond the bottom-right corner", {400, 300}, TRUE, {50, 40, 400, 300}},
        {"above and left of the window", {-30, -20}, TRUE, {50, 40, -30, -20}},
        {"inverted band normalised on request", {-30, -20}, FALSE, {-30, -20, 50, 40}},
    };
    for (const EndingCase &c : cases) {
        BOOL tracked = -1;
        // Set anew for each case, since the previous callback refers to a result that is gone.
        window.onLeftPress = [&](QPoint at) {
            tracked = tracker.TrackRubberBand(&window, at, c.allowInvert);
        };
        QTimer::singleShot(0, &window, [&] {
            // Differs from every release point, so the final band must come from the release
            // itself and not from the last move.
            Move({70, 60});
            Release(c.release);
        });
        QTest::mousePress(&window, Qt::LeftButton, {}, {50, 40});
        EXPECT_EQ(tracked, TRUE) << c.name;
        EXPECT_EQ(tracker.m_rect, c.band) << c.name;
    }
}

TEST_F(RectTrackerLoop, ClickWithoutMovingIsNoBand)
{
    // Without a move the empty band is not adjusted, so it stays 0 by 0 instead of growing to the
    // minimum.
    EXPECT_EQ(PressAndTrack({50, 40}, [&] { Release({50, 40}); }), FALSE);
    EXPECT_EQ(tracker.m_rect, (Rect {50, 40, 50, 40}));
    EXPECT_TRUE(tracker.handles.empty());
}

// Once the mouse has moved, the drag counts as a band even back at its start: the empty sides grow
// by 8, to 50 + 8 = 58 and 40 + 8 = 48.
TEST_F(RectTrackerLoop, MovingBackToTheStartLeavesTheMinimumBand)
{
    const BOOL tracked = PressAndTrack({50, 40}, [&] {
        Move({80, 60});
        Move({50, 40});
        Release({50, 40});
    });
    EXPECT_EQ(tracked, TRUE);
    EXPECT_EQ(tracker.m_rect, (Rect {50, 40, 58, 48}));
}

struct CancelCase
{
    const char *name;
    // Runs inside the tracker's loop, when the band already reaches (90, 70), so putting it back
    // is a visible change.
    std::function<void()> cancel;
};

TEST_F(RectTrackerLoop, CancelPutsTheBandBackToTheStart)
{
    QWidget other;
    other.show();
    const CancelCase cases[] = {
        {"Escape",
         [&] {
             QTest::keyClick(&window, Qt::Key_Escape);
         }},
        {"right button",
         [&] {
             QTest::mousePress(&window, Qt::RightButton, {}, {90, 70});
             Release({90, 70}, Qt::RightButton);
         }},
        {"another widget takes the mouse",
         [&] {
             other.grabMouse();
             // Gives the loop an event to handle after its window has lost the mouse.
             Move({95, 75});
         }},
    };
    for (const CancelCase &c : cases) {
        const BOOL tracked = PressAndTrack({50, 40}, [&] {
            Move({90, 70});
            c.cancel();
        });
        // Only the last case grabs with this widget; for the others the call does nothing. A grab
        // left here would fail the check for no grabber below.
        other.releaseMouse();
        // The cancel came with the left button still down; this lets it go before the next case
        // presses again.
        Release({90, 70});
        EXPECT_EQ(tracked, FALSE) << c.name;
        EXPECT_EQ(tracker.m_rect, (Rect {50, 40, 50, 40})) << c.name;
        EXPECT_EQ(VisibleChild(window), nullptr) << c.name;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.name;
    }
}

TEST_F(RectTrackerLoop, OtherEventsReachTheWindowDuringTheDrag)
{
    const BOOL tracked = PressAndTrack({50, 40}, [&] {
        Move({90, 70});
        // Not a cancelling key: it must reach the window once, and the moves after it must still
        // stretch the band.
        QTest::keyClick(&window, Qt::Key_A);
        Move({100, 80});
        Release({100, 80});
    });
    EXPECT_EQ(window.keyPresses, 1);
    EXPECT_EQ(tracked, TRUE);
    EXPECT_EQ(tracker.m_rect, (Rect {50, 40, 100, 80}));
}

TEST_F(RectTrackerLoop, RefusesAtOnceWhileAnotherWidgetHoldsTheMouse)
{
    QWidget other;
    other.show();
    other.grabMouse();
    // Called directly with no timer queued: a tracker that entered its loop here would get no
    // release to end it.
    EXPECT_EQ(tracker.TrackRubberBand(&window, {50, 40}), FALSE);
    EXPECT_EQ(QWidget::mouseGrabber(), &other);
    other.releaseMouse();
    // Even a refused call moves the band to the start point, as an empty rectangle.
    EXPECT_EQ(tracker.m_rect, (Rect {50, 40, 50, 40}));
}

TEST_F(RectTrackerLoop, WindowDestroyedDuringTheDragEndsIt)
{
    // On the heap so that it can be deleted in mid-drag; QPointer turns null when that happens.
    QPointer<QWidget> doomed = new QWidget;
    doomed->resize(100, 100);
    doomed->show();
    // Fires inside the tracker's loop, which must then end without touching the window again.
    QTimer::singleShot(0, [&] { delete doomed; });
    EXPECT_EQ(tracker.TrackRubberBand(doomed, {20, 20}), FALSE);
    EXPECT_TRUE(doomed.isNull());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

} // namespace
