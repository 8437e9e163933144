// On Windows the window system speaks through the main thread's message
// queue: the loop sleeps on it as it sleeps on the X connection's socket on
// Linux (see sleepUntil in LoopWait.cpp). SDL's own wait would not do: it
// waits with SetTimer, which never fires sooner than 10 ms, nor between.
#include <SDL.h>

namespace platform {

// 0 stands for the thread's message queue; the connection is the window.
void* displayConnection(SDL_Window* window, int& fd) {
    fd = 0;
    return window;
}

// The sleep itself wakes at once for messages already waiting.
bool displayHasQueuedEvents(void*) { return false; }

// SDL hands on no rectangle of a repaint here: every expose is whole.
bool exposedPart(const SDL_Event&, SDL_Window*, SDL_Rect&) { return false; }

// Windows itself makes a window fullscreen.
bool placeWithoutWindowManager(SDL_Window*, const SDL_Rect&) { return false; }

}  // namespace platform
