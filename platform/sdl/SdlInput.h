#pragma once
// SDL's events in the framework's terms, shared by the desktop and the page.
#include <SDL.h>

#include "platform/Backend.h"

namespace platform {
// True when `e` is input the framework takes (mouse, the keys that may
// click, close, expose), written to `out`.
bool translateEvent(const SDL_Event& e, InputEvent& out);
// Whether the arrow key `vk` (VK_LEFT or VK_RIGHT) is down now, on the
// keyboard or on an open game pad; other keys read as up.
bool arrowKeyHeld(int vk);
// A pad's west, north and east buttons (X, Y, B; Square, Triangle, Circle)
// are the keys 1, 2 and 3: true with that key's event in `key`.
bool padKey(const SDL_Event& e, SDL_Event& key);
// Whether an open game pad holds `vk` with its d-pad or its left stick.
bool padArrowHeld(int vk);
}  // namespace platform
