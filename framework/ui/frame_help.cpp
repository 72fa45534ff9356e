// SPDX-License-Identifier: MIT
// The frame's help commands and its help mode; every request goes to the owner's WinHelp.
#include "framework/base/resources.h"
#include "framework/ui/command_actions.h"
#include "framework/ui/frame_owner.h"
#include "framework/ui/frame_wnd.h"

#include <QAction>
#include <QToolButton>
#include <QWhatsThis>

void CFrameWnd::WinHelp(DWORD context, UINT command)
{
    if (m_pOwner != nullptr)
        m_pOwner->WinHelp(context, command);
}

void CFrameWnd::OnHelpFinder()
{
    if (m_pOwner != nullptr)
        m_pOwner->WinHelp(0, HELP_FINDER);
}

// The context of the active window: the frame's resource.
void CFrameWnd::OnHelp()
{
    if (m_pOwner != nullptr)
        m_pOwner->WinHelp(HID_BASE_RESOURCE + m_nResourceId, HELP_CONTEXT);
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

// A toolbar button asks for its command's help; anything else in the frame for the
// frame's own.
void CFrameWnd::OnHelpModeClick(QPoint position)
{
    DWORD context = HID_BASE_RESOURCE + m_nResourceId;
    if (const auto *button = qobject_cast<QToolButton *>(childAt(position)))
        if (const UINT id = commandIdOf(button->defaultAction()); id != 0)
            context = HID_BASE_COMMAND + id;
    QWhatsThis::leaveWhatsThisMode();
    if (m_pOwner != nullptr)
        m_pOwner->WinHelp(context, HELP_CONTEXT);
}
