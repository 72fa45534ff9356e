// SPDX-License-Identifier: MIT
// The program's version numbers and texts.
#pragma once

// The version block. The About box shows kVersionLine, the program's own numbering,
// which follows neither the file version nor the release version set in the build.
inline constexpr int kFileVersion[4] = {1, 0, 0, 1};
inline constexpr const char *kFileVersionText = "1, 0, 0, 1";
inline constexpr const char *kVersionLine = "Zorve Version 1.02";
inline constexpr const char *kFileDescription = "Zorve MFC Application";
inline constexpr const char *kInternalName = "Zorve";
inline constexpr const char *kOriginalFileName = "Zorve.EXE";
inline constexpr const char *kProductName = "Zorve Application";
inline constexpr const char *kCompanyName = "";
inline constexpr const char *kLegalTrademarks = "";
inline constexpr const char *kLegalCopyright = "Copyright (C) the Zorve authors";
inline constexpr unsigned kLanguageCodePage = 0x040904B0; // US English, Unicode
