// SPDX-License-Identifier: MIT
// Registering the .zvr type and the launcher for the user, read back with the desktop's
// own tools (xdg-mime, desktop-file-validate) in temporary XDG folders.
#include "app/shell_registration.h"
#include "packaging/shell_files.h"
#include "tests/support/isolated_environment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Registers the file type into temporary data and config folders, then checks the result by
// reading the written files back and by asking the desktop's tools. The fixture fills one set of
// folders, and each registration in these tests gets that same set, so what an earlier call left
// on disk decides what a later one does. The returned record lists written files relative to the
// user's data folder, and the tests compare that list with the disk. Checks that need an external
// tool are left out when it is not found.
const QString kType = QStringLiteral("application/x-zorve-document");
const QString kEntry = QStringLiteral("zorve.desktop");

// A missing or unreadable file gives an empty array, the same as an empty file.
// WaitForMimeDatabase relies on this while the file it polls does not exist yet.
QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what the file held and creates its folders first. A failed ASSERT_TRUE leaves only this
// function: the failure is recorded, but the calling test goes on. The file is closed on return,
// so a registration that follows sees the full contents.
void Write(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(contents);
}

// The text ends in a newline inside its only group, so callers can append further keys such as
// Hidden=true directly. Both placeholders are filled in one pass, which leaves a %f in the command
// as it is.
QByteArray Launcher(const QString &exec, const QString &mimeTypes = kType + QLatin1Char(';'))
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Zorve\nExec=%1\nMimeType=%2\n")
        .arg(exec, mimeTypes)
        .toUtf8();
}

// Holds the folders and shipped files that the tests register with. Only the system folders are
// put into the environment here; for xdg-mime to see the user's files as well, XDG_DATA_HOME and
// XDG_CONFIG_HOME must already name data and config below the isolated root.
class ShellRegistrationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString root = zorve::test::IsolatedRoot();
        m_folders.userData = root + QStringLiteral("/data");
        m_folders.userConfig = root + QStringLiteral("/config");
        m_folders.systemData = {root + QStringLiteral("/system-data")};
        m_folders.systemConfig = {root + QStringLiteral("/system-config")};
        // xdg-mime reads the same folders, as a desktop-less session.
        qputenv("XDG_DATA_DIRS", m_folders.systemData.first().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", m_folders.systemConfig.first().toLocal8Bit());
        // xdg-mime detects the desktop from such variables and passes its queries on to that
        // desktop's own tools. Without them it takes its generic path, whatever session the tests
        // are started from.
        for (const char *name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "DE"})
            qunsetenv(name);
        m_files = ShellFilesFolder();
    }

    // Only the program can vary, so two calls in one test differ by nothing but the state on disk.
    ShellRegistration Register(const QString &program = QStringLiteral(ZORVE_EXECUTABLE))
    {
        return RegisterShellFileTypes(m_files, program, kType, kEntry, m_folders);
    }
    // Takes paths in the form the result lists them, so an entry of written can be passed straight
    // in.
    QString UserFile(const QString &relative) const { return m_folders.userData + '/' + relative; }
    QString MimeAppsList() const { return m_folders.userConfig + QStringLiteral("/mimeapps.list"); }

    // What xdg-mime answers; skips the test when the desktop's tools are not installed.
    QString XdgMime(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("xdg-mime"), arguments);
        // This is also false when the program could not be started. The text returned matches no
        // expected answer, so the comparison fails and shows the cause.
        if (!process.waitForFinished(30000))
            return QStringLiteral("(xdg-mime did not run)");
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    static bool HaveTools()
    {
        // One missing tool is enough to say no: xdg-mime answers the queries, mimetype finds the
        // type of a file, and update-mime-database builds the database both depend on.
        for (const char *tool : {"xdg-mime", "mimetype", "update-mime-database"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                return false;
        }
        return true;
    }
    // The user's MIME database is refreshed in the background: wait until it knows .zvr.
    bool WaitForMimeDatabase()
    {
        const QString globs = UserFile(QStringLiteral("mime/globs2"));
        // At most 300 waits of 50 ms, about 15 seconds. qWait keeps the event loop running
        // meanwhile, so background work that depends on it can finish.
        for (int i = 0; i < 300 && !Read(globs).contains("*.zvr"); ++i)
            QTest::qWait(50);
        // Read once more, because the loop ends both on success and when its tries are used up.
        return Read(globs).contains("*.zvr");
    }

    DesktopFolders m_folders;
    // Source folder of the shipped files. A test that needs additional launchers copies it instead
    // of writing into it.
    QString m_files;
};

TEST_F(ShellRegistrationTest, FirstStartMakesTheTypeKnownAndZorveItsDefault)
{
    const ShellRegistration result = Register();
    EXPECT_TRUE(result.error.isEmpty()) << qPrintable(result.error);
    EXPECT_TRUE(result.written.contains(QStringLiteral("applications/zorve.desktop")));
    EXPECT_TRUE(result.written.contains(QStringLiteral("mime/packages/zorve.xml")));
    EXPECT_TRUE(result.written.contains(
        QStringLiteral("icons/hicolor/48x48/mimetypes/application-x-zorve-document.png")));
    EXPECT_TRUE(result.defaultWritten);
    const QByteArray entry = Read(UserFile(QStringLiteral("applications/zorve.desktop")));
    // The leading newline matters: without it the TryExec line could match as well, since it also
    // contains Exec=.
    EXPECT_TRUE(entry.contains("\nExec=" ZORVE_EXECUTABLE " %f\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\nTryExec=" ZORVE_EXECUTABLE "\n"));
    EXPECT_TRUE(QDir(m_folders.systemData.first()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot))
        << "system folders are never written";

    if (!HaveTools())
        GTEST_SKIP() << "xdg-utils, libfile-mimeinfo-perl or shared-mime-info missing";
    // The queries below would race with the background refresh if they were made before the
    // database knows the type.
    ASSERT_TRUE(WaitForMimeDatabase());
    const QString document = zorve::test::IsolatedRoot() + QStringLiteral("/x.zvr");
    // The length is given because the contents start with a zero byte, where a plain C string
    // would end.
    Write(document, QByteArray("\0\0\0\0\0\0\xF0\x3F\x23", 9));
    EXPECT_EQ(XdgMime({"query", "filetype", document}), kType);
    EXPECT_EQ(XdgMime({"query", "default", kType}), kEntry);
}

TEST_F(ShellRegistrationTest, SecondStartChangesNothing)
{
    const ShellRegistration first = Register();
    // With nothing written the loops below would compare nothing and the test would pass without
    // proving anything.
    ASSERT_FALSE(first.written.isEmpty());
    QMap<QString, QByteArray> before;
    for (const QString &relative : first.written)
        before[relative] = Read(UserFile(relative));
    // The list of defaults lies in the config folder and is not part of written, so it is compared
    // separately.
    const QByteArray defaults = Read(MimeAppsList());

    const ShellRegistration second = Register();
    EXPECT_TRUE(second.written.isEmpty()) << qPrintable(second.written.join(' '));
    EXPECT_FALSE(second.defaultWritten);
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        EXPECT_EQ(Read(UserFile(it.key())), it.value()) << qPrintable(it.key());
    EXPECT_EQ(Read(MimeAppsList()), defaults);
}

// An install under ~/.local puts the files in place but builds no database.
TEST_F(ShellRegistrationTest, FilesInstalledInTheUserFolderGetTheirDatabase)
{
    // The bytes are those of the shipped file, so registration finds it up to date and must not
    // list it as written.
    Write(UserFile(QStringLiteral("mime/packages/zorve.xml")),
          Read(m_files + QStringLiteral("/mime/packages/zorve.xml")));
    const ShellRegistration result = Register();
    EXPECT_FALSE(result.written.contains(QStringLiteral("mime/packages/zorve.xml")));
    if (!HaveTools())
        GTEST_SKIP() << "xdg-utils, libfile-mimeinfo-perl or shared-mime-info missing";
    // The database has to appear although the XML file was not written by this call, so the
    // refresh cannot depend on that file being written alone.
    EXPECT_TRUE(WaitForMimeDatabase());
}

// Which launcher already in place is kept, and where ours goes otherwise.
TEST_F(ShellRegistrationTest, KeepsCurrentLaunchersAndReplacesStaleOnes)
{
    // The flag systemFolder says where the existing launcher is planted, and written whether
    // registration must put its own into the user's folder.
    struct Case
    {
        const char *what;
        bool systemFolder;
        QByteArray existing;
        bool written;
    };
    // Any program that exists will do here; its full path makes the launcher count as belonging to
    // a working binary.
    const QString otherProgram = QStandardPaths::findExecutable(QStringLiteral("true"));
    // A launcher is replaced when its program is gone or when it lacks the type, even if its
    // program exists. Hidden=true marks an entry as deleted by the user, so it stays although its
    // program is missing. The bare name true in a system entry has to be found through the search
    // path.
    const QList<Case> cases = {
        {"user entry of a binary that is gone", false, Launcher("/nonexistent/zorve %f"), true},
        {"user entry without the type", false, Launcher(otherProgram + " %f", "text/plain;"), true},
        {"user entry of another existing binary", false, Launcher(otherProgram + " %f"), false},
        {"user entry the user removed", false, Launcher("/nonexistent/zorve") + "Hidden=true\n",
         false},
        {"system entry of an existing binary", true, Launcher("true %f"), false},
        {"system entry of a binary that is gone", true, Launcher("/nonexistent/zorve %f"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both folders are emptied, or a launcher left by the case before would decide this one.
        // The config folder stays, as only launchers are compared here.
        QDir(m_folders.userData).removeRecursively();
        QDir(m_folders.systemData.first()).removeRecursively();
        const QString folder = c.systemFolder ? m_folders.systemData.first() : m_folders.userData;
        const QString existing = folder + QStringLiteral("/applications/zorve.desktop");
        Write(existing, c.existing);

        const ShellRegistration result = Register();
        EXPECT_EQ(result.written.contains(QStringLiteral("applications/zorve.desktop")), c.written);
        const QByteArray user = Read(UserFile(QStringLiteral("applications/zorve.desktop")));
        if (c.written) {
            EXPECT_TRUE(user.contains("Exec=" ZORVE_EXECUTABLE " %f")) << user.constData();
        } else if (!c.systemFolder) {
            // A kept launcher must be unchanged byte for byte, not merely absent from the list.
            EXPECT_EQ(user, c.existing);
        }
        if (c.systemFolder) {
            EXPECT_EQ(Read(existing), c.existing) << "system folders are never written";
        }
    }
}

// With a hidden print launcher beside the open one, a double click still opens; a default
// the user chose stays, and the rest of their list is kept.
TEST_F(ShellRegistrationTest, DefaultIsTheOpenEntryAndNeverOverridesTheUsers)
{
    const QString files = zorve::test::IsolatedRoot() + QStringLiteral("/files");
    QDirIterator shipped(m_files, QDir::Files, QDirIterator::Subdirectories);
    while (shipped.hasNext()) {
        const QString path = shipped.next();
        // The relative path keeps the folder tree, so the copy can stand in for the shipped folder
        // in the calls below.
        Write(files + '/' + QDir(m_files).relativeFilePath(path), Read(path));
    }
    // NoDisplay only hides the entry from menus. It still claims the type, so it competes with the
    // open entry for the default.
    Write(files + QStringLiteral("/applications/zorve-print.desktop"),
          Launcher("zorve --print %f") + "NoDisplay=true\n");
    // Sorted before zorve.desktop, so a database that picks the first would print.
    Write(files + QStringLiteral("/applications/a-zorve-print.desktop"),
          Launcher("zorve --print %f") + "NoDisplay=true\n");

    Write(MimeAppsList(), "[Added Associations]\ntext/plain=editor.desktop;\n");
    const ShellRegistration result
        = RegisterShellFileTypes(files, QStringLiteral(ZORVE_EXECUTABLE), kType, kEntry, m_folders);
    EXPECT_TRUE(result.written.contains(QStringLiteral("applications/zorve-print.desktop")));
    EXPECT_TRUE(result.defaultWritten);
    // The new group goes after the existing one, separated by a blank line, and the unrelated
    // association is untouched.
    EXPECT_EQ(Read(MimeAppsList()),
              "[Added Associations]\ntext/plain=editor.desktop;\n\n"
              "[Default Applications]\napplication/x-zorve-document="
              "zorve.desktop;\n");
    if (HaveTools()) {
        EXPECT_EQ(XdgMime({"query", "default", kType}), kEntry);
    }

    // The type now has a default that is not ours, followed by an unrelated one. Both lines must
    // survive the second registration.
    Write(MimeAppsList(),
          "[Default Applications]\napplication/x-zorve-document=other.desktop;\n"
          "image/png=viewer.desktop;\n");
    EXPECT_FALSE(
        RegisterShellFileTypes(files, QStringLiteral(ZORVE_EXECUTABLE), kType, kEntry, m_folders)
            .defaultWritten);
    EXPECT_EQ(Read(MimeAppsList()),
              "[Default Applications]\napplication/x-zorve-document=other.desktop;\n"
              "image/png=viewer.desktop;\n");
}

// Paths that need quoting in Exec come out as the desktop reads them back; paths that cannot
// be written there register nothing.
TEST_F(ShellRegistrationTest, QuotesTheProgramPathInExec)
{
    // Two layers of escaping add up. Inside quotes a backslash goes before a quote, dollar sign,
    // backtick or backslash, and then the desktop file format doubles each backslash. So one
    // backslash in the path becomes two and then four, and a dollar sign ends up with two before
    // it. A percent sign starts a field code and is doubled without needing quotes. An empty
    // result means the path cannot be written.
    const QList<std::pair<QString, QString>> cases = {
        {"/usr/bin/zorve", "/usr/bin/zorve"},
        {"/opt/my apps/zorve", "\"/opt/my apps/zorve\""},
        {"/opt/a\"b$c`d/zorve", "\"/opt/a\\\\\"b\\\\$c\\\\`d/zorve\""},
        {"/opt/back\\slash/zorve", "\"/opt/back\\\\\\\\slash/zorve\""},
        {"/opt/100%/zorve", "/opt/100%%/zorve"},
        {"/opt/new\nline/zorve", ""},
    };
    for (const auto &[program, exec] : cases)
        EXPECT_EQ(DesktopExecProgram(program), exec) << qPrintable(program);

    // The same through the desktop's validator, with a real binary behind a blank.
    const QString folder = zorve::test::IsolatedRoot() + QStringLiteral("/my apps");
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/zorve");
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZORVE_EXECUTABLE), program));
    EXPECT_TRUE(Register(program).written.contains(QStringLiteral("applications/zorve.desktop")));
    // The launcher from the call above must stay in place, because it is the file validated below.
    EXPECT_TRUE(Register(QStringLiteral("/opt/new\nline/zorve")).written.isEmpty());
    if (QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty())
        GTEST_SKIP() << "desktop-file-utils missing";
    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"),
                   {UserFile(QStringLiteral("applications/zorve.desktop"))});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0);
    // The validator can print warnings or hints and still exit with 0, so its output must be empty
    // too.
    const QByteArray output = validate.readAll();
    EXPECT_TRUE(output.isEmpty()) << output.constData();
}

} // namespace
