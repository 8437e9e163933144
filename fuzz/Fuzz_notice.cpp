// The notice font's reader, then notices drawn with what it read: a short
// and a long text, with and without a meter, cut to a few widths.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Exceptions.h"
#include "platform/NoticeText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const platform::NoticeFont font = platform::NoticeFont::read(data, size);
        // Every byte value, the unprintable ones drawn as '?'.
        std::string all;
        for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
        const int meter = static_cast<int>(size % 13) - 1;
        for (int maxWidth : {480, 60, 0}) {
            platform::drawNotice(font, "Sound off", -1, 10, maxWidth);
            platform::drawNotice(font, all, meter, 10, maxWidth);
        }
    } catch (const EInvalidGraphic&) {
    }
    return 0;
}
