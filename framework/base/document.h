// SPDX-License-Identifier: MIT
// CDocument: path, title, modified flag and the reading and writing of contents.
#pragma once

#include "framework/base/framework_types.h"

#include <QObject>
#include <QString>

class CArchive;

// What became of an open or a save. The message is one sentence for a message
// box, without the path; it is empty on success.
struct DocumentResult
{
    enum Kind {
        success,
        fileNotFound,
        accessDenied,
        notAFile, // a folder, a device or a pipe
        endOfFile,
        badFormat,
        outOfMemory,
        readFailed,
        writeFailed,
    };

    Kind kind = success;
    QString message;
    // A failed open that came before the contents were touched (not found, no
    // access, not a regular file): the document is as it was.
    bool contentsKept = false;

    bool ok() const { return kind == success; }
    explicit operator bool() const { return ok(); }
};

// The model side of a document: its path, title and modified flag, and the
// reading and writing of its contents through Serialize. It asks nothing of the
// user; prompts belong to the window that shows the document.
class CDocument : public QObject
{
    Q_OBJECT

public:
    explicit CDocument(QObject *parent = nullptr);
    ~CDocument() override;

    // The absolute path of the file the document was last opened from or saved
    // to; empty for a new document.
    const QString &GetPathName() const { return m_strPathName; }
    // Stores the path made absolute and sets the title to the file's name.
    virtual void SetPathName(const QString &path);

    const QString &GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString &title);

    virtual BOOL IsModified();
    virtual void SetModifiedFlag(BOOL modified = TRUE);

    virtual void Serialize(CArchive &archive);
    // Empties the contents; called before a file is read and after a failed read.
    virtual void DeleteContents();

    // Empties the contents, clears the path, titles the document "Untitled" and
    // clears the modified flag.
    virtual BOOL OnNewDocument();
    // Reads the file through Serialize. A zero-length file gives empty contents
    // without reading. A file that cannot be opened (fileNotFound, accessDenied,
    // notAFile, or readFailed before reading) changes nothing; a failure while
    // reading leaves the contents empty. Path, title and modified flag change
    // only on success; the caller decides what to show after a failure.
    virtual DocumentResult OnOpenDocument(const QString &path);
    // Writes the contents through Serialize into a new file that replaces the old
    // one only when every byte was written, so a failed save leaves the previous
    // file as it was.
    virtual DocumentResult OnSaveDocument(const QString &path);

Q_SIGNALS:
    void pathNameChanged();
    void titleChanged();
    void modifiedChanged(bool modified);

private:
    QString m_strPathName;
    QString m_strTitle;
    BOOL m_bModified = FALSE;
};
