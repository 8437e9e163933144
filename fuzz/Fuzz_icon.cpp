// The window icon's reader: any bytes are an icon or an EInvalidGraphic.
#include <cstddef>
#include <cstdint>

#include "platform/Exceptions.h"
#include "platform/Icon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        platform::DecodedIcon icon = platform::decodeIcon(data, size);
        if (icon.argb.size() != static_cast<std::size_t>(icon.width) * static_cast<std::size_t>(icon.height))
            __builtin_trap();
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
