// SPDX-License-Identifier: MIT
// The program's command and indicator ids.
#pragma once

#include "framework/base/framework_ids.h"

// Resource ids. 128 names the frame's menu, accelerators, toolbar and its bitmap, the
// program's icon and the document string; 129 the documents' icon.
inline constexpr UINT IDR_MAINFRAME = 128;
inline constexpr UINT IDR_ZORVETYPE = 129;
inline constexpr UINT IDD_ABOUTBOX = 100;
inline constexpr UINT IDD_FAVORITES = 130;
inline constexpr UINT IDD_ITERATION_LIMIT = 131;
inline constexpr UINT IDD_GO_TO_LOCATION = 132;
// The Colours dialog, laid out in code: its number names its help context only.
inline constexpr UINT IDD_COLOURS = 133;

// The program's own commands.
inline constexpr UINT ID_FAVORITE = 32771;
inline constexpr UINT ID_CROSSHAIR = 32773;
inline constexpr UINT ID_BOUNDED = 32778;
inline constexpr UINT ID_SMALL_WINDOW = 32779;
inline constexpr UINT ID_HOME = 32780;
inline constexpr UINT ID_FILE_EXPORT_PICTURE = 32781;
inline constexpr UINT ID_ITERATION_LIMIT = 32782;
inline constexpr UINT ID_COLOURS = 32783;
inline constexpr UINT ID_COPY_LOCATION = 32784;
inline constexpr UINT ID_GO_TO_LOCATION = 32785;

// The program's status-bar indicators; their strings set the panes' widths.
inline constexpr UINT ID_INDICATOR_POSITION = 0xF006;
inline constexpr UINT ID_INDICATOR_SCALE = 0xF008;
// Shown only while the iteration limit is not the default one.
inline constexpr UINT ID_INDICATOR_LIMIT = 0xF009;
