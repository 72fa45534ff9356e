// SPDX-License-Identifier: MIT
// Tests of the view's render cycle, status texts, settings and commands.
#include "engine/colouring.h"
#include "engine/deep_location.h"
#include "view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace zorve::test;

// The view alone: its profile is all it needs of the program, and without a frame
// its status texts go nowhere.
TEST_F(ViewTest, AViewWithoutAFrameReadsRendersAndWritesItsSettings)
{
    // The scale has to be in the profile before the view exists: it is checked straight after
    // Create, before anything is rendered.
    m_profile.WriteProfileString(QStringLiteral("Initial"), QStringLiteral("scale"),
                                 QStringLiteral("4.000"));
    {
        CZorveView view(&m_profile);
        ASSERT_TRUE(view.Create(nullptr));
        EXPECT_EQ(view.GetLocation().scale, 4.0);
        // No frame lays this view out, so the test gives the picture its size itself before it
        // asks for a render.
        view.SetPictureSize(64, 48);
        view.RenderPicture(TRUE);
        EXPECT_TRUE(view.WaitForPicture());
        ASSERT_TRUE(view.GetPicture().HasBitmap());
        EXPECT_EQ(view.GetPicture().Bitmap()->size(), QSize(64, 48));
        // A depth of 1 is the entry of the picture just rendered, so there is nothing earlier to
        // go back to yet.
        EXPECT_EQ(UndoDepth(view.GetHistory()), 1);
        // The scale moves from 4 to 8 without a new render. What DestroyWindow writes must
        // therefore be the view's present location, not that of its last picture.
        view.SetLocation({view.GetLocation().x, view.GetLocation().y, 8.0});
        view.DestroyWindow();
    }
    // Read after the view's scope has closed. The scale is stored as text with three decimals and
    // padded with blanks, and the comparison includes that padding.
    EXPECT_EQ(m_profile.GetProfileString(QStringLiteral("Initial"), QStringLiteral("scale")),
              "8.000              ");
}

TEST_F(ViewTest, StartUpComputesOnePictureAndRemembersIt)
{
    // With no size asked for, the view keeps the size that start-up gave it. The checks below
    // therefore compare with the view's own width and height, not with fixed numbers.
    CZorveView *view = Start(std::nullopt);
    // Turning the event loop for a while lets late resize or paint events arrive; a second render
    // caused by one of them would raise the depth above 1.
    QTest::qWait(50);
    EXPECT_EQ(UndoDepth(view->GetHistory()), 1);
    EXPECT_FALSE(Frame()->QueryCommandUI(ID_EDIT_UNDO).IsEnabled());
    EXPECT_FALSE(Frame()->QueryCommandUI(ID_EDIT_REDO).IsEnabled());
    EXPECT_TRUE(view->GetPicture().HasBitmap());
    EXPECT_EQ(view->GetPicture().Bitmap()->size(), view->size());
    EXPECT_EQ(Pane(1), "scale = 1");
    // The time taken differs from run to run, so the text is compared up to the number and after
    // it.
    EXPECT_TRUE(Pane(0).startsWith(
        QStringLiteral("Done - %1 pixels in ").arg(view->width() * view->height())));
    EXPECT_TRUE(Pane(0).endsWith(" milliseconds"));
}

TEST_F(ViewTest, EveryResizeRendersOnceAndAnEmptySizeNothing)
{
    CZorveView *view = Start();
    const int before = UndoDepth(view->GetHistory());
    // 307200 is 640 x 480, the view's size after a plain Start().
    EXPECT_TRUE(Pane(0).startsWith("Done - 307200 pixels in "));
    // As while the frame is minimised.
    const auto notifySize = [view](QSize size) {
        // The event goes straight to the view's handler and leaves the widget's real size alone.
        // sendEvent returns after the event has been handled, so the results can be checked at
        // once.
        QResizeEvent event(size, view->size());
        QCoreApplication::sendEvent(view, &event);
    };
    notifySize(QSize(0, 0));
    // One side of 0 is enough to make the size empty: 320 x 0 has no pixels. The spec must keep
    // its 640 x 480.
    notifySize(QSize(320, 0));
    EXPECT_EQ(UndoDepth(view->GetHistory()), before);
    EXPECT_EQ(view->GetSpec().width, 640);
    EXPECT_EQ(view->GetSpec().height, 480);

    // While printing is on, even a usable size such as 300 x 200 must neither change the spec nor
    // start a render.
    view->SetPrinting(TRUE);
    notifySize(QSize(300, 200));
    EXPECT_EQ(view->GetSpec().width, 640);
    EXPECT_EQ(UndoDepth(view->GetHistory()), before);
    view->SetPrinting(FALSE);

    // Every accepted notification renders, also without a change of size.
    notifySize(QSize(640, 480));
    // Neither size nor location has changed, yet the depth grows by one: the history does not
    // merge equal neighbours here.
    EXPECT_EQ(UndoDepth(view->GetHistory()), before + 1);
}

TEST_F(ViewTest, ScaleTextUsesThreeSignificantDigits)
{
    CZorveView *view = Start();
    // An exponent appears once the rounded number needs more than three digits before the point:
    // 12345.6 becomes 1.23e+04, and 999.5 first rounds up to 1000 and so becomes 1e+03. Trailing
    // zeros are dropped, which leaves 1 and 0.5.
    for (const auto &[scale, text] : {std::pair {1.0, "scale = 1"},
                                      {12345.6, "scale = 1.23e+04"},
                                      {999.5, "scale = 1e+03"},
                                      {0.5, "scale = 0.5"}}) {
        view->SetLocation({view->GetLocation().x, view->GetLocation().y, scale});
        // Called directly, so the pane follows the new scale without a picture being computed for
        // it.
        view->ShowScale();
        EXPECT_EQ(Pane(1), text);
    }
}

TEST_F(ViewTest, CrossHairIsDrawnOverThePictureWithoutComputing)
{
    CZorveView *view = Start();
    const int before = UndoDepth(view->GetHistory());
    ASSERT_TRUE(Frame()->SendCommand(ID_CROSSHAIR));
    EXPECT_TRUE(Frame()->QueryCommandUI(ID_CROSSHAIR).IsChecked());
    EXPECT_EQ(UndoDepth(view->GetHistory()), before);
    // Grabbing paints the widget with the cross hair on top, while the bitmap behind it stays as
    // computed. That makes the two comparable pixel by pixel below.
    const QImage shown = view->grab().toImage();
    const QRgb black = qRgb(0, 0, 0);
    // The centre of a 640 x 480 view is (320, 240). The upper arm covers rows 220 to 229 and the
    // lower one rows 250 to 259, ten pixels each, with rows 230 to 249 left open between them.
    for (int row = 200; row < 280; ++row) {
        const bool painted = (row >= 220 && row <= 229) || (row >= 250 && row <= 259);
        EXPECT_EQ(shown.pixel(320, row) == black, painted) << "row " << row;
    }
    for (int column = 280; column < 360; ++column) {
        // The same pattern sideways: columns 300 to 309 and 330 to 339 around column 320.
        const bool painted = (column >= 300 && column <= 309) || (column >= 330 && column <= 339);
        EXPECT_EQ(shown.pixel(column, 240) == black, painted) << "column " << column;
    }
    // The centre lies in the gap between the arms, and (321, 225) lies one column to the right of
    // the upper arm, so both must still show the picture.
    EXPECT_EQ(shown.pixel(320, 240), view->GetPicture().Bitmap()->pixel(320, 240));
    EXPECT_EQ(shown.pixel(321, 225), view->GetPicture().Bitmap()->pixel(321, 225));
}

TEST_F(ViewTest, UndoRedoAndHomeWalkThroughTheLocations)
{
    CZorveView *view = Start(std::nullopt);
    CFrameWnd *frame = Frame();
    const Location a = view->GetLocation();
    const Location b {-0.75, 0.1, 40.0}, c {0.3, -0.5, 2.0};
    // Rendering after each move records it. The history is then a, b, c, with c on screen and
    // nothing to redo.
    for (const Location &next : {b, c}) {
        view->SetLocation(next);
        view->RenderPicture(TRUE);
    }
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->QueryCommandUI(ID_EDIT_UNDO).IsEnabled());
    EXPECT_FALSE(frame->QueryCommandUI(ID_EDIT_REDO).IsEnabled());

    ASSERT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(view->GetLocation(), b);
    EXPECT_TRUE(frame->QueryCommandUI(ID_EDIT_REDO).IsEnabled());
    ASSERT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(view->GetLocation(), a);
    EXPECT_FALSE(frame->QueryCommandUI(ID_EDIT_UNDO).IsEnabled());
    EXPECT_FALSE(frame->SendCommand(ID_EDIT_UNDO)); // disabled: never carried out
    // The refused command never reached its handler, so nothing has beeped; the direct call at the
    // end of this test shows the difference.
    EXPECT_EQ(m_beeps, 0);
    ASSERT_TRUE(frame->SendCommand(ID_EDIT_REDO));
    EXPECT_EQ(view->GetLocation(), b);
    // At this point the view is at b with c still ahead. Going home is a new step from b, so it
    // drops c: redo becomes disabled, while undo can still lead back.
    ASSERT_TRUE(frame->SendCommand(ID_HOME));
    EXPECT_EQ(view->GetLocation(), kHomeLocation);
    EXPECT_FALSE(frame->QueryCommandUI(ID_EDIT_REDO).IsEnabled());
    EXPECT_TRUE(frame->QueryCommandUI(ID_EDIT_UNDO).IsEnabled());

    // Called directly with nothing to restore, they only beep and re-render.
    view->OnEditRedo();
    // A direct call passes by the enabled check that SendCommand makes, so the handler runs with
    // an empty redo side and the count goes from 0 to 1.
    EXPECT_EQ(m_beeps, 1);
    EXPECT_EQ(view->GetLocation(), kHomeLocation);
}

// Deep locations with every digit, past the doubles and past the largest double.
const char *const kDeepLocations[] = {
    "-0.10109636384562216102578544573862256546792308747399871648983601813054985117845934985432"
    "011029340981,0.95628651080914150077109605772997743581460009259248085916128943007130519248"
    "38950,1e100",
    "-1.7685736563152709932817429153295447129,0.0009642968513582800001762427203738194,1e600",
};

TEST_F(ViewTest, UndoRedoAndHomeCarryDeepLocationsWhole)
{
    CZorveView *view = Start();
    CFrameWnd *frame = Frame();
    // Parsed from text because double literals could not carry these values: a double keeps about
    // 17 significant digits and ends near 1.8e308, far below the second scale of 1e600.
    const Location a = *ParseLocationText(kDeepLocations[0]);
    const Location b = *ParseLocationText(kDeepLocations[1]);
    for (const Location &next : {a, b}) {
        view->SetLocation(next);
        view->RenderPicture(TRUE);
    }
    ASSERT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(view->GetLocation(), a);
    ASSERT_TRUE(frame->SendCommand(ID_EDIT_REDO));
    EXPECT_EQ(view->GetLocation(), b);
    // Home is entered after b, so the first undo must return to b and the second to a.
    ASSERT_TRUE(frame->SendCommand(ID_HOME));
    EXPECT_EQ(view->GetLocation(), kHomeLocation);
    ASSERT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(view->GetLocation(), b);
    ASSERT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(view->GetLocation(), a);
}

// The settings keep a deep location's every digit; the next start comes back to it.
TEST_F(ViewTest, ADeepLocationComesBackAfterARestartWithEveryDigit)
{
    for (const char *text : kDeepLocations) {
        const Location deep = *ParseLocationText(text);
        // The location is set but not rendered before closing, so it has to be saved from the
        // view's state and not from its history.
        Start()->SetLocation(deep);
        Close();
        // This global outlives the closed program, so it is set back by hand before another start
        // in the same process. The end of the loop does it again for the next text.
        g_bSkipFirstSize = TRUE;
        EXPECT_EQ(Start()->GetLocation(), deep);
        Close();
        g_bSkipFirstSize = TRUE;
    }
}

TEST_F(ViewTest, BoundedTogglesAndRemembersTheSameLocation)
{
    QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    settings.setValue("Initial/bound", 5);
    // Writes the value out before the program opens the same settings.
    settings.sync();
    CZorveView *view = Start();
    EXPECT_TRUE(view->GetSpec().bounded); // a stored 5 is on
    EXPECT_TRUE(Frame()->QueryCommandUI(ID_BOUNDED).IsChecked());
    // The centre pixel tells the two modes apart: kBoundedColor while the flag is on, kPalette[2]
    // once the command has turned it off.
    EXPECT_EQ(view->GetPicture().Bitmap()->pixel(320, 240), ToArgb(kBoundedColor));
    const int before = UndoDepth(view->GetHistory());
    ASSERT_TRUE(Frame()->SendCommand(ID_BOUNDED));
    EXPECT_FALSE(view->GetSpec().bounded);
    // The toggle renders anew and adds one entry, although the location is the same as before.
    EXPECT_EQ(UndoDepth(view->GetHistory()), before + 1);
    EXPECT_EQ(view->GetPicture().Bitmap()->pixel(320, 240), ToArgb(kPalette[2]));
    Close();
    EXPECT_EQ(QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
                  .value("Initial/bound")
                  .toInt(),
              0);
}

TEST_F(ViewTest, AStoredBoundOtherThanZeroOrOneIsWrittenBackAsOne)
{
    QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    settings.setValue("Initial/bound", 5);
    settings.sync();
    // Nothing is toggled between start and close. The stored 5 is read as a plain on or off, and
    // on is written back as 1.
    Start();
    Close();
    EXPECT_EQ(QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
                  .value("Initial/bound")
                  .toString(),
              "1");
}

TEST_F(ViewTest, SettingsRoundTripInTheirFormats)
{
    {
        // This object ends with its scope, and QSettings writes pending changes in its destructor,
        // so the values are stored before Start reads them.
        QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
        settings.setValue("Initial/x", "-0.7436438870372");
        settings.setValue("Initial/y", "0.1318259042053 ");
        settings.setValue("Initial/scale", "12345.679          ");
        settings.setValue("Initial/favorite", " Spiral ");
    }
    CZorveView *view = Start();
    // Padding after a number is ignored when it is read, while the blanks around the favourite's
    // name belong to the name and are kept.
    EXPECT_EQ(view->GetLocation(), (Location {-0.7436438870372, 0.1318259042053, 12345.679}));
    EXPECT_EQ(view->GetFavoriteName(), " Spiral ");
    view->SetLocation(Location {0.1234567890123456, -1.5, 0.0004});
    view->SetBounded(true);
    Close();

    QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
    // Coordinates are stored with 13 decimals in a field of 16 characters. 0.1234567890123456
    // loses its last three digits and gets one blank, whereas the sign of -1.5 fills the field
    // completely.
    EXPECT_EQ(settings.value("Initial/x").toString(), "0.1234567890123 ");
    EXPECT_EQ(settings.value("Initial/y").toString(), "-1.5000000000000");
    // Three decimals leave 0.000 of a scale of 0.0004.
    EXPECT_EQ(settings.value("Initial/scale").toString(), "0.000              ");
    EXPECT_EQ(settings.value("Initial/bound").toInt(), 1);
    EXPECT_EQ(settings.value("Initial/favorite").toString(), " Spiral ");
    EXPECT_EQ(settings.value("Initial/pathname").toString(), "");
}

TEST_F(ViewTest, SmallWindowRestoresAndSizesTheFrameTo640x480)
{
    CZorveView *view = Start(QSize(800, 600));
    CFrameWnd *frame = Frame();
    // Starting from a maximised window makes the command restore the frame first and then size it.
    frame->showMaximized();
    QCoreApplication::processEvents();
    const int before = UndoDepth(view->GetHistory());
    ASSERT_TRUE(frame->SendCommand(ID_SMALL_WINDOW));
    // Changes of window state and size may arrive through later events, so the test polls for the
    // result instead of reading it at once. The 640 x 480 is the frame's size, so the view inside
    // is compared with its own size() below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->GetWindowRect().size() == QSize(640, 480); }));
    EXPECT_FALSE(frame->isMaximized());
    QTest::qWait(20);
    // The new client size reached the view and computed its picture.
    EXPECT_EQ(QSize(view->GetSpec().width, view->GetSpec().height), view->size());
    // Restoring and sizing can each bring a resize, and every accepted one renders, so the exact
    // number of new entries is left open.
    EXPECT_GT(UndoDepth(view->GetHistory()), before);
    EXPECT_EQ(view->GetPicture().Bitmap()->size(), view->size());
}

TEST_F(ViewTest, CopyPutsThePictureAloneOnTheClipboard)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // A known text serves as a marker: it survives only if copying without a picture leaves the
    // clipboard alone.
    clipboard->setText(QStringLiteral("untouched"));
    {
        CZorveView early;
        early.OnEditCopy(); // no picture yet
    }
    EXPECT_EQ(clipboard->text(), "untouched");

    CZorveView *view = Start();
    // With the cross hair on, a copy taken from the screen instead of from the bitmap would differ
    // from the bitmap.
    Frame()->SendCommand(ID_CROSSHAIR);
    ASSERT_TRUE(Frame()->SendCommand(ID_EDIT_COPY));
    // QImage counts images of different formats as unequal, and the clipboard may hand back
    // another format than the one put in.
    const QImage copied = clipboard->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied, *view->GetPicture().Bitmap());
}

} // namespace
