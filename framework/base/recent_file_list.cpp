// SPDX-License-Identifier: MIT
// The recent-file list and its place in the profile.
#include "framework/base/recent_file_list.h"

#include "framework/base/profile.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Keeps a bounded list of distinct paths and copies it to and from numbered profile entries. Add()
// normalises each path first, so different spellings of one location compare equal; links are not
// resolved. ReadList() replaces the list in memory, and changes reach the profile only through
// WriteList().
QString Normalised(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

CRecentFileList::CRecentFileList(QString section, int size)
    : m_strSection(std::move(section))
    , m_nSize(std::max(size, 0))
{ }

void CRecentFileList::Add(const QString &path)
{
    if (path.isEmpty() || m_nSize == 0)
        return;
    const QString entry = Normalised(path);
    // Removing first makes a repeated path move to the front instead of appearing twice.
    m_paths.removeAll(entry);
    m_paths.prepend(entry);
    while (m_paths.size() > m_nSize)
        m_paths.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

QString CRecentFileList::operator[](int index) const
{
    return index >= 0 && index < m_paths.size() ? m_paths[index] : QString();
}

void CRecentFileList::ReadList(const Profile &profile)
{
    m_paths.clear();
    for (int i = 0; i < m_nSize; ++i) {
        const QString path
            = profile.GetProfileString(m_strSection, QStringLiteral("File%1").arg(i + 1));
        // Gaps and repeats close up: a, empty, a, b reads as a, b.
        if (!path.isEmpty() && !m_paths.contains(path))
            m_paths.append(path);
    }
}

void CRecentFileList::WriteList(Profile &profile) const
{
    // Unused slots are written empty, so that older entries do not return at the next read.
    for (int i = 0; i < m_nSize; ++i)
        profile.WriteProfileString(m_strSection, QStringLiteral("File%1").arg(i + 1),
                                   i < m_paths.size() ? m_paths[i] : QString());
}

QString CRecentFileList::GetMenuText(int index, int maxLength) const
{
    QString path = QDir::toNativeSeparators((*this)[index]);
    if (path.size() > maxLength && maxLength > 3) {
        // For a limit of 60, 28 characters stay at the start and 29 at the end, around three dots.
        const int keep = maxLength - 3;
        path = path.left(keep / 2) + QStringLiteral("...") + path.right(keep - keep / 2);
    }
    // Done after shortening, so a doubled "&" cannot be cut in half.
    path.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(path);
}
