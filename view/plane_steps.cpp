// SPDX-License-Identifier: MIT
// The locations that a wheel notch and the moving keys lead to, and the wheel's notch count.
#include "view/plane_steps.h"

#include "engine/deep_location.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether a rule that moves the centre may stay in doubles: it began and ended where the
// picture of doubles holds.
bool DoublesSuffice(const Location &from, const Location &to, int width, int height)
{
    return from.digits.Empty() && !NeedsDeepPath(from, width, height)
        && !NeedsDeepPath(to, width, height);
}

// What a rule that keeps the centre lands on past the doubles' scales.
Location Refused(const Location &location)
{
    return {location.x, location.y, INFINITY};
}

// The scale's text with as many figures as it needs to place every pixel of any picture.
std::string ScaleText(const BigFloat &scale)
{
    char *text = nullptr;
    mpfr_asprintf(&text, "%.30Rg", scale.get());
    const std::string scaleText(text);
    mpfr_free_str(text);
    return scaleText;
}

// The location of an MPFR centre and a scale's text, every digit kept.
Location DeepResult(const Location &location, const BigFloat &x, const BigFloat &y,
                    const std::string &scaleText)
{
    const std::optional<Location> result
        = LocationFromDecimals(DecimalDigits(x), DecimalDigits(y), scaleText);
    return result ? *result : Refused(location);
}

// SteppedScale in MPFR: false when the scale stays where it is.
bool SteppedDeepScale(const BigFloat &scale, double factor, BigFloat &stepped)
{
    mpfr_mul_d(stepped.get(), scale.get(), factor, MPFR_RNDN);
    if (factor >= 1.0 || mpfr_cmp_d(stepped.get(), kWheelKeyScaleFloor) >= 0)
        return true;
    if (mpfr_cmp_d(scale.get(), kWheelKeyScaleFloor) <= 0)
        return false;
    mpfr_set_d(stepped.get(), kWheelKeyScaleFloor, MPFR_RNDN);
    return true;
}

// d = 4.2 / (width * scale)
void DeepStep(BigFloat &step, int width, const BigFloat &scale)
{
    mpfr_mul_si(step.get(), scale.get(), width, MPFR_RNDN);
    mpfr_ui_div(step.get(), 42, step.get(), MPFR_RNDN);
    mpfr_div_ui(step.get(), step.get(), 10, MPFR_RNDN);
}

} // namespace

double SteppedScale(double scale, double factor)
{
    const double zoomed = scale * factor;
    if (factor >= 1.0 || zoomed >= kWheelKeyScaleFloor)
        return zoomed;
    return scale <= kWheelKeyScaleFloor ? scale : kWheelKeyScaleFloor;
}

Location WithDeepScale(const Location &location, const BigFloat &scale)
{
    const LocationDigits decimals = DecimalsOf(location);
    const std::optional<Location> result
        = LocationFromDecimals(decimals.x, decimals.y, ScaleText(scale));
    return result ? *result : Refused(location);
}

Location ZoomedAtPixel(const Location &location, int width, int height, int px, int py,
                       double factor)
{
    const PlanePoint held = ReadoutPoint(location, width, height, px, py);
    Location result = location;
    result.scale = SteppedScale(location.scale, factor);
    // The read-out's own offsets from the integer halves, solved for the centre.
    const int dx = px - width / 2;
    const int dy = py - height / 2;
    const double e = 4.2 / (double(width) * result.scale);
    result.x = held.x - (e * double(dx));
    result.y = held.y + (e * double(dy));
    if (DoublesSuffice(location, result, width, height))
        return result.scale == location.scale ? location : result;
    const mpfr_prec_t bits = LocationBits(location, width, std::max(factor, 1.0));
    const DeepLocation deep = DeepLocationOf(location, bits);
    BigFloat scale(bits);
    if (!SteppedDeepScale(deep.scale, factor, scale) || mpfr_equal_p(scale.get(), deep.scale.get()))
        return location;
    BigFloat step(bits), offset(bits), x(bits), y(bits);
    DeepStep(step, width, deep.scale);
    mpfr_mul_si(offset.get(), step.get(), dx, MPFR_RNDN);
    mpfr_add(x.get(), offset.get(), deep.x.get(), MPFR_RNDN);
    mpfr_mul_si(offset.get(), step.get(), dy, MPFR_RNDN);
    mpfr_sub(y.get(), deep.y.get(), offset.get(), MPFR_RNDN);
    DeepStep(step, width, scale);
    mpfr_mul_si(offset.get(), step.get(), dx, MPFR_RNDN);
    mpfr_sub(x.get(), x.get(), offset.get(), MPFR_RNDN);
    mpfr_mul_si(offset.get(), step.get(), dy, MPFR_RNDN);
    mpfr_add(y.get(), y.get(), offset.get(), MPFR_RNDN);
    return DeepResult(location, x, y, ScaleText(scale));
}

Location ZoomedAboutCentre(const Location &location, double factor)
{
    Location result = location;
    result.scale = SteppedScale(location.scale, factor);
    if (location.digits.Empty() && std::isfinite(result.scale))
        return result;
    const DeepLocation deep = DeepLocationOf(location, 128);
    BigFloat scale(128);
    if (!SteppedDeepScale(deep.scale, factor, scale) || mpfr_equal_p(scale.get(), deep.scale.get()))
        return location;
    return WithDeepScale(location, scale);
}

Location PannedByTenths(const Location &location, int width, int height, int across, int down)
{
    const double step = PlaneStep(width, location.scale);
    Location result = location;
    result.x = location.x + (double(across) * ((double(width) * step) * 0.1));
    result.y = location.y - (double(down) * ((double(height) * step) * 0.1));
    if (DoublesSuffice(location, result, width, height))
        return result;
    const mpfr_prec_t bits = LocationBits(location, width);
    const DeepLocation deep = DeepLocationOf(location, bits);
    BigFloat deepStep(bits), tenth(bits), x(bits), y(bits);
    DeepStep(deepStep, width, deep.scale);
    mpfr_mul_si(tenth.get(), deepStep.get(), width, MPFR_RNDN);
    mpfr_div_ui(tenth.get(), tenth.get(), 10, MPFR_RNDN);
    mpfr_mul_si(tenth.get(), tenth.get(), across, MPFR_RNDN);
    mpfr_add(x.get(), deep.x.get(), tenth.get(), MPFR_RNDN);
    mpfr_mul_si(tenth.get(), deepStep.get(), height, MPFR_RNDN);
    mpfr_div_ui(tenth.get(), tenth.get(), 10, MPFR_RNDN);
    mpfr_mul_si(tenth.get(), tenth.get(), down, MPFR_RNDN);
    mpfr_sub(y.get(), deep.y.get(), tenth.get(), MPFR_RNDN);
    return DeepResult(location, x, y, DecimalsOf(location).scale);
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
