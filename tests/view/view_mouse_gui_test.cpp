// SPDX-License-Identifier: MIT
// Tests of the view's mouse gestures.
#include "engine/deep_location.h"
#include "engine/deep_view.h"
#include "engine/location_moves.h"
#include "engine/picture_description.h"
#include "framework/base/c_runtime.h"
#include "view/zoom_slider.h"
#include "view_fixture.h"

#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <limits>

namespace {

using namespace zorve::test;

// Sends synthetic mouse events to a shown view and checks what each gesture leaves behind:
// location, undo depth, status bar panes, beeps and pixels on the screen. A left-button band runs
// wholly inside the press: the call returns only when the band is over, so its moves and release
// are queued on a timer beforehand. The right-button slider instead spans separate press, move and
// release calls and keeps its anchor row between them. Expected locations come from the engine's
// own functions, and deep ones are also measured against exact pixel centres in high precision.
class MouseTest : public ViewTest
{
protected:
    // A move delivered straight to the view, as the window system would.
    static void Move(CZorveView *view, QPoint point, Qt::MouseButtons buttons = Qt::NoButton)
    {
        // A move event names no button of its own; the ones held down go in the buttons argument,
        // which is how a slider drag is told from plain hovering.
        QMouseEvent event(QEvent::MouseMove, QPointF(point), QPointF(view->mapToGlobal(point)),
                          Qt::NoButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    // What the screen shows of the view: its last painting, strip included.
    QImage Screen(CZorveView *view) const
    {
        // Grabs the pixels from the screen and not with QWidget::grab(), which would make the view
        // paint itself again and so lose a strip that lasts only until the next repaint. The
        // origin is the view's corner within the frame, since the frame's window is the one
        // grabbed.
        QWidget *frame = view->window();
        const QPoint origin = view->mapTo(frame, QPoint(0, 0));
        return frame->screen()
            ->grabWindow(frame->winId(), origin.x(), origin.y(), view->width(), view->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
};

// Cancels a band with Escape or with the right button, then lets go of the left button. The
// gesture must end as a plain click at (100, 80), where it began, and not at the last pointer
// position (300, 220).
TEST_F(MouseTest, ACancelledBandReCentresOnThePressPixel)
{
    for (const bool byEscape : {true, false}) {
        CZorveView *view = Start();
        const Location before = view->GetLocation();
        const int depth = UndoDepth(view->GetHistory());
        // Has to be queued before the press: a zero timer fires only once an event loop runs, and
        // here that is the loop inside the press below. Queued afterwards, nothing would end the
        // band.
        QTimer::singleShot(0, view, [view, byEscape] {
            QTest::mouseMove(view, QPoint(200, 150));
            QTest::mouseMove(view, QPoint(300, 220));
            if (byEscape)
                QTest::keyClick(view, Qt::Key_Escape);
            else
                QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 220));
            // The left button is still down after the cancel, so its release follows in both cases
            // and must not add a second step.
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(300, 220));
        });
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
        EXPECT_EQ(view->GetLocation(), RecentredOnPixel(before, 640, 480, 100, 80)) << byEscape;
        EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
        Close();
        // SetUp sets this once per test, but the loop starts a second view, which needs the same
        // starting state.
        g_bSkipFirstSize = TRUE;
    }
}

// The pointer ends 160 columns right of the press but only 30 rows below it, so the height has to
// come from the width: 160 * 480 / 640 = 120.
TEST_F(MouseTest, ABandZoomsToItsMiddleAndWidth)
{
    CZorveView *view = Start();
    QTimer::singleShot(0, view, [view] {
        QTest::mouseMove(view, QPoint(150, 120));
        QTest::mouseMove(view, QPoint(260, 130));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(260, 130));
    });
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    // 160 across locks the band to 160 x 120; its true rectangle is one pixel larger all round.
    EXPECT_EQ(view->GetLocation(), ZoomedToRect(kHomeLocation, 640, 480, 99, 99, 261, 221));
    // Columns 99 to 261 are 162 across, so the home scale of 1.0 grows by 640 / 162, about 3.95.
    EXPECT_EQ(view->GetLocation().scale, 640.0 / 162);
}

// An odd size is needed for a true middle pixel: in 641 x 481, pixel (320, 240) has 320 columns
// and 240 rows on either side of it.
TEST_F(MouseTest, ReadOutOfTheMiddlePixelIsExactlyTheCentre)
{
    CZorveView *view = Start(QSize(641, 481));
    view->SetLocation(Location {-0.743643887037151, 0.131825904205330, 5000.0});
    Move(view, QPoint(320, 240));
    EXPECT_EQ(Pane(2), formatC("x=%-.11f y=%-.11f", -0.743643887037151, 0.131825904205330));
    Move(view, QPoint(0, 0));
    const PlanePoint corner = ReadoutPoint(view->GetLocation(), 641, 481, 0, 0);
    EXPECT_EQ(Pane(2), formatC("x=%-.11f y=%-.11f", corner.x, corner.y));
}

// Probes single pixels of the strip, which covers columns 289 to 350 for a press at column 300,
// then checks that a repaint brings the picture back.
TEST_F(MouseTest, SliderStripIsDrawnOverThePictureUntilTheNextRepaint)
{
    CZorveView *view = Start();
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    EXPECT_EQ(view->GetSliderAnchor(), 240);
    const QImage shown = Screen(view);
    const QRgb grey = qRgb(200, 200, 200), red = qRgb(200, 0, 0), green = qRgb(0, 200, 0);
    // Fill between the bevel lines; no text in column 345.
    EXPECT_EQ(shown.pixel(345, 100), grey);
    EXPECT_EQ(shown.pixel(300, 20), grey);
    // These two also show that the picture is not grey beside the strip; otherwise the grey checks
    // would prove nothing.
    EXPECT_NE(shown.pixel(289 - 1, 100), grey); // outside the strip: the picture
    EXPECT_NE(shown.pixel(352, 100), grey);
    // Bevel lines, 2 pixels wide, ending at the strip's right edge line in column 350.
    EXPECT_EQ(shown.pixel(290, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(297, 100), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(304, 100), qRgb(120, 120, 120));
    EXPECT_EQ(shown.pixel(349, 100), qRgb(120, 120, 120));
    EXPECT_EQ(shown.pixel(350, 100), qRgb(120, 120, 120));
    // Green band rows 228 to 251 over the red band from row 240 down.
    EXPECT_EQ(shown.pixel(345, 227), grey);
    // The green band is 24 rows around the press row 240. At scale 1.0 the red one starts at row
    // 240 itself, so its first visible row is 252.
    EXPECT_EQ(shown.pixel(345, 228), green);
    EXPECT_EQ(shown.pixel(345, 251), green);
    EXPECT_EQ(shown.pixel(345, 252), red);
    EXPECT_EQ(shown.pixel(345, 470), red);
    // Labels: dark text only in the rows of the five visible ones.
    const int spacing = SliderLabelSpacing(480);
    ASSERT_EQ(spacing, 88);
    std::vector<int> textRows;
    for (int row = 0; row < 480; ++row)
        for (int column = 306; column < 345; ++column)
            if (qGray(shown.pixel(column, row)) < 60) {
                // Each row counts once. The limit of 60 keeps the bands out: qGray gives 68 for
                // the red, 100 for the green and 120 for the dark bevel lines, so only text is
                // darker.
                textRows.push_back(row);
                break;
            }
    ASSERT_FALSE(textRows.empty());
    // The tops are 88 rows apart; the next would be at 497, below the 480 rows of the view.
    for (const int top : {57, 145, 233, 321, 409}) {
        const bool inLabel = std::any_of(textRows.begin(), textRows.end(),
                                         [top](int row) { return row >= top && row < top + 20; });
        EXPECT_TRUE(inLabel) << "label at row " << top;
    }
    for (const int row : textRows) {
        // Row 150 gives 93 % 88 = 5, inside the label at 145. Rows above 57 give a negative
        // remainder, which would pass as less than 20, hence the separate test for row >= 57.
        const int fromLabel = (row - 57) % spacing;
        EXPECT_TRUE(row >= 57 && fromLabel < 20) << "text at row " << row;
    }
    EXPECT_EQ(Pane(0).isEmpty(), false);

    // A full repaint draws the picture alone, so the same column that was grey must now equal the
    // bitmap.
    view->Invalidate(TRUE);
    QCoreApplication::processEvents();
    EXPECT_EQ(Screen(view).pixel(345, 100), view->GetPicture().Bitmap()->pixel(345, 100));
}

// Red begins where the slider would bring the scale back to 1.0. With 12 rows for each factor of
// 1.1, halving takes 87.27 rows and quartering 174.54; the fraction is dropped, giving 87 and 174.
TEST_F(MouseTest, RedBandFollowsTheScale)
{
    struct Case
    {
        double scale;
        int firstRedRow;
    };
    CZorveView *view = Start();
    // Below 1.0 the band starts above the press: 0.5 gives 240 - 87.
    for (const Case c : {Case {4.0, 240 + 174}, Case {2.0, 240 + 87}, Case {0.5, 240 - 87}}) {
        view->SetLocation({view->GetLocation().x, view->GetLocation().y, c.scale});
        QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
        const QImage shown = Screen(view);
        EXPECT_EQ(shown.pixel(345, c.firstRedRow), qRgb(200, 0, 0)) << c.scale;
        EXPECT_EQ(shown.pixel(345, c.firstRedRow - 1), qRgb(200, 200, 200)) << c.scale;
        // A release on the press row only ends the slider, so the next case starts with no strip
        // and no zoom.
        QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    }
}

TEST_F(MouseTest, SliderShowsTheFactorAndZoomsOnARelease)
{
    CZorveView *view = Start();
    const int depth = UndoDepth(view->GetHistory());
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    Move(view, QPoint(300, 152), Qt::RightButton);
    // 152 is 88 rows above the press, and 1.1^(88 / 12) = 2.01162.
    EXPECT_EQ(Pane(0), "2.01162");
    // The move a pointer warp echoes at the pinned column shows the same.
    Move(view, QPoint(300, 152), Qt::RightButton);
    EXPECT_EQ(Pane(0), "2.01162");
    Move(view, QPoint(300, 300), Qt::RightButton);
    // 60 rows below the press would mean 1.1^-5, about 0.62, but the scale is already 1.0 and is
    // not taken below it.
    EXPECT_EQ(Pane(0), "1");
    // Within 8 rows: only the strip goes.
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 248));
    EXPECT_EQ(view->GetSliderAnchor(), -1);
    EXPECT_EQ(view->GetLocation().scale, 1.0);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
    // 9 rows up zooms in by 1.1^0.75.
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 231));
    EXPECT_NEAR(view->GetLocation().scale, 1.0741, 1e-4);
    // The near check pins the number by hand; this one demands the engine's result to the last
    // bit.
    EXPECT_EQ(view->GetLocation().scale, *SliderReleaseScale(240, 231, 480, 1.0));
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 1);
    // Below the press at scale 1.0x: stays 1.0 but still computes and remembers.
    view->SetLocation({view->GetLocation().x, view->GetLocation().y, 1.0});
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 400));
    EXPECT_EQ(view->GetLocation().scale, 1.0);
    // One entry from the 9-row zoom and one from this release, although the scale did not change.
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth + 2);
}

// A zoom past the largest double goes on with digits; past the largest scale a location may
// have it is refused with a beep, and nothing unusable is stored.
TEST_F(MouseTest, AZoomPastTheDoublesGoesOnAndPastTheLargestScaleIsRefusedWithABeep)
{
    CZorveView *view = Start();
    const auto band = [view] {
        QTimer::singleShot(0, view, [view] {
            QTest::mouseMove(view, QPoint(150, 120));
            QTest::mouseMove(view, QPoint(260, 130));
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(260, 130));
        });
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    };
    const auto slider = [view] {
        QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
        QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 100));
    };
    // Half the largest double, about 8.99e307, times 640 / 162 is 3.55e308: more than a double
    // holds, so the result must carry digits.
    const Location largestDouble {-0.75, 0.1, std::numeric_limits<double>::max() / 2};
    view->SetLocation(largestDouble);
    band();
    EXPECT_EQ(view->GetLocation(), ZoomedToRect(largestDouble, 640, 480, 99, 99, 261, 221));
    EXPECT_FALSE(view->GetLocation().digits.Empty());
    EXPECT_EQ(Pane(1), "scale = 3.55e+308");
    const Location banded = view->GetLocation();
    // 140 rows up multiplies by 1.1^(140 / 12), about 3.04, starting from a scale that exists only
    // as digits.
    slider();
    EXPECT_EQ(view->GetLocation(), *SliderReleaseLocation(banded, 240, 100, 480));
    EXPECT_EQ(m_beeps, 0);

    // Either gesture would pass 1e4000 from here: the band would give about 3.6e4000 and the
    // slider about 2.7e4000.
    const Location edge = *ParseLocationText("-0.75,0.1,9e3999");
    view->SetLocation(edge);
    const int depth = UndoDepth(view->GetHistory());
    band();
    EXPECT_EQ(view->GetLocation(), edge);
    EXPECT_EQ(m_beeps, 1);
    slider();
    EXPECT_EQ(view->GetLocation(), edge);
    // A refused zoom still ends the slider.
    EXPECT_EQ(view->GetSliderAnchor(), -1);
    EXPECT_EQ(m_beeps, 2);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
    // The settings are written when the frame is destroyed, so they can be read back only after
    // this.
    Close();
    const QString stored = QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
                               .value("Initial/scale")
                               .toString();
    EXPECT_EQ(stored, "9e3999");
}

// The antenna tip near -0.1011 + 0.9563i at the given scale, with every digit it needs there.
Location TipAt(const char *scale)
{
    // The scale stays text throughout, since one such as 1e600 has no double.
    const auto [x, y] = AntennaTip(2200);
    return *LocationFromDecimals(x, y, scale);
}

// Pixel (px, py)'s exact centre in the picture of the location, as the deep picture samples it.
std::pair<BigFloat, BigFloat> ExactCentre(const Location &location, int px, int py,
                                          BigFloat *step = nullptr)
{
    const DeepView deepView = DeepViewOf(location, 640, 480, kDefaultIterationLimit);
    // Twice the precision the deep picture works with, so that rounding in this reference stays
    // far below the differences the tests measure.
    const mpfr_prec_t bits = 2 * DeepPrecision(deepView);
    const DeepGrid grid = *DeepGridFor(deepView, bits);
    BigFloat x(bits), y(bits);
    DeepPixelCentre(deepView, grid, px, py, x, y);
    if (step != nullptr)
        *step = grid.step;
    return {x, y};
}

// |text - exact| in pixel steps.
double StepsApart(const std::string &text, const BigFloat &exact, const BigFloat &step)
{
    // Takes the precision of the exact value; with fewer bits the text would be rounded before the
    // subtraction and the difference lost.
    BigFloat value(exact.Bits());
    EXPECT_TRUE(value.SetDecimal(text)) << text;
    mpfr_sub(value.get(), value.get(), exact.get(), MPFR_RNDN);
    // Dividing by the step before converting matters: at 1e600 the raw difference is too small for
    // a double and would become 0.
    mpfr_div(value.get(), value.get(), step.get(), MPFR_RNDN);
    return std::abs(mpfr_get_d(value.get(), MPFR_RNDN));
}

// At 1e100 a click re-centres on the clicked pixel's exact centre, and a band on its middle
// pixel's, with every digit.
TEST_F(MouseTest, AClickAndABandAt1e100GoToThePixelsExactCentre)
{
    CZorveView *view = Start();
    const struct
    {
        QPoint press, release;
        QPoint pixel; // whose centre becomes the centre
        // A zoom of 1.0 marks the plain click. The band locks to 160 x 120 from (100, 100), so its
        // middle is pixel (180, 160).
        double zoom;
    } cases[] = {
        {{100, 80}, {100, 80}, {100, 80}, 1.0},
        {{100, 100}, {260, 130}, {180, 160}, 640.0 / 162},
    };
    for (const auto &c : cases) {
        const Location before = TipAt("1e100");
        view->SetLocation(before);
        QTimer::singleShot(0, view, [view, c] {
            QTest::mouseMove(view, (c.press + c.release) / 2);
            QTest::mouseMove(view, c.release);
            QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, c.release);
        });
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, c.press);
        const Location after = view->GetLocation();
        ASSERT_FALSE(after.digits.Empty());
        BigFloat step(64);
        const auto [x, y] = ExactCentre(before, c.pixel.x(), c.pixel.y(), &step);
        EXPECT_LT(StepsApart(after.digits.x, x, step), 1e-6);
        EXPECT_LT(StepsApart(after.digits.y, y, step), 1e-6);
        // A click must keep the scale's text unchanged. The band's is 640 / 162 to 30 figures, far
        // more than a double could give.
        EXPECT_EQ(after.digits.scale,
                  c.zoom == 1.0 ? before.digits.scale : "3.95061728395061728395061728395e+100");
    }
}

// Deep down the position pane tells every pixel from its neighbours, and the scale pane gives
// three figures of any scale.
TEST_F(MouseTest, PositionAndScalePanesAt1e100And1e600)
{
    CZorveView *view = Start();
    for (const auto &[scale, text] : {std::pair {"1e100", "scale = 1e+100"},
                                      {"3.2e145", "scale = 3.2e+145"},
                                      {"1e600", "scale = 1e+600"}}) {
        SCOPED_TRACE(scale);
        const Location location = TipAt(scale);
        view->SetLocation(location);
        view->RenderPicture(TRUE);
        EXPECT_EQ(Pane(1), text);
        QStringList shown;
        // A pixel, its right neighbour and the one below it: the first pair must differ in x, the
        // first and third in y.
        for (const QPoint pixel : {QPoint(100, 80), QPoint(101, 80), QPoint(100, 81)}) {
            Move(view, pixel);
            shown.append(Pane(2));
            const QStringList parts = Pane(2).split(QLatin1Char(' '));
            ASSERT_EQ(parts.size(), 2);
            ASSERT_TRUE(parts[0].startsWith("x=") && parts[1].startsWith("y="));
            BigFloat step(64);
            const auto [x, y] = ExactCentre(location, pixel.x(), pixel.y(), &step);
            // Readings within 0.1 of a step keep neighbours, one step apart, at least 0.8 apart in
            // the text.
            EXPECT_LT(StepsApart(parts[0].mid(2).toStdString(), x, step), 0.1);
            EXPECT_LT(StepsApart(parts[1].mid(2).toStdString(), y, step), 0.1);
        }
        EXPECT_NE(shown[0].section(' ', 0, 0), shown[1].section(' ', 0, 0));
        EXPECT_NE(shown[0].section(' ', 1, 1), shown[2].section(' ', 1, 1));
    }
}

TEST_F(MouseTest, SliderStaysActiveAfterAReleaseOutsideUntilHome)
{
    CZorveView *view = Start();
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    // Row 600 is below the 480 rows of the view, so this release neither zooms nor ends the
    // slider.
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 600));
    EXPECT_EQ(view->GetSliderAnchor(), 240);
    Move(view, QPoint(300, 152), Qt::RightButton);
    EXPECT_EQ(Pane(0), "2.01162");
    Frame()->SendCommand(ID_HOME);
    EXPECT_EQ(view->GetSliderAnchor(), -1);

    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    QTest::mouseDClick(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    EXPECT_EQ(view->GetSliderAnchor(), -1);
    // The view was home already, so this shows that the double-click did not zoom it.
    EXPECT_EQ(view->GetLocation(), kHomeLocation);
}

// The way out of a slider left active by a release outside the view.
TEST_F(MouseTest, EscapeEndsAnActiveSliderWithoutZooming)
{
    CZorveView *view = Start();
    const Location spiral {-0.75, 0.1, 4.0};
    view->SetLocation(spiral);
    view->RenderPicture(TRUE);
    const int depth = UndoDepth(view->GetHistory());
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 240));
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 600));
    ASSERT_EQ(view->GetSliderAnchor(), 240);
    const QRgb grey = qRgb(200, 200, 200);
    // Makes sure the strip is on the screen first, so that its absence after Escape means
    // something.
    ASSERT_EQ(Screen(view).pixel(345, 100), grey);

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_EQ(view->GetSliderAnchor(), -1);
    QCoreApplication::processEvents(); // the repaint that takes the strip away
    EXPECT_NE(Screen(view).pixel(345, 100), grey);
    Move(view, QPoint(300, 152));
    EXPECT_NE(Pane(0).toStdString(), "2.01162"); // no factor: the pointer is free
    // With the slider still active, this release 140 rows above the press would zoom in about
    // threefold and add an undo entry.
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(300, 100));
    EXPECT_EQ(view->GetLocation(), spiral);
    EXPECT_EQ(UndoDepth(view->GetHistory()), depth);
}

} // namespace
