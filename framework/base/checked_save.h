// SPDX-License-Identifier: MIT
// A QSaveFile that commits only when every byte reached the file, and knows why not.
#pragma once

#include <QSaveFile>
#include <QString>

// Qt 6.4's QSaveFile::commit() reports success although its own final flush
// failed (on a full disk small files were replaced by empty ones), and a short
// write leaves only "Unknown error". This one remembers the system's reason of
// the first failed write and checks the flush before committing.
class CheckedSaveFile : public QSaveFile
{
public:
    explicit CheckedSaveFile(const QString &path);

    // The system's reason for the first failure ("No space left on device",
    // "File too large"), or an empty string while everything was written.
    QString failure() const;

    // Flushes, checks and commits. Returns an empty string on success, otherwise
    // the reason; on failure the temporary file is discarded and the file it
    // would have replaced is left as it was.
    QString commitChecked();

protected:
    qint64 writeData(const char *data, qint64 length) override;

private:
    void noteFailure();

    QString m_strFailure;
};
