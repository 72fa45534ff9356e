// SPDX-License-Identifier: MIT
// Control ids of the program's dialog templates.
#pragma once

// Favorites (template 130).
inline constexpr int IDC_ADD = 1000;
inline constexpr int IDC_DELETE = 1001;
inline constexpr int IDC_LIST = 1002;
inline constexpr int IDC_NAME = 1004;
inline constexpr int IDC_X = 1005;
inline constexpr int IDC_Y = 1006;
inline constexpr int IDC_SCALE = 1007;
inline constexpr int IDC_RENAME = 1008;

// About (template 100).
inline constexpr int IDC_INSTRUCTIONS = 1001;

// Iteration Limit (template 131): the limit's box, the line under it that gives the
// range (or what was wrong), and one button per preset.
inline constexpr int IDC_LIMIT = 1010;
inline constexpr int IDC_LIMIT_RANGE = 1011;
inline constexpr int IDC_PRESET_254 = 1012;
inline constexpr int IDC_PRESET_1000 = 1013;
inline constexpr int IDC_PRESET_10000 = 1014;
inline constexpr int IDC_PRESET_100000 = 1015;

// Go To Location (template 132): the location's box and the line under it that gives the
// form (or what was wrong).
inline constexpr int IDC_LOCATION = 1020;
inline constexpr int IDC_LOCATION_FORM = 1021;
