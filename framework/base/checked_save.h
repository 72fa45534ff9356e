// SPDX-License-Identifier: MIT
// A QSaveFile that commits only when every byte reached the file, and knows why not.
#pragma once

#include <QSaveFile>
#include <QString>

// Qt 6.4's QSaveFile::commit() reports success although its own final flush
// failed (on a full disk small files were replaced by empty ones), and a short
// write leaves only "Unknown error". This one remembers the system's reason of
// the first failed write and checks the flush before committing.
//
// It also refuses targets it could only get wrong: a name the system cannot be
// given (a file of another name would be written), and anything that exists but is
// not a regular file (a pipe or device would be replaced by a plain file). Where the
// file system has no unnamed temporary files, the temporary beside the target is
// marked as this program's and locked while it is written, so that one left by a
// killed process is recognised and removed at the next save to the same target.
class CheckedSaveFile : public QSaveFile
{
public:
    explicit CheckedSaveFile(const QString &path);

    // Why path cannot be a save target, or an empty string when it can.
    static QString TargetRefusal(const QString &path);

    // Refuses the targets above (with errorString() and failure() saying why), then
    // opens the temporary file.
    bool open(OpenMode mode) override;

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
    void claimNamedTemporary();
    void startWriteback(qint64 written);

    QString m_strFailure;
    bool m_bClaimed = false; // the temporary is named, locked and marked
    qint64 m_unsyncedBytes = 0; // written since the last writeback was started
    qint64 m_writebackFrom = 0; // the file's offset up to which writeback was started
};

// The name of the extended attribute that marks a temporary file as a save in progress.
inline constexpr char kSaveInProgressAttribute[] = "user.zorve.save-in-progress";

// Removes the temporary files of earlier saves to path that were left behind by a
// process that died while writing them: named as QSaveFile names them, owned by this
// user, marked as ours, and locked by no one. keep (an open descriptor, or -1) is
// never removed.
void RemoveStaleTemporaries(const QString &path, int keep);
