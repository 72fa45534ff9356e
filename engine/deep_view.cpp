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

// The probe runs at 64 bits because only magnitudes are needed, and the result is the span from
// the centre's top bit down to the step's, plus the guard. For a width of 1000 and a scale of
// 1e600 the step is 4.2e-603, whose MPFR exponent is -2001, so a centre inside |c| < 4 gets 2 +
// 2001 + 64 = 2067 bits. Shallow views, and views that give no grid, get 64.
mpfr_prec_t DeepPrecision(const DeepView &view)
{
    // Parse with a generous precision first; only exponents matter here.
    const std::optional<DeepGrid> probe = DeepGridFor(view, 64);
    if (!probe)
        return 64;
    long centreExponent = 2; // the plane of interest lies within |c| < 4
    // Zero has no exponent that mpfr_get_exp could return, so a zero coordinate leaves the floor
    // of 2 in place.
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
    // mpfr_sgn returns 0 for NaN as well, so this turns away NaN along with zero and negative
    // scales.
    if (mpfr_sgn(scale.get()) <= 0)
        return std::nullopt;
    // d = 4.2 / (width * scale); 4.2 itself read as the decimal it is.
    BigFloat pixelsAtScale(bits);
    mpfr_mul_si(pixelsAtScale.get(), scale.get(), view.width, MPFR_RNDN);
    // The double 4.2 is right to 53 bits only, and that error would carry into every pixel's
    // offset at higher precision.
    grid.step.SetDecimal("4.2");
    mpfr_div(grid.step.get(), grid.step.get(), pixelsAtScale.get(), MPFR_RNDN);
    // An extreme scale can drive the quotient to zero or infinity, neither of which is a usable
    // step.
    if (!mpfr_regular_p(grid.step.get()))
        return std::nullopt;
    return grid;
}

// MPFR rounds to the destination's precision, so cx and cy must be built with the grid's bits, or
// the offset vanishes in the final addition. With width 5, column 2 gives (4 - 5) * d / 2, half a
// step left of the centre. Rows count downwards, so row 0 has the largest y.
void DeepPixelCentre(const DeepView &view, const DeepGrid &grid, int column, int row, BigFloat &cx,
                     BigFloat &cy)
{
    // (column - width / 2) * d as (2 * column - width) * d / 2: exact halves for odd sizes too.
    mpfr_mul_si(cx.get(), grid.step.get(), 2 * long(column) - long(view.width), MPFR_RNDN);
    mpfr_div_2ui(cx.get(), cx.get(), 1, MPFR_RNDN);
    mpfr_add(cx.get(), cx.get(), grid.x.get(), MPFR_RNDN);
    mpfr_mul_si(cy.get(), grid.step.get(), long(view.height) - 2 * long(row), MPFR_RNDN);
    mpfr_div_2ui(cy.get(), cy.get(), 1, MPFR_RNDN);
    mpfr_add(cy.get(), cy.get(), grid.y.get(), MPFR_RNDN);
}

// The separate exponent keeps a step such as 4.2e-603, which a plain double would flush to zero.
ScaledDouble ToScaledDouble(const BigFloat &value)
{
    ScaledDouble scaled;
    scaled.mantissa = mpfr_get_d_2exp(&scaled.exponent, value.get(), MPFR_RNDN);
    return scaled;
}

std::string DecimalDigits(const BigFloat &value)
{
    char *text = nullptr;
    const CNumberLocale cLocale;
    // 0.30103 is log10(2): 64 bits make 19 whole digits, and the 2 extra let the text read back,
    // rounded to nearest, to the same value.
    mpfr_asprintf(&text, "%.*Rg", int(double(value.Bits()) * 0.30103) + 2, value.get());
    std::string digits(text);
    mpfr_free_str(text);
    return digits;
}

namespace {

// z' = z^2 + c and its derivative by c, d' = 2 z d + 1, in place.
struct OrbitWithDerivative
{
    explicit OrbitWithDerivative(mpfr_prec_t bits)
        : zx(bits)
        , zy(bits)
        , dx(bits)
        , dy(bits)
        , t(bits)
        , u(bits)
        , v(bits)
    { }
    // The derivative goes first because it needs z from before the step. Each component is
    // overwritten only once both products that use it are in the scratch numbers.
    void Step(const BigFloat &cx, const BigFloat &cy)
    {
        mpfr_mul(t.get(), zx.get(), dx.get(), MPFR_RNDN);
        mpfr_mul(u.get(), zy.get(), dy.get(), MPFR_RNDN);
        mpfr_sub(t.get(), t.get(), u.get(), MPFR_RNDN);
        mpfr_mul(u.get(), zx.get(), dy.get(), MPFR_RNDN);
        mpfr_mul(v.get(), zy.get(), dx.get(), MPFR_RNDN);
        mpfr_add(u.get(), u.get(), v.get(), MPFR_RNDN);
        mpfr_mul_2ui(dx.get(), t.get(), 1, MPFR_RNDN);
        mpfr_add_ui(dx.get(), dx.get(), 1, MPFR_RNDN);
        mpfr_mul_2ui(dy.get(), u.get(), 1, MPFR_RNDN);
        mpfr_sqr(t.get(), zx.get(), MPFR_RNDN);
        mpfr_sqr(u.get(), zy.get(), MPFR_RNDN);
        mpfr_sub(t.get(), t.get(), u.get(), MPFR_RNDN);
        mpfr_mul(u.get(), zx.get(), zy.get(), MPFR_RNDN);
        mpfr_mul_2ui(u.get(), u.get(), 1, MPFR_RNDN);
        mpfr_add(zx.get(), t.get(), cx.get(), MPFR_RNDN);
        mpfr_add(zy.get(), u.get(), cy.get(), MPFR_RNDN);
    }
    BigFloat zx, zy, dx, dy, t, u, v;
};

} // namespace

std::pair<std::string, std::string> MisiurewiczPoint(const std::string &guessX,
                                                     const std::string &guessY, int preperiod,
                                                     int period, mpfr_prec_t bits)
{
    BigFloat cx(bits), cy(bits);
    cx.SetDecimal(guessX);
    cy.SetDecimal(guessY);
    OrbitWithDerivative orbit(bits);
    BigFloat gx(bits), gy(bits), gdx(bits), gdy(bits), norm(bits), t(bits), u(bits), v(bits);
    // Newton doubles the correct digits a step: from a guess of about 40 digits, 12
    // steps reach far past 100000 bits.
    for (int step = 0; step < 12; ++step) {
        for (BigFloat *part : {&orbit.zx, &orbit.zy, &orbit.dx, &orbit.dy})
            mpfr_set_zero(part->get(), 1);
        for (int n = 1; n <= preperiod + period; ++n) {
            // Before step preperiod + 1 the orbit holds f^preperiod and its derivative, the half
            // of g that the final values are subtracted from.
            if (n == preperiod + 1) {
                gx = orbit.zx, gy = orbit.zy, gdx = orbit.dx, gdy = orbit.dy;
            }
            orbit.Step(cx, cy);
        }
        // g = f^(p + q) - f^p and g' likewise; c -= g / g'.
        mpfr_sub(gx.get(), orbit.zx.get(), gx.get(), MPFR_RNDN);
        mpfr_sub(gy.get(), orbit.zy.get(), gy.get(), MPFR_RNDN);
        mpfr_sub(gdx.get(), orbit.dx.get(), gdx.get(), MPFR_RNDN);
        mpfr_sub(gdy.get(), orbit.dy.get(), gdy.get(), MPFR_RNDN);
        mpfr_sqr(norm.get(), gdx.get(), MPFR_RNDN);
        mpfr_sqr(t.get(), gdy.get(), MPFR_RNDN);
        mpfr_add(norm.get(), norm.get(), t.get(), MPFR_RNDN);
        // A zero derivative gives no Newton direction and would divide by zero, so c stays as it
        // is.
        if (mpfr_zero_p(norm.get()))
            break;
        // Complex division as g * conj(g') / |g'|^2, with t the real part and u the imaginary one.
        mpfr_mul(t.get(), gx.get(), gdx.get(), MPFR_RNDN);
        mpfr_mul(u.get(), gy.get(), gdy.get(), MPFR_RNDN);
        mpfr_add(t.get(), t.get(), u.get(), MPFR_RNDN);
        mpfr_div(t.get(), t.get(), norm.get(), MPFR_RNDN);
        mpfr_mul(u.get(), gy.get(), gdx.get(), MPFR_RNDN);
        mpfr_mul(v.get(), gx.get(), gdy.get(), MPFR_RNDN);
        mpfr_sub(u.get(), u.get(), v.get(), MPFR_RNDN);
        mpfr_div(u.get(), u.get(), norm.get(), MPFR_RNDN);
        mpfr_sub(cx.get(), cx.get(), t.get(), MPFR_RNDN);
        mpfr_sub(cy.get(), cy.get(), u.get(), MPFR_RNDN);
    }
    return {DecimalDigits(cx), DecimalDigits(cy)};
}

std::pair<std::string, std::string> AntennaTip(mpfr_prec_t bits)
{
    // With preperiod 4 and period 1 each Newton step runs five iterations and compares the fifth
    // value with the fourth.
    return MisiurewiczPoint("-0.10109636384562216102578544573862256546",
                            "0.95628651080914150077109605772997743581", 4, 1, bits);
}
