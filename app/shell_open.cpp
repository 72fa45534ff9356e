// SPDX-License-Identifier: MIT
// Handing a document to the program already running for this user on this display.
#include "app/shell_open.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>
#include <unistd.h>

namespace {

constexpr char kTag[4] = {'Z', 'V', 'O', '1'};
constexpr int kHeaderBytes = 8;
// A path longer than this is no path the file system accepts.
constexpr quint32 kMaxPathBytes = 64 * 1024;
constexpr char kAccepted = 'A';
// A connection that sends nothing complete in this time is dropped.
constexpr int kIdleMilliseconds = 5000;
constexpr int kRetryMilliseconds = 100;

// X displays ":0" and ":0.0" are one display; Wayland names its socket.
QString DisplayKey()
{
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qEnvironmentVariable("DISPLAY");
        static const QRegularExpression screen(QStringLiteral("\\.\\d+$"));
        display.remove(screen);
    }
    if (display.isEmpty())
        display = QStringLiteral("none");
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    return display.replace(unsafe, QStringLiteral("_"));
}

} // namespace

QByteArray ShellOpenMessage(const QString &absolutePath)
{
    const QByteArray path = absolutePath.toUtf8();
    QByteArray message(kTag, sizeof kTag);
    const quint32 length = qToBigEndian(quint32(path.size()));
    message.append(reinterpret_cast<const char *>(&length), sizeof length);
    return message + path;
}

ShellOpenChannel::ShellOpenChannel(const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_strServerName(serverName)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &ShellOpenChannel::OnNewConnection);
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &ShellOpenChannel::DeliverPending);
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { Stop(); });
}

ShellOpenChannel::~ShellOpenChannel() = default;

QString ShellOpenChannel::ServerNameForSession()
{
    const QString user = QString::number(::getuid());
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/zorve-") + user + QLatin1Char('-') + DisplayKey();
}

ShellOpenChannel::Start ShellOpenChannel::Begin(const QString &documentPath, int answerMilliseconds)
{
    // In a shared temporary folder another user could have put a socket of theirs.
    const QFileInfo existing(m_strServerName);
    if (existing.exists() && existing.ownerId() != ::getuid())
        return Start::Alone;
    QLocalSocket socket;
    {
        QLockFile lock(m_strServerName + QStringLiteral(".lock"));
        // A lock whose program has died is taken over at once; a live holder holds it
        // only for the moments below.
        const bool locked = lock.tryLock(10000);
        socket.connectToServer(m_strServerName);
        if (!socket.waitForConnected(2000)) {
            // Nobody answers: the name is free or left by a program that crashed.
            if (!locked)
                return Start::Alone;
            QLocalServer::removeServer(m_strServerName);
            return m_server.listen(m_strServerName) ? Start::Serving : Start::Alone;
        }
    }
    if (documentPath.isEmpty())
        return Start::Alone;
    socket.write(ShellOpenMessage(QFileInfo(documentPath).absoluteFilePath()));
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return Start::Alone;
    // The answer comes once the other program's event loop runs; without it this program
    // opens the document in a window of its own.
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(answerMilliseconds))
            return Start::Alone;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == kAccepted ? Start::HandedOver : Start::Alone;
}

void ShellOpenChannel::Enable(std::function<void()> raise,
                              std::function<void(const QString &)> open, std::function<bool()> busy)
{
    m_raise = std::move(raise);
    m_open = std::move(open);
    m_busy = std::move(busy);
    m_bEnabled = true;
    if (!m_pending.isEmpty())
        m_retry.start(0);
}

QList<qint64> ShellOpenChannel::Stop(const QString &relaunch)
{
    // The name is freed first, so the new programs do not offer their documents back here.
    m_server.close();
    m_retry.stop();
    const QString program = relaunch.isEmpty() ? QCoreApplication::applicationFilePath() : relaunch;
    QList<qint64> started;
    for (const QString &path : std::as_const(m_pending)) {
        qint64 id = 0;
        if (QProcess::startDetached(program, {path}, QString(), &id))
            started.append(id);
    }
    m_pending.clear();
    return started;
}

void ShellOpenChannel::OnNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        QTimer::singleShot(kIdleMilliseconds, socket, [socket] { socket->abort(); });
        OnReadyRead(socket);
    }
}

// Anything but one well-formed message with an absolute path closes the connection
// unanswered.
void ShellOpenChannel::OnReadyRead(QLocalSocket *socket)
{
    if (socket->bytesAvailable() < kHeaderBytes)
        return;
    const QByteArray header = socket->peek(kHeaderBytes);
    const quint32 length = qFromBigEndian<quint32>(header.constData() + 4);
    if (!header.startsWith(QByteArray(kTag, sizeof kTag)) || length == 0
        || length > kMaxPathBytes) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < kHeaderBytes + qint64(length))
        return;
    socket->skip(kHeaderBytes);
    const QByteArray bytes = socket->read(length);
    const QString path = QString::fromUtf8(bytes);
    if (!QDir::isAbsolutePath(path) || bytes.contains('\0') || path.toUtf8() != bytes) {
        socket->abort();
        return;
    }
    socket->putChar(kAccepted);
    socket->flush();
    socket->disconnectFromServer();
    m_pending.append(path);
    if (m_raise)
        m_raise();
    if (m_bEnabled)
        m_retry.start(0);
}

bool ShellOpenChannel::Busy() const
{
    return m_bOpening || QApplication::activeModalWidget() != nullptr
        || QApplication::activePopupWidget() != nullptr || (m_busy && m_busy());
}

void ShellOpenChannel::DeliverPending()
{
    if (!m_bEnabled || m_pending.isEmpty())
        return;
    if (Busy()) {
        m_retry.start(kRetryMilliseconds);
        return;
    }
    const QString path = m_pending.takeFirst();
    m_bOpening = true;
    if (m_open)
        m_open(path);
    m_bOpening = false;
    if (!m_pending.isEmpty())
        m_retry.start(0);
}
