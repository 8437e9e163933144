#pragma once
// SDL's events in the framework's terms, shared by the desktop and the page.
#include <SDL.h>

#include "platform/Backend.h"

namespace platform {
// True when `e` is input the framework takes (mouse, close, expose), written to `out`.
bool translateEvent(const SDL_Event& e, InputEvent& out);
// Whether the arrow key `vk` (VK_LEFT or VK_RIGHT) is down now; other keys read as up.
bool arrowKeyHeld(int vk);
}  // namespace platform
