// SPDX-License-Identifier: MIT
// A temporary home for each test process's settings and files.
#include "isolated_environment.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <chrono>
#include <memory>
#include <thread>

namespace zorve::test {

namespace {

// Programs the tests start (the desktop's database tools, started in the background) may
// still be writing into the folder as the test ends: removal is tried again for a while.
struct TemporaryRoot
{
    QTemporaryDir folder;
    explicit TemporaryRoot(const QString &pattern)
        : folder(pattern)
    {
        folder.setAutoRemove(false);
    }
    ~TemporaryRoot()
    {
        for (int attempt = 0; attempt < 40 && !QDir(folder.path()).removeRecursively(); ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    QString path() const { return folder.path(); }
};

std::unique_ptr<TemporaryRoot> g_root;

} // namespace

QString IsolateEnvironment()
{
    if (g_root)
        return g_root->path();
    g_root
        = std::make_unique<TemporaryRoot>(QDir::tempPath() + QStringLiteral("/zorve-test-XXXXXX"));
    const QString root = g_root->path();
    const auto folder = [&](const char *name) {
        const QString path = root + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(path);
        return path.toLocal8Bit();
    };
    qputenv("HOME", folder("home"));
    qputenv("XDG_CONFIG_HOME", folder("config"));
    qputenv("XDG_DATA_HOME", folder("data"));
    qputenv("XDG_CACHE_HOME", folder("cache"));
    qputenv("XDG_STATE_HOME", folder("state"));
    const QByteArray runtime = folder("runtime");
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       root + QStringLiteral("/config"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       root + QStringLiteral("/config"));
    return root;
}

QString IsolatedRoot()
{
    return g_root ? g_root->path() : QString();
}

} // namespace zorve::test
