// SPDX-License-Identifier: MIT
// The locations that a wheel notch and the moving keys lead to, and the wheel's notch count.
#include "view/plane_steps.h"

#include <algorithm>

double SteppedScale(double scale, double factor)
{
    const double zoomed = scale * factor;
    if (factor >= 1.0 || zoomed >= kWheelKeyScaleFloor)
        return zoomed;
    return scale <= kWheelKeyScaleFloor ? scale : kWheelKeyScaleFloor;
}

Location ZoomedAtPixel(const Location &location, int width, int height, int px, int py,
                       double factor)
{
    const PlanePoint held = ReadoutPoint(location, width, height, px, py);
    Location result = location;
    result.scale = SteppedScale(location.scale, factor);
    if (result.scale == location.scale)
        return location;
    // The read-out's own offsets from the integer halves, solved for the centre.
    const double e = 4.2 / (double(width) * result.scale);
    const int dx = px - width / 2;
    const int dy = py - height / 2;
    result.x = held.x - (e * double(dx));
    result.y = held.y + (e * double(dy));
    return result;
}

Location ZoomedAboutCentre(const Location &location, double factor)
{
    Location result = location;
    result.scale = SteppedScale(location.scale, factor);
    return result;
}

Location PannedByTenths(const Location &location, int width, int height, int across, int down)
{
    const double step = PlaneStep(width, location.scale);
    Location result = location;
    result.x = location.x + (double(across) * ((double(width) * step) * 0.1));
    result.y = location.y - (double(down) * ((double(height) * step) * 0.1));
    return result;
}

int WheelNotchCounter::Add(int delta)
{
    // A turn back cancels what was gathered the other way.
    if ((delta > 0 && m_nRemainder < 0) || (delta < 0 && m_nRemainder > 0))
        m_nRemainder = 0;
    const long long total = (long long)m_nRemainder + delta;
    const long long notches = total / kWheelUnitsPerNotch;
    m_nRemainder = int(total - notches * kWheelUnitsPerNotch);
    return int(std::clamp<long long>(notches, -1000, 1000));
}
