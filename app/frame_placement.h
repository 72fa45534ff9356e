// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include <QRect>

class CWinApp;

// The frame's outer rectangle in section "Framesize": "x1", "y1" (left, top) and
// "x2", "y2" (right, bottom, one past the last pixel), in screen pixels.
struct FramePlacement
{
    int x1 = 0;
    int y1 = 0;
    int x2 = 639;
    int y2 = 479;

    int Width() const { return x2 - x1; }
    int Height() const { return y2 - y1; }
};

// Read in the order x1, y1, x2, y2, each missing value taking its default. The
// values are used as they are: no check against the screen.
FramePlacement ReadFramePlacement(const CWinApp &app);
// rect as Qt gives it; stored as left, top, left + width, top + height.
void WriteFramePlacement(CWinApp &app, const QRect &rect);
