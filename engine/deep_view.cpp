// SPDX-License-Identifier: MIT
// Deep views: precision, grid and exact pixel centres.
#include "deep_view.h"

#include <algorithm>
#include <cmath>

namespace {

// Bits kept below the pixel step: enough that a centre's rounding is far below
// anything a pixel's orbit can tell apart.
constexpr mpfr_prec_t kGuardBits = 64;

} // namespace

mpfr_prec_t DeepPrecision(const DeepView &view)
{
    // Parse with a generous precision first; only exponents matter here.
    const std::optional<DeepGrid> probe = DeepGridFor(view, 64);
    if (!probe)
        return 64;
    long centreExponent = 2; // the plane of interest lies within |c| < 4
    for (const BigFloat *coordinate : {&probe->x, &probe->y})
        if (!mpfr_zero_p(coordinate->get()))
            centreExponent = std::max<long>(centreExponent, mpfr_get_exp(coordinate->get()));
    const long stepExponent = mpfr_get_exp(probe->step.get());
    return mpfr_prec_t(std::max<long>(64, centreExponent - stepExponent + kGuardBits));
}

std::optional<DeepGrid> DeepGridFor(const DeepView &view, mpfr_prec_t bits)
{
    if (view.width <= 0 || view.height <= 0)
        return std::nullopt;
    DeepGrid grid(bits);
    BigFloat scale(bits);
    if (!grid.x.SetDecimal(view.x) || !grid.y.SetDecimal(view.y) || !scale.SetDecimal(view.scale))
        return std::nullopt;
    if (mpfr_sgn(scale.get()) <= 0)
        return std::nullopt;
    // d = 4.2 / (width * scale); 4.2 itself read as the decimal it is.
    BigFloat pixelsAtScale(bits);
    mpfr_mul_si(pixelsAtScale.get(), scale.get(), view.width, MPFR_RNDN);
    grid.step.SetDecimal("4.2");
    mpfr_div(grid.step.get(), grid.step.get(), pixelsAtScale.get(), MPFR_RNDN);
    if (!mpfr_regular_p(grid.step.get()))
        return std::nullopt;
    return grid;
}

void DeepPixelCentre(const DeepView &view, const DeepGrid &grid, int column, int row, BigFloat &cx,
                     BigFloat &cy)
{
    mpfr_mul_si(cx.get(), grid.step.get(), long(column) - long(view.width / 2), MPFR_RNDN);
    mpfr_add(cx.get(), cx.get(), grid.x.get(), MPFR_RNDN);
    mpfr_mul_si(cy.get(), grid.step.get(), long(view.height / 2) - long(row), MPFR_RNDN);
    mpfr_add(cy.get(), cy.get(), grid.y.get(), MPFR_RNDN);
}

ScaledDouble ToScaledDouble(const BigFloat &value)
{
    ScaledDouble scaled;
    scaled.mantissa = mpfr_get_d_2exp(&scaled.exponent, value.get(), MPFR_RNDN);
    return scaled;
}
