// SPDX-License-Identifier: MIT
// The window and bar style flags callers pass, and their one translation into Qt terms.
#pragma once

#include "framework/base/framework_types.h"

#include <Qt>

// Flags that Create calls take. The framework reads WS_VISIBLE, the CBRS_ALIGN_*
// edges and CBRS_GRIPPER; the others are accepted and have no effect: a child is
// always a child, tooltips and the flyby prompts are always on, every progress bar
// is smooth and every toolbar flat, and a bar's borders are the style's own.
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD PBS_SMOOTH = 0x01;
inline constexpr DWORD TBSTYLE_FLAT = 0x0800;

inline constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
inline constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
inline constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
inline constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
inline constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
inline constexpr DWORD CBRS_TOOLTIPS = 0x0010;
inline constexpr DWORD CBRS_FLYBY = 0x0020;
inline constexpr DWORD CBRS_SIZE_DYNAMIC = 0x0080;
inline constexpr DWORD CBRS_GRIPPER = 0x00400000;
inline constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
inline constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;

// What a bar's style asks for.
struct BarStyle
{
    bool visible = false;
    bool movable = false; // the user may drag it by its gripper
    Qt::ToolBarArea area = Qt::TopToolBarArea; // the edge it starts at
};
BarStyle decodeBarStyle(DWORD style);

// Whether a window created with this style shows at once.
bool isVisibleStyle(DWORD style);

// The edges that the alignment bits allow a bar to dock to.
Qt::ToolBarAreas dockAreas(DWORD alignment);
