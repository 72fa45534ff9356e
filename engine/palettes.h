// SPDX-License-Identifier: MIT
// The built-in palettes and the reading of .map palette text.
#pragma once

#include "colors.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A .map palette holds at most this many entries, as a byte indexes them.
inline constexpr std::size_t kMaxPaletteEntries = 256;

struct NamedPalette
{
    std::string name;
    std::vector<COLORREF> entries;
};

// The palettes the program brings, "Classic" first: it is the default.
const std::vector<NamedPalette> &BuiltInPalettes();
// The built-in palette of this name (case-insensitive), or nullptr.
const NamedPalette *BuiltInPalette(std::string_view name);

// The entries of .map text, one "R G B" line per entry (0 to 255 each, anything
// after the third number ignored, blank lines skipped), or a refusal that names
// the line.
struct MapPaletteText
{
    std::vector<COLORREF> entries;
    std::string error; // empty when the text was read
};
MapPaletteText ParseMapPalette(std::string_view text);
