// The bitmap reader through its public API, and a sprite strip drawing what it read.
#include <cstddef>
#include <cstdint>

#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "sprites/BmpList.h"

// Feeds any bytes to the reader; a refused or empty bitmap ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TBitmap bmp;
    try {
        bmp.LoadFromMemory(data, size);
    } catch (const EInvalidGraphic&) {
        return 0;
    }
    if (bmp.Empty()) return 0;
    TBitmap screen;
    screen.SetSize(64, 48);
    TBitmapList strip(nullptr);
    strip.SetBitmap(&bmp);
    strip.SetNumImages(3);
    strip.SetTransparent(size % 2 == 0);
    // Three images, but frames run from -1 to 3, past both ends; x goes from -50 to 30 and y from
    // 19 to -17, crossing the screen's left and top edges.
    for (int frame = -1; frame < 4; ++frame) {
        try {
            strip.Draw(screen.Canvas(), frame * 20 - 30, 10 - frame * 9, frame);
        } catch (const EInvalidOperation&) {
        }
    }
    return 0;
}
