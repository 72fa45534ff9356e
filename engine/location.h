// SPDX-License-Identifier: MIT
// A location in the plane and the rules between pixels and plane points.
#pragma once

#include <string>

// A location's numbers with every digit, as decimal texts ("-0.7436438870371587047521915",
// "3.2e+145"): all three set, or none.
struct LocationDigits
{
    std::string x;
    std::string y;
    std::string scale;

    bool Empty() const { return x.empty(); }
    friend bool operator==(const LocationDigits &, const LocationDigits &) = default;
};

// The view's centre in the plane and its magnification. The picture's width
// always spans 4.2 / scale plane units; y grows upward.
struct Location
{
    Location() = default;
    Location(double centreX, double centreY, double magnification)
        : x(centreX)
        , y(centreY)
        , scale(magnification)
    { }

    double x = 0.0;
    double y = 0.0;
    double scale = 1.0;
    // Empty while the doubles are the location (each standing for the shortest decimal
    // that reads back as it). Otherwise the location itself, deeper than doubles reach:
    // x, y and scale are then its nearest doubles (the scale at most the largest double).
    LocationDigits digits;

    friend bool operator==(const Location &, const Location &) = default;
};

inline const Location kHomeLocation {0.0, 0.0, 1.0};

// A location a picture can be computed for: finite x and y, a positive finite scale.
bool IsComputableLocation(const Location &location);

struct PlanePoint
{
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const PlanePoint &, const PlanePoint &) = default;
};

// The sampling grid of one render: plane units per pixel and the plane point
// sampled by column 0, row 0 (a pixel samples the top-left corner of its square).
struct PlaneGrid
{
    double step = 0.0;
    double x0 = 0.0;
    double y0 = 0.0;
};

// Each function below performs its double operations one at a time, in the
// order of its comments, so that results are the same on every machine.

// step = 4.2 / (width * scale)
double PlaneStep(int width, double scale);

// step as PlaneStep; x0 = x - ((width * step) * 0.5); y0 = ((height * step) * 0.5) + y
PlaneGrid PlaneGridFor(const Location &location, int width, int height);

// x = (column * step) + x0; y = y0 - (row * step)
PlanePoint SamplePoint(const PlaneGrid &grid, int column, int row);

// The plane point shown in the position pane for a pixel: offsets from the
// integer half width and height, so pixel (width / 2, height / 2) reads the centre exactly.
PlanePoint ReadoutPoint(const Location &location, int width, int height, int px, int py);
