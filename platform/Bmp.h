#pragma once
// Windows BMP files (TBitmap reads and writes them through these).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Checks the headers before SDL's loader sees them: it would take some
// damaged files, allocate for absurd sizes or read a palette out of the
// pixels. Raises EInvalidGraphic with a plain reason; returns the bits per pixel.
int checkBmpHeaders(const std::uint8_t* data, std::size_t size);

// A 24-bit BMP file (bottom row first) of XRGB rows `pitchBytes` apart.
std::vector<std::uint8_t> encodeBmp24(const std::uint32_t* pixels, int pitchBytes, int width, int height);

}  // namespace platform
