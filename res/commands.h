// SPDX-License-Identifier: MIT
// One row per command: its id, menu text, prompt and tooltip.
#pragma once

#include "framework/base/framework_types.h"

#include <QString>
#include <vector>

// One row of the command table: the texts that a command shows. The string of the
// command's id is "prompt\ntooltip".
struct CommandEntry
{
    UINT id;
    const char *name; // the id's name in the code
    const char *menuText; // "" when the command has no menu item
    const char *prompt; // "" when it has no string
    const char *tooltip;
};

const std::vector<CommandEntry> &ZorveCommands();
// nullptr for an id that is not in the table.
const CommandEntry *FindCommand(UINT id);
