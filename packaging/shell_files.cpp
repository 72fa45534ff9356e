// SPDX-License-Identifier: MIT
// The desktop files carried inside the program.
#include "packaging/shell_files.h"

#include <QtGlobal>

// Outside any namespace, as the resource initialiser needs; it keeps the files in the
// program when this folder is linked as a static library.
static void InitialiseShellFiles()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(shell_files);
        return true;
    }();
    (void)done;
}

QString ShellFilesFolder()
{
    InitialiseShellFiles();
    return QStringLiteral(":/zorve/shell");
}
