// SPDX-License-Identifier: MIT
// Help contexts of widgets and commands; F1 and help-mode clicks in menus.
#include "app/help_context.h"

#include "framework/framework_ids.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QWhatsThis>
#include <QWidget>

namespace {

constexpr const char *kHelpContextProperty = "helpContext";
constexpr const char *kCommandIdProperty = "commandId";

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
    const UINT id = action->property(kCommandIdProperty).toUInt();
    return id != 0 ? HID_BASE_COMMAND + id : 0;
}

DWORD FindHelpContext()
{
    if (const DWORD captured = HelpContextOfWidget(QWidget::mouseGrabber()); captured != 0)
        return captured;
    if (const QMenu *menu = OpenMenu())
        if (const DWORD command = HelpContextOfAction(menu->activeAction()); command != 0)
            return command;
    if (const QWidget *active = QApplication::activeWindow()) {
        const QWidget *focus = active->focusWidget();
        const DWORD context = HelpContextOfWidget(focus != nullptr ? focus : active);
        return context != 0 ? context : HelpContextOfWidget(active);
    }
    return 0;
}

CMenuHelpFilter::CMenuHelpFilter(QObject *parent, HelpFunction help)
    : QObject(parent)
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
    if (menu == nullptr)
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1
        && static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        AskFor(HelpContextOfAction(menu->activeAction()));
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

// The menus close first; help opens once they are gone, out of the menu's own
// event handling. A highlighted item without a command (none highlighted, a
// separator) asks for the context F1 would find without the menu.
void CMenuHelpFilter::AskFor(DWORD context)
{
    CloseMenus();
    QTimer::singleShot(0, this,
                       [this, context] { m_help(context != 0 ? context : FindHelpContext()); });
}
