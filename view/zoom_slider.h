// SPDX-License-Identifier: MIT
// The right-button zoom slider: its strip, bands, labels and factors.
#pragma once

#include "engine/colors.h"
#include "engine/location.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

// The zoom slider of the right button: a vertical strip drawn at the press,
// whose rows stand for zoom factors. All numbers are client pixels of the view;
// rows grow downward. A factor of 1.1^e is worth e = 40 * rows / view height.

inline constexpr int kSliderStripWidth = 60;
inline constexpr int kSliderLabelCount = 11;
// Labels stand one spacing apart, top to bottom; the first has a trailing blank.
inline constexpr std::array<const char *, kSliderLabelCount> kSliderLabels {
    "- x 32 ", "- x 16",  "- x 8",   "- x 4",    "- x 2",   "- None",
    "- x 1/2", "- x 1/4", "- x 1/8", "- x 1/16", "- x 1/32"};

// Offsets from the strip's left edge of its vertical edge lines (and of the
// bands' edge lines), light on the left, dark on the right.
inline constexpr std::array<int, 2> kSliderLightEdgeOffsets {0, 7};
inline constexpr std::array<int, 2> kSliderDarkEdgeOffsets {14, 60};
// Offset of the labels' left side, and of the column that holds the cursor.
inline constexpr int kSliderLabelOffset = 8;
inline constexpr int kSliderPinOffset = 10;
// Releases this many rows or fewer from the press only remove the strip.
inline constexpr int kSliderDeadRows = 8;

struct SliderColors
{
    COLORREF fill;
    COLORREF lightEdge;
    COLORREF darkEdge;
};
inline constexpr SliderColors kSliderStripColors {RGB(200, 200, 200), RGB(255, 255, 255),
                                                  RGB(120, 120, 120)};
inline constexpr SliderColors kSliderRedBandColors {RGB(200, 0, 0), RGB(255, 0, 0), RGB(120, 0, 0)};
inline constexpr SliderColors kSliderGreenBandColors {RGB(0, 200, 0), RGB(0, 255, 0),
                                                      RGB(0, 120, 0)};

struct SliderLabelPlacement
{
    int index = 0;
    int row = 0; // top of the text
    QString text;

    friend bool operator==(const SliderLabelPlacement &, const SliderLabelPlacement &) = default;
};

// Where the strip, its bands, edge lines and labels lie for one press: everything
// the view draws and pins comes from here. The strip spans the view's full height;
// right edges and bottoms are exclusive, as for a filled rectangle.
struct SliderStrip
{
    int left = 0;
    int right = 0;
    int pinX = 0; // client column that holds the cursor while the slider is active
    int labelX = 0;
    int labelSpacing = 0;
    int firstLabelRow = 0; // row of label 0, usually above the view
    int greenTop = 0; // the green band marks the press row
    int greenBottom = 0;
    int redTop = 0; // from here down a release brings the scale to its floor of 1.0
    bool redDrawn = false;
    // Client columns of the vertical edge lines of the strip and of its bands.
    std::array<int, 2> lightEdgeX {};
    std::array<int, 2> darkEdgeX {};
    std::vector<SliderLabelPlacement> labels; // those drawn, as VisibleSliderLabels gives them
};

// 0 if pressX < 10, against the right edge if the strip would pass it, else pressX - 10.
int SliderLeftEdge(int pressX, int viewWidth);
// trunc(viewHeight * 0.184)
int SliderLabelSpacing(int viewHeight);
// trunc(viewHeight * 0.025)
int SliderGreenHalfHeight(int viewHeight);
// pressY + trunc(((ln(scale) * viewHeight) * 0.025) / ln(1.1)), held within
// 0 to viewHeight: rows above the view draw as row 0, and a scale so large
// (or a view so short) that the row is at the bottom or below draws no band.
int SliderRedBandRow(int pressY, int viewHeight, double scale);

SliderStrip SliderStripFor(int pressX, int pressY, int viewWidth, int viewHeight, double scale);

// The labels whose top row lies below row 10 and inside the view, in order.
std::vector<SliderLabelPlacement> VisibleSliderLabels(int pressY, int viewHeight);

// 1.1^exponent, computed as 2^(exponent * log2 1.1).
double SliderPower(double exponent);

// The factor shown while the mouse is at mouseY: 1.1^(((anchorY - mouseY) * 40.0) / viewHeight),
// raised to 1.0 / scale where it would bring the scale below 1.0.
double SliderShownFactor(int anchorY, int mouseY, int viewHeight, double scale);
// The factor as the message pane shows it ("%g").
QString SliderFactorText(double factor);

// The scale after a release at releaseY, or nothing when the slider is not active
// (anchorY < 0) or the release is within 8 rows of the press. Never below 1.0.
std::optional<double> SliderReleaseScale(int anchorY, int releaseY, int viewHeight, double scale);
// The location after a release at releaseY, as SliderReleaseScale gives its scale: the centre
// kept, in doubles while the location has no digits and the new scale is a double, with every
// digit otherwise. Past the largest scale a location may have, one with an infinite scale,
// which the view refuses.
std::optional<Location> SliderReleaseLocation(const Location &location, int anchorY, int releaseY,
                                              int viewHeight);
