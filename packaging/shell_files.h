// SPDX-License-Identifier: MIT
// The desktop files carried inside the program, laid out as a data folder.
#pragma once

#include <QString>

// The resource folder that holds applications/, mime/packages/ and icons/hicolor/, as
// they are installed under share/; makes sure they are linked in.
QString ShellFilesFolder();
