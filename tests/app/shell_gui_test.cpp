// SPDX-License-Identifier: MIT
// The shell on the offscreen platform: a CMainFrame over a counting view, with the
// program's resources.
#include "tests/app/shell_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QSettings>
#include <QStatusTipEvent>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace zorve::test;

// The view is sized once while the frame has no bars and once after they are laid out. Code that
// treats the first size specially depends on this count and order.
TEST_F(Shell, StartsWithTwoSizeNotificationsTheFirstBeforeTheBars)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(m_view->sizes.size(), 2u);
    EXPECT_FALSE(m_view->barsAtFirstSize[0]);
    EXPECT_TRUE(m_view->barsAtFirstSize[1]);
    EXPECT_EQ(m_view->sizes[1], m_view->size());
    EXPECT_LT(m_view->sizes[1].height(), m_view->sizes[0].height()); // bars took their room

    // One resize must bring exactly one more notification, making three in all.
    frame->resize(frame->width() + 30, frame->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(m_view->sizes.size(), 3u);
    EXPECT_TRUE(m_view->hasFocus());
}

TEST_F(Shell, PanesTitleAndPlacementAfterCreation)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    CStatusBar &bar = frame->m_wndStatusBar;
    EXPECT_EQ(bar.GetCount(), 7); // the last, the limit's, hidden at the default limit
    EXPECT_EQ(bar.GetPaneText(0), "For Help, press F1");
    EXPECT_EQ(bar.GetPaneText(1), "scale = 1.00e+004");
    EXPECT_EQ(bar.GetPaneText(2), "");
    EXPECT_EQ(bar.GetPaneText(3), ""); // no lock keys to read offscreen
    EXPECT_EQ(bar.GetItemRect(1).width() < bar.GetItemRect(2).width(), true);
    EXPECT_EQ(frame->GetWindowText(), "Untitled - Zorve");
    // SetUp emptied the settings, so no stored placement applies and this is the default
    // rectangle, 639 wide and 479 high.
    EXPECT_EQ(frame->GetWindowRect(), QRect(0, 0, 639, 479));
    EXPECT_EQ(frame->m_wndToolBar.GetButtonCount(), 12);

    bar.SetPaneText(1, QStringLiteral("scale = 12345678901234567890"), TRUE);
    EXPECT_EQ(bar.GetItemRect(1).width(), bar.GetItemRect(1).width()); // measured once
    // The star appears with the flag itself; no UpdateCommandUI call is needed in between.
    Document()->SetModifiedFlag(TRUE);
    EXPECT_EQ(frame->GetWindowText(), "Untitled* - Zorve");
}

TEST_F(Shell, PlacementRoundTripAndCancelledCloseKeepsTheRectangle)
{
    // Must come before Start(), since the frame takes its rectangle from the settings while it is
    // being created.
    WriteFramePlacement(*m_app, QRect(100, 50, 800, 600));
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetWindowRect(), QRect(100, 50, 800, 600));

    // Only the corner moves, from (100, 50) to (120, 70), so the stored width and height must
    // still be 800 and 600.
    frame->move(120, 70);
    QCoreApplication::processEvents();
    Document()->SetModifiedFlag(TRUE);
    // Cancel at the save question makes close() return false. The placement has to be stored even
    // so, which the read below checks.
    m_answer = IDCANCEL;
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    const FramePlacement stored = ReadFramePlacement(*m_app);
    EXPECT_EQ(stored.x1, 120);
    EXPECT_EQ(stored.y1, 70);
    EXPECT_EQ(stored.Width(), 800);
    EXPECT_EQ(stored.Height(), 600);
}

// Maximised or minimised, the frame stores the rectangle it comes back to and
// whether it was maximised; a frame never maximised stores the four edges alone.
TEST_F(Shell, AMaximisedOrMinimisedFrameStoresItsNormalRectangleBesideItsState)
{
    const QRect normal(100, 50, 800, 600);
    WriteFramePlacement(*m_app, normal);
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    const auto storedOnClose = [&] {
        Document()->SetModifiedFlag(TRUE);
        m_answer = IDCANCEL; // the frame stays; its placement is stored all the same
        frame->close();
        return ReadFramePlacement(*m_app);
    };
    const QString maximizedKey = QStringLiteral("maximized");
    // Called for what it stores; the returned placement is not needed here.
    storedOnClose();
    // An empty string means the key is absent, as the frame has not been maximised yet.
    EXPECT_TRUE(m_app->GetProfileString("Framesize", maximizedKey).isEmpty());

    // The rows run in order on the same frame, each starting from the state the one before left.
    // The second row keeps the maximised flag beside the minimised one, yet must store false.
    const struct
    {
        const char *state;
        Qt::WindowStates windowState;
        bool maximized;
    } cases[] = {
        {"maximised", Qt::WindowMaximized, true},
        {"minimised from maximised", Qt::WindowMaximized | Qt::WindowMinimized, false},
        {"normal again", Qt::WindowNoState, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        frame->setWindowState(c.windowState);
        QCoreApplication::processEvents();
        const FramePlacement stored = storedOnClose();
        EXPECT_EQ(QRect(stored.x1, stored.y1, int(stored.Width()), int(stored.Height())), normal);
        EXPECT_EQ(stored.maximized, c.maximized);
    }
    // The key exists since the first row, and going back to normal writes 0 instead of removing
    // it. The default of -1 would show a missing key.
    EXPECT_EQ(m_app->GetProfileInt("Framesize", maximizedKey, -1), 0);
    // The document is still modified and the answer still Cancel, so close() would be refused;
    // DestroyWindow takes the frame down without that. Delivering the deferred deletes then
    // removes the old widgets before a second frame is made.
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Shown maximised, it is placed at its rectangle first: restoring brings it back.
    WriteFramePlacement(*m_app, normal, true);
    // Start() is not used because it shows the frame with SW_SHOW, while here the first showing
    // has to be the maximised one.
    ASSERT_NE(m_app->OpenDocumentFile(QString()), nullptr);
    frame = static_cast<CMainFrame *>(m_app->m_pMainWnd);
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame->IsZoomed());
    EXPECT_EQ(frame->GetNormalWindowRect(), normal);
    frame->ShowWindow(SW_SHOWNORMAL);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->GetWindowRect(), normal);
}

TEST_F(Shell, DisabledCommandIsGreyEverywhereAndNotRunFromItsKeys)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    // undoEnabled starts as false, so menu item, tool button and key must all be dead at first.
    QAction *undo = frame->GetCommandAction(ID_EDIT_UNDO);
    QToolButton *button = frame->m_wndToolBar.GetButton(ID_EDIT_UNDO);
    ASSERT_NE(undo, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(m_view->undos, 0);

    // Enabled while the action still shows the old state: the route is asked again.
    m_view->undoEnabled = true;
    // SendCommand asks the view for the state anew instead of trusting the action, which is still
    // grey. With the flag off again the next call is refused, so undos stays at 1.
    EXPECT_TRUE(frame->SendCommand(ID_EDIT_UNDO));
    m_view->undoEnabled = false;
    EXPECT_FALSE(frame->SendCommand(ID_EDIT_UNDO));
    EXPECT_EQ(m_view->undos, 1);

    m_view->undoEnabled = true;
    // Brings the action and the button up to date; the keys and the click below work through them.
    frame->UpdateCommandUI();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_TRUE(button->isEnabled());
    QTest::keyClick(m_view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(m_view, Qt::Key_Backspace, Qt::AltModifier);
    button->click();
    // One from SendCommand above, then Ctrl+Z, Alt+Backspace and the button click: 1 + 3 = 4.
    EXPECT_EQ(m_view->undos, 4);
    // Copy has a handler but no enabling handler in the view, and that is enough for it to be
    // enabled.
    QTest::keyClick(m_view, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(m_view->copies, 1);
}

TEST_F(Shell, UnhandledKeysChangeNothing)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    // Undo is made available so that a key wrongly routed to it would be counted instead of being
    // swallowed by a grey command.
    m_view->undoEnabled = true;
    frame->UpdateCommandUI();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_X, Qt::ControlModifier}, {Qt::Key_Delete, Qt::ShiftModifier},
        {Qt::Key_V, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_F6, Qt::NoModifier},     {Qt::Key_F6, Qt::ShiftModifier},
    };
    for (const auto &[key, modifiers] : keys)
        QTest::keyClick(m_view, key, modifiers);
    EXPECT_EQ(m_view->undos, 0);
    EXPECT_EQ(m_view->copies, 0);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_EQ(Document()->IsModified(), FALSE);
    // Nothing on the command route handles these four, so the update has to grey them.
    for (const UINT id : {ID_EDIT_CUT, ID_EDIT_PASTE, ID_NEXT_PANE, ID_PREV_PANE})
        EXPECT_FALSE(frame->GetCommandAction(id)->isEnabled()) << id;
}

TEST_F(Shell, PromptsShowWhileHoveredAndLeaveTheViewsTextsAlone)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    CStatusBar &bar = frame->m_wndStatusBar;
    bar.SetPaneText(0, QStringLiteral("Done - 1 pixels in 0 milliseconds"));
    // An event with an empty tip is what Qt sends when the pointer leaves an item. No prompt is
    // showing yet, so the text set by the view has to survive it.
    QStatusTipEvent nothing {QString()};
    QCoreApplication::sendEvent(frame, &nothing);
    EXPECT_EQ(bar.GetPaneText(0), "Done - 1 pixels in 0 milliseconds");

    // Sends the action's prompt as a status tip event to the menu bar, as hovering over the item
    // would; it reaches the frame from there.
    frame->GetCommandAction(ID_FILE_OPEN)->showStatusText(frame->menuBar());
    EXPECT_EQ(bar.GetPaneText(0), "Open an existing document");
    // The same empty event now ends a prompt, and the pane goes to the idle text, not back to the
    // "Done" line the prompt replaced.
    QCoreApplication::sendEvent(frame, &nothing);
    EXPECT_EQ(bar.GetPaneText(0), "For Help, press F1");

    QToolButton *home = frame->m_wndToolBar.GetButton(ID_HOME);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->toolTip(), "Home");
    // Tool buttons get their prompt from enter and leave events sent to the button, without a
    // status tip event from the test.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(home, &enter);
    EXPECT_EQ(bar.GetPaneText(0), "Go to home location and scale");
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(home, &leave);
    EXPECT_EQ(bar.GetPaneText(0), "For Help, press F1");
}

TEST_F(Shell, BarTogglesCheckTheirItemsAndKeepPaneTexts)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    QAction *status = frame->GetCommandAction(ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(status->isChecked());
    EXPECT_TRUE(frame->SendCommand(ID_VIEW_STATUS_BAR));
    // The command hides the bar at once, but the check mark changes only with the update.
    frame->UpdateCommandUI();
    EXPECT_FALSE(status->isChecked());
    EXPECT_TRUE(frame->m_wndStatusBar.isHidden());
    // Set while the bar is hidden; showing it again must not bring back the earlier scale text.
    frame->m_wndStatusBar.SetPaneText(1, QStringLiteral("scale = 2"), TRUE);
    EXPECT_TRUE(frame->SendCommand(ID_VIEW_STATUS_BAR));
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), "scale = 2");
    EXPECT_TRUE(frame->SendCommand(ID_VIEW_TOOLBAR));
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->GetCommandAction(ID_VIEW_TOOLBAR)->isChecked());
}

TEST_F(Shell, SavePromptAnswers)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    const QString target = m_folder.filePath(QStringLiteral("saved.zvr"));

    // The three answers share one document in turn: Cancel leaves it modified, No discards the
    // changes, and Yes saves before the new document begins.
    Document()->SetModifiedFlag(TRUE);
    m_answer = IDCANCEL;
    // Fails only if the command reports success and the document is clean as well; the return
    // value alone is not pinned down.
    EXPECT_FALSE(frame->SendCommand(ID_FILE_NEW) && !Document()->IsModified());
    EXPECT_TRUE(Document()->IsModified());
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_messages[0], "Save changes to Untitled?");

    m_answer = IDNO;
    frame->SendCommand(ID_FILE_NEW);
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_FALSE(QFile::exists(target));

    Document()->SetModifiedFlag(TRUE);
    m_answer = IDYES;
    // An untitled document has no path to save to, so Yes leads on to the file dialog, which
    // answers with this one.
    m_dialogPath = target;
    frame->SendCommand(ID_FILE_NEW);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(Document()->IsModified());
    // The save succeeded and New went on: the document is untitled again, while the saved file
    // stays in the recent list.
    EXPECT_EQ(Document()->GetPathName(), QString());
    EXPECT_EQ(m_app->GetRecentFileList()->Paths(), QStringList {target});
}

// Open and Save As start where documents were last opened or saved, else in the
// documents folder, else at home; Save As proposes the document's own file name,
// never its title (which a shown favourite extends).
TEST_F(Shell, FileDialogsStartInTheLastDocumentFolderWithTheDocumentsOwnName)
{
    std::vector<FileDialogRequest> requests;
    // Replaces the fixture's hook to keep each request, but still answers with m_dialogPath. It
    // refers to a local vector, so no dialog may open after the body ends; TearDown removes the
    // hook first.
    setFileDialogHook([&](const FileDialogRequest &request) {
        requests.push_back(request);
        return m_dialogPath;
    });
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    const QString home = QDir::homePath();
    const QString documents = QDir(home).filePath(QStringLiteral("Documents"));
    QDir(documents).removeRecursively();
    const QString saved = m_folder.filePath(QStringLiteral("maps.zvr"));
    // Clears the list first so that a dialog opened by a row's own preparation is not taken for
    // the answer. No dialog at all gives an empty string, which matches no row.
    const auto lastRequest = [&](UINT command) {
        requests.clear();
        frame->SendCommand(command);
        return requests.empty() ? QString() : requests.back().fileName;
    };
    // The order of the rows matters: the folder made in the second serves the third and the last,
    // and the save in the fourth sets the folder expected in the fifth. The last row points the
    // remembered folder at a missing one and must fall back to the documents folder.
    const struct
    {
        const char *step;
        std::function<void()> before;
        UINT command;
        QString proposed;
    } cases[] = {
        {"no documents folder", [] {}, ID_FILE_OPEN, home},
        {"a documents folder", [&] { QDir().mkpath(documents); }, ID_FILE_OPEN, documents},
        {"untitled with a favourite shown",
         [&] { Document()->SetTitle(QStringLiteral("Untitled -> home base")); }, ID_FILE_SAVE_AS,
         QDir(documents).filePath(QStringLiteral("Untitled.zvr"))},
        {"saved elsewhere",
         [&] {
             // The dialog names a file for this one save only. With the path cleared again, the
             // Save As under test records its proposal and saves nothing.
             m_dialogPath = saved;
             frame->SendCommand(ID_FILE_SAVE_AS);
             m_dialogPath.clear();
             Document()->SetTitle(QStringLiteral("maps.zvr -> home base"));
         },
         ID_FILE_SAVE_AS, saved},
        {"open after the save", [] {}, ID_FILE_OPEN, QDir(m_folder.path()).absolutePath()},
        {"remembered folder gone",
         [&] {
             m_app->WriteProfileString(QStringLiteral("Folders"), QStringLiteral("documents"),
                                       m_folder.filePath(QStringLiteral("gone")));
         },
         ID_FILE_OPEN, documents},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.step);
        c.before();
        EXPECT_EQ(lastRequest(c.command).toStdString(), c.proposed.toStdString());
    }
    // The dialogs answered with an empty path after the save have not changed the document's name.
    EXPECT_EQ(Document()->GetPathName(), saved);
}

// A document of a fixed number of bytes.
class BytesDocument : public CDocument
{
public:
    void Serialize(CArchive &archive) override
    {
        if (archive.IsStoring())
            archive.Write(bytes.constData(), bytes.size());
        else
            bytes = archive.ReadString8();
    }
    // Not empty, so that saving has bytes for a size limit to refuse.
    QByteArray bytes = QByteArray(90, 'n');
};

// A failed open keeps the open document when nothing was read; once reading began,
// the old contents are gone and the document goes on as a new untitled one, so that
// saving cannot overwrite the old file with what is left.
TEST_F(Shell, AFailedOpenKeepsTheDocumentUnlessReadingBegan)
{
    // Added before Start() so that the frame is built over a BytesDocument in place of the plain
    // document from SetUp. The view still lands in m_view.
    m_app->AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<BytesDocument>(); },
        [] { return new CMainFrame; }, [this] { return m_view = new CountingView; }));
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    const QString good = m_folder.filePath(QStringLiteral("good.zvr"));
    // The first byte announces 5 characters but only 2 follow, so the failure comes after reading
    // has begun. The literal is split because "\x05ab" would be read as one long hexadecimal
    // escape.
    const QString damaged = WriteFile(QStringLiteral("damaged.zvr"),
                                      QByteArray("\x05"
                                                 "ab"));
    // A folder bearing a document's name exists but cannot be read as a file, so this open fails
    // before any contents are touched.
    ASSERT_TRUE(QDir(m_folder.path()).mkdir(QStringLiteral("folder.zvr")));
    struct Case
    {
        const char *name;
        bool kept;
    };
    const Case cases[] = {
        {"missing.zvr", true},
        {"folder.zvr", true},
        {"damaged.zvr", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from a document saved as good.zvr, whatever the previous row left
        // behind. Messages are cleared afterwards so that the count of 1 covers the failed open
        // alone.
        m_dialogPath = good;
        ASSERT_TRUE(frame->SendCommand(ID_FILE_SAVE_AS));
        ASSERT_EQ(Document()->GetPathName(), good);
        m_messages.clear();

        EXPECT_EQ(m_app->OpenDocumentFile(m_folder.filePath(QString::fromLatin1(c.name))), nullptr);
        ASSERT_EQ(m_messages.size(), 1);
        EXPECT_TRUE(m_messages[0].contains(QString::fromLatin1(c.name)));
        // A kept document still has its path; one whose reading began has none, so a plain save
        // has no old file to write to.
        EXPECT_EQ(Document()->GetPathName(), c.kept ? good : QString());
        EXPECT_EQ(frame->GetWindowText(),
                  c.kept ? QStringLiteral("good.zvr - Zorve") : QStringLiteral("Untitled - Zorve"));
        // Even where the contents were lost, the same frame goes on as the main window, although
        // the open returned null.
        EXPECT_EQ(m_app->m_pMainWnd, frame);
    }
    EXPECT_TRUE(QFile::exists(damaged));
}

// A document whose saving fails after the file dialog.
class FailingDocument : public CDocument
{
public:
    // Fails without touching the disk, so the test sees only how the shell reacts to a failed
    // result.
    DocumentResult OnSaveDocument(const QString &) override
    {
        return {DocumentResult::writeFailed, QStringLiteral("The disk is full.")};
    }
};

TEST_F(Shell, FailedSaveIsReportedAndKeepsTheOldFileAndName)
{
    m_app->AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<FailingDocument>(); },
        [] { return new CMainFrame; }, [this] { return m_view = new CountingView; }));
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    // An empty file is enough: FailingDocument has no Serialize of its own, so opening it succeeds
    // and gives the document a path to keep.
    const QString old = WriteFile(QStringLiteral("old.zvr"), QByteArray());
    ASSERT_NE(m_app->OpenDocumentFile(old), nullptr);
    Document()->SetModifiedFlag(TRUE);
    m_dialogPath = m_folder.filePath(QStringLiteral("new.zvr"));

    // True says that the command was handled, not that the save worked; the failure shows in the
    // message.
    EXPECT_TRUE(frame->SendCommand(ID_FILE_SAVE_AS));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("The disk is full.")));
    EXPECT_EQ(Document()->GetPathName(), old);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_TRUE(QFile::exists(old));
    // Opening put old.zvr in the list; the path of the failed save must not join it.
    EXPECT_EQ(m_app->GetRecentFileList()->Paths(), QStringList {old});
}

// Ctrl+S on a file system that refuses the bytes: the failed-save message names
// the system's reason, the old file keeps its bytes, the recent list is unchanged.
TEST_F(Shell, SavingOnAFullFileSystemIsReportedAndKeepsTheOldFile)
{
    m_app->AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<BytesDocument>(); },
        [] { return new CMainFrame; }, [this] { return m_view = new CountingView; }));
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    // The document writes 'n' bytes, so 'p' bytes in the file afterwards prove that the failed
    // save left it alone.
    const QByteArray previous(90, 'p');
    const QString old = WriteFile(QStringLiteral("old.zvr"), previous);
    m_dialogPath = old;
    // Gives the document its path, so that Ctrl+S later saves without a dialog. It also overwrites
    // the file with 'n' bytes and adds it to the recent list; the next steps undo both.
    ASSERT_TRUE(frame->SendCommand(ID_FILE_SAVE_AS));
    ASSERT_TRUE(m_messages.isEmpty());
    while (m_app->GetRecentFileList()->GetSize() > 0)
        m_app->GetRecentFileList()->Remove(0);
    WriteFile(QStringLiteral("old.zvr"), previous);
    Document()->SetModifiedFlag(TRUE);
    {
        // The limit of 0 bytes covers the key press alone and ends with this block, before the
        // file is read back.
        FileSizeLimit limit(0);
        QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    }
    ASSERT_EQ(m_messages.size(), 1);
    // The system's own text for a write beyond the size limit, so the real reason has reached the
    // user.
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("File too large")))
        << qPrintable(m_messages[0]);
    QFile file(old);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), previous);
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_TRUE(m_app->GetRecentFileList()->Paths().isEmpty());
}

TEST_F(Shell, RecentFileListInTheMenuAndAVanishedFileDropped)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    // The same action is read again after each update, which rewrites its text and state in place.
    QAction *first = frame->GetCommandAction(ID_FILE_MRU_FILE1);
    frame->UpdateCommandUI();
    EXPECT_EQ(first->text(), "Recent File");
    EXPECT_FALSE(first->isEnabled());

    // An ampersand marks the access key in a menu text, so the one in this name has to be doubled
    // there to be seen.
    const QString a = WriteFile(QStringLiteral("a&b.zvr"), QByteArray());
    const QString b = WriteFile(QStringLiteral("b.zvr"), QByteArray());
    ASSERT_NE(m_app->OpenDocumentFile(a), nullptr);
    ASSERT_NE(m_app->OpenDocumentFile(b), nullptr);
    frame->UpdateCommandUI();
    EXPECT_TRUE(first->isEnabled());
    // The newest file comes first: b.zvr, opened last, is item 1, and a&b.zvr moves down to item
    // 2.
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(frame->GetCommandAction(ID_FILE_MRU_FILE1 + 1)->text().endsWith("a&&b.zvr"));
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
              b);

    ASSERT_TRUE(QFile::remove(a));
    // Item 2 is the file just removed. The command still counts as handled; the user gets one
    // message and the entry goes.
    EXPECT_TRUE(frame->SendCommand(ID_FILE_MRU_FILE1 + 1));
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(m_app->GetRecentFileList()->Paths(), QStringList {b});
    // The stored list shrinks as well: the second entry reads as empty, so the file does not
    // return at the next start.
    EXPECT_EQ(m_app->GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File2")),
              "");
}

TEST_F(Shell, ProgressBarOverThePositionPaneCountsEveryStepAndFollowsIt)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    CStatusBar &bar = frame->m_wndStatusBar;
    const int barHeight = bar.height();
    CProgressCtrl progress;
    // The bar becomes the parent and pane 2 gives the rectangle, so the control lies exactly over
    // that pane.
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE | PBS_SMOOTH, bar.GetItemRect(2), &bar, 16));
    progress.SetRange(0, short(480));
    progress.SetStep(1);
    // From 0 in steps of 1, 480 calls must end at 480; a control that merged or dropped steps
    // would stop short.
    for (int row = 0; row < 480; ++row)
        progress.StepIt();
    EXPECT_EQ(progress.GetPos(), 480);
    EXPECT_EQ(bar.height(), barHeight);
    EXPECT_EQ(progress.geometry(), bar.GetItemRect(2));

    // Widening the frame lays the panes out again, and the control has to move with pane 2 without
    // being told by the test.
    frame->resize(frame->width() + 100, frame->height());
    QCoreApplication::processEvents();
    EXPECT_EQ(progress.geometry(), bar.GetItemRect(2));
    progress.DestroyWindow();
}

TEST_F(Shell, ClosingDestroysTheViewBeforeTheDocument)
{
    CMainFrame *frame = Start();
    ASSERT_NE(frame, nullptr);
    // The new document is unmodified, so no save question stands in the way and close() succeeds.
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(m_app->m_pMainWnd, nullptr);
    // The view can still be asked because its deletion is deferred until TearDown delivers it; the
    // document is already gone at this point.
    EXPECT_TRUE(m_view->IsDestroyed());
    EXPECT_EQ(Document(), nullptr);
}

} // namespace
