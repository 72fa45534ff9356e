// SPDX-License-Identifier: MIT
// Where the program finds the modules it loads only when their work is wanted.
#pragma once

#include <string>

// The module of that file name beside the program (a build folder), else where modules
// are installed relative to the program.
std::string ProgramModulePath(const char *fileName);
