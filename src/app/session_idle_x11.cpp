#include "app/session_idle.h"

#include <QGuiApplication>

// After Qt's headers: Xlib defines names (None, Bool, KeyPress) that Qt's headers use otherwise.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

std::optional<std::uint64_t> session_idle_milliseconds() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return std::nullopt; // not on X11 (Wayland, offscreen)
    int event_base = 0;
    int error_base = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base))
        return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return std::nullopt;
    std::optional<std::uint64_t> idle;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
        idle = info->idle;
    XFree(info);
    return idle;
}
