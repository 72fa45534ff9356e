// SPDX-License-Identifier: MIT
// Tests of checked saves: targets that are refused, and temporaries left by killed saves.
#include "framework/base/checked_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

mode_t TypeOf(const QString &path)
{
    struct stat status
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

// A pipe or a folder would be replaced by a plain file, a name the system cannot take
// would be written as another name: each is refused at open, and stays what it was. A
// link to a file is followed, as before.
TEST(CheckedSave, RefusesTargetsItWouldGetWrong)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath("pipe.png");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString subfolder = folder.filePath("folder.png");
    ASSERT_TRUE(QDir().mkdir(subfolder));
    const QString unnameable = folder.filePath(QStringLiteral("bad") + QChar(0xD800) + ".png");
    const QString real = folder.filePath("real.png");
    const QString link = folder.filePath("link.png");
    {
        QFile file(real);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    ASSERT_TRUE(QFile::link(real, link));

    struct Case
    {
        QString path;
        const char *refusal; // empty: the save goes through
        mode_t type; // what path is afterwards
    };
    const Case cases[] = {
        {pipe, "does not name a regular file", S_IFIFO},
        {subfolder, "does not name a regular file", S_IFDIR},
        {unnameable, "cannot be given", 0},
        {link, "", S_IFLNK},
    };
    for (const Case &c : cases) {
        CheckedSaveFile file(c.path);
        const bool opened = file.open(QIODevice::WriteOnly);
        if (*c.refusal == 0) {
            ASSERT_TRUE(opened) << qPrintable(c.path);
            file.write("new");
            EXPECT_EQ(file.commitChecked(), QString()) << qPrintable(c.path);
        } else {
            EXPECT_FALSE(opened) << qPrintable(c.path);
            EXPECT_TRUE(file.errorString().contains(QLatin1String(c.refusal)))
                << qPrintable(file.errorString());
            EXPECT_EQ(file.failure(), file.errorString());
            EXPECT_EQ(CheckedSaveFile::TargetRefusal(c.path), file.errorString());
        }
        EXPECT_EQ(TypeOf(c.path), c.type) << qPrintable(c.path);
    }
    QFile written(real);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), "new");
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
                  .size(),
              4);
}

// A killed save leaves its marked temporary beside the target. Only those are removed:
// not one that a live save holds locked, not an unmarked file of the same pattern, not
// the temporaries of another target.
TEST(CheckedSave, RemovesOnlyTheStaleTemporariesOfItsTarget)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        bool marked;
        bool locked;
        bool removed;
    };
    const Case cases[] = {
        {"poster.png.Ab12Cd", true, false, true},   {"poster.png.zz09QQ", true, false, true},
        {"poster.png.Live00", true, true, false},   {"poster.png.backup", false, false, false},
        {"poster.png.Ab12C", true, false, false},   {"poster.png.Ab_2Cd", true, false, false},
        {"poster.png.Ab12Cde", true, false, false}, {"other.png.Ab12Cd", true, false, false},
        {"poster.png", false, false, false},
    };
    std::vector<int> held;
    for (const Case &c : cases) {
        const QByteArray path = QFile::encodeName(folder.filePath(c.name));
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0) << c.name;
        if (c.marked && fsetxattr(fd, kSaveInProgressAttribute, "1", 1, 0) != 0) {
            ::close(fd);
            GTEST_SKIP() << "SKIPPED: the temporary folder keeps no extended attributes (errno "
                         << errno << ")";
        }
        if (c.locked) {
            ASSERT_EQ(flock(fd, LOCK_EX), 0);
            held.push_back(fd);
        } else {
            ::close(fd);
        }
    }
    RemoveStaleTemporaries(folder.filePath("poster.png"), -1);
    for (const Case &c : cases)
        EXPECT_NE(QFileInfo::exists(folder.filePath(c.name)), c.removed) << c.name;
    for (const int fd : held)
        ::close(fd);
}

} // namespace
