#pragma once
#include <memory>

#include "../Backend.h"

namespace platform {
// The real window, input, clock and sound, through SDL2.
std::unique_ptr<Backend> makeSdlBackend();
}  // namespace platform
