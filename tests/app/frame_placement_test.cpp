// SPDX-License-Identifier: MIT
// Where a stored frame rectangle opens: as stored while usable, mended where not.
#include "app/frame_placement.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

QRect Placed(int x1, int y1, int x2, int y2, const QList<QRect> &screens)
{
    FramePlacement placement;
    placement.x1 = x1;
    placement.y1 = y1;
    placement.x2 = x2;
    placement.y2 = y2;
    return FrameRectOnScreens(placement, screens);
}

TEST(FramePlacement, UsableRectanglesStayAndUnusableOnesComeOntoTheNearestScreen)
{
    const QRect screen(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1920, 1080);
    const struct
    {
        int x1, y1, x2, y2;
        QRect expected;
    } cases[] = {
        {0, 0, 639, 479, QRect(0, 0, 639, 479)}, // the default
        {100, 50, 900, 650, QRect(100, 50, 800, 600)},
        {-300, -100, 339, 379, QRect(-300, -100, 639, 479)}, // partly off: kept
        {1200, 900, 1839, 1379, QRect(1200, 900, 639, 479)}, // partly off: kept
        {0, 0, 1500, 900, QRect(0, 0, 1280, 900)}, // wider than the screen it is on
        {0, 0, 5000, 4000, QRect(1280, 0, 1920, 1080)}, // most of it on the larger screen
        {5000, 5000, 5639, 5479, QRect(2561, 601, 639, 479)}, // off both, nearest is the right one
        {-5000, 300, -4361, 779, QRect(0, 300, 639, 479)}, // off to the left
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, QRect(3200, 1080, 0, 0)},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, QRect(1280, 0, 1920, 1080)}, // width overflows int
        {0, 0, INT_MAX, INT_MAX, QRect(1280, 0, 1920, 1080)},
        {300, 200, 100, 679, QRect(300, 200, 639, 479)}, // negative width: default size
        {300, 200, 939, 100, QRect(300, 200, 639, 479)}, // negative height
        {1300, 100, 1939, 579, QRect(1300, 100, 639, 479)}, // on the second screen
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Placed(c.x1, c.y1, c.x2, c.y2, {screen, right}), c.expected)
            << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(FramePlacement, WithoutScreensNothingMovesAndNothingOverflows)
{
    EXPECT_EQ(Placed(5000, -7, 5639, 472, {}), QRect(5000, -7, 639, 479));
    EXPECT_EQ(Placed(INT_MIN, 0, INT_MAX, 10, {}), QRect(INT_MIN, 0, INT_MAX, 10));
}

} // namespace
