// Kept apart: the X11 headers define names (Expose, ...) that clash with ours.
#include <SDL.h>
#include <SDL_syswm.h>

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
