#pragma once
// Gives every component of the main window its bytes and stored properties.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class TForm1;

struct AssetBytes {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    bool found = false;
};
using AssetSource = std::function<AssetBytes(const std::string& name)>;

// Where the loader takes the files from: the executable's own by default.
// Tests put a source of their own here to feed damaged data.
AssetSource& FormAssetSource();

// Loads every component in creation order; a value that cannot be read
// raises EReadError naming the component and property.
void LoadFormResource(TForm1& form);
