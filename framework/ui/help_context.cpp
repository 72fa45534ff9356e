// SPDX-License-Identifier: MIT
// Help contexts of widgets and commands; F1 and help-mode clicks in menus.
#include "framework/ui/help_context.h"

#include "framework/base/framework_ids.h"
#include "framework/ui/command_actions.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWhatsThis>
#include <QWidget>

namespace {

constexpr const char *kHelpContextProperty = "helpContext";

// The item the keyboard or the mouse highlights. Qt highlights no greyed item, but
// the pointer resting on one shows its prompt all the same: F1 is then about it.
const QAction *HighlightedItem(const QMenu *menu)
{
    if (const QAction *active = menu->activeAction())
        return active;
    const QPoint pointer = menu->mapFromGlobal(QCursor::pos());
    if (!menu->rect().contains(pointer))
        return nullptr;
    const QAction *under = menu->actionAt(pointer);
    return under != nullptr && !under->isSeparator() && under->menu() == nullptr ? under : nullptr;
}

QMenu *OpenMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

void CloseMenus()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

} // namespace

void SetHelpContext(QWidget *widget, DWORD context)
{
    if (widget != nullptr)
        widget->setProperty(kHelpContextProperty, QVariant::fromValue<quint32>(context));
}

DWORD HelpContextOfWidget(const QWidget *widget)
{
    for (; widget != nullptr; widget = widget->parentWidget()) {
        if (const auto *button = qobject_cast<const QToolButton *>(widget))
            if (const DWORD command = HelpContextOfAction(button->defaultAction()); command != 0)
                return command;
        const QVariant context = widget->property(kHelpContextProperty);
        if (context.isValid() && context.toUInt() != 0)
            return context.toUInt();
    }
    return 0;
}

DWORD HelpContextOfAction(const QAction *action)
{
    if (action == nullptr)
        return 0;
    const UINT id = commandIdOf(action);
    return id != 0 ? HID_BASE_COMMAND + id : 0;
}

DWORD FindHelpContext()
{
    if (const DWORD captured = HelpContextOfWidget(QWidget::mouseGrabber()); captured != 0)
        return captured;
    if (const QMenu *menu = OpenMenu())
        if (const DWORD command = HelpContextOfAction(HighlightedItem(menu)); command != 0)
            return command;
    if (const QWidget *active = QApplication::activeWindow()) {
        const QWidget *focus = active->focusWidget();
        const DWORD context = HelpContextOfWidget(focus != nullptr ? focus : active);
        return context != 0 ? context : HelpContextOfWidget(active);
    }
    return 0;
}

CMenuHelpFilter::CMenuHelpFilter(QWidget *window, HelpFunction help)
    : QObject(window)
    , m_pWindow(window)
    , m_help(std::move(help))
{
    qApp->installEventFilter(this);
}

CMenuHelpFilter::~CMenuHelpFilter()
{
    qApp->removeEventFilter(this);
}

bool CMenuHelpFilter::eventFilter(QObject *watched, QEvent *event)
{
    auto *menu = qobject_cast<QMenu *>(watched);
    if (menu == nullptr || !BelongsToWindow(menu))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        AskFor(HelpContextOfAction(HighlightedItem(menu)));
        return true;
    }
    // In help mode a menu item shows its help in place of its command.
    if (QWhatsThis::inWhatsThisMode()
        && (event->type() == QEvent::MouseButtonRelease
            || event->type() == QEvent::MouseButtonPress)) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QAction *action = menu->actionAt(mouse->position().toPoint());
        if (action == nullptr || action->menu() != nullptr || action->isSeparator())
            return false; // submenus open as usual
        if (event->type() == QEvent::MouseButtonRelease) {
            QWhatsThis::leaveWhatsThisMode();
            AskFor(HelpContextOfAction(action));
        }
        return true;
    }
    return false;
}

// A menu is a window of its own: it belongs to the window its parents lead to.
bool CMenuHelpFilter::BelongsToWindow(const QMenu *menu) const
{
    for (const QWidget *widget = menu; widget != nullptr; widget = widget->parentWidget())
        if (widget == m_pWindow)
            return true;
    return false;
}

// The menus close first; help opens once they are gone, out of the menu's own
// event handling. A highlighted item without a command (none highlighted, a
// separator) asks for the context F1 would find without the menu.
void CMenuHelpFilter::AskFor(DWORD context)
{
    CloseMenus();
    QTimer::singleShot(0, this,
                       [this, context] { m_help(context != 0 ? context : FindHelpContext()); });
}
