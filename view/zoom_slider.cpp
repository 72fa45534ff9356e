// SPDX-License-Identifier: MIT
// Geometry and factors of the zoom slider.
#include "view/zoom_slider.h"

#include "engine/deep_location.h"
#include "view/plane_steps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Rows of the slider per power of 1.1, as a share of the view's height.
constexpr double kExponentPerHeight = 40.0;

} // namespace

// Lays out the zoom slider for one press and turns vertical mouse travel into zoom factors.
// SliderStripFor gathers the geometry from the small helpers, while the shown factor and both
// release functions put the travelled rows through SliderPower, so they share one exponential
// scale. Nothing is remembered between calls: the caller keeps the press row and passes it back as
// anchorY.
int SliderLeftEdge(int pressX, int viewWidth)
{
    if (pressX < 10)
        return 0;
    if ((long long)pressX + kSliderStripWidth > viewWidth)
        return viewWidth - kSliderStripWidth;
    return pressX - 10;
}

int SliderLabelSpacing(int viewHeight)
{
    // At height 480 this is 88 rows, an exponent of 40 * 88 / 480 = 7.33 and a factor of about
    // 2.01, which is why neighbouring labels differ by a factor of 2.
    return int(double(viewHeight) * 0.184);
}

int SliderGreenHalfHeight(int viewHeight)
{
    return int(double(viewHeight) * 0.025);
}

int SliderRedBandRow(int pressY, int viewHeight, double scale)
{
    // The distance at which the factor falls to 1 / scale; 0.025 is the inverse of
    // kExponentPerHeight. Scale 2 at height 480 gives trunc(87.27) = 87 rows below the press.
    const double offset
        = std::trunc(((std::log(scale) * double(viewHeight)) * 0.025) / std::log(1.1));
    const double row = double(pressY) + offset;
    // A scale of 0 or below (a broken setting) has every row at the floor.
    if (std::isnan(row) || row <= 0.0 || viewHeight <= 0)
        return 0;
    // Compared as doubles first, so an infinite or huge row never reaches the int conversion.
    return row >= double(viewHeight) ? viewHeight : int(row);
}

SliderStrip SliderStripFor(int pressX, int pressY, int viewWidth, int viewHeight, double scale)
{
    SliderStrip strip;
    strip.left = SliderLeftEdge(pressX, viewWidth);
    strip.right = strip.left + kSliderStripWidth;
    strip.pinX = strip.left + kSliderPinOffset;
    strip.labelX = strip.left + kSliderLabelOffset;
    strip.labelSpacing = SliderLabelSpacing(viewHeight);
    // Puts label 5, "- None", at pressY - 7.
    strip.firstLabelRow = pressY - 5 * strip.labelSpacing - 7;
    const int greenHalf = SliderGreenHalfHeight(viewHeight);
    strip.greenTop = pressY - greenHalf;
    strip.greenBottom = pressY + greenHalf;
    strip.redTop = SliderRedBandRow(pressY, viewHeight, scale);
    strip.redDrawn = strip.redTop < viewHeight;
    for (std::size_t i = 0; i < kSliderLightEdgeOffsets.size(); ++i)
        strip.lightEdgeX[i] = strip.left + kSliderLightEdgeOffsets[i];
    for (std::size_t i = 0; i < kSliderDarkEdgeOffsets.size(); ++i)
        strip.darkEdgeX[i] = strip.left + kSliderDarkEdgeOffsets[i];
    strip.labels = VisibleSliderLabels(pressY, viewHeight);
    return strip;
}

std::vector<SliderLabelPlacement> VisibleSliderLabels(int pressY, int viewHeight)
{
    const int spacing = SliderLabelSpacing(viewHeight);
    const long long firstRow = (long long)pressY - 5LL * spacing - 7;
    std::vector<SliderLabelPlacement> labels;
    for (int index = 0; index < kSliderLabelCount; ++index) {
        const long long row = firstRow + (long long)index * spacing;
        // With pressY 240 and height 480 the rows run -207, -119, -31, 57 and so on, leaving
        // labels 3 to 7.
        if (row > 10 && row < viewHeight)
            labels.push_back({index, int(row), QString::fromLatin1(kSliderLabels[index])});
    }
    return labels;
}

double SliderPower(double exponent)
{
    return std::exp2(exponent * std::log2(1.1));
}

double SliderShownFactor(int anchorY, int mouseY, int viewHeight, double scale)
{
    const double exponent
        = (double((long long)anchorY - mouseY) * kExponentPerHeight) / double(viewHeight);
    const double factor = SliderPower(exponent);
    // Keeps factor * scale at 1.0 or more: at scale 4 a factor of 0.1 becomes 0.25.
    return factor * scale < 1.0 ? 1.0 / scale : factor;
}

QString SliderFactorText(double factor)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", factor);
    return QString::fromLatin1(text);
}

std::optional<double> SliderReleaseScale(int anchorY, int releaseY, int viewHeight, double scale)
{
    const long long rows = (long long)releaseY - anchorY;
    if (anchorY < 0 || std::llabs(rows) <= kSliderDeadRows)
        return std::nullopt;
    // Rows count downward here, opposite to SliderShownFactor, so the scale is divided by this
    // factor rather than multiplied.
    const double factor = SliderPower((double(rows) * kExponentPerHeight) / double(viewHeight));
    const double zoomed = scale / factor;
    // Written so that a scale that is no number comes back at the floor too.
    return zoomed >= 1.0 ? zoomed : 1.0;
}

std::optional<Location> SliderReleaseLocation(const Location &location, int anchorY, int releaseY,
                                              int viewHeight)
{
    const std::optional<double> scale
        = SliderReleaseScale(anchorY, releaseY, viewHeight, location.scale);
    // Depends only on the anchor and the rows moved, so it holds for deep locations too.
    if (!scale)
        return std::nullopt;
    if (location.digits.Empty() && std::isfinite(*scale))
        return Location {location.x, location.y, *scale};
    // The same factor, dividing every digit of the scale.
    const long long rows = (long long)releaseY - anchorY;
    const double factor = SliderPower((double(rows) * kExponentPerHeight) / double(viewHeight));
    BigFloat zoomed = DeepLocationOf(location, 128).scale;
    mpfr_div_d(zoomed.get(), zoomed.get(), factor, MPFR_RNDN);
    // The floor is applied again because this scale was worked out from the digits, not from the
    // double above.
    if (!(mpfr_cmp_ui(zoomed.get(), 1) >= 0))
        mpfr_set_ui(zoomed.get(), 1, MPFR_RNDN);
    return WithDeepScale(location, zoomed);
}
