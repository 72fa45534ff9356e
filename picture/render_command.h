// SPDX-License-Identifier: MIT
// The work of --render and --merge: pictures, tiles, zoom frames and joined tiles.
#pragma once

#include "app/command_line.h"

// Gets the render threads and the first picture's memory ready on threads of their
// own, so that they are ready when the render comes after the settings are read.
void PrepareRenderCommand(const CommandLineRequest &request);

// Carries out a Render or Merge request whose location and bounded switch are
// settled. Prints failures on stderr as "zorve: ..." and returns the exit code.
int RunRenderCommand(const CommandLineRequest &request, const Location &location, bool bounded);
int RunMergeCommand(const CommandLineRequest &request);
