// Zorve - an explorer of the Mandelbrot set.
#include "escape_time.h"

int EscapeCount(double cx, double cy)
{
    double x = 0.0, y = 0.0, xx = 0.0, yy = 0.0;
    int n = 1;
    while (n < kIterationLimit) {
        const double nextY = ((y * x) * 2.0) + cy;
        ++n;
        const double nextX = (xx - yy) + cx;
        x = nextX;
        y = nextY;
        yy = y * y;
        xx = x * x;
        if ((yy + xx) >= 4.0)
            break;
    }
    return n;
}
