// SPDX-License-Identifier: MIT
// Where the program finds its modules: beside it, else in the installed modules' folder.
#include "app/program_modules.h"

#include <dlfcn.h>
#include <unistd.h>

std::string ProgramModulePath(const char *fileName)
{
    char program[4096];
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    // Without the program's own path the bare name is returned, which dlopen looks up in the
    // system's library folders.
    if (length <= 0)
        return fileName;
    std::string folder(program, std::size_t(length));
    // Keeps the slash: "/opt/bin/zorve" becomes "/opt/bin/".
    folder.resize(folder.rfind('/') + 1);
    const std::string beside = folder + fileName;
    if (access(beside.c_str(), R_OK) == 0)
        return beside;
    // Not checked for existence; a missing module shows when dlopen fails.
    return folder + ZORVE_INSTALLED_MODULE_FOLDER "/" + fileName;
}

void *ProgramModuleEntry(const char *fileName, const char *entryName, std::string &error)
{
    const std::string path = ProgramModulePath(fileName);
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    void *entry = module == nullptr ? nullptr : dlsym(module, entryName);
    if (entry == nullptr) {
        // Null when dlsym found the name but its value is null, hence the text of our own.
        const char *reason = dlerror();
        error = reason != nullptr ? reason : path + " holds no " + entryName;
    }
    return entry;
}
