// SPDX-License-Identifier: MIT
// The colouring: a palette's cycle with density and offset, and the bounded colour.
#include "colouring.h"

#include "kernels.h"
#include "picture_description.h"

#include <QByteArray>
#include <QLocale>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>

namespace {

std::uint32_t EntriesChecksum(const std::vector<COLORREF> &entries)
{
    // FNV-1a over the entries' bytes: the same colours, the same text on any machine.
    std::uint32_t hash = 2166136261u;
    for (const COLORREF colour : entries)
        for (int shift = 0; shift < 24; shift += 8) {
            hash ^= (colour >> shift) & 0xFFu;
            hash *= 16777619u;
        }
    return hash;
}

// The entry whose colour lies nearest (squared distance in RGB), the first of equals.
std::uint8_t NearestEntry(const std::vector<COLORREF> &entries, COLORREF colour)
{
    std::size_t best = 0;
    long bestDistance = -1;
    for (std::size_t entry = 0; entry < entries.size(); ++entry) {
        const long dr = GetRValue(entries[entry]) - GetRValue(colour);
        const long dg = GetGValue(entries[entry]) - GetGValue(colour);
        const long db = GetBValue(entries[entry]) - GetBValue(colour);
        const long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            best = entry;
            bestDistance = distance;
        }
    }
    return std::uint8_t(best);
}

// log2 of a positive normal finite double from additions, multiplications and one
// division only, so that every machine gets the same bits (the C library's log takes
// other paths on other CPUs): x = m 2^e with m in [sqrt(1/2), sqrt(2)), and
// log m = 2 atanh(t), t = (m - 1) / (m + 1), |t| < 0.172, to t^13 (error below 1e-12).
double PortableLog2(double x)
{
    const auto bits = std::bit_cast<std::uint64_t>(x);
    int exponent = int((bits >> 52) & 0x7FF) - 1023;
    // The mantissa in [1, 2), then in [sqrt(1/2), sqrt(2)).
    double mantissa = std::bit_cast<double>((bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull);
    if (mantissa >= 1.4142135623730951) {
        mantissa *= 0.5;
        ++exponent;
    }
    const double t = (mantissa - 1.0) / (mantissa + 1.0);
    const double t2 = t * t;
    const double series = t
        * (1.0
           + t2
               * (1.0 / 3.0
                  + t2
                      * (1.0 / 5.0
                         + t2 * (1.0 / 7.0 + t2 * (1.0 / 9.0 + t2 * (1.0 / 11.0 + t2 / 13.0))))));
    constexpr double kTwoOverLn2 = 2.8853900817779268; // 2 / log 2
    return double(exponent) + series * kTwoOverLn2;
}

// The channel a fraction of the way from one entry's to the next's, to nearest (the
// value is not negative: truncation is the floor).
int Mixed(int from, int to, double fraction)
{
    return int(double(from) + double(to - from) * fraction + 0.5);
}

} // namespace

const char *ColouringRuleName(ColouringRule rule)
{
    return rule == ColouringRule::Smooth ? "smooth" : "cycle";
}

std::optional<ColouringRule> ColouringRuleFromName(std::string_view name)
{
    for (const ColouringRule rule : {ColouringRule::Cycle, ColouringRule::Smooth})
        if (name == ColouringRuleName(rule))
            return rule;
    return std::nullopt;
}

bool Colouring::IsDefault() const
{
    return std::equal(entries.begin(), entries.end(), kPalette.begin(), kPalette.end())
        && density == 1.0 && offset == 0 && rule == ColouringRule::Cycle;
}

std::string Colouring::Identity() const
{
    if (IsDefault())
        return {};
    char checksum[9];
    std::snprintf(checksum, sizeof checksum, "%08x", unsigned(EntriesChecksum(entries)));
    std::string shownName = paletteName.substr(paletteName.find_last_of('/') + 1);
    // Picture files keep the identity as Latin-1 text on one line.
    for (char &c : shownName)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            c = '?';
    return "palette " + shownName + " (" + std::to_string(entries.size()) + " entries " + checksum
        + ") density "
        + QByteArray::number(density, 'g', QLocale::FloatingPointShortest).toStdString()
        + " offset " + std::to_string(offset)
        + (rule == ColouringRule::Cycle ? "" : std::string(" ") + ColouringRuleName(rule));
}

CountColours::CountColours(const Colouring &colouring, int limit, bool bounded)
    : m_limit(Count(LoopLimit(limit)))
    , m_bounded(bounded)
    , m_smooth(colouring.rule == ColouringRule::Smooth)
    , m_palette(colouring.entries)
{
    if (m_palette.empty())
        m_palette.assign(kPalette.begin(), kPalette.end());
    if (m_palette.size() > 256)
        m_palette.resize(256);
    m_entryCount = std::uint32_t(m_palette.size());
    m_inverseEntries = 1.0 / double(m_entryCount);
    // Lemire's fast modulo: a multiply in place of the division by a divisor known
    // only at run time (wraps to 0 for one entry, which gives 0 as it should).
    m_modulo = ~std::uint64_t(0) / m_entryCount + 1;
    m_density = std::isfinite(colouring.density) && colouring.density > 0 ? colouring.density : 1.0;
    const long long reduced = colouring.offset % (long long)(m_entryCount);
    m_offset = std::uint32_t(reduced < 0 ? reduced + m_entryCount : reduced);
    if (m_bounded) {
        if (m_palette.size() < 256) {
            m_boundedIndex = std::uint8_t(m_palette.size());
            m_palette.push_back(kBoundedColor);
        } else {
            m_boundedIndex = NearestEntry(m_palette, kBoundedColor);
        }
    }
    for (const COLORREF colour : m_palette)
        m_argbPalette.push_back(ToArgb(colour));
    for (Count count = 0; count < kTabled; ++count) {
        m_indexOf[count] = ComputedIndex(count);
        m_argbOf[count] = m_argbPalette[m_indexOf[count]];
    }
}

CountColours::CountColours(const PictureSpec &pictureSpec)
    : CountColours(pictureSpec.colouring, pictureSpec.limit, pictureSpec.bounded)
{ }

std::uint8_t CountColours::ComputedIndex(Count count) const
{
    if (m_bounded && count == m_limit)
        return m_boundedIndex;
    if (m_density == 1.0)
        return CycleOf(count);
    const auto step = std::uint64_t(std::floor(double(count) * m_density));
    return std::uint8_t((step % m_entryCount + m_offset) % m_entryCount);
}

// The escape value n + 1 - log2(log |z|) of the orbit's point z = z_n, n
// iterations in: with the count c (iterations to the escape + 1), the kernels give
// |z|^2 at n = c - 1 + kIterationsPastEscape, so the value is
// c + kIterationsPastEscape - log2(log(|z|^2) / 2). There |z| lies far outside
// the radius and the value changes little across the edge between two counts;
// times density plus offset, it is a place on the palette between two entries.
COLORREF CountColours::SmoothColour(Count count, double magnitude) const
{
    if (count >= m_limit)
        return Colour(count);
    // An orbit that overflowed escaped in its first iterations: the largest finite
    // value stands for it.
    const double squared = std::isfinite(magnitude) ? std::max(magnitude, 4.0) : 1.0e308;
    // log |z| = log2(|z|^2) log(2) / 2, so log2(log |z|) = log2(log2(|z|^2)) + log2(log(2) / 2).
    constexpr double kLog2HalfLn2 = -1.5287663729448977; // log2(log(2) / 2)
    const double escape = double(count) + double(kIterationsPastEscape)
        - (PortableLog2(PortableLog2(squared)) + kLog2HalfLn2);
    const double place = escape * m_density + double(m_offset);
    const double below = std::floor(place);
    const double fraction = place - below;
    // below modulo the entries, by a multiply in place of a division; the rounding of a
    // very large place is caught at the ends.
    const auto entries = double(m_entryCount);
    double entry = below - std::floor(below * m_inverseEntries) * entries;
    if (entry < 0.0)
        entry += entries;
    else if (entry >= entries)
        entry -= entries;
    const std::uint32_t first = entry >= 0.0 && entry < entries ? std::uint32_t(entry) : 0;
    const std::uint32_t second = first + 1 == m_entryCount ? 0 : first + 1;
    const COLORREF from = m_palette[first], to = m_palette[second];
    return RGB(Mixed(GetRValue(from), GetRValue(to), fraction),
               Mixed(GetGValue(from), GetGValue(to), fraction),
               Mixed(GetBValue(from), GetBValue(to), fraction));
}

// Below kTabled, every count a row can hold (2 to the limit) is in the tables, and
// the rows need no test per pixel; the mask keeps a stray larger count inside them.
void CountColours::IndexRow(const Count *counts, int width, std::uint8_t *indices) const
{
    if (m_limit < kTabled) {
        for (int column = 0; column < width; ++column)
            indices[column] = m_indexOf[counts[column] & (kTabled - 1)];
        return;
    }
    if (m_density == 1.0) {
        for (int column = 0; column < width; ++column)
            indices[column] = CycleIndex(counts[column]);
        return;
    }
    for (int column = 0; column < width; ++column)
        indices[column] = Index(counts[column]);
}

void CountColours::ArgbRow(const Count *counts, int width, std::uint32_t *pixels) const
{
    if (m_limit < kTabled) {
        for (int column = 0; column < width; ++column)
            pixels[column] = m_argbOf[counts[column] & (kTabled - 1)];
        return;
    }
    if (m_density == 1.0) {
        for (int column = 0; column < width; ++column)
            pixels[column] = m_argbPalette[CycleIndex(counts[column])];
        return;
    }
    for (int column = 0; column < width; ++column)
        pixels[column] = Argb(counts[column]);
}

void CountColours::ArgbRow(const Count *counts, const double *magnitudes, int width,
                           std::uint32_t *pixels) const
{
    if (!m_smooth) {
        ArgbRow(counts, width, pixels);
        return;
    }
    for (int column = 0; column < width; ++column)
        pixels[column] = ToArgb(SmoothColour(counts[column], magnitudes[column]));
}

void CountColours::RgbRow(const Count *counts, const double *magnitudes, int width,
                          std::uint8_t *rgb) const
{
    for (int column = 0; column < width; ++column) {
        const COLORREF colour
            = m_smooth ? SmoothColour(counts[column], magnitudes[column]) : Colour(counts[column]);
        rgb[3 * column] = GetRValue(colour);
        rgb[3 * column + 1] = GetGValue(colour);
        rgb[3 * column + 2] = GetBValue(colour);
    }
}
