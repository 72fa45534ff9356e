// SPDX-License-Identifier: MIT
// The program's top-level window with its toolbar and six-pane status bar.
#pragma once

#include "framework/ui/frame_wnd.h"
#include "framework/ui/status_bar.h"
#include "framework/ui/tool_bar.h"

// The program's one top-level window: the view as its client, a dockable toolbar and
// a six-pane status bar (message, scale, position, CAP, NUM, SCRL). Its placement
// comes from the settings before the window exists and goes back when it is closed.
class CMainFrame : public CFrameWnd
{
    Q_OBJECT

public:
    // OnScreens: the stored placement is mended to lie on a screen. Hidden: a frame
    // that is never shown (printing from the command line) takes it as it is.
    enum class Placement { OnScreens, Hidden };
    explicit CMainFrame(Placement placement = Placement::OnScreens);
    ~CMainFrame() override;

    BOOL PreCreateWindow(CREATESTRUCT &cs) override;
    int OnCreate(CREATESTRUCT *cs) override;
    void OnClose() override;
    // File > Export Picture: the view's location at a size and in a file the user picks.
    void OnFileExportPicture();

    CStatusBar m_wndStatusBar;
    CToolBar m_wndToolBar;

private:
    Placement m_placement;
};
