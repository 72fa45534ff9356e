// SPDX-License-Identifier: MIT
// What a frame window asks of whoever created it.
#pragma once

#include "framework/base/framework_types.h"

#include <QString>

class CCmdTarget;
class CFrameWnd;
class CPrinterSetup;
class CRecentFileList;

// Handed to the frame in its create context; the document template implements it.
// A frame without an owner closes without asking, ignores dropped files and help
// requests, and ends its command route with itself.
class CFrameOwner
{
public:
    virtual ~CFrameOwner() = default;

    // TRUE when the document may be closed: unmodified, or the user's answer to the
    // save prompt allows it.
    virtual BOOL SaveModified() = 0;
    // Opens a file dropped on the frame, as Open does.
    virtual void OpenDroppedFile(const QString &path) = 0;
    // The program's part of the caption, after the document's title.
    virtual QString GetAppTitle() const = 0;
    // Called while the frame is destroyed, after the view's OnDestroy.
    virtual void OnFrameDestroyed(CFrameWnd *frame) = 0;
    // Targets on the command route: the document's own commands (Save, Save As),
    // after the document; the application's, after the frame. Either may be nullptr.
    virtual CCmdTarget *GetDocumentCommands() = 0;
    virtual CCmdTarget *GetAppCommands() = 0;
    // The recent files the File menu lists; nullptr for none.
    virtual const CRecentFileList *GetRecentFileList() const = 0;
    // Help requests of the help commands and the help mode.
    virtual void WinHelp(DWORD data, UINT command) = 0;
    // The printer set-up of the frame's print jobs and previews; nullptr for the
    // defaults.
    virtual CPrinterSetup *GetPrinterSetup() { return nullptr; }
};
