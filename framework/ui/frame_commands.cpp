// SPDX-License-Identifier: MIT
// The frame's command machinery: one action per command, the menu bar, the route,
// the update handlers, the prompts in the message pane and the frame's own commands.
#include "framework/base/document.h"
#include "framework/base/recent_file_list.h"
#include "framework/base/resources.h"
#include "framework/ui/command_actions.h"
#include "framework/ui/frame_owner.h"
#include "framework/ui/frame_wnd.h"
#include "framework/ui/status_bar.h"
#include "framework/ui/tool_bar.h"
#include "framework/ui/view.h"

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QStatusTipEvent>

namespace {

constexpr int kShownRecentFiles = 8;

} // namespace

QAction *CFrameWnd::EnsureAction(UINT id, const QString &text)
{
    if (const auto found = m_actions.find(id); found != m_actions.end()) {
        if (!text.isEmpty())
            found->second->setText(text);
        return found->second;
    }
    auto *action = new QAction(text, this);
    action->setStatusTip(commandPrompt(id));
    action->setToolTip(commandTooltip(id));
    setCommandId(action, id);
    addAction(action); // its keys work wherever the focus is in the frame
    connect(action, &QAction::triggered, this, [this, id] { SendCommand(id); });
    m_actions[id] = action;
    return action;
}

void CFrameWnd::CreateCommandActions(const FrameResources &resources)
{
    for (const PopupResource &popup : resources.menu)
        for (const MenuItemResource &item : popup.items)
            if (item.id != ID_SEPARATOR && item.id != ID_FILE_MRU_FILE1)
                EnsureAction(item.id, item.text);
    for (const UINT id : resources.toolBar.buttons)
        if (id != ID_SEPARATOR)
            EnsureAction(id, QString());
    std::map<UINT, QList<QKeySequence>> keys;
    for (const AcceleratorResource &accelerator : resources.accelerators) {
        EnsureAction(accelerator.command, QString());
        keys[accelerator.command].append(accelerator.keys);
    }
    for (const auto &[id, sequences] : keys)
        m_actions[id]->setShortcuts(sequences);
    for (auto &[id, action] : m_actions)
        if (action->text().isEmpty())
            action->setText(commandTooltip(id));
}

void CFrameWnd::BuildMenuBar(const FrameResources &resources)
{
    for (const PopupResource &popup : resources.menu) {
        QMenu *menu = menuBar()->addMenu(popup.text);
        connect(menu, &QMenu::aboutToShow, this, &CFrameWnd::UpdateCommandUI);
        menu->installEventFilter(this);
        for (const MenuItemResource &item : popup.items) {
            if (item.id == ID_SEPARATOR) {
                menu->addSeparator();
            } else if (item.id == ID_FILE_MRU_FILE1) {
                m_strRecentPlaceholder = item.text;
                for (int i = 0; i < kShownRecentFiles; ++i) {
                    const UINT id = ID_FILE_MRU_FILE1 + UINT(i);
                    QAction *action = EnsureAction(id, item.text);
                    action->setStatusTip(commandPrompt(ID_FILE_MRU_FILE1));
                    m_recentActions.push_back(action);
                    menu->addAction(action);
                }
            } else {
                menu->addAction(m_actions[item.id]);
            }
        }
    }
}

// The list's entries in place of the placeholder item, which stays, greyed, while
// the list is empty.
void CFrameWnd::UpdateRecentFileMenu()
{
    const CRecentFileList *list = m_pOwner != nullptr ? m_pOwner->GetRecentFileList() : nullptr;
    const int count = list != nullptr ? std::min(list->GetSize(), int(m_recentActions.size())) : 0;
    for (int i = 0; i < int(m_recentActions.size()); ++i) {
        QAction *action = m_recentActions[size_t(i)];
        if (i < count) {
            action->setText(list->GetMenuText(i));
            action->setVisible(true);
        } else {
            action->setText(m_strRecentPlaceholder);
            action->setVisible(i == 0 && count == 0);
            action->setEnabled(false);
        }
    }
}

QAction *CFrameWnd::GetCommandAction(UINT id) const
{
    const auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

std::vector<CCmdTarget *> CFrameWnd::CommandRoute() const
{
    std::vector<CCmdTarget *> route;
    if (m_pView && !m_pView->IsDestroyed() && !m_pPreview)
        route.push_back(m_pView.data());
    if (auto *document = dynamic_cast<CCmdTarget *>(m_pDocument))
        route.push_back(document);
    if (m_pOwner != nullptr && m_pDocument != nullptr)
        if (CCmdTarget *commands = m_pOwner->GetDocumentCommands())
            route.push_back(commands);
    route.push_back(const_cast<CFrameWnd *>(this));
    if (m_pOwner != nullptr)
        if (CCmdTarget *commands = m_pOwner->GetAppCommands())
            route.push_back(commands);
    return route;
}

CCmdUI CFrameWnd::QueryCommandUI(UINT id) const
{
    CCmdUI ui(id);
    for (CCmdTarget *target : CommandRoute())
        if (target->UpdateCommand(&ui))
            return ui;
    ui.Enable(FALSE); // nothing handles it
    return ui;
}

BOOL CFrameWnd::SendCommand(UINT id)
{
    // Asked again here: the action's state may be older than the last change.
    if (!QueryCommandUI(id).IsEnabled()) {
        RequestCommandUIUpdate();
        return FALSE;
    }
    for (CCmdTarget *target : CommandRoute()) {
        if (target->ExecuteCommand(id)) {
            RequestCommandUIUpdate();
            return TRUE;
        }
    }
    return FALSE;
}

void CFrameWnd::UpdateCommandUI()
{
    m_updateTimer.stop();
    if (m_bDestroyed)
        return;
    for (auto &[id, action] : m_actions) {
        const CCmdUI ui = QueryCommandUI(id);
        action->setEnabled(ui.IsEnabled());
        if (ui.HasCheck()) {
            action->setCheckable(true);
            action->setChecked(ui.IsChecked());
        }
    }
    UpdateRecentFileMenu();
}

void CFrameWnd::RequestCommandUIUpdate()
{
    if (!m_bDestroyed)
        m_updateTimer.start();
}

// Prompts arrive as status tips from the menus and the buttons; the idle text comes
// back when the pointer leaves them, and only then, so the view's own texts stay.
bool CFrameWnd::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        if (!tip.isEmpty()) {
            SetMessageText(tip);
            m_bPromptShown = true;
        } else if (m_bPromptShown) {
            SetMessageText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
            m_bPromptShown = false;
        }
        return true;
    }
    // In help mode Qt asks the clicked widget, then its parents, for its help: no
    // child of the frame has any of its own, so the question ends here.
    if (event->type() == QEvent::QueryWhatsThis) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::WhatsThis) {
        event->accept();
        OnHelpModeClick(static_cast<QHelpEvent *>(event)->globalPos());
        return true;
    }
    return QMainWindow::event(event);
}

// Qt neither highlights a greyed menu item nor sends its prompt; it shows its own
// all the same while the pointer is on it. Looked at once the menu has handled the
// move, after the empty prompt that Qt sends for it.
bool CFrameWnd::eventFilter(QObject *watched, QEvent *event)
{
    auto *menu = qobject_cast<QMenu *>(watched);
    if (menu != nullptr && event->type() == QEvent::MouseMove) {
        const QPoint position = static_cast<QMouseEvent *>(event)->position().toPoint();
        QMetaObject::invokeMethod(
            this,
            [this, menu = QPointer<QMenu>(menu), position] {
                const QAction *action = menu ? menu->actionAt(position) : nullptr;
                if (action != nullptr && !action->isEnabled() && !action->statusTip().isEmpty()) {
                    SetMessageText(action->statusTip());
                    m_bPromptShown = true;
                }
            },
            Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget *CFrameWnd::FindControlBar(UINT id) const
{
    if (id == AFX_IDW_STATUS_BAR)
        return GetMessageBar();
    if (id == AFX_IDW_TOOLBAR)
        return findChild<CToolBar *>(QString(), Qt::FindDirectChildrenOnly);
    return nullptr;
}

void CFrameWnd::ToggleControlBar(UINT id)
{
    if (QWidget *bar = FindControlBar(id))
        ShowControlBar(bar, bar->isHidden() ? TRUE : FALSE);
}

void CFrameWnd::ShowControlBar(QWidget *bar, BOOL show)
{
    if (bar != nullptr)
        bar->setVisible(show != FALSE);
    RequestCommandUIUpdate();
}

void CFrameWnd::EnableDocking(DWORD)
{
    setDockOptions(dockOptions() | QMainWindow::AnimatedDocks);
}

void CFrameWnd::DockControlBar(CToolBar *bar)
{
    if (bar != nullptr && toolBarArea(bar) != Qt::TopToolBarArea)
        addToolBar(Qt::TopToolBarArea, bar);
}

void CFrameWnd::MapFrameCommands()
{
    for (const UINT bar : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        OnCommand(bar, [this, bar] { ToggleControlBar(bar); });
        OnUpdateCommandUI(bar, [this, bar](CCmdUI *ui) {
            const QWidget *widget = FindControlBar(bar);
            ui->Enable(widget != nullptr);
            ui->SetCheck(widget != nullptr && !widget->isHidden() ? 1 : 0);
        });
    }
    OnCommand(ID_HELP_FINDER, [this] { OnHelpFinder(); });
    OnCommand(ID_DEFAULT_HELP, [this] { OnHelpFinder(); });
    OnCommand(ID_HELP, [this] { OnHelp(); });
    OnCommand(ID_CONTEXT_HELP, [this] { OnContextHelp(); });
}
