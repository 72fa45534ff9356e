// SPDX-License-Identifier: MIT
// Handing a document to the program already running for this user on this display.
#include "app/shell_open.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QSocketNotifier>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr char kTag[4] = {'Z', 'V', 'O', '1'};
constexpr int kHeaderBytes = 8;
// A path longer than this is no path the file system accepts.
constexpr quint32 kMaxPathBytes = 64 * 1024;
// The receiver's answers: the document waits its turn; it is being opened now.
constexpr char kQueued = 'Q';
constexpr char kAccepted = 'A';
// The sender's: it stopped waiting and opens the document itself.
constexpr char kWithdrawn = 'W';
// A connection that sends nothing complete in this time is dropped.
constexpr int kIdleMilliseconds = 5000;
constexpr int kRetryMilliseconds = 100;
// A live holder keeps the lock only while it connects and starts listening.
constexpr int kLockMilliseconds = 10000;
constexpr int kConnectMilliseconds = 2000;
// After withdrawing, how long an answer already on its way may take.
constexpr int kWithdrawMilliseconds = 2000;
// A sender whose receiver ended tries the name again this many times in all: one of the
// senders then serves it and the others hand over to that one.
constexpr int kHandOverRounds = 3;
constexpr int kListenBacklog = 64;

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

// A folder only this user can enter. followLinks is false for folders in a shared place,
// where another user could have put a link to a folder of theirs.
bool IsPrivateFolder(const QString &folder, bool followLinks)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat status = {};
    const int result
        = followLinks ? ::stat(path.constData(), &status) : ::lstat(path.constData(), &status);
    return result == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid()
        && (status.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString PrivateRuntimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return QDir::isAbsolutePath(runtime) && IsPrivateFolder(runtime, true) ? runtime : QString();
}

// The socket's folder, made when missing; false when it is not ours alone.
bool PrepareFolder(const QString &folder)
{
    if (!PrivateRuntimeFolder().isEmpty() && QDir(folder) == QDir(PrivateRuntimeFolder()))
        return true;
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return false;
    return IsPrivateFolder(folder, false);
}

// The user at the other end of a connected local socket, or -1 when unknown.
qint64 PeerUser(qintptr descriptor)
{
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return -1;
    return credentials.uid;
}

// An advisory lock the system releases when its holder ends, so none is ever stale.
class NameLock
{
public:
    NameLock(const QString &path, int milliseconds)
    {
        m_nFile = ::open(QFile::encodeName(path).constData(),
                         O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        struct stat status = {};
        if (m_nFile < 0 || ::fstat(m_nFile, &status) != 0 || !S_ISREG(status.st_mode)
            || status.st_uid != ::geteuid())
            return;
        const QDeadlineTimer deadline(milliseconds);
        while (!(m_bHeld = ::flock(m_nFile, LOCK_EX | LOCK_NB) == 0) && errno == EWOULDBLOCK
               && !deadline.hasExpired())
            QThread::msleep(20);
    }
    ~NameLock()
    {
        if (m_nFile >= 0)
            ::close(m_nFile); // releases the lock
    }
    NameLock(const NameLock &) = delete;
    NameLock &operator=(const NameLock &) = delete;
    bool IsHeld() const { return m_bHeld; }

private:
    int m_nFile = -1;
    bool m_bHeld = false;
};

enum class Offer {
    HandedOver,
    Ended, // the receiver closed the connection without opening the document
    Unanswered // it did not say in time that it had queued it
};

Offer OfferDocument(QLocalSocket &socket, const QByteArray &message, int answerMilliseconds)
{
    QDeadlineTimer deadline(answerMilliseconds);
    socket.write(message);
    bool queued = false;
    bool withdrawn = false;
    for (;;) {
        char answer = 0;
        while (socket.getChar(&answer)) {
            if (answer == kAccepted)
                return Offer::HandedOver;
            queued = queued || answer == kQueued;
        }
        if (socket.state() != QLocalSocket::ConnectedState)
            return withdrawn ? Offer::Unanswered : Offer::Ended;
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(deadline.remainingTime()));
        // Once queued, the receiver answers when it opens the document or ends.
        if (socket.waitForReadyRead(queued && !withdrawn ? -1 : int(deadline.remainingTime())))
            continue;
        if (socket.state() != QLocalSocket::ConnectedState)
            continue;
        if (withdrawn)
            return Offer::Unanswered;
        // It may be busy starting, or hung: this program opens the document, and the
        // receiver drops it when it reads this.
        socket.putChar(kWithdrawn);
        socket.flush();
        withdrawn = true;
        deadline.setRemainingTime(kWithdrawMilliseconds);
    }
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
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMilliseconds);
    connect(&m_retry, &QTimer::timeout, this, &ShellOpenChannel::DeliverPending);
    m_resumeAccepting.setSingleShot(true);
    connect(&m_resumeAccepting, &QTimer::timeout, this, [this] {
        if (m_pAcceptNotifier != nullptr)
            m_pAcceptNotifier->setEnabled(m_nConnections < kMaxConnections);
    });
    m_listenAgain.setSingleShot(true);
    connect(&m_listenAgain, &QTimer::timeout, this, [this] {
        if (!TakeName())
            m_listenAgain.start(1000);
    });
    if (QCoreApplication::instance() != nullptr)
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [this] { Stop(); });
}

ShellOpenChannel::~ShellOpenChannel()
{
    Stop();
}

QString ShellOpenChannel::ServerNameForSession()
{
    const QString user = QString::number(::getuid());
    const QString name = QStringLiteral("/zorve-") + user + QLatin1Char('-') + DisplayKey();
    const QString runtime = PrivateRuntimeFolder();
    if (!runtime.isEmpty())
        return runtime + name;
    // In the shared temporary folder only the folder's name is known to others.
    return QDir::tempPath() + QStringLiteral("/zorve-") + user + name;
}

ShellOpenChannel::Start ShellOpenChannel::Begin(const QString &documentPath, int answerMilliseconds)
{
    if (!PrepareFolder(QFileInfo(m_strServerName).absolutePath())) {
        qWarning("zorve: %s is not a folder of this user's alone; documents are not handed over",
                 qPrintable(QFileInfo(m_strServerName).absolutePath()));
        return Start::Alone;
    }
    const QByteArray message = documentPath.isEmpty()
        ? QByteArray()
        : ShellOpenMessage(QFileInfo(documentPath).absoluteFilePath());
    for (int round = 0; round < kHandOverRounds; ++round) {
        QLocalSocket socket;
        {
            NameLock lock(m_strServerName + QStringLiteral(".lock"), kLockMilliseconds);
            socket.connectToServer(m_strServerName);
            if (!socket.waitForConnected(kConnectMilliseconds)) {
                // Nobody answers: the name is free or left by a program that crashed. A
                // server too busy to take the connection keeps its name.
                const bool nobody = socket.error() == QLocalSocket::ServerNotFoundError
                    || socket.error() == QLocalSocket::ConnectionRefusedError;
                return lock.IsHeld() && nobody && Listen() ? Start::Serving : Start::Alone;
            }
        }
        // Whatever serves the name hears nothing unless it runs as this user.
        if (PeerUser(socket.socketDescriptor()) != qint64(::geteuid()) || message.isEmpty())
            return Start::Alone;
        switch (OfferDocument(socket, message, answerMilliseconds)) {
        case Offer::HandedOver:
            return Start::HandedOver;
        case Offer::Unanswered:
            return Start::Alone;
        case Offer::Ended:
            break;
        }
    }
    return Start::Alone;
}

// After a failure of the listening socket: serves the name again unless another program
// has taken it meanwhile. False when nobody serves it.
bool ShellOpenChannel::TakeName()
{
    if (IsServing())
        return true;
    NameLock lock(m_strServerName + QStringLiteral(".lock"), kLockMilliseconds);
    QLocalSocket socket;
    socket.connectToServer(m_strServerName);
    if (socket.waitForConnected(kConnectMilliseconds))
        return true;
    return lock.IsHeld() && Listen();
}

bool ShellOpenChannel::Listen()
{
    const QByteArray path = QFile::encodeName(m_strServerName);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener < 0)
        return false;
    ::unlink(path.constData());
    struct stat status = {};
    if (::bind(listener, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::chmod(path.constData(), S_IRUSR | S_IWUSR) != 0
        || ::listen(listener, kListenBacklog) != 0 || ::lstat(path.constData(), &status) != 0) {
        ::close(listener);
        return false;
    }
    m_nListener = listener;
    m_nSocketInode = status.st_ino;
    m_pAcceptNotifier = new QSocketNotifier(listener, QSocketNotifier::Read, this);
    connect(m_pAcceptNotifier, &QSocketNotifier::activated, this, &ShellOpenChannel::OnAcceptable);
    m_pAcceptNotifier->setEnabled(m_nConnections < kMaxConnections);
    return true;
}

void ShellOpenChannel::CloseListener()
{
    if (m_nListener < 0)
        return;
    delete m_pAcceptNotifier;
    m_pAcceptNotifier = nullptr;
    ::close(m_nListener);
    m_nListener = -1;
    // The name may meanwhile belong to another program's socket: only ours is removed.
    const QByteArray path = QFile::encodeName(m_strServerName);
    struct stat status = {};
    if (::lstat(path.constData(), &status) == 0 && status.st_ino == m_nSocketInode)
        ::unlink(path.constData());
    m_resumeAccepting.stop();
}

// Takes connections while fewer than the limit are open. Running out of descriptors only
// pauses taking them; any other failure of the listening socket makes a new one.
void ShellOpenChannel::OnAcceptable()
{
    while (m_nListener >= 0 && m_nConnections < kMaxConnections) {
        const int descriptor
            = ::accept4(m_nListener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (descriptor < 0) {
            if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return;
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                m_pAcceptNotifier->setEnabled(false);
                m_resumeAccepting.start(kRetryMilliseconds);
                return;
            }
            qWarning("zorve: the hand-over socket failed (%s); listening again", strerror(errno));
            CloseListener();
            m_listenAgain.start(0);
            return;
        }
        auto *socket = new QLocalSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            ::close(descriptor);
            delete socket;
            continue;
        }
        ++m_nConnections;
        socket->setReadBufferSize(kHeaderBytes + kMaxPathBytes + 1);
        connect(socket, &QObject::destroyed, this, &ShellOpenChannel::OnConnectionEnded);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        QTimer::singleShot(kIdleMilliseconds, socket, [this, socket] {
            if (IndexOfSender(socket) < 0)
                socket->abort();
        });
        OnReadyRead(socket);
    }
    if (m_pAcceptNotifier != nullptr)
        m_pAcceptNotifier->setEnabled(false); // until a connection ends
}

void ShellOpenChannel::OnConnectionEnded()
{
    --m_nConnections;
    // Senders gone without withdrawing still want their documents opened.
    for (PendingDocument &document : m_pending)
        document.senders.removeAll(nullptr);
    if (m_pAcceptNotifier != nullptr && !m_resumeAccepting.isActive())
        m_pAcceptNotifier->setEnabled(m_nConnections < kMaxConnections);
}

QStringList ShellOpenChannel::Pending() const
{
    QStringList paths;
    for (const PendingDocument &document : m_pending)
        paths.append(document.path);
    return paths;
}

qsizetype ShellOpenChannel::IndexOfSender(const QLocalSocket *socket) const
{
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        for (const QPointer<QLocalSocket> &sender : m_pending[i].senders) {
            if (sender == socket)
                return i;
        }
    }
    return -1;
}

// Anything but one well-formed message with an absolute path closes the connection
// unanswered; so does a full queue, and the sender then opens its document itself.
void ShellOpenChannel::OnReadyRead(QLocalSocket *socket)
{
    if (IndexOfSender(socket) >= 0) {
        if (socket->bytesAvailable() > 0)
            Withdraw(socket);
        return;
    }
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
    if (!QDir::isAbsolutePath(path) || bytes.contains('\0') || path.toUtf8() != bytes
        || !Queue(path, socket)) {
        socket->abort();
        return;
    }
    socket->putChar(kQueued);
    socket->flush();
    if (m_raise)
        m_raise();
    if (m_bEnabled)
        m_retry.start(0);
    if (socket->bytesAvailable() > 0)
        Withdraw(socket);
}

bool ShellOpenChannel::Queue(const QString &path, QLocalSocket *socket)
{
    for (PendingDocument &document : m_pending) {
        if (document.path == path) {
            document.senders.append(socket);
            ++document.wanting;
            return true;
        }
    }
    const qint64 bytes = path.toUtf8().size();
    if (m_pending.size() >= kMaxPendingDocuments || m_nPendingBytes + bytes > kMaxPendingBytes)
        return false;
    m_pending.append({path, {socket}, 1});
    m_nPendingBytes += bytes;
    return true;
}

// Anything a sender sends after its message withdraws it.
void ShellOpenChannel::Withdraw(QLocalSocket *socket)
{
    const qsizetype index = IndexOfSender(socket);
    if (index >= 0) {
        PendingDocument &document = m_pending[index];
        document.senders.removeAll(socket);
        if (--document.wanting <= 0) {
            m_nPendingBytes -= document.path.toUtf8().size();
            m_pending.removeAt(index);
        }
    }
    socket->abort();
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

void ShellOpenChannel::Stop()
{
    // The name is freed first, so the senders can take it over.
    CloseListener();
    m_listenAgain.stop();
    m_retry.stop();
    const QList<PendingDocument> pending = std::exchange(m_pending, {});
    m_nPendingBytes = 0;
    for (const PendingDocument &document : pending) {
        for (const QPointer<QLocalSocket> &sender : document.senders) {
            if (sender)
                sender->abort();
        }
    }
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
    // A withdrawal may still be unread: reading it (through readyRead) drops the document.
    while (!m_pending.isEmpty()) {
        const QString first = m_pending.first().path;
        for (const QPointer<QLocalSocket> &sender : QList(m_pending.first().senders)) {
            if (sender)
                sender->waitForReadyRead(0);
        }
        if (!m_pending.isEmpty() && m_pending.first().path == first)
            break;
    }
    if (m_pending.isEmpty())
        return;
    const PendingDocument document = m_pending.takeFirst();
    m_nPendingBytes -= document.path.toUtf8().size();
    for (const QPointer<QLocalSocket> &sender : document.senders) {
        if (sender) {
            sender->putChar(kAccepted);
            sender->flush();
            sender->disconnectFromServer();
        }
    }
    m_bOpening = true;
    if (m_open)
        m_open(document.path);
    m_bOpening = false;
    if (!m_pending.isEmpty())
        m_retry.start(0);
}
