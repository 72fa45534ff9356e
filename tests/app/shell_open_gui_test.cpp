// SPDX-License-Identifier: MIT
// Handing documents to the running program: real Zorve processes on the offscreen
// platform, and the receiving side in this process where modal windows are involved.
#include "app/shell_open.h"
#include "app/zorve_app.h"
#include "framework/base/document.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "res/command_ids.h"
#include "tests/support/isolated_environment.h"
#include "view/zorve_view.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The length is given because the literal opens with a zero byte, at which a constructor without
// one would stop. It also leaves out the literal's own closing nul.
const QByteArray kEmptyDocument("\x00\x00\x00\x00\x00\x00\xF0\x3F\x23", 9);

// Polls the condition about every 20 ms and returns true as soon as it holds, false once the limit
// has been waited out. A condition that already holds costs no wait. With the default of 30000
// that is at most 1500 waits and 1501 looks. Time spent inside the condition itself is not
// counted.
template<class Condition> bool WaitFor(Condition condition, int milliseconds = 30000)
{
    for (int waited = 0; !condition(); waited += 20) {
        // The limit is tested after the condition, so the last wait is still followed by one more
        // look.
        if (waited >= milliseconds)
            return false;
        // Runs this thread's event loop while waiting. QProcess states and a channel living in
        // this process advance through that loop; a plain sleep would freeze both.
        QTest::qWait(20);
    }
    return true;
}

// Tells whether a program answers on the name, by really connecting. The existence of the socket
// file would prove nothing, since a killed program leaves it behind. The server sees a connection
// that carries no message.
bool Serving(const QString &name)
{
    QLocalSocket socket;
    socket.connectToServer(name);
    const bool connected = socket.waitForConnected(500);
    socket.abort();
    return connected;
}

// Fixture for the tests that start real programs. It owns each process started through it and
// knows the name those programs meet at. Start and its relatives launch them, Opened and HasOpened
// read what they did from the recent list in the settings, and TearDown ends whatever still runs.
class ShellOpenTest : public ::testing::Test
{
protected:
    // A program left running would go on serving the session's name, and the next test's programs
    // would hand their documents to it.
    void TearDown() override
    {
        for (const auto &process : m_processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(10000);
            }
        }
    }

    // Writes a small document into the isolated root and returns its path. A file of the same name
    // is overwritten. The local QFile is closed as the function returns, so the content is on disk
    // before a caller can pass the path on.
    QString Document(const QString &name)
    {
        const QString path = zorve::test::IsolatedRoot() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kEmptyDocument);
        return path;
    }

    // Starts a program and returns once it has started, without waiting for it to do anything. The
    // pointer returned is borrowed: the fixture owns the process, so callers must not delete it.
    QProcess *Start(const QStringList &arguments,
                    const QProcessEnvironment &environment
                    = QProcessEnvironment::systemEnvironment(),
                    const QString &program = QStringLiteral(ZORVE_EXECUTABLE),
                    std::function<void()> inChild = {})
    {
        auto process = std::make_unique<QProcess>();
        // The children run inside the isolated root, so a bare name such as "first.zvr" means the
        // file that Document wrote there.
        process->setWorkingDirectory(zorve::test::IsolatedRoot());
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->setProcessEnvironment(environment);
        // The modifier runs in the child between fork and exec. What it changes, such as a
        // resource limit, applies to the new program and not to the test process.
        if (inChild)
            process->setChildProcessModifier(inChild);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(10000));
        // Moving the unique_ptr, or growing the vector later, does not move the QProcess, so
        // pointers returned earlier stay valid.
        m_processes.push_back(std::move(process));
        return m_processes.back().get();
    }
    // Runs to the end; the exit code, or -1 when it did not end.
    int Run(const QStringList &arguments)
    {
        // waitForFinished blocks without running this thread's event loop. That suits a receiver
        // in another process; tests whose channel lives in this process use Start and WaitFor
        // instead, because the channel could not answer during this call.
        QProcess *process = Start(arguments);
        return process->waitForFinished(60000) && process->exitStatus() == QProcess::NormalExit
            ? process->exitCode()
            : -1;
    }
    // Returns once the name answers, so that a program started next finds a server there rather
    // than racing for the name.
    QProcess *StartServing(const QStringList &arguments = {})
    {
        QProcess *process = Start(arguments);
        EXPECT_TRUE(WaitFor([&] { return Serving(m_strName); }));
        return process;
    }

    // Ends a program once it is not writing the settings: one killed while it holds their
    // lock makes the next program wait for the lock to age.
    static void Kill(QProcess *process)
    {
        const QString lock = zorve::test::IsolatedRoot()
            + QStringLiteral("/config/Orlent Software/Zorve.conf.lock");
        // Counts looks in a row, 50 ms apart, at which the lock was absent; seeing the lock sets
        // the count back to zero. Without any lock the kill comes after three looks, about 150 ms.
        // After 5000 ms of waiting the process is killed anyway.
        for (int quiet = 0, waited = 0; quiet < 3 && waited < 5000; waited += 50) {
            quiet = QFileInfo::exists(lock) ? 0 : quiet + 1;
            QTest::qWait(50);
        }
        process->kill();
        process->waitForFinished(10000);
    }

    // The documents the running program has opened, latest first, from its recent list.
    static QStringList Opened()
    {
        QSettings settings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"));
        // Another process writes these settings, so its latest changes have to be read from disk
        // before the list is looked at.
        settings.sync();
        QStringList files;
        // File1 is the latest entry, which makes index 0 of the result the document opened last.
        // Empty entries are skipped, so later indexes need not match the numbers in the keys.
        for (int i = 1; i <= 8; ++i) {
            const QString file
                = settings.value(QStringLiteral("Recent File List/File%1").arg(i)).toString();
            if (!file.isEmpty())
                files.append(file);
        }
        return files;
    }
    // True when each path is somewhere in the recent list, in whatever order; an empty list of
    // paths gives true. The list holds at most eight entries, so a path pushed out by later ones
    // no longer counts.
    static bool HasOpened(const QStringList &paths)
    {
        const QStringList opened = Opened();
        return std::all_of(paths.begin(), paths.end(),
                           [&](const QString &path) { return opened.contains(path); });
    }

    // Worked out from this process's environment. The children inherit that environment unless a
    // test passes another, and so arrive at the same name.
    QString m_strName = ShellOpenChannel::ServerNameForSession();
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Exit code 0 from the later program is the sign of a hand-over: had it opened the document
// itself, it would have stayed with its window and Run would have returned -1. The recent list
// then shows that the running program did the opening.
TEST_F(ShellOpenTest, ASecondProgramHandsItsDocumentToTheRunningOne)
{
    QProcess *running = StartServing();
    const QString first = Document(QStringLiteral("first.zvr"));
    const QString second = Document(QStringLiteral("second.zvr"));
    // A relative name is the later program's: it is made absolute before it travels.
    EXPECT_EQ(Run({QStringLiteral("first.zvr")}), 0);
    // Polled rather than read once, because the recent list is written by another process and may
    // reach the disk after the sender has ended.
    EXPECT_TRUE(WaitFor([&] { return HasOpened({first}); })) << qPrintable(Opened().join(' '));
    EXPECT_EQ(Run({second}), 0);
    // value(0) gives an empty string for an empty list, so the comparison just fails until an
    // entry appears.
    EXPECT_TRUE(WaitFor([&] { return Opened().value(0) == second; }));
    EXPECT_EQ(running->state(), QProcess::Running);
}

TEST_F(ShellOpenTest, ASocketAndLockLeftByACrashDoNotBlockStartUp)
{
    // SIGKILL gives the program no chance to remove its socket, which is the leftover this test
    // needs. A lock naming a process that no longer exists is then written by hand next to it.
    QProcess *crashed = StartServing();
    ::kill(pid_t(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(m_strName)) << "the socket is left behind";
    // A lock of a process that has ended.
    QProcess shell;
    // The shell prints its own process number and exits, which yields a number that was real a
    // moment ago and belongs to an ended process.
    shell.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(shell.waitForFinished(10000));
    QFile lock(m_strName + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Three lines: the ended shell's process number, a program name and this machine's host name.
    // The host name ties the number to this machine, where it can be checked against running
    // processes.
    lock.write(shell.readAllStandardOutput().trimmed() + "\nzorve\n"
               + QSysInfo::machineHostName().toUtf8() + "\n");
    lock.close();

    const QString document = Document(QStringLiteral("after-crash.zvr"));
    // Started without waiting for its end, since this program is expected to stay and take over
    // the name.
    QProcess *restarted = Start({document});
    EXPECT_TRUE(WaitFor([&] { return HasOpened({document}); }));
    EXPECT_EQ(restarted->state(), QProcess::Running) << "it opened its own window";
    EXPECT_TRUE(Serving(m_strName));
    const QString next = Document(QStringLiteral("next.zvr"));
    // The name must be usable and not merely connectable: a further program hands its document
    // over through the restarted one.
    EXPECT_EQ(Run({next}), 0);
    EXPECT_TRUE(WaitFor([&] { return HasOpened({next}); }));
}

// Neither program is waited for before the other starts, so both reach for the name together.
// Whichever loses has to hand its document to the winner and end.
TEST_F(ShellOpenTest, TwoStartedAtOnceEndWithOneWindow)
{
    const QString a = Document(QStringLiteral("a.zvr"));
    const QString b = Document(QStringLiteral("b.zvr"));
    QProcess *first = Start({a});
    QProcess *second = Start({b});
    // Exit code 0 is part of the condition so that a program that failed is not mistaken for one
    // that handed over.
    const auto ended = [](QProcess *process) {
        return process->state() == QProcess::NotRunning && process->exitCode() == 0;
    };
    ASSERT_TRUE(WaitFor([&] { return ended(first) || ended(second); }));
    EXPECT_TRUE(WaitFor([&] { return HasOpened({a, b}); })) << qPrintable(Opened().join(' '));
    // Leaves a moment in which the second program would also end, if it were going to, before the
    // states are compared.
    QTest::qWait(200);
    // Comparing the two answers for inequality asks for exactly one: both running gives true and
    // true, both ended gives false and false, and either pair fails.
    EXPECT_NE(first->state() == QProcess::Running, second->state() == QProcess::Running)
        << "exactly one window stays";
}

// Only a plain document path travels: everything else runs in its own process.
TEST_F(ShellOpenTest, RenderHelpAndVersionNeverHandOver)
{
    StartServing();
    const QString picture = zorve::test::IsolatedRoot() + QStringLiteral("/out.png");
    EXPECT_EQ(
        Run({QStringLiteral("--render"), picture, QStringLiteral("--size"), QStringLiteral("8x6")}),
        0);
    // The picture has the size asked for, 8 by 6, which shows that the second process did the
    // rendering itself while another program was serving.
    EXPECT_EQ(QImage(picture).size(), QSize(8, 6));
    EXPECT_EQ(Run({QStringLiteral("--version")}), 0);
    EXPECT_EQ(Run({QStringLiteral("--help")}), 0);
    // Rendering combined with a document path ends with exit code 2, and the document must not
    // reach the running program either; the exact list at the end of the test would show it.
    EXPECT_EQ(Run({QStringLiteral("--render"), picture, Document(QStringLiteral("x.zvr"))}), 2);
    // Hand-overs are taken in order: once this one is open, nothing came before it.
    const QString document = Document(QStringLiteral("plain.zvr"));
    EXPECT_EQ(Run({document}), 0);
    ASSERT_TRUE(WaitFor([&] { return HasOpened({document}); }));
    EXPECT_EQ(Opened(), QStringList {document});
}

// The receiving side in this process, with the whole application.
class ShellOpenInProcessTest : public ShellOpenTest
{
protected:
    // The order matters: the channel has to hold the name before the application is given it, and
    // the application needs the channel before InitInstance runs. Begin gets an empty path because
    // there is no document to hand over.
    void SetUp() override
    {
        g_bSkipFirstSize = TRUE;
        m_channel = std::make_unique<ShellOpenChannel>(m_strName);
        ASSERT_EQ(m_channel->Begin(QString()), ShellOpenChannel::Start::Serving);
        m_app = std::make_unique<CZorveApp>();
        m_app->SetShellOpenChannel(m_channel.get());
        ASSERT_TRUE(m_app->InitInstance());
    }
    void TearDown() override
    {
        // Ends the senders while the channel still exists. One still waiting when the channel went
        // away would take the document back and open a window of its own.
        ShellOpenTest::TearDown();
        // A test's hook may refer to local variables of the test body, which are gone by now, so
        // it is removed before the window is taken down.
        setMessageBoxHook({});
        if (CFrameWnd *frame = AfxGetMainWnd()) {
            // With the flag cleared there are no changes left to ask about when the window goes.
            frame->GetActiveDocument()->SetModifiedFlag(FALSE);
            frame->DestroyWindow();
        }
        // Objects given to deleteLater are normally deleted by an event loop, and none runs here.
        // They are deleted now, while the application object still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The application holds a plain pointer to the channel, so it has to go first.
        m_app.reset();
        m_channel.reset();
    }
    static QString OpenPath() { return AfxGetMainWnd()->GetActiveDocument()->GetPathName(); }

    // Declared before m_app, so that the language's reverse order of destruction also ends the
    // application before the channel it points to.
    std::unique_ptr<ShellOpenChannel> m_channel;
    std::unique_ptr<CZorveApp> m_app;
};

// Opening under an open dialog would pull the document from under it: the hand-over
// waits for the dialog, then opens; the sender waits with it, so that it can open the
// document itself should this program end first.
TEST_F(ShellOpenInProcessTest, WaitsForAModalDialogOrMessageBoxToClose)
{
    for (const bool messageBox : {false, true}) {
        SCOPED_TRACE(messageBox ? "message box" : "dialog");
        const QString document = Document(messageBox ? QStringLiteral("after-box.zvr")
                                                     : QStringLiteral("after-dialog.zvr"));
        // The dialog has the main window as its Qt parent but is owned here. Deleting it at the
        // end of the round takes it off the parent's list of children, so it is not deleted twice.
        std::unique_ptr<QDialog> modal;
        if (messageBox)
            modal = std::make_unique<QMessageBox>(QMessageBox::Information, QStringLiteral("Zorve"),
                                                  QStringLiteral("Busy"), QMessageBox::Ok,
                                                  AfxGetMainWnd());
        else
            modal = std::make_unique<QDialog>(AfxGetMainWnd());
        // Stays false if the timer callback never gets to its last part, so a document that never
        // arrives fails the test instead of passing unnoticed.
        bool senderWaited = false;
        QString openWhileModal = QStringLiteral("(not looked at)");
        QProcess *later = nullptr;
        QTimer watch;
        // Runs inside the event loop of modal->exec(). The first tick starts the sender, which
        // guarantees that the dialog is already open when the document arrives. Later ticks do
        // nothing until the document is queued; then the callback records what it sees and closes
        // the dialog.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (later == nullptr) {
                later = Start({document});
                return;
            }
            if (m_channel->Pending() != QStringList {document})
                return;
            // Stopped before the wait below, because qWait runs the event loop and would let this
            // same callback start again inside itself.
            watch.stop();
            // Time in which a document opened too early, or a sender that did not wait, would
            // show.
            QTest::qWait(300);
            senderWaited = later->state() != QProcess::NotRunning;
            openWhileModal = OpenPath();
            modal->done(QDialog::Accepted);
        });
        watch.start(20);
        // Closes the dialog after 30 seconds if the document never arrives, since exec would
        // otherwise not return. With the dialog as context object, the call is dropped if the
        // dialog has been deleted by then.
        QTimer::singleShot(30000, modal.get(), [&] { modal->done(QDialog::Rejected); });
        modal->exec();
        // Needed when the time limit closed the dialog: the callback would otherwise keep firing
        // and act on a dialog that is no longer running.
        watch.stop();
        EXPECT_TRUE(senderWaited);
        EXPECT_NE(openWhileModal, document);
        EXPECT_TRUE(WaitFor([&] { return OpenPath() == document; }));
        // An assertion, because the exit code read next means something only once the process has
        // ended.
        ASSERT_TRUE(WaitFor([&] { return later->state() == QProcess::NotRunning; }));
        EXPECT_EQ(later->exitCode(), 0);
    }
}

// A document handed over while the print preview shows ends the preview, then opens.
TEST_F(ShellOpenInProcessTest, APreviewEndsBeforeAHandedOverDocumentOpens)
{
    CFrameWnd *frame = AfxGetMainWnd();
    ASSERT_TRUE(frame->SendCommand(ID_FILE_PRINT_PREVIEW));
    ASSERT_NE(frame->GetPrintPreview(), nullptr);
    const QString document = Document(QStringLiteral("under-preview.zvr"));
    QProcess *sender = Start({document});
    ASSERT_TRUE(WaitFor([&] { return OpenPath() == document; }));
    EXPECT_EQ(frame->GetPrintPreview(), nullptr);
    // The view keeps its own printing state, which has to end along with the preview window.
    EXPECT_FALSE(static_cast<CZorveView *>(frame->GetActiveView())->IsPrinting());
    ASSERT_TRUE(WaitFor([&] { return sender->state() == QProcess::NotRunning; }));
    EXPECT_EQ(sender->exitCode(), 0);
}

TEST_F(ShellOpenInProcessTest, AsksToSaveTheModifiedDocumentFirst)
{
    QStringList asked;
    // Stands in for the message box: it keeps the text and answers No, so the changes are dropped
    // and the hand-over can go on without anyone clicking.
    setMessageBoxHook([&](const QString &text, UINT) {
        asked.append(text);
        return IDNO;
    });
    AfxGetMainWnd()->GetActiveDocument()->SetModifiedFlag(TRUE);
    const QString document = Document(QStringLiteral("handed.zvr"));
    QProcess *later = Start({document});
    EXPECT_TRUE(WaitFor([&] { return OpenPath() == document; }));
    // Exactly one question: none would mean the changes were dropped silently, two that the user
    // was asked again for the same document.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked.value(0).startsWith(QStringLiteral("Save changes to")))
        << qPrintable(asked.value(0));
    EXPECT_TRUE(WaitFor([&] { return later->state() == QProcess::NotRunning; }));
    EXPECT_EQ(later->exitCode(), 0);
}

// A document that arrived while the program was closing under a message box is not lost:
// its sender opens it and serves the name from then on.
TEST_F(ShellOpenTest, DocumentsLeftAtQuitAreOpenedByTheirSenders)
{
    ShellOpenChannel channel(m_strName);
    ASSERT_EQ(channel.Begin(QString()), ShellOpenChannel::Start::Serving);
    // The last callback tells the channel whether the program is busy. It answers true here
    // throughout, so the document must stay queued, and the opening callback reports a failure if
    // it is ever called.
    channel.Enable([] {}, [](const QString &) { ADD_FAILURE() << "opened while busy"; },
                   [] { return true; });
    const QString document = Document(QStringLiteral("late.zvr"));
    QProcess *later = Start({document});
    ASSERT_TRUE(WaitFor([&] { return channel.Pending() == QStringList {document}; }));
    EXPECT_EQ(later->state(), QProcess::Running) << "the sender waits";

    // Stopping empties the queue without opening anything. The sender, which has been waiting for
    // the document to be accepted, then opens it in its own window and takes the name.
    channel.Stop();
    EXPECT_TRUE(channel.Pending().isEmpty());
    EXPECT_TRUE(WaitFor([&] { return HasOpened({document}); }));
    EXPECT_TRUE(WaitFor([&] { return Serving(m_strName); })) << "the sender serves the name";
    EXPECT_EQ(later->state(), QProcess::Running);
}

// Builds a message by hand: the tag, the length as four bytes with the highest first, then the
// path. The length is a separate argument so that it can disagree with the path. Message("ZVO1",
// 5, "a.zvr") gives 4 + 4 + 5 = 13 bytes, the length being 00 00 00 05.
QByteArray Message(const QByteArray &tag, quint32 length, const QByteArray &path)
{
    const quint32 big = qToBigEndian(length);
    return tag + QByteArray(reinterpret_cast<const char *>(&big), 4) + path;
}

// Only a whole message with an absolute path is answered and opened.
TEST(ShellOpenChannelTest, RefusesAnythingButAnAbsolutePath)
{
    const QString name = zorve::test::IsolatedRoot() + QStringLiteral("/runtime/channel");
    ShellOpenChannel channel(name);
    ASSERT_EQ(channel.Begin(QString()), ShellOpenChannel::Start::Serving);
    QStringList opened;
    // No busy callback is given here, so a message that is taken leads to the opening callback.
    channel.Enable([] {}, [&](const QString &path) { opened.append(path); });
    // Each row breaks one rule and is otherwise well formed where it can be. "/a.zv" is five
    // bytes, so its length is right and just the tag is wrong; the row cut short announces ten
    // bytes and brings six. The path with a nul needs its explicit size, or it would end at "/a".
    const QList<std::pair<const char *, QByteArray>> refused = {
        {"another tag", Message("HTTP", 5, "/a.zv")},
        {"a relative path", Message("ZVO1", 5, "a.zvr")},
        {"no path", Message("ZVO1", 0, "")},
        {"a length beyond any path", Message("ZVO1", 0x7FFFFFFF, "/a")},
        {"a nul inside", Message("ZVO1", 4, QByteArray("/a\0b", 4))},
        {"not UTF-8", Message("ZVO1", 3, "/\xFF\xFE")},
        {"cut short", Message("ZVO1", 10, "/a.zvr")},
    };
    for (const auto &[what, bytes] : refused) {
        SCOPED_TRACE(what);
        QLocalSocket socket;
        socket.connectToServer(name);
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(bytes);
        socket.flush();
        // An incomplete message could still be completed, so here the client hangs up. In the
        // other rows the receiver has enough to refuse and must close the connection itself.
        if (QByteArray(what) == "cut short")
            socket.disconnectFromServer();
        else
            EXPECT_TRUE(
                WaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, 10000));
        // A sender takes silence as a refusal, so not a single byte may come back.
        EXPECT_EQ(socket.readAll(), QByteArray());
    }
    // The same channel has to take a proper message after the refusals. Since the list of opened
    // paths is compared as a whole, this also shows that none of the refused ones was opened.
    QLocalSocket socket;
    socket.connectToServer(name);
    ASSERT_TRUE(socket.waitForConnected(2000));
    socket.write(ShellOpenMessage(QStringLiteral("/maps/ok.zvr")));
    // Queued at once, accepted as it opens.
    EXPECT_TRUE(WaitFor([&] { return socket.bytesAvailable() >= 2; }));
    // One byte for each step: "Q" once the document is queued and "A" when it is accepted for
    // opening.
    EXPECT_EQ(socket.readAll(), "QA");
    EXPECT_TRUE(WaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QStringList {QStringLiteral("/maps/ok.zvr")});
}

TEST(ShellOpenChannelTest, OneNamePerUserAndDisplay)
{
    // Kept so that it can be put back at the end; the programs and channels of other tests in this
    // process depend on it.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Removes the Wayland display as well, so that differences between the names can come only
    // from the DISPLAY value passed in.
    const auto nameFor = [](const char *display) {
        qputenv("DISPLAY", display);
        qunsetenv("WAYLAND_DISPLAY");
        return ShellOpenChannel::ServerNameForSession();
    };
    // The screen number after the dot does not matter, while the display number does, and so does
    // the host: "localhost:10.0" and ":10" are different displays.
    EXPECT_EQ(nameFor(":34"), nameFor(":34.0"));
    EXPECT_NE(nameFor(":34"), nameFor(":35"));
    EXPECT_NE(nameFor("localhost:10.0"), nameFor(":10"));
    EXPECT_TRUE(nameFor(":34").startsWith(QString::fromLocal8Bit(runtime) + "/zorve-"));
    // A display value containing slashes and dots must not lead the name out of its folder.
    EXPECT_FALSE(nameFor("../../x:1").contains("/../"));
    // Without a runtime folder of this user's alone: a folder of its own in the temporary one.
    const QString privateFolder = QDir::tempPath() + QStringLiteral("/zorve-%1/").arg(::getuid());
    // Two cases have to fall back to the private folder: the variable missing, and the variable
    // naming a folder with mode 0755, which other users can enter.
    qunsetenv("XDG_RUNTIME_DIR");
    EXPECT_TRUE(nameFor(":34").startsWith(privateFolder)) << qPrintable(nameFor(":34"));
    const QString open = zorve::test::IsolatedRoot() + QStringLiteral("/open-runtime");
    QDir().mkdir(open);
    ::chmod(QFile::encodeName(open).constData(), 0755);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(open));
    EXPECT_TRUE(nameFor(":34").startsWith(privateFolder)) << qPrintable(nameFor(":34"));
    qputenv("XDG_RUNTIME_DIR", runtime);
}

// The socket's folder must be this user's alone: one others can enter, or a link, turns the
// hand-over off rather than let another user serve or read the name.
TEST(ShellOpenChannelTest, ServesOnlyInAFolderOfThisUsersAlone)
{
    // Each case differs from an acceptable folder in one respect. The link's target is itself
    // private, with mode 0700, so being a link is the one thing that can turn it down.
    const QString root = zorve::test::IsolatedRoot() + QStringLiteral("/folders");
    QDir().mkdir(root);
    const QString made = root + QStringLiteral("/made");
    const QString open = root + QStringLiteral("/open");
    const QString link = root + QStringLiteral("/link");
    QDir().mkdir(open);
    ::chmod(QFile::encodeName(open).constData(), 0777);
    QDir().mkdir(root + QStringLiteral("/target"));
    ::chmod(QFile::encodeName(root + QStringLiteral("/target")).constData(), 0700);
    QFile::link(root + QStringLiteral("/target"), link);
    const struct
    {
        const char *what;
        QString folder;
        ShellOpenChannel::Start start;
    } cases[] = {
        {"missing, so made private", made, ShellOpenChannel::Start::Serving},
        {"open to others", open, ShellOpenChannel::Start::Alone},
        {"a link to a private folder", link, ShellOpenChannel::Start::Alone},
    };
    for (const auto &[what, folder, start] : cases) {
        SCOPED_TRACE(what);
        ShellOpenChannel channel(folder + QStringLiteral("/channel"));
        EXPECT_EQ(channel.Begin(QString()), start);
        // Checked while the channel is still alive: the socket file must be there when it serves,
        // and nothing may have been created in a folder it turned down.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/channel")),
                  start == ShellOpenChannel::Start::Serving);
    }
    struct stat status = {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &status), 0);
    // The mask leaves the permission bits alone. 0700 means that the folder made by the channel
    // gives access to its owner and to nobody else.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

// A receiver that ends before it opens a handed-over document, by failing its start-up
// or by being killed, leaves the document to its sender.
TEST_F(ShellOpenTest, ADocumentOutlivesAReceiverThatEndsBeforeOpeningIt)
{
    // This file is never created, so a receiver told to open it fails at that point, before it
    // gets to any document handed over.
    const QString missing = zorve::test::IsolatedRoot() + QStringLiteral("/missing.zvr");
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed under its message box" : "failed its start-up");
        const QString document = Document(killed ? QStringLiteral("outlives-kill.zvr")
                                                 : QStringLiteral("outlives.zvr"));
        QProcess *sender = nullptr;
        if (killed) {
            // It cannot open its own document and waits under the message box saying so.
            QProcess *receiver = StartServing({missing});
            sender = Start({document});
            // The receiver's queue is in another process and cannot be looked at from here, so a
            // fixed second is given for the document to arrive.
            QTest::qWait(1000);
            ASSERT_EQ(sender->state(), QProcess::Running) << "the sender still waits";
            Kill(receiver);
        } else {
            g_bSkipFirstSize = TRUE;
            auto channel = std::make_unique<ShellOpenChannel>(m_strName);
            ASSERT_EQ(channel->Begin(QString()), ShellOpenChannel::Start::Serving);
            auto app = std::make_unique<CZorveApp>();
            app->SetShellOpenChannel(channel.get());
            app->SetCommandLineDocument(missing);
            // Called from within InitInstance when the missing document cannot be opened. The
            // sender is started here, and the hook returns only after the document is queued or
            // the wait has run out, so the start-up fails with a document already waiting.
            setMessageBoxHook([&](const QString &, UINT) {
                sender = Start({document});
                EXPECT_TRUE(WaitFor([&] { return channel->Pending() == QStringList {document}; }));
                return IDOK;
            });
            EXPECT_FALSE(app->InitInstance());
            // The hook refers to local variables of this block, so it has to be gone before they
            // are.
            setMessageBoxHook({});
            // The application goes before the channel it points to. Destroying the channel ends
            // the sender's wait, and the sender then opens the document itself.
            app.reset();
            channel.reset();
        }
        // Still null if the message box never appeared and the hook therefore never started a
        // sender.
        ASSERT_NE(sender, nullptr);
        EXPECT_TRUE(WaitFor([&] { return HasOpened({document}); }))
            << qPrintable(Opened().join(' '));
        EXPECT_EQ(sender->state(), QProcess::Running) << "the sender opened it in its own window";
        // The sender now serves the name, so it has to end before the next round can start a
        // receiver of its own.
        Kill(sender);
    }
}

// The user named "zorve-stranger", made for the test when it runs as root.
std::optional<passwd> Stranger()
{
    // Adding a user and running commands as that user both need root, so without it there is no
    // second user to offer.
    if (::geteuid() != 0)
        return std::nullopt;
    // Tests running side by side may be adding the user at the same moment.
    for (int attempt = 0; attempt < 5 && ::getpwnam("zorve-stranger") == nullptr; ++attempt) {
        if (QProcess::execute(QStringLiteral("useradd"),
                              {QStringLiteral("--system"), QStringLiteral("--no-create-home"),
                               QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"),
                               QStringLiteral("zorve-stranger")})
            != 0)
            QThread::msleep(200);
    }
    const passwd *entry = ::getpwnam("zorve-stranger");
    // The struct is copied, but its text fields still point to storage that getpwnam reuses.
    // AsStranger reads just the two numeric ids, which are part of the copy.
    return entry != nullptr ? std::optional<passwd>(*entry) : std::nullopt;
}

// Skips, saying so, where no second user can be had.
#define REQUIRE_STRANGER(stranger)                                                                 \
    const std::optional<passwd> stranger = Stranger();                                             \
    if (!stranger)                                                                                 \
    GTEST_SKIP() << "SKIPPED: a second local user is needed; run as root to have one made"

// The stranger's side: a command run as that user.
QStringList AsStranger(const passwd &stranger, const QStringList &command)
{
    // Arguments for setpriv, which callers name as the program. Clearing the groups drops the
    // supplementary groups inherited from root, and "--" ends setpriv's own options so that those
    // of the command are left alone.
    return QStringList {QStringLiteral("--reuid=%1").arg(stranger.pw_uid),
                        QStringLiteral("--regid=%1").arg(stranger.pw_gid),
                        QStringLiteral("--clear-groups"), QStringLiteral("--")}
    + command;
}

// A temporary folder open to every user, as /tmp is.
struct SharedFolder
{
    QTemporaryDir folder {QDir::tempPath() + QStringLiteral("/zorve-shared-XXXXXX")};
    // The member is initialised before this body runs, so the folder already exists. QTemporaryDir
    // makes it private to its owner, hence the change: 01777 lets every user create entries, while
    // the sticky bit keeps users from removing or renaming those of others.
    SharedFolder() { ::chmod(QFile::encodeName(folder.path()).constData(), 01777); }
    QString operator/(const QString &name) const { return folder.path() + QLatin1Char('/') + name; }
};

// Without a runtime folder the socket lives in the temporary folder, which another user
// can write. Whatever that user plants there, the document is neither sent to them nor
// delayed: the program opens it in a window of its own at once.
TEST_F(ShellOpenTest, AnotherUserCannotTakeAHandedOverDocumentNorDelayTheStart)
{
    // Has to stand in the test body itself, because the skip works by returning from the enclosing
    // function.
    REQUIRE_STRANGER(stranger);
    const QString strangerProgram = QStringLiteral(ZORVE_SHELL_OPEN_STRANGER);
    const QString socketName = QFileInfo(m_strName).fileName();
    const QString privateName = QStringLiteral("zorve-%1").arg(::getuid());
    enum class Plant { LockThenSocketAtTheSharedName, PrivateFolderFirst, PrivateFolderAsLink };
    const QList<std::pair<const char *, Plant>> plantings = {
        {"a lock, then a socket, under the shared name", Plant::LockThenSocketAtTheSharedName},
        {"the private folder, made first and open to all", Plant::PrivateFolderFirst},
        {"the private folder, a link to a folder of theirs", Plant::PrivateFolderAsLink},
    };
    for (const auto &[what, plant] : plantings) {
        SCOPED_TRACE(what);
        SharedFolder shared;
        const QString record = shared / QStringLiteral("record");
        // Where the stranger's program will listen. Each planting moves it to the place that the
        // started program might come to by way of what was planted.
        QString served = shared / socketName;
        // Runs a shell command as the stranger, so that what it creates belongs to that user. It
        // returns the exit code, which is 0 on success.
        const auto run = [&](const QString &command) {
            return QProcess::execute(
                QStringLiteral("setpriv"),
                AsStranger(*stranger, {QStringLiteral("sh"), QStringLiteral("-c"), command}));
        };
        if (plant == Plant::PrivateFolderFirst) {
            ASSERT_EQ(run(QStringLiteral("mkdir -m 0777 ") + shared / privateName), 0);
            served = shared / privateName + QLatin1Char('/') + socketName;
        } else if (plant == Plant::PrivateFolderAsLink) {
            ASSERT_EQ(run(QStringLiteral("mkdir -m 0777 %1 && ln -s %1 %2")
                              .arg(shared / QStringLiteral("theirs"), shared / privateName)),
                      0);
            served = shared / QStringLiteral("theirs/") + socketName;
        }
        // The socket comes a moment after the lock, once the program has looked at the name.
        const bool late = plant == Plant::LockThenSocketAtTheSharedName;
        QProcess *planted = Start(
            AsStranger(*stranger,
                       {strangerProgram, QStringLiteral("serve"), served, record,
                        QString::number(late ? 3000 : 0), served + QStringLiteral(".lock")}),
            QProcessEnvironment::systemEnvironment(), QStringLiteral("setpriv"));
        // The lock must be in place before the program under test starts, or that program could
        // take the name without ever meeting it.
        ASSERT_TRUE(
            WaitFor([&] { return QFileInfo::exists(served + QStringLiteral(".lock")); }, 10000));
        // For the plantings without a delay the record file is awaited too, as the sign that the
        // stranger's server is up.
        if (!late) {
            ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(record); }, 10000));
        }

        // Without a runtime folder, and with TMPDIR pointing to the shared folder, the program
        // works out its names in the very place where the stranger has planted something.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), shared.folder.path());
        // The number of the planting is part of the name (private-0, private-1, private-2), so an
        // entry left in the recent list by an earlier round cannot satisfy this one.
        const QString document = Document(QStringLiteral("private-%1.zvr").arg(int(plant)));
        QProcess *program = Start({document}, environment);
        // Eight seconds instead of the usual thirty: a program that sat waiting for the planted
        // lock should fail here, not merely arrive late.
        const bool openedAtOnce = WaitFor([&] { return HasOpened({document}); }, 8000);
        EXPECT_TRUE(openedAtOnce) << "it waited for the planted lock";
        // If the document did not open, the program gets time to end, so that the next check can
        // tell a hand-over from a mere delay.
        if (!openedAtOnce)
            WaitFor([&] { return program->state() == QProcess::NotRunning; }, 10000);
        EXPECT_EQ(program->state(), QProcess::Running) << "it handed the document over";
        QFile recorded(record);
        // A record that cannot be opened counts as nothing told. In the delayed planting the file
        // is not waited for, so it may not exist yet.
        EXPECT_TRUE(!recorded.open(QIODevice::ReadOnly) || recorded.readAll().isEmpty())
            << "the other user was told the document";
        Kill(program);
        Kill(planted);
    }
}

// A socket of this user's that another user's program serves (as when the name was
// swapped between looking and connecting) is told nothing.
TEST_F(ShellOpenTest, TellsNothingToAServerOfAnotherUser)
{
    REQUIRE_STRANGER(stranger);
    SharedFolder shared;
    const QString theirs = shared / QStringLiteral("theirs");
    const QString record = shared / QStringLiteral("record");
    QProcess *planted
        = Start(AsStranger(*stranger,
                           {QStringLiteral(ZORVE_SHELL_OPEN_STRANGER), QStringLiteral("serve"),
                            theirs, record, QStringLiteral("0")}),
                QProcessEnvironment::systemEnvironment(), QStringLiteral("setpriv"));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(record); }, 10000));
    const QString folder = zorve::test::IsolatedRoot() + QStringLiteral("/swapped");
    ASSERT_TRUE(QDir().mkdir(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString name = folder + QStringLiteral("/channel");
    // A Unix socket goes on listening when its file is renamed, so the stranger's program now
    // answers at a name inside a private folder of this user's.
    ASSERT_TRUE(QFile::rename(theirs, name));
    // Now the folder and the socket file both belong to this user. What still gives the stranger
    // away is the identity of the process at the other end of the connection.
    ASSERT_EQ(::chown(QFile::encodeName(name).constData(), ::getuid(), ::getgid()), 0);

    ShellOpenChannel channel(name);
    // Any outcome but a hand-over will do here; what counts is that the record stays empty, which
    // is checked next.
    EXPECT_NE(channel.Begin(Document(QStringLiteral("secret.zvr")), 3000),
              ShellOpenChannel::Start::HandedOver);
    QFile recorded(record);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    EXPECT_EQ(recorded.readAll(), QByteArray());
    planted->kill();
    planted->waitForFinished(10000);
}

// A descriptor connected to the local socket at name, or -1.
int ConnectTo(const QString &name)
{
    const QByteArray path = QFile::encodeName(name);
    // Zeroed first, so that the path copied in below is followed by a nul.
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::copy(path.begin(), path.end(), address.sun_path);
    // Non-blocking, so that connecting to a server whose queue of waiting connections is full
    // fails at once instead of hanging the test. The caller has to close the descriptor it gets.
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (descriptor >= 0
        && ::connect(descriptor, reinterpret_cast<const sockaddr *>(&address), sizeof address)
            != 0) {
        ::close(descriptor);
        return -1;
    }
    return descriptor;
}

// Sets this process's limit of open descriptors; returns the one before.
rlimit LimitDescriptors(rlim_t count)
{
    rlimit before {};
    ::getrlimit(RLIMIT_NOFILE, &before);
    rlimit limit = before;
    // Changes the soft limit alone and caps it at the hard one: a count of 4096 under a hard limit
    // of 1024 gives 1024, and RLIM_INFINITY gives as much as the hard limit allows. With the hard
    // limit untouched, the returned value can be set again later.
    limit.rlim_cur = std::min(count, before.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &limit);
    return before;
}

// Far more connections at once than the program has descriptors for: it takes a bounded
// number at a time and goes on serving the name.
TEST_F(ShellOpenTest, ABurstOfConnectionsNeitherClosesTheNameNorStopsTheHandOver)
{
    // The limit of 256 descriptors is set in the child before the program is loaded, so it binds
    // the program and leaves the test free to open many more.
    QProcess *running
        = Start({}, QProcessEnvironment::systemEnvironment(), QStringLiteral(ZORVE_EXECUTABLE), [] {
              rlimit few {256, 256};
              ::setrlimit(RLIMIT_NOFILE, &few);
          });
    ASSERT_TRUE(WaitFor([&] { return Serving(m_strName); }));
    // This process holds one descriptor for each connection of the burst, up to 1500, so its own
    // limit is raised as far as it can go.
    const rlimit before = LimitDescriptors(RLIM_INFINITY);
    // Connections the program has not taken yet are refused: keep trying, as a flood does.
    std::vector<int> burst;
    // Ends at 1500 connections or after three seconds, whichever comes first, as the program may
    // not take that many in the time.
    for (const QDeadlineTimer deadline(3000); burst.size() < 1500 && !deadline.hasExpired();) {
        if (const int descriptor = ConnectTo(m_strName); descriptor >= 0)
            burst.push_back(descriptor);
        else
            QThread::usleep(200);
    }
    // The connections are held open for a second, so that the program has to cope with them all at
    // once before they are dropped.
    QTest::qWait(1000);
    for (const int descriptor : burst)
        ::close(descriptor);
    ::setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_TRUE(WaitFor([&] { return Serving(m_strName); }, 10000));
    const QString document = Document(QStringLiteral("after-burst.zvr"));
    QProcess *later = Start({document});
    ASSERT_TRUE(WaitFor([&] { return later->state() == QProcess::NotRunning; }, 20000))
        << "the later program opened a window of its own";
    EXPECT_EQ(later->exitCode(), 0);
    EXPECT_TRUE(WaitFor([&] { return HasOpened({document}); }));
    EXPECT_EQ(running->state(), QProcess::Running);
}

// Running out of descriptors while a connection waits only delays taking it.
TEST(ShellOpenChannelTest, KeepsServingWhenDescriptorsRunOut)
{
    const QString name = zorve::test::IsolatedRoot() + QStringLiteral("/runtime/descriptors");
    ShellOpenChannel channel(name);
    ASSERT_EQ(channel.Begin(QString()), ShellOpenChannel::Start::Serving);
    QStringList opened;
    channel.Enable([] {}, [&](const QString &path) { opened.append(path); });
    const int client = ConnectTo(name);
    ASSERT_GE(client, 0);
    const QByteArray message = ShellOpenMessage(QStringLiteral("/maps/starved.zvr"));
    // No event loop has run since the client connected, so the channel has not accepted it yet.
    // The message waits in the socket's buffer until it does.
    ASSERT_EQ(::write(client, message.constData(), message.size()), message.size());

    const rlimit before = LimitDescriptors(4096);
    std::vector<int> filler;
    // Opens files until the limit is reached. From then on this process cannot get a descriptor
    // for an accepted connection.
    for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
        filler.push_back(descriptor);
    // Lets the channel run into the shortage: it is told of the waiting connection but cannot take
    // it.
    QTest::qWait(500);
    for (const int descriptor : filler)
        ::close(descriptor);
    ::setrlimit(RLIMIT_NOFILE, &before);

    // The client has neither connected nor written again, so an opened document shows that the
    // original connection was kept waiting and taken later.
    EXPECT_TRUE(WaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QStringList {QStringLiteral("/maps/starved.zvr")});
    char answer[2] = {};
    EXPECT_EQ(::read(client, answer, sizeof answer), 2);
    EXPECT_EQ(QByteArray(answer, 2), "QA");
    ::close(client);
    EXPECT_TRUE(channel.IsServing());
    EXPECT_TRUE(Serving(name));
}

// This process's descriptor of a socket listening in folder, or -1.
int ListeningDescriptor(const QString &folder)
{
    // Works in two steps. The kernel's table of Unix sockets gives the inode numbers of those
    // listening in the folder; then this process's descriptors are searched for one that links to
    // such an inode, for example "socket:[4711]".
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    QStringList sockets;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        constexpr char kListening[] = "00010000";
        // The fields used are the flags (3), the inode (6) and the path (7). Sockets without a
        // path have fewer than eight fields and are skipped. The slash after the folder keeps a
        // neighbour whose name merely begins the same from matching.
        if (fields.size() >= 8 && fields[3] == kListening
            && QFile::decodeName(fields[7]).startsWith(folder + QLatin1Char('/')))
            sockets.append(QStringLiteral("socket:[%1]").arg(QString::fromLatin1(fields[6])));
    }
    // A descriptor of a socket links to a name that is no real file. Qt treats it as a broken link
    // and lists it only with the System filter.
    for (const QFileInfo &entry :
         QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System)) {
        // symLinkTarget returns the target as a path below the folder of the link, so the last
        // part is cut out again to get back to "socket:[...]".
        if (sockets.contains(QFileInfo(entry.symLinkTarget()).fileName()))
            return entry.fileName().toInt();
    }
    return -1;
}

// A listening socket that fails is replaced: the name is served again.
TEST(ShellOpenChannelTest, ListensAgainWhenTheListeningSocketFails)
{
    // A folder of its own, so that the search for the listening descriptor cannot hit the socket
    // of another channel.
    const QString folder = zorve::test::IsolatedRoot() + QStringLiteral("/runtime/failing");
    ASSERT_TRUE(QDir().mkpath(folder));
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    const QString name = folder + QStringLiteral("/channel");
    ShellOpenChannel channel(name);
    ASSERT_EQ(channel.Begin(QString()), ShellOpenChannel::Start::Serving);
    QStringList opened;
    channel.Enable([] {}, [&](const QString &path) { opened.append(path); });
    const int listener = ListeningDescriptor(folder);
    ASSERT_GE(listener, 0);
    // What was the listening socket is now a file that is always readable and takes no connection.
    const int file = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // dup3 closes the listening socket and puts the opened file under the same number in one step.
    // The channel goes on watching that number without being told of the change.
    ASSERT_EQ(::dup3(file, listener, O_CLOEXEC), listener);
    ::close(file);
    QTest::qWait(200);

    // The old listening socket is gone, so a connection can succeed only if the channel has made a
    // new one at the same name.
    EXPECT_TRUE(WaitFor([&] { return Serving(name); }, 10000));
    EXPECT_TRUE(channel.IsServing());
    QLocalSocket sender;
    sender.connectToServer(name);
    ASSERT_TRUE(sender.waitForConnected(2000));
    sender.write(ShellOpenMessage(QStringLiteral("/maps/after-failure.zvr")));
    EXPECT_TRUE(WaitFor([&] { return !opened.isEmpty(); }, 10000));
    EXPECT_EQ(opened, QStringList {QStringLiteral("/maps/after-failure.zvr")});
}

// While documents cannot be opened, the queue keeps each once and stops at its bounds;
// a sender refused is closed unanswered and opens its document itself.
TEST(ShellOpenChannelTest, TheQueueIsBoundedAndHoldsEachDocumentOnce)
{
    const auto paths = [](const QString &pattern) {
        QStringList list;
        for (int i = 0; i < 40; ++i)
            list.append(pattern.arg(i));
        return list;
    };
    // Long enough for the limit on bytes to be reached within the forty paths. A path such as
    // "/12xxx..." has a slash, two digits and the tail, 60003 bytes, which is where the 3 in the
    // expected count comes from.
    const QString longTail(60000, QLatin1Char('x'));
    const struct
    {
        const char *what;
        QStringList sent;
        // How many different documents are expected to stay queued, counted from the first one
        // sent.
        qsizetype queued;
    } cases[] = {
        {"one document again and again", QStringList(40, QStringLiteral("/maps/same.zvr")), 1},
        {"more documents than the queue holds", paths(QStringLiteral("/maps/%1.zvr")),
         ShellOpenChannel::kMaxPendingDocuments},
        {"long paths", paths(QStringLiteral("/%1") + longTail),
         ShellOpenChannel::kMaxPendingBytes / (longTail.size() + 3)},
    };
    int round = 0;
    for (const auto &[what, sent, queued] : cases) {
        SCOPED_TRACE(what);
        const QString name
            = zorve::test::IsolatedRoot() + QStringLiteral("/runtime/queue-%1").arg(++round);
        ShellOpenChannel channel(name);
        ASSERT_EQ(channel.Begin(QString()), ShellOpenChannel::Start::Serving);
        // Busy throughout, so nothing leaves the queue and its limits are reached by arrivals
        // alone.
        channel.Enable([] {}, [](const QString &) { ADD_FAILURE() << "opened while busy"; },
                       [] { return true; });
        // The connections stay open until the end of the round, because each sender's answer, or
        // the lack of one, is read after the queue has been checked.
        std::vector<std::unique_ptr<QLocalSocket>> senders;
        for (const QString &path : sent) {
            senders.push_back(std::make_unique<QLocalSocket>());
            senders.back()->connectToServer(name);
            ASSERT_TRUE(senders.back()->waitForConnected(2000));
            senders.back()->write(ShellOpenMessage(path));
            senders.back()->flush();
        }
        // Each sender has been dealt with once it has either received a byte or been disconnected;
        // looking at the queue earlier could catch it half filled.
        ASSERT_TRUE(WaitFor([&] {
            return std::all_of(senders.begin(), senders.end(), [](const auto &sender) {
                return sender->bytesAvailable() > 0
                    || sender->state() == QLocalSocket::UnconnectedState;
            });
        }));
        QStringList distinct = sent;
        distinct.removeDuplicates();
        // The earliest documents are kept and later ones turned away, in the order of sending. For
        // the repeated document the distinct list has one entry, and so has the queue.
        EXPECT_EQ(channel.Pending(), distinct.first(queued));
        for (qsizetype i = 0; i < sent.size(); ++i) {
            const bool kept = channel.Pending().contains(sent[i]);
            // Exactly "Q" for a document that is kept, since the accepting "A" comes with opening
            // and nothing is opened here. In the first round all forty senders get it, although
            // the document is queued once.
            EXPECT_EQ(senders[i]->readAll(), kept ? "Q" : "") << i;
        }
    }
}

} // namespace
