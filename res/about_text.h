// SPDX-License-Identifier: MIT
// The texts of the About box: its instruction lines.
#pragma once

#include <QStringList>

// The 24 lines of the About box's instruction list, in order; empty strings are
// empty lines. Lines 11 and 12 name the program's file and the help book's file.
QStringList AboutInstructionLines();
