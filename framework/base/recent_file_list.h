// SPDX-License-Identifier: MIT
// The most recently used documents, newest first.
#pragma once

#include <QString>
#include <QStringList>

class Profile;

// The most recently opened or saved documents, newest first, at most m_nSize paths,
// kept in the settings section "Recent File List" as "File1" ... "FileN".
class CRecentFileList
{
public:
    CRecentFileList(QString section, int size);

    // Moves path to the front (compared as absolute, cleaned paths).
    void Add(const QString &path);
    void Remove(int index);
    int GetSize() const { return int(m_paths.size()); }
    int GetMaxSize() const { return m_nSize; }
    QString operator[](int index) const;
    const QStringList &Paths() const { return m_paths; }

    void ReadList(const Profile &profile);
    void WriteList(Profile &profile) const;

    // "&1 name" for the menu: the path elided in the middle when long, "&" doubled.
    QString GetMenuText(int index, int maxLength = 60) const;

private:
    QString m_strSection;
    int m_nSize;
    QStringList m_paths;
};
