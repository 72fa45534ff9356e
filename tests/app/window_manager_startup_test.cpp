// SPDX-License-Identifier: MIT
// Start-up under a real window manager (run by scripts/window_manager_startup_test.sh on
// Xvfb with openbox): the frame moves itself to its stored place once it is framed, and
// that move leaves nothing on the history.
#include "app/zorve_app.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/message_box.h"
#include "res/command_ids.h"
#include "view/zorve_view.h"

#include <QCoreApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(WindowManagerStartup, TheFrameIsPlacedAndUndoStaysDisabled)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    setMessageBoxHook([](const QString &, UINT) { return IDOK; });
    g_bSkipFirstSize = TRUE;
    auto app = std::make_unique<CZorveApp>();
    ASSERT_TRUE(app->InitInstance());
    CFrameWnd *frame = AfxGetMainWnd();
    ASSERT_NE(frame, nullptr);
    // Framing and placing take a moment; two seconds is the frame's own limit.
    QTest::qWait(3000);
    EXPECT_FALSE(frame->IsPlacingItself());
    EXPECT_EQ(frame->frameGeometry(), QRect(0, 0, 639, 479));
    EXPECT_NE(frame->geometry().size(), frame->frameGeometry().size()) << "no decorations";
    EXPECT_FALSE(frame->QueryCommandUI(ID_EDIT_UNDO).IsEnabled());
    frame->DestroyWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.reset();
    setMessageBoxHook({});
}

} // namespace
