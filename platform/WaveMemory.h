#pragma once
// What the framework is told of the wave bytes a sound object holds, so that
// the sound output can prepare them once, and stops reading them before they
// go. Without a running backend there is no one to tell.
#include <cstddef>
#include <cstdint>

namespace platform {

// The bytes of a wave are set and stay put until waveMemoryGone.
void waveMemorySet(const std::uint8_t* wav, std::size_t size);
// Memory that held a wave is about to go away.
void waveMemoryGone(const std::uint8_t* wav);

}  // namespace platform
