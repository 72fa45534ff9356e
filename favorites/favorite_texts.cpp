// SPDX-License-Identifier: MIT
// The Favorites dialog's texts of a location, at any depth.
#include "favorites/favorite_texts.h"

#include "engine/deep_location.h"
#include "framework/base/c_runtime.h"

#include <algorithm>
#include <cmath>

namespace {

// The same 13 as in the "%-16.13f" formats below; change them together.
constexpr int kFixedDecimals = 13;

// Pads as "%-16" and "%-17" do: a text already at the width or longer stays whole.
QString LeftAligned(std::string text, std::size_t width)
{
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return QString::fromStdString(text);
}

// The decimal text rounded to `decimals` places, trailing zeros dropped down to 13 places.
std::string Rounded(const std::string &decimal, int decimals)
{
    // A decimal digit needs about 3.32 bits, so four for each, plus 64, leave the conversion's
    // error far below the last place printed.
    const mpfr_prec_t bits
        = mpfr_prec_t(std::max<std::size_t>(4 * decimal.size(), 4 * std::size_t(decimals)) + 64);
    BigFloat value(bits);
    value.SetDecimal(decimal);
    char *printed = nullptr;
    const CNumberLocale cLocale;
    mpfr_asprintf(&printed, "%.*Rf", decimals, value.get());
    std::string text(printed);
    mpfr_free_str(printed);
    const std::size_t point = text.find('.');
    if (point != std::string::npos) {
        // Counts the text up to the point and 13 decimals, so 0.5 printed to 16 places loses three
        // zeros and keeps twelve.
        const std::size_t shortest = point + 1 + kFixedDecimals;
        while (text.size() > shortest && text.back() == '0')
            text.pop_back();
    }
    return text;
}

} // namespace

bool HasDeepTexts(const Location &location)
{
    // A NaN or infinite number fails here and so takes the fixed formats.
    return location.scale > kLargestScaleOfFixedTexts && std::isfinite(location.scale)
        && std::isfinite(location.x) && std::isfinite(location.y);
}

FavoriteTexts TextsOfLocation(const Location &location)
{
    if (!HasDeepTexts(location))
        return {formatC("%-16.13f", location.x), formatC("%-16.13f", location.y),
                formatC("%-17.1f", location.scale)};
    const LocationDigits decimals = DecimalsOf(location);
    BigFloat scale(128);
    scale.SetDecimal(decimals.scale);
    // A hundredth of 0.04 / scale is 1 / (2500 scale); scale < 2^exponent.
    const double exponent = double(mpfr_get_exp(scale.get()));
    // MPFR's exponent puts the scale in [2^(e-1), 2^e). For 1e12 it is 40, and 12.04 + 3.40 rounds
    // up to 16 places: a step of 1e-16, below the 4e-16 wanted.
    const int decimalsNeeded = int(std::ceil(exponent * std::log10(2.0) + std::log10(2500.0)));
    const int places = std::max(kFixedDecimals, decimalsNeeded);
    return {LeftAligned(Rounded(decimals.x, places), 16),
            LeftAligned(Rounded(decimals.y, places), 16),
            LeftAligned(ScaleFigures(location, 17), 17)};
}
