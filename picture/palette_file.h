// SPDX-License-Identifier: MIT
// Finding a palette by name: a built-in one or a .map file.
#pragma once

#include "engine/colouring.h"

#include <QString>

struct FoundPalette
{
    std::string name; // the built-in name, or the file's path as given
    std::vector<COLORREF> entries;
    QString error; // empty when found
};

// A built-in palette by name, or else the .map file at nameOrPath; a file that is
// missing, too large or not a palette is refused with the reason (and the line).
FoundPalette FindPalette(const QString &nameOrPath);
