#pragma once
// Windows icon files (.ico), read into ARGB pixels for the window's icon.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {
struct DecodedIcon {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    std::vector<std::uint32_t> argb;  // top row first
};
// Reads the first image of an icon file; raises EInvalidGraphic on bad data.
DecodedIcon decodeIcon(const std::uint8_t* data, std::size_t size);
}  // namespace platform
