// A JPEG picture loaded, decoded and drawn: any bytes end as a picture or an EJPEG.
#include <cstddef>
#include <cstdint>

#include "platform/Exceptions.h"
#include "platform/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TJPEGImage jpeg;
    try {
        jpeg.LoadFromMemory(data, size);
        jpeg.Decode();
    } catch (const EJPEG&) {
        return 0;
    }
    TBitmap screen;
    screen.SetSize(500, 420);
    jpeg.Draw(screen.Canvas(), 0, 0);
    return 0;
}
