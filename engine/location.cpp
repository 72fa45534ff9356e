// SPDX-License-Identifier: MIT
// The pixel and plane rules of a location.
#include "location.h"

#include <cmath>

// Maps pixels to plane points from a location's centre and scale. PlaneGridFor takes its step from
// PlaneStep and puts column 0, row 0 half a picture left of and above the centre; SamplePoint then
// steps right and down from there. ReadoutPoint works from the centre instead, without a grid.
double PlaneStep(int width, double scale)
{
    const double pixelsAtScale = double(width) * scale;
    return 4.2 / pixelsAtScale;
}

PlaneGrid PlaneGridFor(const Location &location, int width, int height)
{
    PlaneGrid grid;
    grid.step = PlaneStep(width, location.scale);
    grid.x0 = location.x - ((double(width) * grid.step) * 0.5);
    grid.y0 = ((double(height) * grid.step) * 0.5) + location.y;
    return grid;
}

PlanePoint SamplePoint(const PlaneGrid &grid, int column, int row)
{
    return {(double(column) * grid.step) + grid.x0, grid.y0 - (double(row) * grid.step)};
}

PlanePoint ReadoutPoint(const Location &location, int width, int height, int px, int py)
{
    const double e = 4.2 / (double(width) * location.scale);
    // Integer halves: at width 5, px 2 gives dx 0.
    const int dx = px - width / 2;
    const int dy = py - height / 2;
    return {(e * double(dx)) + location.x, location.y - (e * double(dy))};
}

bool IsComputableLocation(const Location &location)
{
    // A zero scale would make PlaneStep divide by zero.
    return std::isfinite(location.x) && std::isfinite(location.y) && std::isfinite(location.scale)
        && location.scale > 0.0;
}
