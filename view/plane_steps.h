// SPDX-License-Identifier: MIT
// The locations that a wheel notch and the moving keys lead to, and the wheel's notch count.
#pragma once

#include "engine/location.h"

class BigFloat;

// One wheel notch zooms by this factor; the plus and minus keys by kKeyZoomFactor.
inline constexpr double kWheelZoomFactor = 1.25;
inline constexpr double kKeyZoomFactor = 2.0;
// Wheel units of one notch (eighths of a degree, as mice report a notch of 15 degrees).
inline constexpr int kWheelUnitsPerNotch = 120;
// Notches of one burst share one history entry until the wheel rests this long.
inline constexpr int kWheelRestMilliseconds = 400;

// The wheel and the minus key zoom out as far as this, so that a wide or tall view
// can show the whole set; the slider keeps its floor of 1.0.
inline constexpr double kWheelKeyScaleFloor = 0.25;

// The scale after zooming by factor (> 1 zooms in). Zooming out never takes the
// scale below kWheelKeyScaleFloor, and leaves a scale already below it where it
// is; zooming in is never held back. An overflow gives infinity.
double SteppedScale(double scale, double factor);

// Every rule below works in doubles, as written, while the location has no digits and
// neither it nor the result needs the deep path (for the rules that keep the centre: while
// the new scale is a double); otherwise it follows the same formula in MPFR and keeps every
// digit. A result past the largest scale a location may have comes back with an infinite
// scale, which no picture is computed for and the view refuses.

// The location with the centre's texts kept and the given scale, every digit of it; the
// refused location above when the scale is past the largest a location may have.
Location WithDeepScale(const Location &location, const BigFloat &scale);

// The location zoomed by factor (floored as SteppedScale) about pixel (px, py) of
// a width x height view: the plane point that the position read-out gives for that
// pixel is, up to rounding, the read-out of the same pixel afterwards.
Location ZoomedAtPixel(const Location &location, int width, int height, int px, int py,
                       double factor);

// The location zoomed by factor (floored as SteppedScale) about the centre, whose
// texts it keeps.
Location ZoomedAboutCentre(const Location &location, double factor);

// The location moved by a tenth of the picture's width for each step across
// (positive to the right) and a tenth of its height for each step down (positive
// downward on the screen, so the plane's y falls).
Location PannedByTenths(const Location &location, int width, int height, int across, int down);

// Adds wheel deltas up to whole notches: positive notches turn away from the user.
// Touchpads report small deltas; the remainder waits for the next event.
class WheelNotchCounter
{
public:
    // Returns the whole notches that delta completes, keeping the rest.
    int Add(int delta);
    // Forgets a partial notch, as when a burst ends.
    void Reset() { m_nRemainder = 0; }

private:
    int m_nRemainder = 0;
};
