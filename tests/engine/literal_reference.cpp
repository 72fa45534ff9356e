// SPDX-License-Identifier: MIT
// The escape-time loop exactly as written, built without optimisation.
#include "literal_reference.h"

#include "engine/escape_time.h"

namespace zorve::test {

int LiteralCount(double cx, double cy)
{
    double x = 0, y = 0, xx = 0, yy = 0;
    int n = 1;
    while (n < 254) {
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

QImage LiteralPicture(int width, int height, double x0, double y0, double step, bool bounded)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const double cx = (j * step) + x0;
            const double cy = y0 - (i * step);
            const int n = LiteralCount(cx, cy);
            const COLORREF color = (bounded && n == 254) ? kBoundedColor : kPalette[n % 14];
            image.setPixel(j, i, ToArgb(color));
        }
    }
    return image;
}

} // namespace zorve::test
