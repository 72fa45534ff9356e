// SPDX-License-Identifier: MIT
// The view's pictures computed off the window's thread: answering, abandoning, texts, Copy, close.
#include "engine/deep_location.h"
#include "engine/location_moves.h"
#include "engine/palettes.h"
#include "engine/picture.h"
#include "framework/ui/progress_ctrl.h"
#include "framework/ui/view.h"
#include "view/plane_steps.h"
#include "view/view_settings.h"
#include "view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

namespace zorve::test {
namespace {

// A spiral near the boundary, where nearly every pixel runs to the limit.
const Location kSpiral {-0.7436438870, 0.1318259042, 400.0};

QImage EnginePicture(const PictureSpec &pictureSpec)
{
    CPicture picture;
    NoProgress progress;
    picture.Render(progress, pictureSpec);
    return picture.HasBitmap() ? *picture.Bitmap() : QImage();
}

class RenderJobTest : public ViewTest
{
protected:
    // A view whose pictures take a while: all rows on one thread, and larger than
    // its window.
    CZorveView *StartSlow()
    {
        m_waitForPictures = false;
        CZorveView *view = Start();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->IsComputing(); }));
        view->Job().settings.threads = 1;
        view->Job().settings.kernel = Kernel::Scalar;
        view->SetPictureSize(2400, 1800);
        return view;
    }

    CProgressCtrl *ProgressBar() const
    {
        return Frame()->GetMessageBar()->findChild<CProgressCtrl *>();
    }
};

// The event loop turns while a picture computes; its progress bar runs over its rows,
// and only once it is done the texts and the picture are those of the finished one.
TEST_F(RenderJobTest, TheWindowAnswersWhileAPictureComputes)
{
    CZorveView *view = StartSlow();
    const int startDepth = UndoDepth(view->GetHistory());
    view->SetLocation(kSpiral);
    view->RenderPicture(TRUE);
    EXPECT_EQ(Pane(0), "Working");
    bool answeredWhileComputing = false;
    QTimer::singleShot(0, view, [&] { answeredWhileComputing = view->IsComputing(); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredWhileComputing || !view->IsComputing(); }));
    EXPECT_TRUE(answeredWhileComputing);
    CProgressCtrl *bar = ProgressBar();
    ASSERT_NE(bar, nullptr);
    int lower = -1;
    int upper = -1;
    bar->GetRange(lower, upper);
    EXPECT_EQ(upper, 1800);
    EXPECT_EQ(Pane(0), "Working");
    EXPECT_EQ(UndoDepth(view->GetHistory()),
              startDepth + 1); // the step is history before it is drawn

    EXPECT_TRUE(view->WaitForPicture());
    EXPECT_FALSE(view->IsComputing());
    EXPECT_TRUE(Pane(0).startsWith("Done - 4320000 pixels in ")) << Pane(0).toStdString();
    EXPECT_EQ(Pane(1), "scale = 400");
    EXPECT_EQ(ProgressBar(), nullptr);
    ASSERT_TRUE(view->GetPicture().HasBitmap());
    EXPECT_EQ(*view->GetPicture().Bitmap(), EnginePicture(view->GetSpec()));
}

// Requests that come while a picture computes abandon it: only the last one finishes,
// once, and the history holds every step.
TEST_F(RenderJobTest, ANewerRequestAbandonsThePictureInProgress)
{
    struct Case
    {
        const char *name;
        UINT command; // 0: the key instead
        Qt::Key key;
        std::optional<Location> shown; // none: where the view started
        int stepsAdded; // to the history of the start
        bool canRedo;
    };
    const Case cases[] = {
        {"Home", ID_HOME, Qt::Key_unknown, kHomeLocation, 2, false},
        {"Bounded", ID_BOUNDED, Qt::Key_unknown, kSpiral, 2, false},
        {"Undo", ID_EDIT_UNDO, Qt::Key_unknown, std::nullopt, 0, true},
        {"key", 0, Qt::Key_Minus, ZoomedAboutCentre(kSpiral, 1.0 / kKeyZoomFactor), 2, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CZorveView *view = StartSlow();
        const int startDepth = UndoDepth(view->GetHistory());
        const Location started = view->GetLocation();
        view->SetLocation(kSpiral);
        QSignalSpy finished(&view->Job(), &RenderJob::PictureFinished);
        view->RenderPicture(TRUE);
        QTest::qWait(20);
        ASSERT_TRUE(view->IsComputing());
        if (c.command != 0)
            Frame()->SendCommand(c.command);
        else
            QTest::keyClick(view, c.key);
        EXPECT_EQ(Pane(0), "Working");
        EXPECT_EQ(view->GetLocation(), c.shown.value_or(started));
        // One progress bar, started again over the new picture's rows.
        EXPECT_EQ(Frame()->GetMessageBar()->findChildren<CProgressCtrl *>().size(), 1);
        ASSERT_NE(ProgressBar(), nullptr);
        EXPECT_LT(ProgressBar()->GetPos(), 1800);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view->IsComputing(); }, 60000));
        EXPECT_EQ(finished.count(), 1);
        EXPECT_EQ(view->GetPicture().ComputedSpec(), view->GetSpec());
        EXPECT_EQ(*view->GetPicture().Bitmap(), EnginePicture(view->GetSpec()));
        EXPECT_TRUE(Pane(0).startsWith("Done - 4320000 pixels in "));
        EXPECT_EQ(UndoDepth(view->GetHistory()), startDepth + c.stepsAdded);
        EXPECT_EQ(view->GetHistory().CanRedo(), c.canRedo);
        Close();
    }
}

// Copy while a picture computes copies that picture once it is finished, never a
// half-drawn one; a newer request drops it.
TEST_F(RenderJobTest, CopyDuringAPictureGivesTheFinishedPicture)
{
    CZorveView *view = StartSlow();
    QGuiApplication::clipboard()->clear();
    view->SetLocation(kSpiral);
    view->RenderPicture(TRUE);
    Frame()->SendCommand(ID_EDIT_COPY);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
    ASSERT_TRUE(view->WaitForPicture());
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              EnginePicture(view->GetSpec()));

    QGuiApplication::clipboard()->clear();
    view->RenderPicture(FALSE);
    Frame()->SendCommand(ID_EDIT_COPY);
    view->SetLocation(kHomeLocation);
    view->RenderPicture(TRUE);
    ASSERT_TRUE(view->WaitForPicture());
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

// Closing abandons the picture in progress and writes the settings as always.
TEST_F(RenderJobTest, ClosingDuringAPictureWritesTheSettings)
{
    CZorveView *view = StartSlow();
    view->SetLocation(kSpiral);
    view->RenderPicture(TRUE);
    ASSERT_TRUE(view->IsComputing());
    Close();
    EXPECT_EQ(m_profile.GetProfileString(QStringLiteral("Initial"), QStringLiteral("scale")),
              ScaleSetting(kSpiral.scale));
    EXPECT_EQ(m_profile.GetProfileString(QStringLiteral("Initial"), QStringLiteral("x")),
              CoordinateSetting(kSpiral.x));
}

// After a slow picture the next one shows a coarse picture first; a wheel notch shows
// the last picture scaled about the pointer at once. The finished picture is exact.
TEST_F(RenderJobTest, AStandInShowsUntilThePictureArrives)
{
    CZorveView *view = StartSlow();
    view->SetLocation(kSpiral);
    view->RenderPicture(TRUE);
    ASSERT_TRUE(view->WaitForPicture());
    const QImage before = *view->GetPicture().Bitmap();

    const QPoint pointer(300, 200);
    QWheelEvent notch(pointer, view->mapToGlobal(pointer), {}, {0, 120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &notch);
    ASSERT_TRUE(view->IsComputing());
    const QImage shown = view->grab().toImage();
    if (view->Job().Preview().isNull()) {
        EXPECT_EQ(shown.pixel(pointer), before.pixel(pointer));
        EXPECT_NE(shown.copy(0, 0, 640, 480), before.copy(0, 0, 640, 480));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->Job().Preview().isNull(); }, 60000))
        << "the slow picture before says this one is slow too";
    EXPECT_EQ(view->Job().Preview().size(), QSize(300, 225));
    const QImage coarse = view->grab().toImage();
    EXPECT_EQ(coarse.pixel(8, 8), coarse.pixel(15, 15)); // drawn as blocks
    ASSERT_TRUE(view->WaitForPicture());
    EXPECT_EQ(*view->GetPicture().Bitmap(), EnginePicture(view->GetSpec()));
    EXPECT_TRUE(view->Job().Preview().isNull());
}

// The coarse picture is of the same exact points as the picture, in its limit and colours:
// each of its pixels is the picture's pixel at the top-left of its block, in doubles as deep
// down, in smooth colours of another palette as in the default ones.
TEST_F(RenderJobTest, ACoarsePictureIsEveryEighthPixelOfThePicture)
{
    PictureSpec deep;
    deep.width = 320;
    deep.height = 240;
    deep.location = *ParseLocationText(
        "-0.1010963638456221610257854457386225654679230874739987164898360181305,"
        "0.9562865108091415007710960577299774358146000925924808591612894300713,1e20");
    PictureSpec coloured = deep;
    coloured.location = Location(-0.7453, 0.1127, 300.0);
    coloured.limit = 1000;
    coloured.colouring.rule = ColouringRule::Smooth;
    coloured.colouring.paletteName = BuiltInPalettes().back().name;
    coloured.colouring.entries = BuiltInPalettes().back().entries;
    for (const PictureSpec &pictureSpec : {deep, coloured}) {
        SCOPED_TRACE(pictureSpec.Identity());
        RenderJob job;
        QImage preview;
        QObject::connect(&job, &RenderJob::PreviewReady, &job, [&] { preview = job.Preview(); });
        job.Start(pictureSpec, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !job.IsBusy(); }, 60000));
        ASSERT_EQ(preview.size(), QSize(40, 30));
        const QImage &picture = *job.Finished().Bitmap();
        int differing = 0;
        for (int i = 0; i < preview.height(); ++i)
            for (int j = 0; j < preview.width(); ++j)
                differing += preview.pixel(j, i) != picture.pixel(8 * j, 8 * i);
        EXPECT_EQ(differing, 0);
        // Not one colour: the points are told apart.
        EXPECT_NE(preview.pixel(0, 0), preview.pixel(20, 15));
    }
}

// Where the last picture lies on the next one's grid: in doubles as before, and deep down
// placed to the pixel as the gestures move.
TEST(StandIn, LastPictureIsPlacedToThePixelAtAnyDepth)
{
    const auto specOf = [](const Location &location) {
        PictureSpec pictureSpec;
        pictureSpec.width = 640;
        pictureSpec.height = 480;
        pictureSpec.location = location;
        return pictureSpec;
    };
    for (const char *scale : {"400", "1e20", "1e100", "1e600"}) {
        SCOPED_TRACE(scale);
        const Location from = *LocationFromDecimals("-0.743643887037158704752191506114774",
                                                    "0.131825904205311970493132056385139", scale);
        const struct
        {
            Location to;
            double scale, left, top;
        } cases[] = {
            {RecentredOnPixel(from, 640, 480, 100, 80), 1.0, 220.0, 160.0},
            {ZoomedToRect(from, 640, 480, 160, 120, 480, 360), 2.0, -320.0, -240.0},
        };
        for (const auto &c : cases) {
            const StandInPlacement placed = StandInPlacementFor(specOf(from), specOf(c.to));
            EXPECT_NEAR(placed.scale, c.scale, 1e-9);
            EXPECT_NEAR(placed.left, c.left, 1e-6);
            EXPECT_NEAR(placed.top, c.top, 1e-6);
        }
    }
}

} // namespace
} // namespace zorve::test
