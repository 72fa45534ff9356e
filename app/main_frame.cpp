// SPDX-License-Identifier: MIT
// The main frame: placement, toolbar and status bar.
#include "app/main_frame.h"

#include "app/frame_placement.h"
#include "framework/ui/win_app.h"
#include "res/command_ids.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// The limit's pane comes last, so the others keep their places, and stays hidden while
// the limit is the default one.
const UINT kIndicators[] = {
    ID_SEPARATOR,     ID_INDICATOR_SCALE, ID_INDICATOR_POSITION, ID_INDICATOR_CAPS,
    ID_INDICATOR_NUM, ID_INDICATOR_SCRL,  ID_INDICATOR_LIMIT,
};

} // namespace

CMainFrame::CMainFrame(Placement placement)
    : m_placement(placement)
{
    OnCommand(ID_FILE_EXPORT_PICTURE, [this] { OnFileExportPicture(); });
}

// The bars are members: they leave the window before it is torn down.
CMainFrame::~CMainFrame()
{
    removeToolBar(&m_wndToolBar);
    m_wndToolBar.setParent(nullptr);
    m_wndStatusBar.setParent(nullptr);
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT &cs)
{
    QList<QRect> screens;
    if (m_placement == Placement::OnScreens)
        for (const QScreen *screen : QGuiApplication::screens())
            screens.append(screen->availableGeometry());
    const QRect outer = FrameRectOnScreens(ReadFramePlacement(*AfxGetApp()), screens);
    cs.x = outer.x();
    cs.y = outer.y();
    cs.cx = outer.width();
    cs.cy = outer.height();
    return CFrameWnd::PreCreateWindow(cs) ? TRUE : FALSE;
}

int CMainFrame::OnCreate(CREATESTRUCT *cs)
{
    if (CFrameWnd::OnCreate(cs) == -1)
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT,
                               WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS
                                   | CBRS_FLYBY | CBRS_SIZE_DYNAMIC)
        || !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndStatusBar.Create(this)
        || !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return -1;
    m_wndToolBar.EnableDocking(CBRS_ALIGN_ANY);
    EnableDocking(CBRS_ALIGN_ANY);
    DockControlBar(&m_wndToolBar);
    m_wndStatusBar.SetPaneText(2, QString(), TRUE);
    m_wndStatusBar.ShowPane(m_wndStatusBar.CommandToIndex(ID_INDICATOR_LIMIT), FALSE);
    return 0;
}

// The rectangle is stored first, so it is kept also when the save prompt is cancelled.
// A maximised or minimised frame stores the rectangle it comes back to.
void CMainFrame::OnClose()
{
    WriteFramePlacement(*AfxGetApp(), GetNormalWindowRect(), IsZoomed() != FALSE);
    CFrameWnd::OnClose();
}
