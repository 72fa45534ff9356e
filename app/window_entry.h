// SPDX-License-Identifier: MIT
// The entry of the window module: the window, or printing from the command line.
#pragma once

#include "app/command_line.h"

// The entry's name in the module, as the program looks it up.
inline constexpr const char *kWindowEntryName = "ZorveWindowMain";

// Runs what request asks for that needs the window's libraries (StartWindow or Print)
// and returns the exit code. argc and argv are main's, kept alive for QApplication.
extern "C" int ZorveWindowMain(int &argc, char **argv, const CommandLineRequest &request);
using WindowEntry = decltype(&ZorveWindowMain);
