// SPDX-License-Identifier: MIT
// The folder a file dialog opens in: the one last used for that kind of file.
#pragma once

#include <QStandardPaths>
#include <QString>

class Profile;

// A file dialog for one kind of file starts in the folder last used for it, kept
// in the settings section "Folders" under entry, else in a standard folder of the
// user's (documents, pictures), else in the home folder: never in the working
// directory, which for a program started from a menu is nothing the user chose.
class CDialogFolder
{
public:
    CDialogFolder(QString entry, QStandardPaths::StandardLocation standard);

    // An existing folder, as an absolute path; without settings the standard one.
    QString Folder(const Profile *profile) const;
    // Remembers the folder of a file the user chose in a dialog or opened and saved.
    void Remember(Profile &profile, const QString &chosenFile) const;

    static QString Section();

private:
    QString m_strEntry;
    QStandardPaths::StandardLocation m_standard;
};
