// SPDX-License-Identifier: MIT
// The view on a screen of two device pixels per Qt pixel: pictures, gestures and texts in device
// pixels.
#include "engine/location_moves.h"
#include "framework/base/c_runtime.h"
#include "framework/ui/tool_bar.h"
#include "view/zoom_slider.h"
#include "view_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Before the test program makes its QApplication: every window here has a ratio of 2.
const bool kScaledScreen = [] {
    qputenv("QT_SCALE_FACTOR", "2");
    return true;
}();

using namespace zorve::test;

class HighDpiTest : public ViewTest
{
protected:
    void SetUp() override
    {
        ViewTest::SetUp();
        ASSERT_TRUE(kScaledScreen);
    }

    // A view of 320 x 240 Qt pixels. The status bar's panes would keep the frame
    // wider, so it is hidden; it still takes the view's texts.
    CZorveView *StartSmall()
    {
        CZorveView *view = Start(std::nullopt);
        Frame()->GetMessageBar()->hide();
        Frame()->setMinimumSize(0, 0);
        const QSize client(320, 240);
        EXPECT_TRUE(QTest::qWaitFor([&] {
            Frame()->resize(Frame()->size() + client - view->size());
            return view->size() == client;
        })) << view->width()
            << "x" << view->height();
        return view;
    }

    // The view's painting, in device pixels.
    static QImage Painted(CZorveView *view)
    {
        return view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    static void Move(CZorveView *view, QPoint logical)
    {
        QMouseEvent event(QEvent::MouseMove, QPointF(logical), QPointF(view->mapToGlobal(logical)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view, &event);
    }

    static QImage EnginePicture(const Location &location, bool bounded, QSize size)
    {
        CPicture picture;
        picture.bounded = bounded;
        NoProgress progress;
        const PlaneGrid grid = PlaneGridFor(location, size.width(), size.height());
        picture.Render(progress, size.width(), size.height(), grid.x0, grid.y0, grid.step);
        return *picture.Bitmap();
    }
};

TEST_F(HighDpiTest, TheViewComputesAndShowsItsPictureAtDevicePixels)
{
    CZorveView *view = StartSmall();
    ASSERT_EQ(view->devicePixelRatioF(), 2.0);
    EXPECT_EQ(view->GetSpec().width, 640);
    EXPECT_EQ(view->GetSpec().height, 480);
    view->SetLocation({-0.743643887037151, 0.131825904205330, 300.0});
    view->RenderPicture(TRUE);
    const QImage expected
        = EnginePicture(view->GetLocation(), view->GetPicture().bounded, {640, 480});
    ASSERT_NE(view->GetPicture().Bitmap(), nullptr);
    EXPECT_EQ(*view->GetPicture().Bitmap(), expected);
    EXPECT_TRUE(Pane(0).startsWith("Done - 307200 pixels in ")) << qPrintable(Pane(0));
    const QImage shown = Painted(view);
    ASSERT_EQ(shown.size(), QSize(640, 480));
    EXPECT_EQ(shown, expected.convertToFormat(QImage::Format_RGB32));

    view->OnEditCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->image().size(), QSize(640, 480));
}

TEST_F(HighDpiTest, AClickMapsToTheDevicePixelUnderIt)
{
    CZorveView *view = StartSmall();
    const Location before = view->GetLocation();
    QTimer::singleShot(0, view, [view] {
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    });
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 80));
    EXPECT_EQ(view->GetLocation(), RecentredOnPixel(before, 640, 480, 200, 160));

    // A band from logical (50, 40) 80 across is 160 device pixels, locked to 160 x 120.
    const Location centred = view->GetLocation();
    QTimer::singleShot(0, view, [view] {
        QTest::mouseMove(view, QPoint(90, 45));
        QTest::mouseMove(view, QPoint(130, 45));
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(130, 45));
    });
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
    EXPECT_EQ(view->GetLocation(), ZoomedToRect(centred, 640, 480, 99, 79, 261, 201));

    Move(view, QPoint(10, 20));
    const PlanePoint read = ReadoutPoint(view->GetLocation(), 640, 480, 20, 40);
    EXPECT_EQ(Pane(2), formatC("x=%-.11f y=%-.11f", read.x, read.y));

    const Location wheelFrom = view->GetLocation();
    QWheelEvent wheel(QPointF(160, 120), QPointF(view->mapToGlobal(QPoint(160, 120))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_EQ(view->GetLocation(), ZoomedAtPixel(wheelFrom, 640, 480, 320, 240, kWheelZoomFactor));
}

TEST_F(HighDpiTest, CrossHairAndSliderAreDrawnInDevicePixels)
{
    CZorveView *view = StartSmall();
    view->OnHome();
    view->OnCrossHair();
    const QImage shown = Painted(view);
    const QRgb black = qRgb(0, 0, 0);
    EXPECT_EQ(shown.pixel(320, 220), black);
    EXPECT_EQ(shown.pixel(320, 229), black);
    EXPECT_NE(shown.pixel(320, 230), black);
    EXPECT_EQ(shown.pixel(339, 240), black);
    EXPECT_NE(shown.pixel(340, 240), black);

    // A press at logical (150, 120) is device (300, 240): the strip of the home view.
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, QPoint(150, 120));
    EXPECT_EQ(view->GetSliderAnchor(), 240);
    // What the slider drew over the picture, in the view's pixels.
    const QImage strip = view->ClientOverlay();
    ASSERT_EQ(strip.size(), QSize(640, 480));
    EXPECT_EQ(strip.pixel(345, 100), qRgb(200, 200, 200));
    EXPECT_EQ(strip.pixel(290, 100), qRgb(255, 255, 255));
    EXPECT_EQ(strip.pixel(350, 100), qRgb(120, 120, 120));
    EXPECT_EQ(qAlpha(strip.pixel(352, 100)), 0);
    EXPECT_EQ(strip.pixel(345, 228), qRgb(0, 200, 0));
    EXPECT_EQ(strip.pixel(345, 252), qRgb(200, 0, 0));
    // 44 logical rows up are 88 device rows: a factor of about 2.
    QMouseEvent up(QEvent::MouseMove, QPointF(150, 76), QPointF(view->mapToGlobal(QPoint(150, 76))),
                   Qt::NoButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &up);
    EXPECT_EQ(Pane(0), "2.01162");
    QTest::mouseRelease(view, Qt::RightButton, Qt::NoModifier, QPoint(150, 76));
    EXPECT_EQ(view->GetLocation().scale, *SliderReleaseScale(240, 152, 480, 1.0));
}

// Toolbar pictures are pixel art: on this screen each pixel becomes a 2 x 2 block, not a blur.
TEST_F(HighDpiTest, ToolbarPicturesStaySharp)
{
    QImage picture(16, 15, QImage::Format_RGB32);
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 16; ++column)
            picture.setPixel(column, row, (row + column) % 2 ? qRgb(0, 0, 0) : qRgb(255, 255, 0));
    const QImage disabled(16, 15, QImage::Format_RGB32);
    const QIcon icon = PixelArtIcon(picture, disabled);
    const QImage shown
        = icon.pixmap(QSize(16, 15), 2.0).toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(shown, picture.scaled(32, 30));
    EXPECT_EQ(icon.pixmap(QSize(16, 15), 1.0).toImage().convertToFormat(QImage::Format_RGB32),
              picture);
}

} // namespace
