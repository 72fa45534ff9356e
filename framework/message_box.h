// Zorve - an explorer of the Mandelbrot set.
#pragma once

#include "framework/framework_types.h"

#include <QString>
#include <functional>

// The layer's message boxes and file dialogs go through these, so that tests can
// answer them. The captions are the application's name.

// type: MB_OK, MB_YESNOCANCEL, ... with an MB_ICON* style. Returns IDOK, IDYES, ...
int AfxMessageBox(const QString &text, UINT type = MB_OK);

// Returns the chosen path, empty when the user cancels.
struct FileDialogRequest
{
    bool open = true; // false: save
    QString title; // window title
    QString fileName; // suggested name or folder
    QString filter; // Qt filter: "Zorve Files (*.zvr);;All Files (*)"
    QString defaultSuffix; // without the dot
};
QString AfxFileDialog(const FileDialogRequest &request);

using MessageBoxHook = std::function<int(const QString &text, UINT type)>;
using FileDialogHook = std::function<QString(const FileDialogRequest &request)>;
// An empty hook restores the real dialogs. Return the previous hook.
MessageBoxHook AfxSetMessageBoxHook(MessageBoxHook hook);
FileDialogHook AfxSetFileDialogHook(FileDialogHook hook);
