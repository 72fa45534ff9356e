// SPDX-License-Identifier: MIT
// Translation of the window and bar style flags into Qt terms.
#include "framework/ui/window_styles.h"

// Turns style and alignment bits into Qt's terms by plain bit tests, without any state: a bar's
// visibility, gripper and starting edge, and the set of edges it may dock to.
bool isVisibleStyle(DWORD style)
{
    return (style & WS_VISIBLE) != 0;
}

BarStyle decodeBarStyle(DWORD style)
{
    BarStyle bar;
    bar.visible = isVisibleStyle(style);
    bar.movable = (style & CBRS_GRIPPER) != 0;
    // The first match wins, so CBRS_ALIGN_ANY starts at the bottom. With CBRS_ALIGN_TOP alone, or
    // no edge bit, BarStyle's default of the top stays.
    if (style & CBRS_ALIGN_BOTTOM)
        bar.area = Qt::BottomToolBarArea;
    else if (style & CBRS_ALIGN_LEFT)
        bar.area = Qt::LeftToolBarArea;
    else if (style & CBRS_ALIGN_RIGHT)
        bar.area = Qt::RightToolBarArea;
    return bar;
}

Qt::ToolBarAreas dockAreas(DWORD alignment)
{
    // Starts empty: without alignment bits no edge is allowed.
    Qt::ToolBarAreas areas;
    if (alignment & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (alignment & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (alignment & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    if (alignment & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    return areas;
}
