// SPDX-License-Identifier: MIT
// Reading and writing one favourite record, and the location match test.
#include "favorites/favorite.h"

#include "engine/deep_location.h"
#include "framework/base/archive.h"

#include <algorithm>
#include <cmath>

namespace {

// Bits that keep both locations' decimal texts and their differences to far below the
// tolerance 0.04 / scale: the texts' own length and the scale's exponent, with room.
mpfr_prec_t MatchBits(const LocationDigits &a, const LocationDigits &b, const BigFloat &scale)
{
    std::size_t longest = 0;
    for (const std::string *text : {&a.x, &a.y, &b.x, &b.y})
        longest = std::max(longest, text->size());
    const long exponent = std::max(0L, long(mpfr_get_exp(scale.get())));
    return mpfr_prec_t(4 * longest + std::size_t(exponent) + 128);
}

BOOL DeepMatches(const Location &reference, const Location &candidate)
{
    const LocationDigits r = DecimalsOf(reference);
    const LocationDigits c = DecimalsOf(candidate);
    BigFloat referenceScale(128);
    BigFloat candidateScale(128);
    if (!referenceScale.SetDecimal(r.scale) || !candidateScale.SetDecimal(c.scale)
        || mpfr_sgn(candidateScale.get()) <= 0 || mpfr_sgn(referenceScale.get()) <= 0)
        return FALSE;
    BigFloat ratio(128);
    mpfr_div(ratio.get(), referenceScale.get(), candidateScale.get(), MPFR_RNDN);
    // The bounds are the doubles 1.01 and 0.99, as in the test on doubles.
    if (!(mpfr_cmp_d(ratio.get(), 1.01) < 0) || !(mpfr_cmp_d(ratio.get(), 0.99) > 0))
        return FALSE;
    const mpfr_prec_t bits = MatchBits(r, c, referenceScale);
    BigFloat tolerance(bits);
    mpfr_set_d(tolerance.get(), 0.04, MPFR_RNDN);
    mpfr_div(tolerance.get(), tolerance.get(), referenceScale.get(), MPFR_RNDN);
    const auto near = [&](const std::string &a, const std::string &b) {
        BigFloat first(bits), second(bits);
        if (!first.SetDecimal(a) || !second.SetDecimal(b))
            return false;
        mpfr_sub(first.get(), first.get(), second.get(), MPFR_RNDN);
        mpfr_abs(first.get(), first.get(), MPFR_RNDN);
        return mpfr_less_p(first.get(), tolerance.get()) != 0;
    };
    return near(r.x, c.x) && near(r.y, c.y) ? TRUE : FALSE;
}

} // namespace

Location Favorite::GetLocation() const
{
    Location location(x, y, scale);
    location.digits = digits;
    return location;
}

void Favorite::SetLocation(const Location &location)
{
    x = location.x;
    y = location.y;
    scale = location.scale;
    digits = location.digits;
}

void Favorite::Serialize(CArchive &archive)
{
    if (archive.IsStoring()) {
        archive << x << y << scale;
        archive.WriteString8(name);
    } else {
        archive >> x >> y >> scale;
        name = archive.ReadString8(kMaxStoredNameBytes);
    }
}

BOOL Favorite::Matches(const Favorite &candidate) const
{
    if (!digits.Empty() || !candidate.digits.Empty())
        return DeepMatches(GetLocation(), candidate.GetLocation());
    const double ratio = scale / candidate.scale;
    // Written as negations so that a NaN ratio fails too.
    if (!(ratio < 1.01) || !(ratio > 0.99))
        return FALSE;
    const double tolerance = 0.04 / scale;
    const bool near
        = std::fabs(x - candidate.x) < tolerance && std::fabs(y - candidate.y) < tolerance;
    return near ? TRUE : FALSE;
}
