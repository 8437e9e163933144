#pragma once
// The system calls the game uses (tick counter, key state, sound), under
// their Win32 names on every system: the backend answers them.
#include <cstddef>
#include <cstdint>

constexpr int VK_LEFT = 0x25;
constexpr int VK_RIGHT = 0x27;
// Keys the window may take for clicks; digits and letters are their ASCII
// capitals, as on Win32.
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SPACE = 0x20;

// Milliseconds since start-up, unsigned 32-bit, wrapping after about 49.7 days.
std::uint32_t GetTickCount();
// High bit set (a negative value) while the key is held.
std::int16_t GetKeyState(int vk);

constexpr unsigned SND_ASYNC = 0x0001;
constexpr unsigned SND_NODEFAULT = 0x0002;
constexpr unsigned SND_MEMORY = 0x0004;
// Plays a WAV file image from memory in the background, one sound at a time.
// The size travels with the memory so no reader can run past the data.
bool sndPlaySound(const void* memory, std::size_t size, unsigned flags);

// Whether the player asked for calm faces (an expression held at least a third
// of a second); a choice of the screen's, like the scale, not of the rules.
bool CalmFaces();
