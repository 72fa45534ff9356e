// SPDX-License-Identifier: MIT
// Handing the program's resources to the framework at start-up.
#include "res/command_ids.h"
#include "res/dialogs.h"
#include "res/resources.h"

// Outside any namespace, as the resource initialiser needs; it keeps the pictures
// in the program when this folder is linked as a static library.
static void InitialiseResourceFile()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(res);
        return true;
    }();
    (void)done;
}

FrameResources ZorveFrameResources()
{
    FrameResources resources;
    resources.menu = ZorveMenu();
    resources.accelerators = ZorveAccelerators();
    resources.toolBar = ZorveToolBar();
    for (const char *path : kIcon128Paths)
        resources.iconPaths.push_back(QString::fromLatin1(path));
    return resources;
}

void RegisterZorveResources()
{
    InitialiseResourceFile();
    setStringTable(ZorveStringTable());
    registerFrameResources(IDR_MAINFRAME, ZorveFrameResources());
    RegisterZorveDialogs();
}
