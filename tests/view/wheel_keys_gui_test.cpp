// SPDX-License-Identifier: MIT
// Tests of the view's wheel zoom at the pointer and its moving keys.
#include "engine/deep_location.h"
#include "engine/location_moves.h"
#include "view_fixture.h"

#include <QTimer>
#include <QWheelEvent>
#include <limits>

namespace {

using namespace zorve::test;

// Sends wheel, mouse and key events to a live view and compares where it ends up with what the
// engine's move functions compute from the location before. Next to the location, the tests watch
// the undo depth, which tells whether an input made a history step, joined the previous one or was
// ignored, and the count of beeps. A test starts a view first, and the sizes of 640 by 480 in the
// expected values must match the view it started.
class WheelKeysTest : public ViewTest
{
protected:
    // Fills just one of the event's two deltas and leaves the other null, so that a mouse wheel
    // and a touchpad can be imitated separately. An angle of 120 is one notch, positive to zoom
    // in.
    static void Wheel(CZorveView *view, QPoint at, int delta, bool pixels = false)
    {
        const QPoint angle = pixels ? QPoint() : QPoint(0, delta);
        const QPoint pixelDelta = pixels ? QPoint(0, delta) : QPoint();
        QWheelEvent event(QPointF(at), QPointF(view->mapToGlobal(at)), pixelDelta, angle,
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the view has handled it when Wheel returns.
        QCoreApplication::sendEvent(view, &event);
    }

    static void Undo(CZorveView *view) { view->OnEditUndo(); }
};

TEST_F(WheelKeysTest, ANotchZoomsAtThePointer)
{
    // An even and an odd size are both tried, since the middle of an odd one falls inside a pixel
    // rather than between two.
    for (const QSize size : {QSize(640, 480), QSize(641, 481)}) {
        CZorveView *view = Start(size);
        for (const QPoint at : {QPoint(320, 240), QPoint(0, 0), QPoint(size.width() - 1, 7)}) {
            const Location before = view->GetLocation();
            Wheel(view, at, 120);
            EXPECT_EQ(view->GetLocation(),
                      ZoomedAtPixel(before, size.width(), size.height(), at.x(), at.y(),
                                    kWheelZoomFactor));
            // After the way back only the scale is compared, and the next point starts from
            // whatever coordinates the view then has.
            Wheel(view, at, -120);
            EXPECT_EQ(view->GetLocation().scale, before.scale);
        }
        Close();
        g_bSkipFirstSize = TRUE;
    }
}

TEST_F(WheelKeysTest, ABurstOfNotchesIsOneHistoryStep)
{
    CZorveView *view = Start();
    const Location start = view->GetLocation();
    const int depth = UndoDepth(view->GetHistory());
    Location expected = start;
    for (int notch = 0; notch < 5; ++notch) {
        Wheel(view, QPoint(100, 50), 120);
        // The expectation is carried from notch to notch, so the factors multiply: five notches of
        // 1.25 make a scale of about 3.05.
        expected = ZoomedAtPixel(expected, 640, 480, 100, 50, kWheelZoomFactor);
        EXPECT_EQ(view->GetLocation(), expected);
        // Every notch is computed at once.
        EXPECT_EQ(view->GetPicture().Step(), PlaneStep(640, expected.scale));
    }
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    // A touchpad's small deltas are the same burst.
    Wheel(view, QPoint(100, 50), 60, true);
    // The two deltas of 60 together count as one notch of 120. Only their sum is checked, not the
    // location between them.
    Wheel(view, QPoint(100, 50), 60, true);
    expected = ZoomedAtPixel(expected, 640, 480, 100, 50, kWheelZoomFactor);
    EXPECT_EQ(view->GetLocation(), expected);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);

    // One undo takes back all six zooms, and one redo brings them all again.
    Undo(view);
    EXPECT_EQ(view->GetLocation(), start);
    view->OnEditRedo();
    EXPECT_EQ(view->GetLocation(), expected);

    // After a rest the next notch is a step of its own, and so is one after any other render.
    QTest::qWait(kWheelRestMilliseconds + 50);
    Wheel(view, QPoint(100, 50), -120);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 2);
    // This render makes a step of its own, and the notch after it cannot join the burst before it,
    // so the depth grows by two.
    view->OnBounded();
    Wheel(view, QPoint(100, 50), -120);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 4);
    // Only the last notch is undone: the picture is still bounded, and the scale is the one after
    // the first notch outwards.
    Undo(view);
    EXPECT_TRUE(view->GetPicture().bounded);
    EXPECT_EQ(view->GetLocation().scale, expected.scale / kWheelZoomFactor);
}

// Past home, down to a quarter of its scale, so that a wide view shows the whole set.
TEST_F(WheelKeysTest, TheWheelStopsAtAQuarterAndRefusesAScalePastTheLargest)
{
    CZorveView *view = Start();
    const QPoint centre(view->GetSpec().width / 2, view->GetSpec().height / 2);
    Wheel(view, centre, -120);
    EXPECT_EQ(view->GetLocation().scale, 0.8);
    // Six notches arrive in a single event. The zoom is cut off at the floor instead of being
    // refused because it would go past it.
    Wheel(view, centre, -6 * 120); // 0.8^7 is below a quarter
    EXPECT_EQ(view->GetLocation().scale, kWheelKeyScaleFloor);
    const int depth = UndoDepth(view->GetHistory());
    Wheel(view, QPoint(10, 10), -120);
    EXPECT_EQ(view->GetLocation().scale, kWheelKeyScaleFloor);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
    // Stopping at the floor is silent, unlike a zoom past the largest scale further down.
    EXPECT_EQ(m_beeps, 0);

    // Past the largest double the wheel goes on with digits, past the largest scale a
    // location may have it beeps.
    const Location largestDouble {-0.75, 0.1, std::numeric_limits<double>::max()};
    view->SetLocation(largestDouble);
    Wheel(view, QPoint(10, 10), 120);
    // The largest double is about 1.80e308, and times 1.25 it is about 2.25e308, which no double
    // holds. The result must therefore carry its digits, and the pane must print them.
    EXPECT_EQ(view->GetLocation(), ZoomedAtPixel(largestDouble, 640, 480, 10, 10, 1.25));
    EXPECT_EQ(Pane(1), "scale = 2.25e+308");
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    EXPECT_EQ(m_beeps, 0);
    const Location edge = *ParseLocationText("-0.75,0.1,9e3999");
    view->SetLocation(edge);
    Wheel(view, QPoint(10, 10), 120);
    // 9e3999 times 1.25 would be 1.125e4000. The notch is refused as a whole: no part of the
    // location moves and no step is added.
    EXPECT_EQ(view->GetLocation(), edge);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    EXPECT_EQ(m_beeps, 1);
}

TEST_F(WheelKeysTest, NothingMovesWhileABandOrTheSliderIsDragged)
{
    CZorveView *view = Start();
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    Wheel(view, QPoint(300, 240), 120);
    QTest::keyClick(view, Qt::Key_Right);
    EXPECT_EQ(view->GetLocation(), kHomeLocation);
    // A release 4 rows from the press is too short a drag for the slider to change the scale.
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 244));

    // The events of the drag are queued before the press, because the press does not return until
    // the band is finished. Called after it, they would come too late.
    QTimer::singleShot(0, view, [view] {
        QTest::mouseMove(view, QPoint(150, 120));
        Wheel(view, QPoint(150, 120), 120);
        QTest::keyClick(view, Qt::Key_Plus);
        QTest::mouseMove(view, QPoint(260, 130));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(260, 130));
    });
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // The band keeps the view's shape: 160 columns wide, it is 160 * 480 / 640 = 120 rows high,
    // whatever row the release was in. The rectangle lies one pixel outside, from 99 to 261 and
    // from 99 to 221. It is applied to the home location, so the wheel and the plus key changed
    // nothing during the drag.
    EXPECT_EQ(view->GetLocation(), ZoomedToRect(kHomeLocation, 640, 480, 99, 99, 261, 221));
}

TEST_F(WheelKeysTest, KeysMoveOneHistoryStepEach)
{
    CZorveView *view = Start();
    // Scale 4 leaves room to halve without meeting the floor.
    view->SetLocation({-0.75, 0.1, 4.0});
    view->RenderPicture(TRUE);
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // A plain function pointer, so the lambdas can capture nothing and each repeats the view's
        // size.
        Location (*expected)(const Location &);
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier,
         [](const Location &l) {
             return PannedByTenths(l, 640, 480, -1, 0);
         }},
        {Qt::Key_Right, Qt::NoModifier,
         [](const Location &l) {
             return PannedByTenths(l, 640, 480, 1, 0);
         }},
        {Qt::Key_Up, Qt::NoModifier,
         [](const Location &l) {
             return PannedByTenths(l, 640, 480, 0, -1);
         }},
        {Qt::Key_Down, Qt::NoModifier,
         [](const Location &l) {
             return PannedByTenths(l, 640, 480, 0, 1);
         }},
        {Qt::Key_Plus, Qt::ShiftModifier,
         [](const Location &l) {
             // Shift is accepted because many keyboards need it to type a plus.
             return Location {l.x, l.y, l.scale * 2.0};
         }},
        {Qt::Key_Plus, Qt::KeypadModifier,
         [](const Location &l) {
             return Location {l.x, l.y, l.scale * 2.0};
         }},
        {Qt::Key_Minus, Qt::NoModifier,
         [](const Location &l) {
             return Location {l.x, l.y, l.scale / 2.0};
         }},
        {Qt::Key_Minus, Qt::KeypadModifier,
         [](const Location &l) {
             return Location {l.x, l.y, l.scale / 2.0};
         }},
    };
    for (const auto &c : cases) {
        const Location before = view->GetLocation();
        const int depth = UndoDepth(view->GetHistory());
        QTest::keyClick(view, c.key, c.modifiers);
        EXPECT_EQ(view->GetLocation(), c.expected(before)) << c.key;
        EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1) << c.key;
        // Undoing brings every case back to the same location, and shows that one step was enough
        // to hold the move.
        Undo(view);
        EXPECT_EQ(view->GetLocation(), before) << c.key;
    }
    // With Ctrl or Alt the keys are not the view's; minus at the floor does nothing.
    const Location before = view->GetLocation();
    QTest::keyClick(view, Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Plus, Qt::AltModifier);
    EXPECT_EQ(view->GetLocation(), before);
    view->OnHome();
    // From home the scale goes from 1 to 0.5 and then to 0.25, exactly the floor.
    QTest::keyClick(view, Qt::Key_Minus);
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(view->GetLocation(), (Location {0.0, 0.0, kWheelKeyScaleFloor}));
    const int depth = UndoDepth(view->GetHistory());
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(view->GetLocation().scale, kWheelKeyScaleFloor);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
}

} // namespace
