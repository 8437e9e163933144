#pragma once
#include <functional>
#include <memory>

#include "../Backend.h"
#include "../Settings.h"

namespace platform {
// The real window, input, clock and sound, through SDL2.
std::unique_ptr<Backend> makeSdlBackend();
// The same at the player's chosen scale, fullscreen and sound; `changed`
// hears the choices the player changes with a key while the game runs.
std::unique_ptr<Backend> makeSdlBackend(const ScreenChoices& choices,
                                        std::function<void(const ScreenChoices&)> changed);
}  // namespace platform
