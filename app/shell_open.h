// SPDX-License-Identifier: MIT
// Handing a document to the program already running for this user on this display.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

class QLocalSocket;
class QSocketNotifier;

// A local socket in the user's runtime folder, named for the display. A program started
// with a document first offers it to the one serving the name; the first program to find
// the name free serves it, and opens what it is handed once nothing modal is running.
//
// Local sockets need nothing running beside the program: no session bus (absent on many
// machines started by hand, over ssh or under Xvfb), no service files, and the name is
// ours to make per display where a bus is per session. A socket left by a program that
// crashed is told apart from a live one by connecting, under a lock that serialises
// programs started at the same moment.
//
// A document changes hands only when the receiver starts opening it: until then the
// sender waits on its connection, and when that connection ends unanswered (the receiver
// quit, failed its start-up or was killed) the sender opens the document itself. Nothing
// handed over is lost on any way the receiver ends, crashes included, since the system
// closes the connection for it.
class ShellOpenChannel : public QObject
{
    Q_OBJECT

public:
    // Connections served at once; more wait in the system's queue until one ends.
    static constexpr int kMaxConnections = 64;
    // Documents waiting to be opened, and their paths' bytes; a document already waiting
    // is not queued twice.
    static constexpr int kMaxPendingDocuments = 32;
    static constexpr qint64 kMaxPendingBytes = 1024 * 1024;

    // serverName: the socket's full path; ServerNameForSession() gives the usual one.
    explicit ShellOpenChannel(const QString &serverName, QObject *parent = nullptr);
    ~ShellOpenChannel() override;

    // $XDG_RUNTIME_DIR/zorve-<user>-<display>; without a private runtime folder the same
    // name in the folder zorve-<user> of the temporary folder, which Begin makes private.
    static QString ServerNameForSession();

    enum class Start {
        HandedOver, // the running program is opening the document: end this one
        Serving, // this program serves the name now
        Alone // another program keeps the name, or it could not be taken
    };
    // documentPath: the document this program was asked to open, empty for none; made
    // absolute here, since the other program has another working folder.
    // answerMilliseconds: how long a receiver may take to say it has queued the document;
    // once it has, this waits until it opens the document or ends.
    Start Begin(const QString &documentPath, int answerMilliseconds = 15000);

    // From now on documents handed over go to open, each after raise has been called on
    // arrival. Opening waits while a modal dialog, a message box or a menu is up, while
    // busy() is true, and while the previous document is still being opened.
    void Enable(std::function<void()> raise, std::function<void(const QString &)> open,
                std::function<bool()> busy = {});

    // Stops serving and frees the name; the programs whose documents were not opened yet
    // open them themselves. Runs by itself when the application is about to quit.
    void Stop();

    QString ServerName() const { return m_strServerName; }
    bool IsServing() const { return m_nListener >= 0; }
    // Documents received and not yet opened.
    QStringList Pending() const;

private:
    struct PendingDocument
    {
        QString path;
        QList<QPointer<QLocalSocket>> senders;
        int wanting = 0; // senders that did not withdraw
    };

    bool TakeName();
    bool Listen();
    void CloseListener();
    void OnAcceptable();
    void OnConnectionEnded();
    void OnReadyRead(QLocalSocket *socket);
    bool Queue(const QString &path, QLocalSocket *socket);
    void Withdraw(QLocalSocket *socket);
    qsizetype IndexOfSender(const QLocalSocket *socket) const;
    void DeliverPending();
    bool Busy() const;

    QString m_strServerName;
    int m_nListener = -1;
    quint64 m_nSocketInode = 0;
    QSocketNotifier *m_pAcceptNotifier = nullptr;
    int m_nConnections = 0;
    QTimer m_resumeAccepting;
    QTimer m_listenAgain;
    QList<PendingDocument> m_pending;
    qint64 m_nPendingBytes = 0;
    std::function<void()> m_raise;
    std::function<void(const QString &)> m_open;
    std::function<bool()> m_busy;
    bool m_bEnabled = false;
    bool m_bOpening = false;
    QTimer m_retry;
};

// The message that carries a document: a tag, the length of the path in bytes and the
// path in UTF-8. Exposed for tests of what the server refuses.
QByteArray ShellOpenMessage(const QString &absolutePath);
