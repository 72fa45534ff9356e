// SPDX-License-Identifier: MIT
// The plain integer types of the framework's interfaces.
#pragma once

#include <cstdint>

using BOOL = int; // nonzero is true; kept as an int where a stored value may be any number
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
using UINT = unsigned int;
using DWORD = std::uint32_t;
using BYTE = std::uint8_t;
