// SPDX-License-Identifier: MIT
// A QSaveFile that commits only when every byte reached the file, and knows why not.
#include "framework/base/checked_save.h"

#include <cerrno>
#include <cstring>

CheckedSaveFile::CheckedSaveFile(const QString &path)
    : QSaveFile(path)
{ }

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
    return written;
}

void CheckedSaveFile::noteFailure()
{
    // Read errno at once: it is the only place that still says why.
    const int cause = errno;
    if (!m_strFailure.isEmpty())
        return;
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
    errno = 0;
    if (!commit()) {
        noteFailure();
        return failure();
    }
    return {};
}
