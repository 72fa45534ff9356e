// SPDX-License-Identifier: MIT
// Reading the lock keys' lights through XKB.
#include "framework/ui/lock_keys.h"

#include <QGuiApplication>

#if defined(ZORVE_HAVE_X11)
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#endif

#if defined(ZORVE_HAVE_X11)
namespace {

// Asks the X server by name whether each lock key's light is on. ReadLockKeys first makes sure of
// an xcb application with a display, then calls IndicatorOn for each light.
bool IndicatorOn(Display *display, const char *name)
{
    // True looks the name up without creating it; a name the server doesn't know counts as a light
    // that is off.
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0)
        return false;
    int on = 0;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on != 0;
}

} // namespace
#endif

std::optional<LockKeyState> ReadLockKeys()
{
#if defined(ZORVE_HAVE_X11)
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 != nullptr ? x11->display() : nullptr;
    // nullopt says the lights can't be read, unlike a state with all three off.
    if (display == nullptr)
        return std::nullopt;
    LockKeyState state;
    state.caps = IndicatorOn(display, "Caps Lock");
    state.num = IndicatorOn(display, "Num Lock");
    state.scroll = IndicatorOn(display, "Scroll Lock");
    return state;
#else
    return std::nullopt;
#endif
}
