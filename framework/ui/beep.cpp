// SPDX-License-Identifier: MIT
// The beep through a replaceable hook.
#include "framework/ui/beep.h"

#include <QApplication>
#include <utility>

namespace {

// Sounds the beep through a hook that is never empty: it starts as the default, and setting an
// empty one puts the default back, so MessageBeep calls it untested.
void DefaultBeep(UINT)
{
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

BeepHook &CurrentHook()
{
    static BeepHook hook = DefaultBeep;
    return hook;
}

} // namespace

void MessageBeep(UINT type)
{
    CurrentHook()(type);
}

BeepHook setBeepHook(BeepHook hook)
{
    if (!hook)
        hook = DefaultBeep;
    return std::exchange(CurrentHook(), std::move(hook));
}
