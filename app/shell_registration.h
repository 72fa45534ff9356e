// SPDX-License-Identifier: MIT
// Registering the program's file type and launchers with the desktop for its user.
#pragma once

#include <QString>
#include <QStringList>

// The folders the desktop reads launchers, file types, icons and default applications
// from, the user's first. Relative or empty values in the environment are ignored, as
// the XDG base directory rules say.
struct DesktopFolders
{
    QString userData; // XDG_DATA_HOME
    QStringList systemData; // XDG_DATA_DIRS
    QString userConfig; // XDG_CONFIG_HOME
    QStringList systemConfig; // XDG_CONFIG_DIRS
    QStringList desktops; // XDG_CURRENT_DESKTOP, lower case

    static DesktopFolders FromEnvironment();
};

// What was written, relative to the user's data folder (and "mimeapps.list" for the
// default), so that callers and tests see whether anything changed.
struct ShellRegistration
{
    QStringList written;
    bool defaultWritten = false;
    QString error;
};

// filesFolder holds applications/*.desktop, mime/packages/*.xml and icons/ as installed
// under share/. Each file whose place is taken in no data folder is written into the
// user's; a launcher already there is kept while its program exists and it opens every
// type ours opens, otherwise the user's copy is written (or replaced) with Exec and
// TryExec pointing at program. The user's MIME and launcher databases are refreshed in
// the background, when their tools exist, if a file of ours there was written or is newer. When no
// default application for mimeType is set, defaultEntry becomes it in the user's mimeapps.list.
// System folders are only read.
ShellRegistration RegisterShellFileTypes(const QString &filesFolder, const QString &program,
                                         const QString &mimeType, const QString &defaultEntry,
                                         const DesktopFolders &folders);

// The program in a desktop entry's Exec value (quoted where it must be, field-code and
// string escapes applied), or empty when the path cannot be written there.
QString DesktopExecProgram(const QString &program);
