// SPDX-License-Identifier: MIT
// Tests of the drawing rules: lines, pens, fills, text and the overlay.
#include "framework/ui/client_dc.h"
#include "framework/ui/dc.h"
#include "framework/ui/wnd.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Draws through a device context onto small white images and compares single pixels, or the
// bounding box and number of all painted ones, with exact expectations. Each context lives in an
// inner block, so it is gone before the image is read. The last test draws on a shown window
// instead, where the drawing lands in an overlay, and counts the window's paints to see when it
// appears and disappears.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);

QImage Blank(int width = 40, int height = 40)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and PaintedPixels takes everything that is not white
    // for painted.
    image.fill(Qt::white);
    return image;
}

// The painted pixels' bounding box, and how many there are.
struct Painted
{
    QRect box;
    int count = 0;
};

Painted PaintedPixels(const QImage &image)
{
    Painted painted;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (FromArgb(image.pixel(x, y)) != kWhite) {
                // Uniting with the null rectangle it starts as gives the pixel's own rectangle, so
                // the box does not reach to the origin by itself. An image without paint keeps the
                // null box and the count 0.
                painted.box |= QRect(x, y, 1, 1);
                ++painted.count;
            }
    return painted;
}

struct LineCase
{
    int width;
    QPoint from, to;
    QRect expected; // every pixel of it, and no other
};

TEST(Dc, LinesLeaveOutTheEndPointAndCentreTheirWidth)
{
    // The start point is painted and the end point is not, whichever way the line runs: from row 2
    // to 12 it covers rows 2 to 11, from 12 to 2 it covers rows 12 to 3. An even width puts the
    // extra pixel on the lower side, so width 2 at y = 9 covers rows 8 and 9, while width 3 at x =
    // 20 covers columns 19 to 21.
    const LineCase cases[] = {
        {1, {5, 2}, {5, 12}, QRect(5, 2, 1, 10)},
        {1, {5, 12}, {5, 2}, QRect(5, 3, 1, 10)},
        {1, {2, 7}, {9, 7}, QRect(2, 7, 7, 1)},
        {2, {20, 0}, {20, 30}, QRect(19, 0, 2, 30)}, // columns x - 1 and x
        {2, {20, 10}, {20, 17}, QRect(19, 10, 2, 7)}, // a band edge: last row 16
        {3, {20, 0}, {20, 5}, QRect(19, 0, 3, 5)},
        {2, {3, 9}, {13, 9}, QRect(3, 8, 10, 2)},
    };
    for (const LineCase &line : cases) {
        SCOPED_TRACE(testing::Message()
                     << line.width << " " << line.from.x() << "," << line.from.y() << " "
                     << line.to.x() << "," << line.to.y());
        QImage image = Blank();
        {
            CDC dc(&image);
            CPen pen(PS_INSIDEFRAME, line.width, kRed);
            CPen *previous = dc.SelectObject(&pen);
            dc.MoveTo(line.from);
            dc.LineTo(line.to);
            // SelectObject returns the object it replaces, which proves that the pen was the one
            // in use while the line was drawn.
            EXPECT_EQ(dc.SelectObject(previous), &pen);
            EXPECT_EQ(dc.GetCurrentPosition(), line.to);
        }
        const Painted painted = PaintedPixels(image);
        EXPECT_EQ(painted.box, line.expected);
        // Box and count together prove a solid rectangle: the box alone would miss holes, the
        // count alone a shift.
        EXPECT_EQ(painted.count, line.expected.width() * line.expected.height());
    }
}

TEST(Dc, SlantedLineWalksToJustBeforeItsEnd)
{
    QImage image = Blank();
    {
        CDC dc(&image);
        dc.MoveTo(0, 0);
        dc.LineTo(10, 5);
    }
    const Painted painted = PaintedPixels(image);
    // One pixel for each step along the longer axis, x from 0 to 9.
    EXPECT_EQ(painted.count, 10);
    EXPECT_EQ(FromArgb(image.pixel(0, 0)), RGB(0, 0, 0));
    EXPECT_EQ(FromArgb(image.pixel(10, 5)), kWhite);
}

TEST(Dc, FillsPixelsRectanglesAndBlits)
{
    QImage image = Blank();
    QImage source(4, 3, QImage::Format_RGB32);
    source.fill(QColor(0, 0, 255));
    {
        CDC dc(&image);
        // FillSolidRect takes a width and a height, covering columns 2 to 4 and rows 2 to 5.
        // Rectangle below takes edges, and covers columns 10 to 14 and rows 10 to 13.
        dc.FillSolidRect(2, 2, 3, 4, kRed);
        dc.SetPixel(30, 30, RGB(1, 2, 3));
        CBrush brush(RGB(0, 200, 0));
        dc.SelectObject(&brush);
        dc.Rectangle(10, 10, 15, 14); // right and bottom left out
        dc.BitBlt(20, 20, 4, 3, source, 0, 0);
        EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 40);
    }
    EXPECT_EQ(FromArgb(image.pixel(4, 5)), kRed);
    EXPECT_EQ(FromArgb(image.pixel(5, 5)), kWhite);
    EXPECT_EQ(FromArgb(image.pixel(30, 30)), RGB(1, 2, 3));
    EXPECT_EQ(FromArgb(image.pixel(10, 10)), RGB(0, 0, 0)); // outline
    EXPECT_EQ(FromArgb(image.pixel(14, 13)), RGB(0, 0, 0));
    EXPECT_EQ(FromArgb(image.pixel(15, 13)), kWhite);
    EXPECT_EQ(FromArgb(image.pixel(12, 12)), RGB(0, 200, 0)); // inside
    EXPECT_EQ(FromArgb(image.pixel(23, 22)), RGB(0, 0, 255));
    EXPECT_EQ(FromArgb(image.pixel(24, 22)), kWhite);
}

TEST(Dc, TextTopLeftAtThePointAndTransparentBackground)
{
    QImage image = Blank(120, 40);
    {
        CDC dc(&image);
        dc.SetBkMode(TRANSPARENT);
        EXPECT_TRUE(dc.TextOut(10, 8, QStringLiteral("- x 32 ")));
    }
    const Painted painted = PaintedPixels(image);
    ASSERT_GT(painted.count, 0);
    // The topmost ink may lie in rows 8 to 13: not above the given point, and less than six rows
    // below it. Taking the point for the baseline would put ink above row 8.
    EXPECT_GE(painted.box.top(), 8);
    EXPECT_GE(painted.box.left(), 10);
    EXPECT_LT(painted.box.top(), 8 + 6);

    QImage opaque = Blank(120, 40);
    {
        CDC dc(&opaque);
        dc.SetBkColor(RGB(0, 0, 255));
        dc.TextOut(10, 8, QStringLiteral("x"));
    }
    // No background mode was set here, so the text cell is filled, and its corner at the given
    // point shows the background colour.
    EXPECT_EQ(FromArgb(opaque.pixel(10, 8)), RGB(0, 0, 255));
}

// Counts its paints; what a CClientDC adds lies on top until another repaint.
class CountingWindow : public CWnd
{
public:
    int paints = 0;

protected:
    void OnPaint(CDC *dc) override
    {
        ++paints;
        dc->FillSolidRect(GetClientRect(), kRed);
    }
};

TEST(Dc, ClientDrawingShowsAtOnceAndTheNextRepaintRemovesIt)
{
    CountingWindow window;
    window.resize(50, 40);
    window.show();
    // The first paints have to be over before they are counted, or a late one would be taken for
    // the work of the CClientDC.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const int before = window.paints;
    {
        CClientDC dc(&window);
        dc.FillSolidRect(0, 0, 10, 10, RGB(0, 0, 255));
        // Drawing alone repaints nothing; the single extra paint comes when the context is
        // destroyed.
        EXPECT_EQ(window.paints, before);
    }
    EXPECT_EQ(window.paints, before + 1); // shown before the destructor returned
    // The overlay is opaque where something was drawn and fully transparent elsewhere, so the
    // window's own painting shows through there.
    EXPECT_EQ(qAlpha(window.ClientOverlay().pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(window.ClientOverlay().pixel(20, 20)), 0);

    // A repaint that no CClientDC asked for clears the overlay.
    window.repaint();
    EXPECT_EQ(qAlpha(window.ClientOverlay().pixel(5, 5)), 0);
}

} // namespace
