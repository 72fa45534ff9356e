// SPDX-License-Identifier: MIT
// A frame with a status bar around one CZorveView and its profile, without an application.
#pragma once

#include "engine/deep_location.h"
#include "framework/base/document.h"
#include "framework/base/profile.h"
#include "framework/base/resources.h"
#include "framework/ui/beep.h"
#include "framework/ui/doc_template.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/status_bar.h"
#include "res/command_ids.h"
#include "view/zorve_view.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

// Failures show a location as the text Copy Location gives.
inline void PrintTo(const Location &location, std::ostream *out)
{
    *out << LocationText(location);
    if (location.digits.Empty())
        *out << " (doubles)";
}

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
            = {ID_SEPARATOR,     ID_INDICATOR_SCALE, ID_INDICATOR_POSITION, ID_INDICATOR_CAPS,
               ID_INDICATOR_NUM, ID_INDICATOR_SCRL,  ID_INDICATOR_LIMIT};
        m_wndStatusBar.Create(this);
        m_wndStatusBar.SetIndicators(indicators, int(std::size(indicators)));
        m_wndStatusBar.ShowPane(m_wndStatusBar.CommandToIndex(ID_INDICATOR_LIMIT), FALSE);
        return 0;
    }
    CStatusBar m_wndStatusBar;
};

inline int UndoDepth(const CHistory &history)
{
    return int(history.UndoStack().size());
}

class ViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bSkipFirstSize = TRUE;
        setStringTable(
            {{AFX_IDS_APP_TITLE, "Zorve"},
             {AFX_IDS_IDLEMESSAGE, "For Help, press F1"},
             {128, "Zorve\n\nZorve\nZorve Files (*.zvr)\n.zvr\nZorve.Document\nZorve Document"},
             {ID_INDICATOR_SCALE, "scale = 1.00e+004"},
             {ID_INDICATOR_POSITION, "x=1.0000000000, y=1.000000000000"},
             {ID_INDICATOR_LIMIT, "limit = 1000000000"},
             {ID_INDICATOR_CAPS, "CAP"},
             {ID_INDICATOR_NUM, "NUM"},
             {ID_INDICATOR_SCRL, "SCRL"}});
        m_previousBeep = setBeepHook([this](UINT) { ++m_beeps; });
    }

    void TearDown() override
    {
        Close();
        setBeepHook(m_previousBeep);
    }

    // Starts the frame with the view and waits until it is shown with a view of the given size.
    CZorveView *Start(std::optional<QSize> client = QSize(640, 480))
    {
        m_template = std::make_unique<CDocTemplate>(
            128, m_newDocument, [] { return new TestFrame; },
            [this] {
                auto *view = new CZorveView(&m_profile);
                // These tests read the picture and its texts right after each step.
                view->SetWaitsForPictures(m_waitForPictures);
                if (m_runLimit)
                    view->SetRunIterationLimit(*m_runLimit);
                return view;
            });
        EXPECT_NE(m_template->OpenDocumentFile(QString()), nullptr);
        CFrameWnd *frame = Frame();
        frame->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(frame));
        auto *view = static_cast<CZorveView *>(frame->GetActiveView());
        if (client && view->size() != *client) {
            frame->resize(frame->size() + *client - view->size());
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->size() == *client; }));
        }
        return view;
    }

    // Destroys the frame, which writes the view's settings, and the template.
    void Close()
    {
        if (CFrameWnd *frame = Frame())
            frame->DestroyWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_template.reset();
    }

    CFrameWnd *Frame() const { return m_template ? m_template->GetFrame() : nullptr; }
    // The limit the next Start's view gets for its run, as the command line gives it.
    std::optional<int> m_runLimit;
    // Whether the next Start's view finishes each picture before its step returns.
    bool m_waitForPictures = true;
    QString Pane(int index) const { return Frame()->GetMessageBar()->GetPaneText(index); }

    Profile m_profile {QStringLiteral("Orlent Software"), QStringLiteral("Zorve")};
    std::unique_ptr<CDocTemplate> m_template;
    // What the document template creates; set before Start.
    std::function<std::unique_ptr<CDocument>()> m_newDocument = [] {
        return std::make_unique<CDocument>();
    };
    BeepHook m_previousBeep;
    int m_beeps = 0;
};

} // namespace zorve::test
