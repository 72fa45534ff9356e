// SPDX-License-Identifier: MIT
// Toolbar 128: buttons 16 x 15 from the left; the n-th button shows the n-th picture.
#include "res/command_ids.h"
#include "res/resources.h"

ToolBarResource ZorveToolBar()
{
    ToolBarResource bar;
    bar.buttonSize = QSize(16, 15);
    bar.buttons = {
        ID_FILE_NEW,  ID_FILE_OPEN, ID_FILE_SAVE, ID_EDIT_COPY, ID_FILE_PRINT,
        ID_SEPARATOR, ID_FAVORITE,  ID_CROSSHAIR, ID_HOME,      ID_SEPARATOR,
        ID_EDIT_UNDO, ID_EDIT_REDO, ID_SEPARATOR, ID_APP_ABOUT, ID_CONTEXT_HELP,
    };
    bar.bitmapPath = QString::fromLatin1(kToolBarBitmapPath);
    bar.faceColor = 0xFFC0C0C0; // light grey (192, 192, 192) is the button face
    return bar;
}
