// SPDX-License-Identifier: MIT
// Reading, writing and mending the stored frame rectangle.
#include "app/frame_placement.h"

#include "framework/ui/win_app.h"

#include <algorithm>
#include <climits>
#include <limits>

namespace {
// Loads the frame's stored edges, fits them to the screens present now and stores new ones.
// ReadFramePlacement takes the numbers unchecked; FrameRectOnScreens does the mending, in 64-bit
// arithmetic that is narrowed to int only for the returned QRect. WriteFramePlacement uses the
// same keys, so both sides must agree that x2 and y2 lie one past the last pixel.
const QString kSection = QStringLiteral("Framesize");
const QString kMaximized = QStringLiteral("maximized");
} // namespace

FramePlacement ReadFramePlacement(const CWinApp &app)
{
    const FramePlacement defaults;
    FramePlacement placement;
    placement.x1 = app.GetProfileInt(kSection, QStringLiteral("x1"), defaults.x1);
    placement.y1 = app.GetProfileInt(kSection, QStringLiteral("y1"), defaults.y1);
    placement.x2 = app.GetProfileInt(kSection, QStringLiteral("x2"), defaults.x2);
    placement.y2 = app.GetProfileInt(kSection, QStringLiteral("y2"), defaults.y2);
    placement.maximized = app.GetProfileInt(kSection, kMaximized, 0) != 0;
    return placement;
}

namespace {

// A rectangle in 64-bit coordinates, so nothing read from the settings overflows.
struct WideRect
{
    qint64 left, top, width, height;
    qint64 Right() const { return left + width; }
    qint64 Bottom() const { return top + height; }
};

// Length shared by two ranges: 0 to 100 and 60 to 200 share 40. Ranges apart give 0, not a
// negative length, because two negative lengths multiplied would pass for an area.
qint64 Overlap(qint64 a1, qint64 a2, qint64 b1, qint64 b2)
{
    return std::max<qint64>(0, std::min(a2, b2) - std::max(a1, b1));
}

// Distance between the two rectangles along each axis, zero where they overlap.
qint64 Gap(qint64 a1, qint64 a2, qint64 b1, qint64 b2)
{
    return std::max<qint64>({0, b1 - a2, a1 - b2});
}

// Saturates rather than wraps: a width of 4294967295, from edges at both ends of int, becomes
// 2147483647.
int ToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

} // namespace

QRect FrameRectOnScreens(const FramePlacement &placement, const QList<QRect> &screens)
{
    const FramePlacement defaults;
    WideRect rect {placement.x1, placement.y1, placement.Width(), placement.Height()};
    // One negative side replaces both with the default 639 by 479, while the corner is kept. A
    // zero size passes through.
    if (rect.width < 0 || rect.height < 0) {
        rect.width = defaults.Width();
        rect.height = defaults.Height();
    }
    if (screens.isEmpty())
        return QRect(ToInt(rect.left), ToInt(rect.top),
                     ToInt(std::min<qint64>(rect.width, INT_MAX)),
                     ToInt(std::min<qint64>(rect.height, INT_MAX)));

    // The screen that holds most of the rectangle, else the one nearest to it.
    const QRect *nearest = nullptr;
    qint64 bestArea = 0;
    qint64 bestGap = std::numeric_limits<qint64>::max();
    for (const QRect &screen : screens) {
        const qint64 sx1 = screen.left(), sx2 = sx1 + screen.width();
        const qint64 sy1 = screen.top(), sy2 = sy1 + screen.height();
        const qint64 area = Overlap(rect.left, rect.Right(), sx1, sx2)
            * Overlap(rect.top, rect.Bottom(), sy1, sy2);
        const qint64 dx = Gap(rect.left, rect.Right(), sx1, sx2);
        const qint64 dy = Gap(rect.top, rect.Bottom(), sy1, sy2);
        // Gaps reach 2^33 at most, so their squares stay inside 64 bits.
        const qint64 gap = dx * dx + dy * dy;
        // The largest overlap wins. Distance counts only until some screen overlaps, and a tie
        // keeps the screen earlier in the list.
        if (area > bestArea || (bestArea == 0 && area == 0 && gap < bestGap)) {
            nearest = &screen;
            bestArea = area;
            bestGap = gap;
        }
    }
    const QRect &screen = *nearest;
    // Must be worked out before the size is cut, since afterwards it fits.
    const bool tooLarge = rect.width > screen.width() || rect.height > screen.height();
    rect.width = std::min<qint64>(rect.width, screen.width());
    rect.height = std::min<qint64>(rect.height, screen.height());
    // On a screen 1920 wide from 0, a width of 300 at left 2500 moves to 1620; at left 1800, still
    // overlapping, it stays. The cut above keeps each upper bound at or over the lower one, as
    // std::clamp requires.
    if (bestArea == 0 || tooLarge) {
        rect.left = std::clamp<qint64>(rect.left, screen.left(),
                                       qint64(screen.left()) + screen.width() - rect.width);
        rect.top = std::clamp<qint64>(rect.top, screen.top(),
                                      qint64(screen.top()) + screen.height() - rect.height);
    }
    return QRect(ToInt(rect.left), ToInt(rect.top), ToInt(rect.width), ToInt(rect.height));
}

void WriteFramePlacement(CWinApp &app, const QRect &rect, bool maximized)
{
    app.WriteProfileInt(kSection, QStringLiteral("x1"), rect.left());
    app.WriteProfileInt(kSection, QStringLiteral("y1"), rect.top());
    // QRect::right() would be one less: left 100 and width 640 store 740, from which Width() gives
    // 640 again.
    app.WriteProfileInt(kSection, QStringLiteral("x2"), rect.left() + rect.width());
    app.WriteProfileInt(kSection, QStringLiteral("y2"), rect.top() + rect.height());
    // A stored 1 has to be replaced by 0 here, or the next read would still report the frame as
    // maximised.
    if (maximized || !app.GetProfileString(kSection, kMaximized).isEmpty())
        app.WriteProfileInt(kSection, kMaximized, maximized ? 1 : 0);
}
