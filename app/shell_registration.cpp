// SPDX-License-Identifier: MIT
// Registering the program's file type and launchers with the desktop for its user.
#include "app/shell_registration.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace {

// Compares the launchers, file types and icons shipped in a folder with what the desktop's data
// folders hold, and writes what is absent or stale into the user's own folder.
// RegisterShellFileTypes drives it: WriteIfMissing handles one file at a time and records it in
// the result, RefreshDatabases then reads that record, and last a default application is added if
// no list names one. Small readers of desktop entries and mimeapps lists feed these decisions.
// DesktopExecProgram and PointedAt produce the escaping that ReadKey and FirstExecWord undo, so
// the two pairs must change together.
const QString kEntryGroup = QStringLiteral("[Desktop Entry]");
const QString kDefaultsGroup = QStringLiteral("[Default Applications]");

QString AbsoluteFolder(const QByteArray &variable, const QString &fallback)
{
    // An unset variable reads as an empty string, which is not absolute, so unset, empty and
    // relative values all end in the fallback.
    const QString value = qEnvironmentVariable(variable.constData());
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : fallback;
}

QStringList AbsoluteFolders(const QByteArray &variable, const QStringList &fallback)
{
    QStringList folders;
    const QStringList values = qEnvironmentVariable(variable.constData()).split(QLatin1Char(':'));
    // Relative and empty parts are dropped one by one: "/opt/share/:share" gives just
    // "/opt/share". The fallback steps in when no part is left.
    for (const QString &value : values) {
        if (QDir::isAbsolutePath(value))
            folders.append(QDir::cleanPath(value));
    }
    return folders.isEmpty() ? fallback : folders;
}

QStringList ReadLines(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives no lines, so ReadKey finds no key in it; HasDefault
    // relies on this to pass over lists that do not exist.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A desktop file is a few hundred bytes; anything far larger is not one of ours to read.
    return QString::fromUtf8(file.read(1 << 20)).split(QLatin1Char('\n'));
}

// The value of key in group, with the string escapes undone; nullopt when absent.
std::optional<QString> ReadKey(const QStringList &lines, const QString &group, const QString &key)
{
    bool inGroup = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // The whole header must match, so keys under another group such as "[Desktop Action
            // new]" are not taken for those of the main entry.
            inGroup = line == group;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The name left of the first '=' must equal key exactly: "Name[de]" does not answer for
        // "Name". The first match in the group wins.
        if (!inGroup || equals < 0 || line.left(equals).trimmed() != key)
            continue;
        const QString value = line.mid(equals + 1).trimmed();
        QString text;
        for (qsizetype i = 0; i < value.size(); ++i) {
            // A backslash that ends the value has nothing to escape and is kept as it stands.
            if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
                text += value[i];
                continue;
            }
            // The character after the backslash is consumed here, so an escaped backslash gives
            // one backslash and cannot start a second escape. Trimming came before this, so a
            // leading space written as \s survives.
            const QChar next = value[++i];
            text += next == QLatin1Char('s') ? QChar(QLatin1Char(' '))
                : next == QLatin1Char('n')   ? QChar(QLatin1Char('\n'))
                : next == QLatin1Char('t')   ? QChar(QLatin1Char('\t'))
                : next == QLatin1Char('r')   ? QChar(QLatin1Char('\r'))
                                             : next;
        }
        return text;
    }
    return std::nullopt;
}

// The first word of an Exec value, with its quoting undone.
QString FirstExecWord(const QString &exec)
{
    QString word;
    qsizetype i = 0;
    if (exec.startsWith(QLatin1Char('"'))) {
        // Inside quotes a backslash makes the next character literal, so an escaped quote does not
        // end the word, and spaces belong to it: "/opt/my app/zorve" %f gives /opt/my app/zorve.
        // Without a closing quote the rest of the value is taken.
        for (i = 1; i < exec.size() && exec[i] != QLatin1Char('"'); ++i) {
            if (exec[i] == QLatin1Char('\\') && i + 1 < exec.size())
                ++i;
            word += exec[i];
        }
        return word;
    }
    while (i < exec.size() && !exec[i].isSpace())
        word += exec[i++];
    return word;
}

bool ProgramExists(const QString &program)
{
    // A launcher with neither TryExec nor Exec arrives here as an empty name, and so counts as
    // stale in EntryIsCurrent.
    if (program.isEmpty())
        return false;
    if (QDir::isAbsolutePath(program)) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

QStringList MimeTypesOf(const QStringList &lines)
{
    // Entries usually end their list with a semicolon; skipping empty parts keeps "a/b;c/d;" at
    // two types. A missing key gives an empty list.
    return ReadKey(lines, kEntryGroup, QStringLiteral("MimeType"))
        .value_or(QString())
        .split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// A launcher that the user removed (Hidden) is their choice and counts as current.
bool EntryIsCurrent(const QStringList &installed, const QStringList &ours)
{
    if (ReadKey(installed, kEntryGroup, QStringLiteral("Hidden")) == QStringLiteral("true"))
        return true;
    // TryExec is preferred because it holds a bare path; the first word of Exec stands in for it
    // only when the key is absent.
    const QString program
        = ReadKey(installed, kEntryGroup, QStringLiteral("TryExec"))
              .value_or(FirstExecWord(
                  ReadKey(installed, kEntryGroup, QStringLiteral("Exec")).value_or(QString())));
    if (!ProgramExists(program))
        return false;
    // The installed launcher may open more types than ours, but not fewer. One from an older
    // install that lacks a newly added type is therefore replaced.
    const QStringList types = MimeTypesOf(installed);
    const QStringList needed = MimeTypesOf(ours);
    return std::all_of(needed.begin(), needed.end(),
                       [&](const QString &type) { return types.contains(type); });
}

QString EscapeString(QString text)
{
    return text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
}

// Our launcher with its program replaced by this one.
QByteArray PointedAt(const QStringList &ours, const QString &program, const QString &execProgram)
{
    // The program is written in two forms: TryExec takes the plain path with string escapes, Exec
    // the quoted one from DesktopExecProgram. Groups are not looked at, so the Exec lines of extra
    // actions are pointed at the program too.
    QStringList lines;
    for (const QString &line : ours) {
        if (line.startsWith(QLatin1String("TryExec="))) {
            lines.append(QStringLiteral("TryExec=") + EscapeString(program));
        } else if (line.startsWith(QLatin1String("Exec="))) {
            const QString exec = line.mid(5);
            // Everything from the first space on is kept, so "Exec=zorve %f" becomes the new
            // program followed by " %f". The shipped launchers must therefore name their program
            // without spaces or quotes.
            const qsizetype space = exec.indexOf(QLatin1Char(' '));
            lines.append(QStringLiteral("Exec=") + execProgram
                         + (space < 0 ? QString() : exec.mid(space)));
        } else {
            lines.append(line);
        }
    }
    return lines.join(QLatin1Char('\n')).toUtf8();
}

bool WriteFile(const QString &path, const QByteArray &contents)
{
    // QSaveFile does not create folders, and a new user may not have applications or mime/packages
    // yet.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // The contents go to a temporary file that replaces the old one on commit, so a failed write
    // leaves the user's earlier file whole.
    QSaveFile file(path);
    // commit() alone may report success after a failed final write.
    return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size()
        && file.flush() && file.error() == QFileDevice::NoError && file.commit();
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RefreshInBackground(const QString &tool, const QString &folder)
{
    const QString path = QStandardPaths::findExecutable(tool);
    // A desktop without the tool is no error: the files are in place and nothing is reported.
    if (path.isEmpty())
        return;
    QProcess process;
    process.setProgram(path);
    process.setArguments({folder});
    // The tool outlives this call and nobody waits for its result; its messages are discarded so
    // that they do not turn up in the terminal the program was started from.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.startDetached();
}

QStringList MimeAppsLists(const DesktopFolders &folders)
{
    QStringList lists;
    // In each folder the lists of the current desktops come before the general one: with "gnome"
    // set, gnome-mimeapps.list and then mimeapps.list.
    const auto add = [&](const QString &folder) {
        for (const QString &desktop : folders.desktops)
            lists.append(folder + QLatin1Char('/') + desktop + QStringLiteral("-mimeapps.list"));
        lists.append(folder + QStringLiteral("/mimeapps.list"));
    };
    add(folders.userConfig);
    for (const QString &folder : folders.systemConfig)
        add(folder);
    add(folders.userData + QStringLiteral("/applications"));
    for (const QString &folder : folders.systemData)
        add(folder + QStringLiteral("/applications"));
    return lists;
}

bool HasDefault(const DesktopFolders &folders, const QString &mimeType)
{
    const QStringList lists = MimeAppsLists(folders);
    // One non-empty default in any list is enough, even if it names another program, so a choice
    // made by the user or the system is not overridden.
    return std::any_of(lists.begin(), lists.end(), [&](const QString &list) {
        return !ReadKey(ReadLines(list), kDefaultsGroup, mimeType).value_or(QString()).isEmpty();
    });
}

// Adds "mimeType=entry;" to the defaults of the user's list, keeping everything else.
bool WriteDefault(const QString &list, const QString &mimeType, const QString &entry)
{
    QStringList lines = QString::fromUtf8(ReadAll(list)).split(QLatin1Char('\n'));
    // Trailing blank lines go first, so the new text ends in exactly one newline. A missing list
    // splits into one empty line and ends up as no lines here.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString line = mimeType + QLatin1Char('=') + entry + QLatin1Char(';');
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() == kDefaultsGroup)
            group = i;
    }
    if (group < 0) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(kDefaultsGroup);
        lines.append(line);
    } else {
        // The line goes at the end of the group, before the blank lines that part it from the
        // next. With the header at 0, one default at 1, a blank at 2 and another header at 3, end
        // stops at 3, steps back to 2 and inserts there.
        qsizetype end = group + 1;
        while (end < lines.size() && !lines[end].trimmed().startsWith(QLatin1Char('[')))
            ++end;
        while (end > group + 1 && lines[end - 1].trimmed().isEmpty())
            --end;
        lines.insert(end, line);
    }
    return WriteFile(list, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

QStringList RelativeFiles(const QString &folder)
{
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    QStringList relativePaths;
    while (files.hasNext())
        relativePaths.append(QDir(folder).relativeFilePath(files.next()));
    // Folder iteration has no fixed order; sorting makes the order of writing, and of the written
    // list, the same on each run.
    relativePaths.sort();
    return relativePaths;
}

// Writes our file at relative into the user's folder unless the desktop has it already;
// a launcher counts only while it is current.
void WriteIfMissing(const QString &filesFolder, const QString &relative, const QString &program,
                    const QString &execProgram, const DesktopFolders &folders,
                    ShellRegistration &result)
{
    const bool launcher = relative.endsWith(QLatin1String(".desktop"));
    const QByteArray ours = ReadAll(filesFolder + QLatin1Char('/') + relative);
    const QStringList ourLines = QString::fromUtf8(ours).split(QLatin1Char('\n'));
    // The user's folder must come first, since its copy hides the system's. A stale launcher in a
    // system folder is thus mended by writing a user's copy over it.
    QStringList dataFolders = folders.systemData;
    dataFolders.prepend(folders.userData);
    // The first folder holding the file is the one the desktop uses.
    const auto found
        = std::find_if(dataFolders.begin(), dataFolders.end(), [&](const QString &folder) {
              return QFileInfo::exists(folder + QLatin1Char('/') + relative);
          });
    if (found != dataFolders.end()
        && (!launcher || EntryIsCurrent(ReadLines(*found + QLatin1Char('/') + relative), ourLines)))
        return;
    const QByteArray contents = launcher ? PointedAt(ourLines, program, execProgram) : ours;
    // A failure ends this file alone; the caller goes on with the others, and error holds the
    // latest message.
    if (!WriteFile(folders.userData + QLatin1Char('/') + relative, contents)) {
        result.error = QStringLiteral("cannot write %1 in %2").arg(relative, folders.userData);
        return;
    }
    result.written.append(relative);
}

// Files put in the user's folder by hand or by an install there are not in its databases
// yet either: a database older than one of our files is refreshed as well as one of which
// a file was written.
void RefreshDatabases(const QStringList &files, const DesktopFolders &folders,
                      const QStringList &written)
{
    const auto needsRefresh = [&](const QString &prefix, const QString &database) {
        const QFileInfo cache(folders.userData + QLatin1Char('/') + database);
        return std::any_of(files.begin(), files.end(), [&](const QString &path) {
            if (!path.startsWith(prefix))
                return false;
            // Files that a system folder provides do not exist here and ask for no refresh. One
            // just written asks for it whatever the file times say.
            const QFileInfo ours(folders.userData + QLatin1Char('/') + path);
            return written.contains(path)
                || (ours.exists()
                    && (!cache.exists() || cache.lastModified() < ours.lastModified()));
        });
    };
    if (needsRefresh(QStringLiteral("mime/"), QStringLiteral("mime/mime.cache")))
        RefreshInBackground(QStringLiteral("update-mime-database"),
                            folders.userData + QStringLiteral("/mime"));
    if (needsRefresh(QStringLiteral("applications/"),
                     QStringLiteral("applications/mimeinfo.cache")))
        RefreshInBackground(QStringLiteral("update-desktop-database"),
                            folders.userData + QStringLiteral("/applications"));
}

} // namespace

DesktopFolders DesktopFolders::FromEnvironment()
{
    const QString home = QDir::homePath();
    DesktopFolders folders;
    folders.userData = AbsoluteFolder("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
    folders.systemData = AbsoluteFolders(
        "XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    folders.userConfig = AbsoluteFolder("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    folders.systemConfig = AbsoluteFolders("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")});
    // The variable may name several desktops: "ubuntu:GNOME" becomes ubuntu and gnome, the lower
    // case that the names of the lists use.
    const QStringList desktops
        = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString &desktop : desktops)
        folders.desktops.append(desktop.toLower());
    return folders;
}

QString DesktopExecProgram(const QString &program)
{
    // A control character such as a newline would break the entry's line structure, so such a path
    // is refused with an empty result.
    if (program.isEmpty()
        || std::any_of(program.begin(), program.end(), [](QChar c) { return c.unicode() < 0x20; }))
        return QString();
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    QString word = program;
    // A lone % would start a field code in Exec, so it is doubled whether or not the word needs
    // quotes.
    word.replace(QLatin1Char('%'), QLatin1String("%%"));
    if (std::any_of(word.begin(), word.end(), [](QChar c) { return reserved.contains(c); })) {
        QString quoted;
        for (const QChar c : word) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
                || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        word = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // String escapes come last because readers undo them first. For /opt/a$b quoting gives
    // "/opt/a\$b" and this step "/opt/a\\$b"; ReadKey takes off one backslash and FirstExecWord
    // the other.
    return EscapeString(word);
}

ShellRegistration RegisterShellFileTypes(const QString &filesFolder, const QString &program,
                                         const QString &mimeType, const QString &defaultEntry,
                                         const DesktopFolders &folders)
{
    ShellRegistration result;
    const QString execProgram = DesktopExecProgram(program);
    // Checked before anything is written, so a program that cannot be named leaves no half-made
    // registration behind.
    if (execProgram.isEmpty() || folders.userData.isEmpty()) {
        result.error = QStringLiteral("the program's path cannot be written in a desktop entry");
        return result;
    }
    const QStringList files = RelativeFiles(filesFolder);
    for (const QString &relative : files)
        WriteIfMissing(filesFolder, relative, program, execProgram, folders, result);
    // This has to follow the loop: the tools read the files from disk, and result.written is
    // complete only now.
    RefreshDatabases(files, folders, result.written);
    if (!HasDefault(folders, mimeType)) {
        const QString list = folders.userConfig + QStringLiteral("/mimeapps.list");
        result.defaultWritten = WriteDefault(list, mimeType, defaultEntry);
        if (!result.defaultWritten)
            result.error = QStringLiteral("cannot write %1").arg(list);
    }
    return result;
}
