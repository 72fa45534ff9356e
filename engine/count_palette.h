// SPDX-License-Identifier: MIT
// The picture's colours as a palette: one index per colour a count can take.
#pragma once

#include "escape_time.h"

#include <array>
#include <cstdint>
#include <vector>

// Index of a count's colour: count % 14 into kPalette, and 14 for the bounded colour.
// Every count maps to the index whose palette colour is CountColor(count, bounded).
inline constexpr std::uint8_t kBoundedIndex = 14;

inline std::array<std::uint8_t, 256> CountIndexTable(bool bounded)
{
    std::array<std::uint8_t, 256> indices {};
    for (int count = 0; count < 256; ++count)
        indices[std::size_t(count)] = bounded && count == kIterationLimit
            ? kBoundedIndex
            : std::uint8_t(count % int(kPalette.size()));
    return indices;
}

// The palette the indices point into: the 14 colours, then the bounded colour when bounded.
inline std::vector<COLORREF> IndexedPalette(bool bounded)
{
    std::vector<COLORREF> palette(kPalette.begin(), kPalette.end());
    if (bounded)
        palette.push_back(kBoundedColor);
    return palette;
}
