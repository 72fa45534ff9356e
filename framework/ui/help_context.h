// SPDX-License-Identifier: MIT
// Help contexts of widgets and commands, and what F1 and a help-mode click ask help for.
#pragma once

#include "framework/base/framework_types.h"

#include <QObject>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// A widget's help context, kept as a property; a toolbar button answers with its
// command's, and a widget without one with the nearest parent's that has one.
void SetHelpContext(QWidget *widget, DWORD context);
DWORD HelpContextOfWidget(const QWidget *widget);
// HID_BASE_COMMAND + the action's command id; 0 for an action without one.
DWORD HelpContextOfAction(const QAction *action);

// The context F1 asks for: the window holding the mouse capture, else the
// highlighted command of an open menu, else the focus in the active window;
// 0 when none of them has a context (the caller then falls back to the default help).
DWORD FindHelpContext();

// F1 while a menu is open, and a click on a menu item in help mode, ask for the
// item's help: the menus close and help is handed the item's context. Other keys
// and clicks go on as usual. Watches the menus of window, for window's life.
class CMenuHelpFilter : public QObject
{
public:
    // help gets the item's context, or 0 when neither the item nor the window
    // beneath the menus has one.
    using HelpFunction = std::function<void(DWORD context)>;
    CMenuHelpFilter(QWidget *window, HelpFunction help);
    ~CMenuHelpFilter() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool BelongsToWindow(const QMenu *menu) const;
    void AskFor(DWORD context);

    QWidget *m_pWindow;
    HelpFunction m_help;
};
