// Kept apart: the X11 headers define names (Expose, ...) that clash with ours.
#include <SDL.h>
#include <SDL_syswm.h>

namespace platform {
int displayConnectionFd(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return ConnectionNumber(info.info.x11.display);
#endif
    (void)window;
    return -1;
}
}  // namespace platform
