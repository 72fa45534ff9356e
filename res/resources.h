// SPDX-License-Identifier: MIT
// The program's menu, keys, toolbar, strings and pictures as the framework takes them.
#pragma once

#include "framework/base/resources.h"

// The program's resources as the framework takes them.
std::vector<PopupResource> ZorveMenu();
std::vector<AcceleratorResource> ZorveAccelerators();
ToolBarResource ZorveToolBar();
StringTable ZorveStringTable();
FrameResources ZorveFrameResources();

// Paths of the pictures in the program's resource file.
inline constexpr const char *kToolBarBitmapPath = ":/zorve/toolbar.xpm";
// Largest first: the window manager and high-DPI screens take the large pictures.
inline constexpr const char *kIcon128Paths[]
    = {":/zorve/icon128_256.png", ":/zorve/icon128_128.png", ":/zorve/icon128_64.png",
       ":/zorve/icon128_48.png",  ":/zorve/icon128_32.xpm",  ":/zorve/icon128_16.xpm"};
inline constexpr const char *kIcon129Paths[] = {":/zorve/icon129_32.xpm", ":/zorve/icon129_16.xpm"};

// Hands the string table and resource 128 to the framework; call once at start-up.
void RegisterZorveResources();
