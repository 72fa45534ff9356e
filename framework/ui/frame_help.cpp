// SPDX-License-Identifier: MIT
// The frame's help commands and its help mode; every request goes to the owner's WinHelp.
#include "framework/base/resources.h"
#include "framework/ui/command_actions.h"
#include "framework/ui/frame_owner.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/help_context.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>
#include <QWhatsThis>

void CFrameWnd::WinHelp(DWORD context, UINT command)
{
    if (m_pOwner != nullptr)
        m_pOwner->WinHelp(context, command);
}

// Help Topics and the default help: the book's default topic, out of help mode.
void CFrameWnd::OnHelpFinder()
{
    if (QWhatsThis::inWhatsThisMode())
        QWhatsThis::leaveWhatsThisMode();
    if (m_pOwner != nullptr)
        m_pOwner->WinHelp(0, HELP_FINDER);
}

// F1: the help of the window holding the mouse capture, else of an open menu's
// highlighted command, else of the focus in the active window; the default help
// when none of them has a help context.
void CFrameWnd::OnHelp()
{
    OnHelpContext(FindHelpContext());
}

void CFrameWnd::OnHelpContext(DWORD context)
{
    if (context == 0)
        OnHelpFinder();
    else if (m_pOwner != nullptr)
        m_pOwner->WinHelp(context, HELP_CONTEXT);
}

// Help mode: the help pointer until the next click, which asks for the help of what
// was clicked instead of doing what the click does; Escape leaves it without asking.
// Qt's own action for the mode is unchecked when the mode ends, whichever way it
// ends (a click, Escape, another key); it is never put on a menu or a bar, so its
// own shortcut does nothing.
void CFrameWnd::OnContextHelp()
{
    if (QWhatsThis::inWhatsThisMode())
        return;
    if (m_pHelpMode == nullptr) {
        m_pHelpMode = QWhatsThis::createAction(this);
        m_pHelpMode->setShortcut(QKeySequence());
        connect(m_pHelpMode, &QAction::toggled, this, [this](bool on) {
            if (!on)
                OnHelpModeLeft();
        });
    }
    m_pHelpMode->setChecked(false);
    m_pHelpMode->trigger();
    if (QWhatsThis::inWhatsThisMode())
        SetMessageText(AfxLoadString(AFX_IDS_HELPMODEMESSAGE));
}

void CFrameWnd::OnHelpModeLeft()
{
    SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
}

// A toolbar button asks for its command's help, a status-bar pane for its
// indicator's, the view, a bar or the frame for its own, whatever was clicked (a
// floating toolbar included).
void CFrameWnd::OnHelpModeClick(QPoint globalPosition)
{
    DWORD context = HelpContextOfWidget(QApplication::widgetAt(globalPosition));
    if (context == 0)
        context = HID_BASE_RESOURCE + m_nResourceId;
    QWhatsThis::leaveWhatsThisMode();
    OnHelpContext(context);
}
