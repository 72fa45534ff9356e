// SPDX-License-Identifier: MIT
// The program's version texts as the About box shows them.
#pragma once

// The program's own numbering, which follows neither the file version nor the
// release version set in the build.
inline constexpr const char *kVersionLine = "Zorve Version 1.02";
inline constexpr const char *kLegalCopyright = "Copyright (C) the Zorve authors";
