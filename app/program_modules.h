// SPDX-License-Identifier: MIT
// Where the program finds the modules it loads only when their work is wanted.
#pragma once

#include <string>

// The module of that file name beside the program (a build folder), else where modules
// are installed relative to the program.
std::string ProgramModulePath(const char *fileName);

// The entry of the module of that file name (see ProgramModulePath), loaded and kept until
// the process exits; null, with why not in error.
void *ProgramModuleEntry(const char *fileName, const char *entryName, std::string &error);

// The functions a module's entry gives, the module loaded on the first call and kept: what it
// makes may outlive any call. Null, with why not in error, when it cannot be loaded.
template<typename Functions>
const Functions *ProgramModuleFunctions(const char *fileName, const char *entryName,
                                        std::string &error)
{
    static std::string loadError;
    static const Functions *const functions = [&] {
        using Entry = const Functions *(*)();
        const auto entry
            = reinterpret_cast<Entry>(ProgramModuleEntry(fileName, entryName, loadError));
        return entry != nullptr ? entry() : nullptr;
    }();
    error = loadError;
    return functions;
}
