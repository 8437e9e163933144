/*
 * Supplies the deleter through which a SurfacePtr frees its SDL surface.
 */
#include "platform/SdlPtrs.h"

#include <SDL.h>

namespace platform {

void SurfaceFree::operator()(SDL_Surface* s) const noexcept { SDL_FreeSurface(s); }

}  // namespace platform
