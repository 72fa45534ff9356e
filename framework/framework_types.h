// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "engine/colors.h"

#include <cstdint>

// The plain types of the document/view layer's interfaces.
using BOOL = int; // nonzero is true; kept as an int where a stored value may be any number
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
