// SPDX-License-Identifier: MIT
// The sound of an impossible action, replaceable in tests.
#pragma once

#include "framework/base/framework_types.h"

#include <functional>

// The sound for an impossible action. The type is the Windows-style sound
// number (1 for the plain beep); the default hook ignores it.
using BeepHook = std::function<void(UINT type)>;

// Sounds the beep through the current hook. The default hook beeps through the
// QApplication when one exists and does nothing otherwise.
void MessageBeep(UINT type);

// Replaces the hook and returns the previous one, so tests can count beeps and
// put the old hook back. An empty hook restores the default.
BeepHook setBeepHook(BeepHook hook);
