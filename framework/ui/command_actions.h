// SPDX-License-Identifier: MIT
// The command id a frame's QAction carries, for the bars and the help mode.
#pragma once

#include "framework/base/framework_types.h"

class QAction;
class QWidget;

// Marks action as the one of command id.
void setCommandId(QAction *action, UINT id);
// The command id of action; 0 for none.
UINT commandIdOf(const QAction *action);
// The action of command id among the actions of window; nullptr when there is none.
QAction *findCommandAction(const QWidget *window, UINT id);
