// SPDX-License-Identifier: MIT
// The work of --render and --merge: pictures, tiles, zoom frames and joined tiles.
#pragma once

#include "command_line.h"

// Carries out a Render or Merge request whose location and bounded switch are
// settled. Prints failures on stderr as "zorve: ..." and returns the exit code.
int RunRenderCommand(const CommandLineRequest &request, const Location &location, bool bounded);
int RunMergeCommand(const CommandLineRequest &request);
