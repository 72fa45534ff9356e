// SPDX-License-Identifier: MIT
// The frames of a zoom movie: each frame's location and file name.
#include "zoom_frames.h"

#include "engine/deep_location.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

namespace {

// Below this change of scale over the whole zoom the centre moves as t does: the formula's
// quotient would be of two vanishing numbers.
constexpr double kScaleBarelyChanges = 1e-9;

Location FrameInDoubles(const Location &start, const Location &target, int frames, int k)
{
    const double t = double(k) / double(frames - 1);
    const double scale = start.scale * std::pow(target.scale / start.scale, t);
    // The centre c(s) = F + (c0 - F) * (s0 / s) keeps the plane point F in place on the
    // screen; with u = (1 - s0 / s) / (1 - s0 / s1) that is c0 + (c1 - c0) * u, which
    // also holds when the scale barely changes (there u -> t).
    const double whole = 1.0 - (start.scale / target.scale);
    const double u
        = std::abs(whole) < kScaleBarelyChanges ? t : (1.0 - (start.scale / scale)) / whole;
    return {start.x + ((target.x - start.x) * u), start.y + ((target.y - start.y) * u), scale};
}

// The same formulas in MPFR, for zooms that doubles cannot carry.
Location FrameWithEveryDigit(const Location &start, const Location &target, int frames, int k,
                             int width)
{
    const mpfr_prec_t bits = std::max(LocationBits(start, width), LocationBits(target, width)) + 64;
    const DeepLocation from = DeepLocationOf(start, bits);
    const DeepLocation to = DeepLocationOf(target, bits);
    BigFloat t(bits), logFrom(bits), logTo(bits), ratio(bits), whole(bits), u(bits);
    mpfr_set_si(t.get(), k, MPFR_RNDN);
    mpfr_div_si(t.get(), t.get(), frames - 1, MPFR_RNDN);
    // s = exp(log s0 + t (log s1 - log s0)): geometric at any magnitude.
    DeepLocation frame(bits);
    mpfr_log(logFrom.get(), from.scale.get(), MPFR_RNDN);
    mpfr_log(logTo.get(), to.scale.get(), MPFR_RNDN);
    mpfr_sub(logTo.get(), logTo.get(), logFrom.get(), MPFR_RNDN);
    mpfr_mul(logTo.get(), logTo.get(), t.get(), MPFR_RNDN);
    mpfr_add(logTo.get(), logTo.get(), logFrom.get(), MPFR_RNDN);
    mpfr_exp(frame.scale.get(), logTo.get(), MPFR_RNDN);
    // u = (1 - s0 / s) / (1 - s0 / s1), or t where the scale barely changes.
    mpfr_div(whole.get(), from.scale.get(), to.scale.get(), MPFR_RNDN);
    mpfr_ui_sub(whole.get(), 1, whole.get(), MPFR_RNDN);
    if (std::abs(whole.ToDouble()) < kScaleBarelyChanges) {
        mpfr_set(u.get(), t.get(), MPFR_RNDN);
    } else {
        mpfr_div(ratio.get(), from.scale.get(), frame.scale.get(), MPFR_RNDN);
        mpfr_ui_sub(ratio.get(), 1, ratio.get(), MPFR_RNDN);
        mpfr_div(u.get(), ratio.get(), whole.get(), MPFR_RNDN);
    }
    // c = c0 + (c1 - c0) u
    mpfr_sub(frame.x.get(), to.x.get(), from.x.get(), MPFR_RNDN);
    mpfr_mul(frame.x.get(), frame.x.get(), u.get(), MPFR_RNDN);
    mpfr_add(frame.x.get(), frame.x.get(), from.x.get(), MPFR_RNDN);
    mpfr_sub(frame.y.get(), to.y.get(), from.y.get(), MPFR_RNDN);
    mpfr_mul(frame.y.get(), frame.y.get(), u.get(), MPFR_RNDN);
    mpfr_add(frame.y.get(), frame.y.get(), from.y.get(), MPFR_RNDN);
    // Kept to the digits the frame's own picture needs, not the deeper end's.
    const Location everyBit = LocationFrom(frame);
    const mpfr_prec_t own = std::min(bits, LocationBits(everyBit, width));
    mpfr_prec_round(frame.x.get(), own, MPFR_RNDN);
    mpfr_prec_round(frame.y.get(), own, MPFR_RNDN);
    return LocationFrom(frame, DecimalsOf(everyBit).scale);
}

} // namespace

Location FrameLocation(const Location &start, const Location &target, int frames, int k, int width,
                       int height)
{
    if (k <= 0)
        return start;
    if (k >= frames - 1)
        return target;
    const bool inDoubles = start.digits.Empty() && target.digits.Empty()
        && !NeedsDeepPath(start, width, height) && !NeedsDeepPath(target, width, height);
    if (inDoubles)
        return FrameInDoubles(start, target, frames, k);
    return FrameWithEveryDigit(start, target, frames, k, width);
}

QString FramePath(const QString &path, int frames, int k)
{
    const int digits = std::max(4, int(QString::number(std::max(frames - 1, 0)).size()));
    const QFileInfo file(path);
    const QString suffix = file.suffix().isEmpty() ? QString() : QLatin1Char('.') + file.suffix();
    const QString stem = path.left(path.size() - suffix.size());
    return QStringLiteral("%1-%2%3").arg(stem).arg(k, digits, 10, QLatin1Char('0')).arg(suffix);
}
