// SPDX-License-Identifier: MIT
// Locations at any depth: texts, the switch to deep pictures, rules with every digit.
#include "deep_location.h"

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Carries locations between decimal texts, doubles and MPFR numbers without dropping digits. Texts
// are checked, read at a precision that grows with their length and rounded to doubles; the digits
// stay beside the doubles only when some double does not stand for its text. Views, texts and MPFR
// numbers are all built from DecimalsOf, so locations with and without digits take the same path.
// LocationBits gives the precision for DeepLocationOf, HalfPixelStep and MoveByHalfSteps work on
// those numbers, and LocationFrom brings them back through the same parser.
std::string Trimmed(std::string_view text)
{
    const auto isSpace = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// Only decimal numbers: MPFR would also read "inf", "nan", hexadecimal and "@" exponents.
bool IsDecimalText(const std::string &text)
{
    if (text.empty())
        return false;
    std::size_t at = 0;
    if (text[at] == '+' || text[at] == '-')
        ++at;
    // Digits on either side of the point will do: "5." and ".5" pass, "." and "+" do not.
    bool digits = false;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        ++at, digits = true;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at, digits = true;
    }
    if (!digits)
        return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-'))
            ++at;
        bool exponentDigits = false;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at, exponentDigits = true;
        if (!exponentDigits)
            return false;
    }
    // Anything left over, such as an inner space or a second point, makes the text no number.
    return at == text.size();
}

// Bits that tell apart any two decimals of the text's length (and beyond the doubles).
mpfr_prec_t BitsToRead(const std::string &text)
{
    // A decimal digit needs about 3.32 bits, so 4 a character leave room. Up to 16 characters get
    // 128 bits, 100 characters get 464.
    return mpfr_prec_t(std::max<std::size_t>(128, 4 * text.size() + 64));
}

// Whether the value is the shortest decimal of its nearest double.
bool DoubleHolds(const BigFloat &value, double nearest)
{
    if (!std::isfinite(nearest))
        return false;
    // Both numbers are read at the same precision, so equal decimals round to equal bits. "0.10"
    // matches the double's "0.1" and is held; "0.1000000000000000055" has the same nearest double
    // but is not.
    BigFloat shortest(value.Bits());
    shortest.SetDecimal(ShortestDecimal(nearest));
    return mpfr_equal_p(shortest.get(), value.get()) != 0;
}

} // namespace

std::string ShortestDecimal(double value)
{
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest).toStdString();
}

LocationDigits DecimalsOf(const Location &location)
{
    if (!location.digits.Empty())
        return location.digits;
    return {ShortestDecimal(location.x), ShortestDecimal(location.y),
            ShortestDecimal(location.scale)};
}

DeepView DeepViewOf(const Location &location, int width, int height, int limit)
{
    const LocationDigits decimals = DecimalsOf(location);
    DeepView view;
    view.x = decimals.x;
    view.y = decimals.y;
    view.scale = decimals.scale;
    view.width = width;
    view.height = height;
    view.limit = limit;
    return view;
}

bool NeedsDeepPath(const Location &location, int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    // LocationFromDecimals stores DBL_MAX for a scale that overflows a double, and the digits then
    // hold the real one. A step worked out from that double would be wrong.
    if (!location.digits.Empty() && location.scale >= DBL_MAX)
        return true;
    const double step = PlaneStep(width, location.scale);
    if (!std::isnormal(step))
        return true;
    // Doubles are coarsest at the coordinate farthest from zero, so the centre's magnitude plus
    // half the picture's extent decides, on whichever axis is larger.
    const double largest = std::max(std::abs(location.x) + (double(width) * step) * 0.5,
                                    std::abs(location.y) + (double(height) * step) * 0.5);
    // For a largest coordinate between 1 and 2 the gap is 2^-52, so steps below about 4.4e-16 go
    // deep.
    const double ulp = std::nextafter(largest, INFINITY) - largest;
    return step < 2.0 * ulp;
}

std::optional<Location> LocationFromDecimals(std::string_view xText, std::string_view yText,
                                             std::string_view scaleText)
{
    const std::string texts[3] = {Trimmed(xText), Trimmed(yText), Trimmed(scaleText)};
    Location location;
    double *const doubles[3] = {&location.x, &location.y, &location.scale};
    bool held = true;
    for (int k = 0; k < 3; ++k) {
        const std::string &text = texts[k];
        // The length is checked before a number is made, which caps the precision at 4 * 5000 + 64
        // = 20064 bits.
        if (text.size() > kLongestCoordinateText || !IsDecimalText(text))
            return std::nullopt;
        BigFloat value(BitsToRead(text));
        if (!value.SetDecimal(text))
            return std::nullopt;
        const double nearest = value.ToDouble();
        if (k < 2 && !std::isfinite(nearest))
            return std::nullopt;
        if (k == 2) {
            BigFloat largest(value.Bits());
            largest.SetDecimal(kLargestScaleText);
            // "1e-310" is refused because its double is subnormal, and "1e4001" as too large.
            // "1e400" passes: its double is infinite, which is allowed for the scale alone.
            if (mpfr_sgn(value.get()) <= 0 || (!std::isnormal(nearest) && std::isfinite(nearest))
                || mpfr_cmp(value.get(), largest.get()) > 0)
                return std::nullopt;
        }
        *doubles[k] = std::isfinite(nearest) ? nearest : DBL_MAX;
        // An infinite nearest double is never held, so a scale stored as DBL_MAX always comes with
        // its digits.
        held = held && DoubleHolds(value, nearest);
    }
    // One text that its double does not hold keeps all three, since DecimalsOf hands out the
    // digits as a set.
    if (!held)
        location.digits = {texts[0], texts[1], texts[2]};
    return location;
}

std::optional<Location> ParseLocationText(std::string_view text)
{
    const std::size_t first = text.find(',');
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::size_t second = text.find(',', first + 1);
    // Exactly two commas are accepted, so decimal commas as in "0,5,1,2" are refused, not split in
    // the wrong place.
    if (second == std::string_view::npos || text.find(',', second + 1) != std::string_view::npos)
        return std::nullopt;
    return LocationFromDecimals(text.substr(0, first), text.substr(first + 1, second - first - 1),
                                text.substr(second + 1));
}

std::string LocationText(const Location &location)
{
    const LocationDigits decimals = DecimalsOf(location);
    return decimals.x + ',' + decimals.y + ',' + decimals.scale;
}

std::string ScaleFigures(const Location &location, int significant)
{
    BigFloat scale(128);
    scale.SetDecimal(DecimalsOf(location).scale);
    char *text = nullptr;
    const CNumberLocale cLocale;
    mpfr_asprintf(&text, "%.*Rg", significant, scale.get());
    std::string figures(text);
    // MPFR allocated the text, so MPFR must free it, and only after the copy is made.
    mpfr_free_str(text);
    return figures;
}

mpfr_prec_t LocationBits(const Location &location, int width, double zoomIn)
{
    // Height and limit are fixed at 1 and 2, so the precision follows from the location and the
    // width alone.
    const mpfr_prec_t deep = DeepPrecision(DeepViewOf(location, std::max(width, 1), 1, 2));
    // Zooming in by 1000 adds 10 bits, as log2(1000) is about 9.97; 32 more are spare. A zoomIn
    // below 1 takes none away.
    return deep + mpfr_prec_t(std::ceil(std::log2(std::max(zoomIn, 1.0)))) + 32;
}

DeepLocation DeepLocationOf(const Location &location, mpfr_prec_t bits)
{
    const LocationDigits decimals = DecimalsOf(location);
    DeepLocation deep(bits);
    deep.x.SetDecimal(decimals.x);
    deep.y.SetDecimal(decimals.y);
    deep.scale.SetDecimal(decimals.scale);
    return deep;
}

BigFloat HalfPixelStep(const DeepLocation &deep, int width)
{
    BigFloat halfStep(deep.x.Bits());
    // 2.1 is read from text because a double literal would be off from about the 17th digit,
    // however many bits follow.
    halfStep.SetDecimal("2.1");
    mpfr_div_si(halfStep.get(), halfStep.get(), std::max(width, 1), MPFR_RNDN);
    mpfr_div(halfStep.get(), halfStep.get(), deep.scale.get(), MPFR_RNDN);
    return halfStep;
}

void MoveByHalfSteps(DeepLocation &deep, const BigFloat &halfStep, long across, long up)
{
    BigFloat offset(halfStep.Bits());
    // A whole pixel is 2 half steps, so across = 3 moves the centre by 1.5 pixels. The scale stays
    // as it is, so the same halfStep serves further moves.
    mpfr_mul_si(offset.get(), halfStep.get(), across, MPFR_RNDN);
    mpfr_add(deep.x.get(), deep.x.get(), offset.get(), MPFR_RNDN);
    mpfr_mul_si(offset.get(), halfStep.get(), up, MPFR_RNDN);
    mpfr_add(deep.y.get(), deep.y.get(), offset.get(), MPFR_RNDN);
}

Location LocationFrom(const DeepLocation &deep)
{
    // A scale needs far fewer digits than a centre: 30 place every pixel of any picture
    // to a tiny share of a pixel.
    char *text = nullptr;
    const CNumberLocale cLocale;
    // The text goes back through IsDecimalText, which knows only '.', while MPFR prints the
    // locale's decimal point; hence cLocale comes before this call.
    mpfr_asprintf(&text, "%.30Rg", deep.scale.get());
    const std::string scale(text);
    mpfr_free_str(text);
    return LocationFrom(deep, scale);
}

Location LocationFrom(const DeepLocation &deep, const std::string &scaleText)
{
    const std::optional<Location> location
        = LocationFromDecimals(DecimalDigits(deep.x), DecimalDigits(deep.y), scaleText);
    // Past the largest scale a location may have: one no picture is computed for, so that
    // the step that led there is refused rather than taken somewhere else.
    return location ? *location : Location {deep.x.ToDouble(), deep.y.ToDouble(), INFINITY};
}

std::pair<std::string, std::string> ReadoutTexts(const Location &location, int width, int height,
                                                 int px, int py)
{
    const mpfr_prec_t bits = LocationBits(location, width);
    const DeepLocation deep = DeepLocationOf(location, bits);
    // d = 4.2 / (width * scale); the offsets from the integer halves, as the read-out of doubles.
    BigFloat step(bits), x(bits), y(bits);
    step.SetDecimal("4.2");
    mpfr_div_si(step.get(), step.get(), std::max(width, 1), MPFR_RNDN);
    mpfr_div(step.get(), step.get(), deep.scale.get(), MPFR_RNDN);
    // width / 2 is an integer division: in a picture 5 pixels wide, pixel 2 shows the centre
    // itself.
    mpfr_mul_si(x.get(), step.get(), long(px) - long(width / 2), MPFR_RNDN);
    mpfr_add(x.get(), x.get(), deep.x.get(), MPFR_RNDN);
    mpfr_mul_si(y.get(), step.get(), long(py) - long(height / 2), MPFR_RNDN);
    // Rows count downwards while y grows upwards, so the offset is subtracted.
    mpfr_sub(y.get(), deep.y.get(), y.get(), MPFR_RNDN);
    // Decimals down to a tenth of the step tell neighbouring pixels apart.
    const long stepExponent = mpfr_get_exp(step.get()); // step < 2^stepExponent
    // 0.30103 is log10(2). A step of 1e-20 has the exponent -66, 66 * 0.30103 is about 19.87, and
    // rounding up plus one gives 21 decimals. Large steps get 0.
    const int decimals = std::max(0, int(std::ceil(double(-stepExponent) * 0.30103)) + 1);
    const auto fixed = [decimals](const BigFloat &value) {
        char *text = nullptr;
        const CNumberLocale cLocale;
        mpfr_asprintf(&text, "%.*Rf", decimals, value.get());
        std::string result(text);
        mpfr_free_str(text);
        return result;
    };
    return {fixed(x), fixed(y)};
}
