// SPDX-License-Identifier: MIT
// The frame's help commands and its help mode; every request goes to the owner's WinHelp.
#include "framework/base/resources.h"
#include "framework/ui/command_actions.h"
#include "framework/ui/frame_owner.h"
#include "framework/ui/frame_wnd.h"

#include <QApplication>
#include <QEvent>
#include <QToolButton>
#include <QWhatsThis>
#include <functional>

namespace {

// Tells the frame when Qt's what's-this mode ends, whichever way it ends: a click,
// Escape, or another key.
class HelpModeWatcher final : public QObject
{
public:
    HelpModeWatcher(QObject *parent, std::function<void()> left)
        : QObject(parent)
        , m_left(std::move(left))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::LeaveWhatsThisMode)
            m_left();
        return false;
    }

private:
    std::function<void()> m_left;
};

} // namespace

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
void CFrameWnd::OnContextHelp()
{
    if (QWhatsThis::inWhatsThisMode())
        return;
    QWhatsThis::enterWhatsThisMode();
    SetMessageText(AfxLoadString(AFX_IDS_HELPMODEMESSAGE));
    m_pHelpMode = new HelpModeWatcher(this, [this] { OnHelpModeLeft(); });
}

void CFrameWnd::OnHelpModeLeft()
{
    if (m_pHelpMode == nullptr)
        return;
    m_pHelpMode->deleteLater();
    m_pHelpMode = nullptr;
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
