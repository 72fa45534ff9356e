// Zorve - an explorer of the Mandelbrot set.
#include "isolated_environment.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

namespace zorve::test {

namespace {
std::unique_ptr<QTemporaryDir> g_root;
}

QString IsolateEnvironment()
{
    if (g_root)
        return g_root->path();
    g_root
        = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zorve-test-XXXXXX"));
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
