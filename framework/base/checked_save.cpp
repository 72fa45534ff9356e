// SPDX-License-Identifier: MIT
// A QSaveFile that commits only when every byte reached the file, and knows why not.
#include "framework/base/checked_save.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// QSaveFile's temporary beside its target: the target's name, a dot and six letters or digits.
bool IsTemporaryNameOf(const QString &candidate, const QString &targetName)
{
    if (candidate.size() != targetName.size() + 7 || !candidate.startsWith(targetName)
        || candidate[targetName.size()] != QLatin1Char('.'))
        return false;
    for (qsizetype k = targetName.size() + 1; k < candidate.size(); ++k) {
        const QChar c = candidate[k];
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}

// The file QSaveFile writes beside: a link's target, as QSaveFile resolves it.
QString WrittenPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && info.exists())
        return info.canonicalFilePath();
    return info.absoluteFilePath();
}

bool IsStaleTemporary(const QByteArray &name, uid_t owner, const struct stat &keep)
{
    // Open for writing: NFS takes an exclusive flock only on such a descriptor.
    const int fd = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat status
    {
    };
    bool stale = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == owner
        && !(status.st_dev == keep.st_dev && status.st_ino == keep.st_ino)
        && fgetxattr(fd, kSaveInProgressAttribute, nullptr, 0) >= 0;
    // A save in progress holds the lock for as long as it writes.
    stale = stale && flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return stale;
}

// Why a write that ended short without an error number failed (a file system that
// answers a write with 0 bytes): a full file system or the process's file-size limit.
int UnreportedCause(int fd)
{
    struct statvfs system
    {
    };
    if (fd >= 0 && fstatvfs(fd, &system) == 0 && system.f_bavail == 0)
        return ENOSPC;
    rlimit limit {};
    struct stat status
    {
    };
    if (fd >= 0 && fstat(fd, &status) == 0 && getrlimit(RLIMIT_FSIZE, &limit) == 0
        && limit.rlim_cur != RLIM_INFINITY && rlim_t(status.st_size) >= limit.rlim_cur)
        return EFBIG;
    return 0;
}

} // namespace

CheckedSaveFile::CheckedSaveFile(const QString &path)
    : QSaveFile(path)
{ }

QString CheckedSaveFile::TargetRefusal(const QString &path)
{
    // Qt writes a name it cannot encode under another name, and says nothing.
    if (QFile::decodeName(QFile::encodeName(path)) != path)
        return QSaveFile::tr("The file name cannot be given to a file on this system.");
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return QSaveFile::tr("The path does not name a regular file.");
    return {};
}

bool CheckedSaveFile::open(OpenMode mode)
{
    if (const QString refusal = TargetRefusal(fileName()); !refusal.isEmpty()) {
        m_strFailure = refusal;
        setErrorString(refusal);
        return false;
    }
    if (!QSaveFile::open(mode))
        return false;
    claimNamedTemporary();
    return true;
}

void CheckedSaveFile::claimNamedTemporary()
{
    const int fd = handle();
    struct stat status
    {
    };
    // Unnamed temporaries (O_TMPFILE) vanish with the process: nothing to claim.
    if (fd < 0 || fstat(fd, &status) != 0 || status.st_nlink == 0)
        return;
    // Locked before it is marked, so that no one sees it marked and free. Where
    // marking is not supported it stays unclaimed and is never taken for a stale one.
    m_bClaimed = flock(fd, LOCK_EX | LOCK_NB) == 0
        && fsetxattr(fd, kSaveInProgressAttribute, "1", 1, 0) == 0;
    RemoveStaleTemporaries(fileName(), fd);
}

void RemoveStaleTemporaries(const QString &path, int keep)
{
    const QFileInfo target(WrittenPath(path));
    struct stat kept
    {
    };
    if (keep < 0 || fstat(keep, &kept) != 0)
        kept = {};
    const QString targetName = target.fileName();
    const QDir folder = target.absoluteDir();
    const QStringList candidates
        = folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QString &candidate : candidates) {
        if (!IsTemporaryNameOf(candidate, targetName))
            continue;
        const QByteArray name = QFile::encodeName(folder.filePath(candidate));
        if (IsStaleTemporary(name, geteuid(), kept))
            ::unlink(name.constData());
    }
}

QString CheckedSaveFile::failure() const
{
    if (!m_strFailure.isEmpty())
        return m_strFailure;
    if (error() != QFileDevice::NoError) {
        const QString reason = errorString();
        return reason.isEmpty() || reason == QLatin1String("Unknown error")
            ? QSaveFile::tr("The file could not be written.")
            : reason;
    }
    return {};
}

qint64 CheckedSaveFile::writeData(const char *data, qint64 length)
{
    errno = 0;
    const qint64 written = QSaveFile::writeData(data, length);
    if (written != length)
        noteFailure();
    else
        startWriteback(written);
    return written;
}

void CheckedSaveFile::startWriteback(qint64 written)
{
    // What reached the file goes on to the disk while the rest is made, so that the
    // sync of the commit waits only for the last of it. Only a hint: errors are left
    // to the writes and the sync, which report them.
    constexpr qint64 kWritebackBytes = qint64(1) << 20;
    m_unsyncedBytes += written;
    if (m_unsyncedBytes < kWritebackBytes)
        return;
    m_unsyncedBytes = 0;
    const int fd = handle();
    const off_t end = fd < 0 ? -1 : ::lseek(fd, 0, SEEK_CUR);
    if (end > m_writebackFrom)
        ::sync_file_range(fd, m_writebackFrom, end - m_writebackFrom, SYNC_FILE_RANGE_WRITE);
    m_writebackFrom = std::max<off_t>(end, 0);
}

void CheckedSaveFile::noteFailure()
{
    // Read errno at once: it is the only place that still says why.
    int cause = errno;
    if (!m_strFailure.isEmpty())
        return;
    if (cause == 0)
        cause = UnreportedCause(handle());
    if (cause != 0)
        m_strFailure = QString::fromLocal8Bit(std::strerror(cause));
    else if (error() != QFileDevice::NoError && errorString() != QLatin1String("Unknown error"))
        m_strFailure = errorString();
    else
        m_strFailure = QSaveFile::tr("The file could not be written.");
}

QString CheckedSaveFile::commitChecked()
{
    if (failure().isEmpty()) {
        errno = 0;
        if (!flush())
            noteFailure();
    }
    if (const QString reason = failure(); !reason.isEmpty()) {
        cancelWriting();
        return reason;
    }
    // The finished file carries no mark of a save in progress.
    if (m_bClaimed)
        fremovexattr(handle(), kSaveInProgressAttribute);
    errno = 0;
    if (!commit()) {
        noteFailure();
        return failure();
    }
    return {};
}
