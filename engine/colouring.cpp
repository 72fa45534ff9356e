// SPDX-License-Identifier: MIT
// The default colouring: the 14-colour cycle with the bounded colour.
#include "colouring.h"

#include "picture_spec.h"

namespace {

// The index of the bounded colour, after the cycle's colours.
constexpr std::uint8_t kBoundedIndex = std::uint8_t(kPalette.size());

} // namespace

CountColours::CountColours(const Colouring &, int limit, bool bounded)
    : m_limit(Count(LoopLimit(limit)))
    , m_bounded(bounded)
    , m_palette(kPalette.begin(), kPalette.end())
{
    if (m_bounded)
        m_palette.push_back(kBoundedColor);
    for (const COLORREF colour : m_palette)
        m_argbPalette.push_back(ToArgb(colour));
    for (Count count = 0; count < kTabled; ++count) {
        m_indexOf[count] = ComputedIndex(count);
        m_argbOf[count] = m_argbPalette[m_indexOf[count]];
    }
}

CountColours::CountColours(const PictureSpec &spec)
    : CountColours(spec.colouring, spec.limit, spec.bounded)
{ }

std::uint8_t CountColours::ComputedIndex(Count count) const
{
    if (m_bounded && count == m_limit)
        return kBoundedIndex;
    return std::uint8_t(count % Count(kPalette.size()));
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
    for (int column = 0; column < width; ++column)
        pixels[column] = Argb(counts[column]);
}
