/*
 * Tells the backend when wave bytes are set or released, dropping null pointers and calls without
 * a backend.
 */
#include "platform/WaveMemory.h"

#include "platform/Backend.h"

namespace platform {

void waveMemorySet(const std::uint8_t* wav, std::size_t size) {
    if (wav && hasBackend()) backend().soundLoaded(wav, size);
}

void waveMemoryGone(const std::uint8_t* wav) {
    if (wav && hasBackend()) backend().soundReleased(wav);
}

}  // namespace platform
