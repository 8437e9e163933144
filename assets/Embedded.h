#pragma once
// The asset files carried inside the executable.
#include <cstddef>
#include <cstdint>

struct EmbeddedAsset {
    const char* name;  // file name, e.g. "Image1.jpg"
    const std::uint8_t* data;
    std::size_t size;
};

// Every embedded file; count receives their number.
const EmbeddedAsset* EmbeddedAssets(std::size_t& count);
// The file of that name, or null.
const EmbeddedAsset* FindEmbeddedAsset(const char* name);
