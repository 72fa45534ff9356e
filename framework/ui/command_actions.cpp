// SPDX-License-Identifier: MIT
// The command id property of the frame's actions.
#include "framework/ui/command_actions.h"

#include <QAction>
#include <QVariant>
#include <QWidget>

namespace {

// Keeps a command id in a dynamic property of its action and finds actions by it. An action
// without the property reads as 0, so 0 means no command and is not searched for. HelpModeFilter
// reads the same property name.
constexpr const char *kCommandIdProperty = "commandId";

} // namespace

void setCommandId(QAction *action, UINT id)
{
    action->setProperty(kCommandIdProperty, id);
}

UINT commandIdOf(const QAction *action)
{
    return action != nullptr ? action->property(kCommandIdProperty).toUInt() : 0;
}

QAction *findCommandAction(const QWidget *window, UINT id)
{
    if (window == nullptr || id == 0)
        return nullptr;
    for (QAction *action : window->actions())
        if (commandIdOf(action) == id)
            return action;
    return nullptr;
}
