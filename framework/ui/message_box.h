// SPDX-License-Identifier: MIT
// Message boxes and file dialogs that tests can answer.
#pragma once

#include "framework/base/framework_ids.h"

#include <QString>
#include <functional>

// Message box styles and answers.
inline constexpr UINT MB_OK = 0x0000;
inline constexpr UINT MB_OKCANCEL = 0x0001;
inline constexpr UINT MB_YESNOCANCEL = 0x0003;
inline constexpr UINT MB_YESNO = 0x0004;
inline constexpr UINT MB_ICONERROR = 0x0010;
inline constexpr UINT MB_ICONQUESTION = 0x0020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x0030;
inline constexpr UINT MB_ICONINFORMATION = 0x0040;
// IDOK and IDCANCEL, also the ids of a dialog's OK and Cancel buttons, are in framework_ids.h.
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// The layer's message boxes and file dialogs go through these, so that tests can
// answer them. A box belongs to the active window, or to the main window when no
// window of the program is active, and opens centred on it.

// The caption of every message box: the application's name, which CWinApp sets.
// Empty: the name Qt has for the program.
void setMessageBoxCaption(const QString &caption);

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
QString chooseFile(const FileDialogRequest &request);

using MessageBoxHook = std::function<int(const QString &text, UINT type)>;
using FileDialogHook = std::function<QString(const FileDialogRequest &request)>;
// An empty hook restores the real dialogs. Return the previous hook.
MessageBoxHook setMessageBoxHook(MessageBoxHook hook);
FileDialogHook setFileDialogHook(FileDialogHook hook);
