// SPDX-License-Identifier: MIT
// A picture as palette indices, as devices take it without a full-colour copy.
#pragma once

#include "engine/colors.h" // the colours are the pictures' own

#include <cstddef>
#include <cstdint>
#include <vector>

// A picture of palette indices, one byte a pixel: row r at indices + r * stride. Every index is
// below palette.size(), which is 1 to 256.
struct IndexedPicture
{
    int width = 0;
    int height = 0;
    const std::uint8_t *indices = nullptr;
    std::ptrdiff_t stride = 0;
    std::vector<COLORREF> palette;
};
