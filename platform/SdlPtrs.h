#pragma once
// Owning holders for SDL objects, so every surface is freed exactly once
// whichever way its owner goes. No SDL header here: the game's headers include
// this one, and the game never sees SDL.
#include <memory>

struct SDL_Surface;

namespace platform {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const noexcept;
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace platform
