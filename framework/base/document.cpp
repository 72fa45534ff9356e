// SPDX-License-Identifier: MIT
// Opening and saving a document through its archive.
#include "framework/base/document.h"

#include "framework/base/archive.h"
#include "framework/base/checked_save.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <new>

namespace {

// Moves a document between memory and file, and reports each outcome as a DocumentResult instead
// of letting archive errors escape. Opening checks the path, empties the contents and then loads;
// saving writes to a temporary file that replaces the target on commit. Both go through the
// document's own Serialize, and both set path, title and modified flag last, so that a failure
// leaves these as they were.
DocumentResult Failure(DocumentResult::Kind kind, const QString &message)
{
    return DocumentResult {kind, message};
}

DocumentResult AccessDenied()
{
    return Failure(DocumentResult::accessDenied, CDocument::tr("Access to the file was denied."));
}

DocumentResult OpenFailure(const QString &path, const QFile &file)
{
    const QFileInfo info(path);
    // Existence is tested first, because a missing file also counts as unreadable and would be
    // reported as access denied.
    if (!info.exists())
        return Failure(DocumentResult::fileNotFound, CDocument::tr("The file could not be found."));
    if (!info.isReadable())
        return AccessDenied();
    return Failure(DocumentResult::readFailed, file.errorString());
}

DocumentResult ArchiveFailure(const CArchiveException &error, const QFileDevice &file)
{
    switch (error.m_cause) {
    case CArchiveException::endOfFile:
        return Failure(DocumentResult::endOfFile,
                       CDocument::tr("The file ends unexpectedly; it may be damaged."));
    case CArchiveException::readFailed:
        // For read and write errors the device knows the system's reason; the archive's exception
        // supplies only the kind.
        return Failure(DocumentResult::readFailed, file.errorString());
    case CArchiveException::writeFailed:
        return Failure(DocumentResult::writeFailed, file.errorString());
    case CArchiveException::badFormat:
    case CArchiveException::generic:
        break;
    }
    return Failure(DocumentResult::badFormat, CDocument::tr("Unexpected file format."));
}

DocumentResult OutOfMemory()
{
    return Failure(DocumentResult::outOfMemory,
                   CDocument::tr("There is not enough memory for this document."));
}

DocumentResult NotAFile()
{
    return Failure(DocumentResult::notAFile,
                   CDocument::tr("The path does not name a regular file."));
}

// Runs Serialize and turns what it raises into a result.
DocumentResult RunSerialize(CDocument &document, QFileDevice &file, CArchive::Mode mode)
{
    // The archive lives inside the try block, so it is gone before the result is returned, while
    // the caller's file is still open. Exceptions of other types pass through to the caller.
    try {
        CArchive archive(&file, mode);
        document.Serialize(archive);
    } catch (const CArchiveException &error) {
        return ArchiveFailure(error, file);
    } catch (const std::bad_alloc &) {
        return OutOfMemory();
    }
    return {};
}

} // namespace

CDocument::CDocument(QObject *parent)
    : QObject(parent)
{ }

CDocument::~CDocument() = default;

void CDocument::SetPathName(const QString &path)
{
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    if (absolute != m_strPathName) {
        m_strPathName = absolute;
        Q_EMIT pathNameChanged();
    }
    // Runs even when the path is unchanged, so a title set by other means returns to the file's
    // name. An empty path leaves the title alone, which is why OnNewDocument sets one itself.
    if (!absolute.isEmpty())
        SetTitle(QFileInfo(absolute).fileName());
}

void CDocument::SetTitle(const QString &title)
{
    if (title == m_strTitle)
        return;
    m_strTitle = title;
    Q_EMIT titleChanged();
}

BOOL CDocument::IsModified()
{
    return m_bModified;
}

void CDocument::SetModifiedFlag(BOOL modified)
{
    // Compares truth values, not numbers: a change from 1 to 2 sends no signal.
    const bool changed = (m_bModified != FALSE) != (modified != FALSE);
    m_bModified = modified;
    if (changed)
        Q_EMIT modifiedChanged(modified != FALSE);
}

void CDocument::Serialize(CArchive &) { }

void CDocument::DeleteContents() { }

BOOL CDocument::OnNewDocument()
{
    DeleteContents();
    SetPathName(QString());
    SetTitle(tr("Untitled"));
    // Comes last, so that a flag set by an override of DeleteContents does not survive.
    SetModifiedFlag(FALSE);
    return TRUE;
}

DocumentResult CDocument::OnOpenDocument(const QString &path)
{
    // Opening a pipe waits for a writer and a device may never end: only
    // regular files are read.
    const auto untouched = [](DocumentResult result) {
        // Only for returns ahead of DeleteContents; after it the old contents are gone and the
        // flag must stay false.
        result.contentsKept = true;
        return result;
    };
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return untouched(NotAFile());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return untouched(OpenFailure(path, file));
    // The earlier check went by the path; this one asks the file that was actually opened, which
    // may have taken that path's place in between.
    if (file.isSequential())
        return untouched(NotAFile());
    DeleteContents();
    if (file.size() > 0) {
        const DocumentResult result = RunSerialize(*this, file, CArchive::load);
        if (!result) {
            // A failed read may have filled part of the document, so the remains are dropped.
            DeleteContents();
            return result;
        }
    }
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return {};
}

DocumentResult CDocument::OnSaveDocument(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return NotAFile();
    CheckedSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The folder counts as well as the file, because the replacement is created beside the
        // target and needs a writable folder even if the old file is writable.
        const QFileInfo folder(info.absolutePath());
        if ((info.exists() && !info.isWritable()) || (folder.isDir() && !folder.isWritable()))
            return AccessDenied();
        return Failure(DocumentResult::writeFailed, file.errorString());
    }
    DocumentResult result = RunSerialize(*this, file, CArchive::store);
    if (!result) {
        // Prefers the reason recorded at the first failed write, which is more exact than the
        // device's general error text. Other kinds, such as outOfMemory, keep their own message.
        if (result.kind == DocumentResult::writeFailed && !file.failure().isEmpty())
            result.message = file.failure();
        file.cancelWriting();
        return result;
    }
    // Data can still fail to reach the disk here, after Serialize has succeeded, so the document
    // counts as saved only once this returns an empty string.
    const QString failure = file.commitChecked();
    if (!failure.isEmpty())
        return Failure(DocumentResult::writeFailed, failure);
    SetPathName(path);
    SetModifiedFlag(FALSE);
    return {};
}
