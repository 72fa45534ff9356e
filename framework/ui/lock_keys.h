// SPDX-License-Identifier: MIT
// The lights of Caps, Num and Scroll Lock, where the platform tells them.
#pragma once

#include <optional>

struct LockKeyState
{
    bool caps = false;
    bool num = false;
    bool scroll = false;
};

// The lock keys' lights, where the platform lets us read them (XKB on the xcb
// platform with a display); std::nullopt elsewhere, such as on offscreen.
std::optional<LockKeyState> ReadLockKeys();
