// SPDX-License-Identifier: MIT
// The remembered folders of the file dialogs and their standard fall-backs.
#include "framework/base/dialog_folder.h"

#include "framework/base/profile.h"

#include <QDir>
#include <QFileInfo>

// Picks a dialog's starting folder by trying the remembered one, the standard one and the home
// folder in turn, and stores the folder of a chosen file under the same section and entry that the
// lookup reads.
CDialogFolder::CDialogFolder(QString entry, QStandardPaths::StandardLocation standard)
    : m_strEntry(std::move(entry))
    , m_standard(standard)
{ }

QString CDialogFolder::Section()
{
    return QStringLiteral("Folders");
}

QString CDialogFolder::Folder(const Profile *profile) const
{
    // Tested at every lookup, since a remembered folder may have been deleted meanwhile; a
    // relative one would depend on the working directory.
    const auto usable = [](const QString &folder) {
        return !folder.isEmpty() && QDir::isAbsolutePath(folder) && QFileInfo(folder).isDir();
    };
    const QString remembered
        = profile != nullptr ? profile->GetProfileString(Section(), m_strEntry) : QString();
    if (usable(remembered))
        return QDir::cleanPath(remembered);
    const QString standard = QStandardPaths::writableLocation(m_standard);
    if (usable(standard))
        return QDir::cleanPath(standard);
    return QDir::homePath();
}

void CDialogFolder::Remember(Profile &profile, const QString &chosenFile) const
{
    if (chosenFile.isEmpty())
        return;
    const QString folder = QFileInfo(chosenFile).absolutePath();
    // An unchanged folder causes no write to the settings.
    if (profile.GetProfileString(Section(), m_strEntry) != folder)
        profile.WriteProfileString(Section(), m_strEntry, folder);
}
