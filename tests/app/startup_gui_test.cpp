// SPDX-License-Identifier: MIT
// The whole program starting: the real application, frame, document and view.
#include "app/zorve_app.h"
#include "favorites/zorve_doc.h"
#include "framework/ui/doc_template.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "framework/ui/status_bar.h"
#include "program_fixture.h"
#include "res/command_ids.h"
#include "view/zorve_view.h"

#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// An empty favourites document: the header double 1.0 and the terminator.
const QByteArray kEmptyDocument("\x00\x00\x00\x00\x00\x00\xF0\x3F\x23", 9);

// Runs the application object inside the test process. A test may first store a last document in
// the settings, then calls Run and looks at the result through the main window. Settings and main
// window are shared state, so the order of these steps matters. Message boxes are counted in
// m_messages.
class Startup : public zorve::test::ProgramTest
{
protected:
    // An empty name means no document was given. On a second call the new application is
    // constructed before the old one is destroyed. FALSE means the program would end.
    BOOL Run(const QString &commandLineDocument = QString())
    {
        m_app = std::make_unique<CZorveApp>();
        m_app->SetCommandLineDocument(commandLineDocument);
        return m_app->InitInstance();
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value.
    QString WriteDocument(const QString &name)
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kEmptyDocument);
        return path;
    }
    // The temporary settings object is destroyed at the end of the statement, which writes the
    // value out before the application reads it.
    static void StorePathname(const QString &path)
    {
        QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
            .setValue("Initial/pathname", path);
    }
    // The cast is unchecked, so call this only after a successful Run.
    CZorveView *View() const { return static_cast<CZorveView *>(AfxGetMainWnd()->GetActiveView()); }
    QString Title() const { return AfxGetMainWnd()->GetActiveDocument()->GetTitle(); }

    QTemporaryDir m_folder;
};

TEST_F(Startup, ComputesExactlyOnePictureBeforeTheFirstPaint)
{
    ASSERT_TRUE(Run());
    CFrameWnd *frame = AfxGetMainWnd();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
    // Gives a second computation time to happen, so that it would show in the history.
    QTest::qWait(50);
    CZorveView *view = View();
    // One picture is one history entry, which leaves nothing to undo or redo.
    EXPECT_EQ(view->GetHistory().UndoStack().size(), 1u);
    frame->UpdateCommandUI();
    EXPECT_FALSE(frame->QueryCommandUI(ID_EDIT_UNDO).IsEnabled());
    EXPECT_FALSE(frame->QueryCommandUI(ID_EDIT_REDO).IsEnabled());
    EXPECT_EQ(view->GetPicture().Bitmap()->size(), view->size());
    const QString done = frame->GetMessageBar()->GetPaneText(0);
    // The time varies, so only the start is compared: a view of 600 by 400 gives "Done - 240000
    // pixels in ".
    EXPECT_TRUE(
        done.startsWith(QStringLiteral("Done - %1 pixels in ").arg(view->width() * view->height())))
        << qPrintable(done);
    EXPECT_EQ(frame->GetMessageBar()->GetPaneText(1), "scale = 1");
    EXPECT_EQ(Title(), "Untitled");
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(Startup, ReopensTheLastDocumentOnlyWhenNoneIsNamed)
{
    const QString last = WriteDocument("last.zvr");
    StorePathname(last);
    ASSERT_TRUE(Run());
    EXPECT_EQ(Title(), "last.zvr");
    AfxGetMainWnd()->DestroyWindow();
    // Carries out deferred deletions now, so the view is gone before the settings are read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The view stored the path again when it was destroyed.
    EXPECT_EQ(QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve"))
                  .value("Initial/pathname")
                  .toString(),
              QFileInfo(last).absoluteFilePath());

    // This global outlives the first application object, so it is set by hand before the second
    // start.
    g_bSkipFirstSize = TRUE;
    StorePathname(last);
    ASSERT_TRUE(Run(WriteDocument("named.zvr")));
    EXPECT_EQ(Title(), "named.zvr");
    EXPECT_TRUE(m_messages.isEmpty());
}

// The failure costs one message, but the start still succeeds, unlike with a document named on the
// command line.
TEST_F(Startup, AMissingLastDocumentIsReportedAndStartsUntitled)
{
    StorePathname(m_folder.filePath("gone.zvr"));
    ASSERT_TRUE(Run());
    EXPECT_EQ(Title(), "Untitled");
    EXPECT_EQ(m_messages.size(), 1);
}

TEST_F(Startup, ANamedDocumentThatFailsToOpenEndsTheProgram)
{
    EXPECT_FALSE(Run(m_folder.filePath("missing.zvr")));
    EXPECT_EQ(m_messages.size(), 1);
}

TEST_F(Startup, DroppedDocumentsAreOpened)
{
    ASSERT_TRUE(Run());
    const QString dropped = WriteDocument("dropped.zvr");
    // Must outlive both events, which hold only a pointer to it.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    CFrameWnd *frame = AfxGetMainWnd();
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(frame, &drop);
    // Lets opening that was put off until after the drop take place.
    QTest::qWait(10);
    EXPECT_EQ(Title(), "dropped.zvr");
}

} // namespace
