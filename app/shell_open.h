// SPDX-License-Identifier: MIT
// Handing a document to the program already running for this user on this display.
#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

class QLocalSocket;

// A local socket in the user's runtime folder, named for the display. A program started
// with a document first offers it to the one serving the name; the first program to find
// the name free serves it, and opens what it is handed once nothing modal is running.
//
// Local sockets need nothing running beside the program: no session bus (absent on many
// machines started by hand, over ssh or under Xvfb), no service files, and the name is
// ours to make per display where a bus is per session. A socket left by a program that
// crashed is told apart from a live one by connecting, under a lock file that
// serialises programs started at the same moment.
class ShellOpenChannel : public QObject
{
    Q_OBJECT

public:
    // serverName: the socket's full path; ServerNameForSession() gives the usual one.
    explicit ShellOpenChannel(const QString &serverName, QObject *parent = nullptr);
    ~ShellOpenChannel() override;

    // $XDG_RUNTIME_DIR/zorve-<user>-<display>, or the same in the temporary folder when
    // there is no runtime folder.
    static QString ServerNameForSession();

    enum class Start {
        HandedOver, // the running program took the document: end this one
        Serving, // this program serves the name now
        Alone // another program keeps the name, or it could not be taken
    };
    // documentPath: the document this program was asked to open, empty for none; made
    // absolute here, since the other program has another working folder.
    Start Begin(const QString &documentPath, int answerMilliseconds = 15000);

    // From now on documents handed over go to open, each after raise has been called on
    // arrival. Opening waits while a modal dialog, a message box or a menu is up, while
    // busy() is true, and while the previous document is still being opened.
    void Enable(std::function<void()> raise, std::function<void(const QString &)> open,
                std::function<bool()> busy = {});

    // Stops serving; documents received and not yet opened (the program was closing under
    // a message box) are each opened by a new program, started from relaunch (this
    // program's binary when empty); returns their process ids. Runs by itself when the
    // application is about to quit.
    QList<qint64> Stop(const QString &relaunch = QString());

    QString ServerName() const { return m_strServerName; }
    bool IsServing() const { return m_server.isListening(); }
    // Documents received and not yet opened.
    QStringList Pending() const { return m_pending; }

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket *socket);
    void DeliverPending();
    bool Busy() const;

    QString m_strServerName;
    QLocalServer m_server;
    QStringList m_pending;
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
