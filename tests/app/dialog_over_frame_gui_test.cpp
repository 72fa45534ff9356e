// SPDX-License-Identifier: MIT
// A dialog over the program's main frame: the frame's keys stay shut out and F1 is the dialog's.
#include "app/main_frame.h"
#include "favorites/favorites_dlg.h"
#include "favorites/zorve_doc.h"
#include "framework/ui/doc_template.h"
#include "framework/ui/view.h"
#include "framework/ui/win_app.h"
#include "res/command_ids.h"
#include "res/resources.h"
#include "shell_fixture.h"
#include "tests/support/modal_dialog.h"

#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using zorve::test::RecordingApp;
using zorve::test::WhenModal;

// Opens a modal dialog over a real main frame and checks that neither Ctrl+C nor F1 gets through
// to the frame. The view counts copy commands and the application records help requests; both are
// first shown to respond while no dialog is open, so that their later silence proves something.
// The keys are then sent from a callback while the dialog runs, and Escape ends it.
class CopyCountingView : public CView
{
public:
    CopyCountingView()
    {
        OnCommand(ID_EDIT_COPY, [this] { ++copies; });
    }
    void OnDraw(CDC *) override { }
    int copies = 0;
};

TEST(DialogOverFrame, TheFramesKeysAreShutOutAndF1IsTheDialogsHelp)
{
    // Cleared before the application is made, so that settings of an earlier run cannot affect
    // this one.
    QSettings(QStringLiteral("Orlent Software"), QStringLiteral("Zorve")).clear();
    RegisterZorveResources();
    RecordingApp app;
    app.SetRegistryKey(QStringLiteral("Orlent Software"));
    CopyCountingView *view = nullptr;
    app.AddDocTemplate(std::make_unique<CSingleDocTemplate>(
        IDR_MAINFRAME, [] { return std::make_unique<CZorveDoc>(); }, [] { return new CMainFrame; },
        [&view] { return view = new CopyCountingView; }));
    ASSERT_NE(app.OpenDocumentFile(QString()), nullptr);
    CFrameWnd *frame = app.m_pMainWnd;
    frame->ShowWindow(SW_SHOW);
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    // The frame's own keys work while no dialog is open.
    QTest::keyClick(frame->windowHandle(), Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(view->copies, 1);
    QTest::keyClick(frame->windowHandle(), Qt::Key_F1);
    ASSERT_EQ(app.helpRequests.size(), 1u);
    // The last check compares the whole list, so the request made without the dialog has to go.
    app.helpRequests.clear();

    CFavoritesDlg dialog(view);
    dialog.m_pDoc = qobject_cast<CZorveDoc *>(frame->GetActiveDocument());
    // Set up before DoModal, which does not return until the dialog has closed.
    WhenModal<CFavoritesDlg>([&](CFavoritesDlg *shown) {
        QWindow *window = shown->windowHandle();
        QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(frame->windowHandle(), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_F1);
        QTest::keyClick(window, Qt::Key_Escape);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Still the one copy from before the dialog: neither Ctrl+C, to the dialog or straight to the
    // frame, added another.
    EXPECT_EQ(view->copies, 1);
    EXPECT_EQ(
        app.helpRequests,
        (std::vector<std::pair<DWORD, UINT>> {{HID_BASE_RESOURCE + IDD_FAVORITES, HELP_CONTEXT}}));
    frame->DestroyWindow();
}

} // namespace
