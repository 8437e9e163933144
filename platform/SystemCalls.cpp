/*
 * Answers system-style calls for time, keys and sound by passing them to the platform's backend,
 * or to Application for the time once it exists.
 */
#include "platform/SystemCalls.h"

#include "platform/Backend.h"
#include "platform/Forms.h"

// The game's clock, which stands still while the player has paused.
std::uint32_t GetTickCount() { return Application ? Application->GameTickCount() : platform::backend().tickCount(); }

bool CalmFaces() { return platform::backend().calmFaces(); }

// A held key gives -128, whose top bit is set, so tests for a negative value work.
std::int16_t GetKeyState(int vk) {
    return platform::backend().keyHeld(vk) ? static_cast<std::int16_t>(-128) : static_cast<std::int16_t>(0);
}

bool sndPlaySound(const void* memory, std::size_t size, unsigned) {
    platform::backend().playSound(static_cast<const std::uint8_t*>(memory), memory ? size : 0);
    return memory != nullptr;
}
