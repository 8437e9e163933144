// Kept apart: the X11 headers define names (Expose, ...) that clash with ours.
#include <SDL.h>
#include <SDL_syswm.h>
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MORVANE_X11)
#include <X11/Xatom.h>
#endif

namespace platform {
void* displayConnection(SDL_Window* window, int& fd) {
    fd = -1;
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        fd = ConnectionNumber(info.info.x11.display);
        return info.info.x11.display;
    }
#endif
    (void)window;
    return nullptr;
}

bool placeWithoutWindowManager(SDL_Window* window, const SDL_Rect& place) {
#if defined(SDL_VIDEO_DRIVER_X11) && defined(MORVANE_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* d = info.info.x11.display;
    // A window manager of today names itself on the root window; it is the one
    // that makes a window fullscreen when asked. With none, nobody would.
    Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", True);
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        int got = XGetWindowProperty(d, DefaultRootWindow(d), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                     &after, &data);
        if (data) XFree(data);
        if (got == Success && type == XA_WINDOW && items == 1) return false;
    }
    XMoveResizeWindow(d, info.info.x11.window, place.x, place.y, static_cast<unsigned>(place.w),
                      static_cast<unsigned>(place.h));
    XFlush(d);
    return true;
#else
    (void)window;
    (void)place;
    return false;
#endif
}

bool exposedPart(const SDL_Event& e, SDL_Window* window, SDL_Rect& part) {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (e.type != SDL_SYSWMEVENT || !e.syswm.msg || e.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
    const XEvent& x = e.syswm.msg->msg.x11.event;
    if (x.type != Expose) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
        x.xexpose.window != info.info.x11.window)
        return false;
    part = SDL_Rect{x.xexpose.x, x.xexpose.y, x.xexpose.width, x.xexpose.height};
    return true;
#else
    (void)e;
    (void)window;
    (void)part;
    return false;
#endif
}

bool displayHasQueuedEvents(void* display) {
#if defined(SDL_VIDEO_DRIVER_X11)
    // Events Xlib has already read off the connection (a present's round trip
    // reads whatever came with its reply): the socket no longer shows them.
    // QLength is a field of the display, so asking costs no system call.
    return display && QLength(static_cast<Display*>(display)) > 0;
#else
    (void)display;
    return false;
#endif
}
}  // namespace platform
