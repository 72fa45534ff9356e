// SPDX-License-Identifier: MIT
// The escape-time loop exactly as written, built without optimisation.
#include "literal_reference.h"

#include "engine/colouring.h"

namespace zorve::test {

namespace {

// The loop itself: the count, with the orbit's last point in x and y.
int LiteralLoop(double cx, double cy, int limit, double &x, double &y)
{
    double xx = 0, yy = 0;
    x = 0;
    y = 0;
    // The count starts at 1 before any pass, so a point that escapes at once returns 2: for c =
    // (2, 0) the first pass gives xx = 4. A limit of 1 or less returns 1 with no pass made.
    int n = 1;
    while (n < limit) {
        // Both next values must come from the old x and y, so neither is assigned until both are
        // computed; xx and yy still hold the squares of that same old point.
        double yNext = ((y * x) * 2) + cy;
        n = n + 1;
        double xNext = (xx - yy) + cx;
        x = xNext;
        y = yNext;
        yy = y * y;
        xx = x * x;
        if ((yy + xx) >= 4.0)
            break;
    }
    return n;
}

} // namespace

int LiteralCount(double cx, double cy, int limit)
{
    double x = 0, y = 0;
    return LiteralLoop(cx, cy, limit, x, y);
}

double LiteralEscapeMagnitude(double cx, double cy, int extraIterations, int limit)
{
    double x = 0, y = 0;
    LiteralLoop(cx, cy, limit, x, y);
    // The magnitude decides here, not the count, because an escape on the very last pass returns
    // limit just as a point that stayed inside does.
    if ((y * y) + (x * x) < 4.0)
        return 0;
    for (int past = 0; past < extraIterations; past = past + 1) {
        const double yNext = ((y * x) * 2) + cy;
        const double xNext = ((x * x) - (y * y)) + cx;
        x = xNext;
        y = yNext;
    }
    return (y * y) + (x * x);
}

std::vector<int> LiteralCounts(int width, int height, double x0, double y0, double step, int limit)
{
    std::vector<int> counts;
    // Rows run downwards, so y falls by step for each i. Column j of row i lands at index i *
    // width + j, the order LiteralColours reads.
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            counts.push_back(LiteralCount((j * step) + x0, y0 - (i * step), limit));
    return counts;
}

QImage LiteralColours(const std::vector<int> &counts, int width, int height, bool bounded,
                      int limit)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const int n = counts[std::size_t(i) * std::size_t(width) + std::size_t(j)];
            // Without the bounded flag a point at the limit takes a palette entry like any other:
            // 254 % 14 = 2.
            const COLORREF color = (bounded && n == limit) ? kBoundedColor : kPalette[n % 14];
            image.setPixel(j, i, ToArgb(color));
        }
    }
    return image;
}

QImage LiteralPicture(int width, int height, double x0, double y0, double step, bool bounded,
                      int limit)
{
    return LiteralColours(LiteralCounts(width, height, x0, y0, step, limit), width, height, bounded,
                          limit);
}

} // namespace zorve::test
