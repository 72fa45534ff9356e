// Zorve - an explorer of the Mandelbrot set.
// A frame with a status bar around one CZorveView, for tests of the view.
#pragma once

#include "framework/beep.h"
#include "framework/doc_template.h"
#include "framework/document.h"
#include "framework/frame_wnd.h"
#include "framework/resources.h"
#include "framework/status_bar.h"
#include "framework/win_app.h"
#include "res/command_ids.h"
#include "view/zorve_view.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace zorve::test {

// A frame with the status bar the view writes to, as the real one has it.
class TestFrame : public CFrameWnd
{
public:
    int OnCreate(CREATESTRUCT *cs) override
    {
        if (CFrameWnd::OnCreate(cs) == -1)
            return -1;
        static const UINT indicators[]
            = {ID_SEPARATOR,      ID_INDICATOR_SCALE, ID_INDICATOR_POSITION,
               ID_INDICATOR_CAPS, ID_INDICATOR_NUM,   ID_INDICATOR_SCRL};
        m_wndStatusBar.Create(this);
        m_wndStatusBar.SetIndicators(indicators, 6);
        return 0;
    }
    CStatusBar m_wndStatusBar;
};

inline int UndoDepth(const CHistory &history)
{
    int depth = 0;
    for (const CHistoryNode *node = history.undoStack; node != nullptr; node = node->next)
        ++depth;
    return depth;
}

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bSkipFirstSize = TRUE;
        AfxSetStringTable(
            {{AFX_IDS_APP_TITLE, "Zorve"},
             {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
             {128, "Zorve\n\nZorve\nZorve Files (*.zvr)\n.zvr\nZorve.Document\nZorve Document"},
             {ID_INDICATOR_SCALE, "scale = 1.00e+004"},
             {ID_INDICATOR_POSITION, "x=1.0000000000, y=1.000000000000"},
             {ID_INDICATOR_CAPS, "CAP"},
             {ID_INDICATOR_NUM, "NUM"},
             {ID_INDICATOR_SCRL, "SCRL"}});
        m_app = std::make_unique<CWinApp>(QStringLiteral("Zorve"));
        m_app->SetRegistryKey(QStringLiteral("Orlent Software"));
        m_previousBeep = SetBeepHook([this](UINT) { ++m_beeps; });
    }

    void TearDown() override
    {
        if (CFrameWnd *frame = AfxGetMainWnd())
            frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_app.reset();
        SetBeepHook(m_previousBeep);
    }

    // Starts the frame with the view and waits until it is shown with a view of the given size.
    CZorveView *Start(std::optional<QSize> client = QSize(640, 480))
    {
        m_app->AddDocTemplate(std::make_unique<CDocTemplate>(
            128, [] { return std::make_unique<CDocument>(); }, [] { return new TestFrame; },
            [] { return new CZorveView; }));
        EXPECT_NE(m_app->OpenDocumentFile(QString()), nullptr);
        CFrameWnd *frame = AfxGetMainWnd();
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        auto *view = static_cast<CZorveView *>(frame->GetActiveView());
        if (client && view->size() != *client) {
            frame->resize(frame->size() + *client - view->size());
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->size() == *client; }));
        }
        return view;
    }

    QString Pane(int index) const { return AfxGetMainWnd()->GetMessageBar()->GetPaneText(index); }

    std::unique_ptr<CWinApp> m_app;
    BeepHook m_previousBeep;
    int m_beeps = 0;
};

} // namespace zorve::test
