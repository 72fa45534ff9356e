// SPDX-License-Identifier: MIT
// Where Zorve's settings live, known to the window and to the headless commands alike.
#pragma once

// Where the settings live: ~/.config/<key>/<name>.conf.
inline constexpr const char *kZorveRegistryKey = "Orlent Software";
inline constexpr const char *kZorveAppName = "Zorve";
