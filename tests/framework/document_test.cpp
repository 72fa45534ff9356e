// SPDX-License-Identifier: MIT
// Tests of opening and saving documents, and of their failures.
#include "framework/base/archive.h"
#include "framework/base/document.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A document of one string; Serialize can be made to fail after writing part of it.
class TextDocument : public CDocument
{
public:
    // When storing, the string goes into the archive before the exception is thrown, so a failing
    // save has already produced output. The save tests rely on this to show that partial output
    // does not reach the target file.
    void Serialize(CArchive &archive) override
    {
        // Counted first, so a call that goes on to throw is counted too.
        ++serializeCalls;
        if (archive.IsStoring()) {
            archive.WriteString8(text);
            if (failure)
                throw CArchiveException(*failure);
        } else {
            text = archive.ReadString8();
        }
    }
    void DeleteContents() override
    {
        ++deleteCalls;
        text.clear();
    }

    QByteArray text;
    // Empty means success. A cause set here is thrown when storing only; loading ignores it.
    std::optional<CArchiveException::Cause> failure;
    int serializeCalls = 0;
    int deleteCalls = 0;
};

// The marker keeps a file that cannot be opened from comparing equal to an empty one.
QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // ASSERT_TRUE needs a function returning void and leaves only this function: the calling test
    // is marked as failed but runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// GoogleTest builds a new fixture for each test, so every test starts with its own empty folder
// and an untouched document. The folder is deleted with the fixture.
class DocumentTest : public ::testing::Test
{
protected:
    QString Path(const char *name) const { return folder.filePath(QLatin1String(name)); }

    QTemporaryDir folder;
    TextDocument document;
};

TEST_F(DocumentTest, NewDocumentIsUntitledUnmodifiedAndEmpty)
{
    // Text, path and flag are all set first, so that the checks below prove a reset and not just
    // the initial state.
    document.text = "old";
    document.SetPathName(Path("old.zvr"));
    document.SetModifiedFlag();
    EXPECT_EQ(document.OnNewDocument(), TRUE);
    EXPECT_EQ(document.GetPathName(), QString());
    EXPECT_EQ(document.GetTitle(), QStringLiteral("Untitled"));
    EXPECT_EQ(document.IsModified(), FALSE);
    EXPECT_EQ(document.text, QByteArray());
}

TEST_F(DocumentTest, SaveAndOpenSetPathAndTitleAndClearTheModifiedFlag)
{
    // A spy counts from its construction, so both must exist before the first change.
    QSignalSpy titles(&document, &CDocument::titleChanged);
    QSignalSpy modified(&document, &CDocument::modifiedChanged);
    document.text = "favourites";
    document.SetModifiedFlag(TRUE);
    document.SetModifiedFlag(TRUE); // no change, no signal
    const QString path = Path("saved.zvr");
    ASSERT_TRUE(document.OnSaveDocument(path).ok());
    // The file holds a length byte and then the text: 0x0A is 10, the length of "favourites". The
    // literal is split because "fa" would otherwise be read as more digits of the hex escape.
    EXPECT_EQ(ReadAll(path),
              QByteArray("\x0A"
                         "favourites"));
    EXPECT_EQ(document.GetPathName(), path);
    EXPECT_EQ(document.GetTitle(), QStringLiteral("saved.zvr"));
    EXPECT_EQ(document.IsModified(), FALSE);
    // One signal for setting the flag and one for the save clearing it.
    EXPECT_EQ(modified.count(), 2);

    TextDocument reader;
    reader.text = "replaced";
    reader.SetModifiedFlag();
    // The bare file name in the open below is resolved against the working directory, so this has
    // to come first.
    QDir::setCurrent(folder.path());
    const DocumentResult result = reader.OnOpenDocument(QStringLiteral("saved.zvr"));
    EXPECT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(reader.text, QByteArray("favourites"));
    EXPECT_EQ(reader.GetPathName(), path); // made absolute
    EXPECT_EQ(reader.GetTitle(), QStringLiteral("saved.zvr"));
    EXPECT_EQ(reader.IsModified(), FALSE);
    EXPECT_GE(titles.count(), 1);
}

TEST_F(DocumentTest, AZeroLengthFileOpensEmptyWithoutReading)
{
    WriteAll(Path("empty.zvr"), {});
    document.text = "before";
    EXPECT_TRUE(document.OnOpenDocument(Path("empty.zvr")).ok());
    // Serialize was not called, so the text can only have been emptied through DeleteContents.
    EXPECT_EQ(document.serializeCalls, 0);
    EXPECT_EQ(document.text, QByteArray());
    EXPECT_EQ(document.GetTitle(), QStringLiteral("empty.zvr"));
}

TEST_F(DocumentTest, AFailedOpenEmptiesTheContentsAndKeepsPathTitleAndFlag)
{
    // The length byte promises five bytes but only two follow, so the failure comes in the middle
    // of reading. The literal is split because "ab" are hex digits too.
    WriteAll(Path("short.zvr"),
             QByteArray("\x05"
                        "ab"));
    ASSERT_EQ(mkfifo(Path("pipe.zvr").toLocal8Bit().constData(), 0600), 0);
    struct Case
    {
        const char *name;
        DocumentResult::Kind kind;
        // True only where reading had begun; the other cases are refused before the old contents
        // are touched.
        bool contentsEmptied;
    };
    const Case cases[] = {
        {"short.zvr", DocumentResult::endOfFile, true},
        {"missing.zvr", DocumentResult::fileNotFound, false},
        {".", DocumentResult::notAFile, false},
        {"pipe.zvr", DocumentResult::notAFile, false}, // opening it would wait for a writer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextDocument target;
        // This gives the title checked below. It must come before the text is set, since it
        // empties the contents.
        target.OnNewDocument();
        target.text = "kept";
        target.SetModifiedFlag();
        const DocumentResult result = target.OnOpenDocument(Path(c.name));
        EXPECT_EQ(result.kind, c.kind);
        EXPECT_FALSE(result.message.isEmpty());
        EXPECT_EQ(result.contentsKept, !c.contentsEmptied);
        EXPECT_EQ(target.text, c.contentsEmptied ? QByteArray() : QByteArray("kept"));
        EXPECT_EQ(target.GetTitle(), QStringLiteral("Untitled"));
        EXPECT_EQ(target.GetPathName(), QString());
        EXPECT_EQ(target.IsModified(), TRUE);
    }
    // A device exists and can be read, but it is not a regular file.
    EXPECT_EQ(document.OnOpenDocument(QStringLiteral("/dev/null")).kind, DocumentResult::notAFile);
}

TEST_F(DocumentTest, FilesAndFoldersWithoutPermissionAreAccessDenied)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "file permissions do not apply to root";
    const QString locked = Path("locked.zvr");
    // A complete document, one byte long, so nothing but the permissions can make the open fail.
    WriteAll(locked, QByteArray("\x01x"));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const DocumentResult unreadable = document.OnOpenDocument(locked);
    EXPECT_EQ(unreadable.kind, DocumentResult::accessDenied);
    EXPECT_TRUE(unreadable.contentsKept);
    EXPECT_EQ(document.OnSaveDocument(locked).kind, DocumentResult::accessDenied);
    const QString readOnlyFolder = Path("read-only");
    ASSERT_TRUE(QDir().mkdir(readOnlyFolder));
    // Without write permission the folder can still be entered, but no file can be created in it.
    QFile::setPermissions(readOnlyFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(document.OnSaveDocument(readOnlyFolder + QStringLiteral("/new.zvr")).kind,
              DocumentResult::accessDenied);
    // Deleting entries of a folder needs write permission on it, so that is given back before the
    // fixture removes the tree.
    QFile::setPermissions(readOnlyFolder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(DocumentTest, AFailedSaveLeavesThePreviousFileAsItWas)
{
    const QString path = Path("keep.zvr");
    WriteAll(path, "previous contents");
    struct Case
    {
        CArchiveException::Cause cause;
        DocumentResult::Kind kind;
    };
    const Case cases[] = {
        {CArchiveException::writeFailed, DocumentResult::writeFailed},
        {CArchiveException::badFormat, DocumentResult::badFormat},
    };
    for (const Case &c : cases) {
        document.text = "new contents that are never committed";
        // Thrown after the text has gone into the archive, so the save is abandoned half done.
        document.failure = c.cause;
        document.SetModifiedFlag();
        EXPECT_EQ(document.OnSaveDocument(path).kind, c.kind);
        EXPECT_EQ(ReadAll(path), QByteArray("previous contents"));
        EXPECT_EQ(document.IsModified(), TRUE);
        // A failed save does not take over the name it was given, so the document stays without a
        // path.
        EXPECT_EQ(document.GetPathName(), QString());
    }
    // A partial file left beside the target would show up as a second name.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList {QStringLiteral("keep.zvr")});
}

// A file system that refuses the bytes, small (all in Qt's write buffer) and
// large (past it): the save fails with the system's reason and the old file stays.
TEST_F(DocumentTest, AFullFileSystemFailsTheSaveAndKeepsThePreviousFile)
{
    // As long as the small new text but of another letter, so old and new contents differ even at
    // equal size.
    const QByteArray previous(90, 'p');
    // Each size is tried with a limit of 0 and with one below the size, 50 for 90 and 70000 for
    // 200000, so the refusal comes both at the start and part of the way through.
    const struct
    {
        qsizetype size;
        rlim_t limit;
    } cases[] = {{90, 0}, {90, 50}, {200000, 0}, {200000, 70000}};
    for (const auto &c : cases) {
        const QString path = Path("full.zvr");
        WriteAll(path, previous);
        document.text = QByteArray(c.size, 'n');
        document.SetModifiedFlag();
        // Declared outside the block so that it outlives the limit. The limit covers the save
        // alone; the checks and the next round's WriteAll run without it.
        DocumentResult result;
        {
            FileSizeLimit limit(c.limit);
            result = document.OnSaveDocument(path);
        }
        EXPECT_EQ(result.kind, DocumentResult::writeFailed) << c.size << " " << c.limit;
        EXPECT_EQ(result.message, QStringLiteral("File too large")) << c.size << " " << c.limit;
        EXPECT_EQ(ReadAll(path), previous);
        EXPECT_EQ(document.IsModified(), TRUE);
        EXPECT_EQ(document.GetPathName(), QString());
        // Hidden files are listed as well, so a leftover temporary file with a leading dot would
        // be noticed.
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList {QStringLiteral("full.zvr")});
    }
}

TEST_F(DocumentTest, SavingWhereNoFileCanBeIsAFailure)
{
    // A missing parent folder counts as a failed write, not as fileNotFound, the kind that opening
    // a missing file gives.
    const struct
    {
        QString path;
        DocumentResult::Kind kind;
    } cases[] = {
        {Path("no-such-folder/new.zvr"), DocumentResult::writeFailed},
        {folder.path(), DocumentResult::notAFile},
    };
    for (const auto &c : cases) {
        const DocumentResult result = document.OnSaveDocument(c.path);
        EXPECT_EQ(result.kind, c.kind) << c.path.toStdString();
        EXPECT_FALSE(result.message.isEmpty());
    }
}

} // namespace
