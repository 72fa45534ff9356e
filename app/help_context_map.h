// SPDX-License-Identifier: MIT
// Which page of the help book answers each help context number.
#pragma once

#include "framework/base/framework_types.h"

#include <QString>
#include <vector>

// The book's default topic: the first of its contents, which HELP_FINDER opens.
inline constexpr const char *kDefaultHelpTopic = "getting_started.html";

struct HelpContextTopic
{
    DWORD context;
    const char *topic; // "page.html" or "page.html#anchor"
};

// Every context with a topic of its own: each command (HID_BASE_COMMAND + id), the
// frame, its view and bars and the dialogs (HID_BASE_RESOURCE + resource or
// window id), and the status bar's panes (HID_BASE_COMMAND + indicator id).
const std::vector<HelpContextTopic> &HelpContextTopics();

// The topic for context; the default topic for a context without one of its own.
QString HelpTopicForContext(DWORD context);
