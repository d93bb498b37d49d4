/*
 * Makes an X11 window cover its whole display when no window manager runs to place and size it. A
 * window on another subsystem, or one under a window manager, is left unchanged.
 */
#include "kit/core/ui/ScreenFill.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace core::ui {

namespace {

// A window manager that follows the common conventions names its check window on the root window.
bool hasWindowManager(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // Reads at most one item and leaves the property in place; data is freed whatever the status.
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                          &format, &count, &remaining, &data);
    if (data) XFree(data);
    // A root window without the property, or one holding another type, counts as having no window
    // manager.
    return status == Success && type == XA_WINDOW && count == 1;
}

}  // namespace

void fillScreenWithoutWindowManager(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    Display* display = info.info.x11.display;
    if (hasWindowManager(display)) return;
    SDL_Rect bounds;
    // Takes the bounds of the display the window is on; when SDL cannot give them, the window is
    // left as it is.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) != 0) return;
    XMoveResizeWindow(display, info.info.x11.window, bounds.x, bounds.y, static_cast<unsigned>(bounds.w),
                      static_cast<unsigned>(bounds.h));
    // Flushes so the request reaches the X server now, rather than waiting in the output buffer.
    XFlush(display);
}

}  // namespace core::ui
