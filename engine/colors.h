// SPDX-License-Identifier: MIT
// The colour type and its conversions to and from QImage pixels.
#pragma once

#include <array>
#include <cstdint>

// A colour as 0x00BBGGRR, red in the low byte.
using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int red, int green, int blue)
{
    return COLORREF(red & 0xFF) | (COLORREF(green & 0xFF) << 8) | (COLORREF(blue & 0xFF) << 16);
}
constexpr int GetRValue(COLORREF color)
{
    return int(color & 0xFF);
}
constexpr int GetGValue(COLORREF color)
{
    return int((color >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF color)
{
    return int((color >> 16) & 0xFF);
}

// The same colour as an opaque 0xAARRGGBB value, the layout of a 32-bit QImage pixel.
constexpr std::uint32_t ToArgb(COLORREF color)
{
    return 0xFF000000u | (std::uint32_t(GetRValue(color)) << 16)
        | (std::uint32_t(GetGValue(color)) << 8) | std::uint32_t(GetBValue(color));
}
constexpr COLORREF FromArgb(std::uint32_t argb)
{
    return RGB(int((argb >> 16) & 0xFF), int((argb >> 8) & 0xFF), int(argb & 0xFF));
}
