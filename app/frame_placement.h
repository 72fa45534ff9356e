// SPDX-License-Identifier: MIT
// The main frame's stored outer rectangle in the "Framesize" settings.
#pragma once

#include <QList>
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
    // "maximized": the frame was closed maximised; the rectangle is then the one it
    // had before, and comes back first.
    bool maximized = false;

    // Computed wide: stored values near the ends of int would overflow.
    qint64 Width() const { return qint64(x2) - x1; }
    qint64 Height() const { return qint64(y2) - y1; }
};

// Read in the order x1, y1, x2, y2, maximized, each missing value taking its default.
FramePlacement ReadFramePlacement(const CWinApp &app);

// The outer rectangle to open the frame with. A stored rectangle is used as it
// is while any of it is on a screen; only what would make an unusable window is
// mended: a negative width or height gives the default size, a size larger than
// the nearest screen's available area is cut to it and moved onto it, and a
// rectangle wholly off every screen is moved onto the nearest one. Without screens nothing is
// moved.
QRect FrameRectOnScreens(const FramePlacement &placement, const QList<QRect> &screens);
// rect as Qt gives it; stored as left, top, left + width, top + height. The
// maximised state is written when it is set or was stored before, so the settings
// of a frame that was never maximised hold the four edges alone.
void WriteFramePlacement(CWinApp &app, const QRect &rect, bool maximized = false);
