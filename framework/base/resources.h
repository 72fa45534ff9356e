// SPDX-License-Identifier: MIT
// The resources a program registers: strings, menus, keys, toolbar, icons.
#pragma once

#include "framework/base/framework_types.h"

#include <QKeySequence>
#include <QSize>
#include <QString>
#include <map>
#include <vector>

// The resources a program hands the layer: plain tables, registered once at start-up
// and looked up by id as the document template and the bars need them.

using StringTable = std::map<UINT, QString>;

struct MenuItemResource
{
    UINT id = 0; // ID_SEPARATOR (0) for a separator
    QString text; // "&" marks the access key, "\t" separates the shortcut shown at the right
};

struct PopupResource
{
    QString text;
    std::vector<MenuItemResource> items;
};

struct AcceleratorResource
{
    QKeySequence keys;
    UINT command = 0;
};

struct ToolBarResource
{
    QSize buttonSize {16, 15};
    std::vector<UINT> buttons; // left to right; ID_SEPARATOR for a separator
    QString bitmapPath; // one picture of buttonSize per button, side by side
    // Pixels of this colour (0xAARRGGBB) stand for the button face and are shown clear.
    unsigned faceColor = 0xFFC0C0C0;
};

// Everything that one resource id names for a frame window.
struct FrameResources
{
    std::vector<PopupResource> menu;
    std::vector<AcceleratorResource> accelerators;
    ToolBarResource toolBar;
    std::vector<QString> iconPaths; // the sizes of one icon
};

void setStringTable(const StringTable &table);
void registerFrameResources(UINT id, const FrameResources &resources);
// nullptr when nothing was registered under id.
const FrameResources *findFrameResources(UINT id);

BOOL hasString(UINT id);
// Empty when the table has no such string.
QString AfxLoadString(UINT id);
// Field index (from 0) of a string whose fields are separated by newlines, empty
// when there are fewer fields.
QString AfxExtractSubString(const QString &text, int index);
// The prompt (before the first newline) and the tooltip (after it) of a command.
QString commandPrompt(UINT id);
QString commandTooltip(UINT id);
