/*
 * Turns the first directory entry of an icon file into top-down ARGB pixels. decodeIcon checks the
 * directory, the image header and the total size before it touches pixel data, then takes colours
 * from the XOR rows and transparency from the AND rows. A failed check throws through bad, so no
 * partly filled icon is returned.
 */
#include "platform/Icon.h"

#include <string>

#include "platform/Exceptions.h"
#include "platform/LittleEndian.h"

namespace platform {
namespace {
[[noreturn]] void bad(const std::string& why) { throw EInvalidGraphic("Icon image is not valid: " + why); }
}  // namespace

DecodedIcon decodeIcon(const std::uint8_t* d, std::size_t size) {
    // The reads below need the 6-byte directory and one 16-byte entry.
    if (size < 6 + 16) bad("file too short");
    if (readLe16(d) != 0 || readLe16(d + 2) != 1 || readLe16(d + 4) < 1) bad("no icon directory");
    std::uint32_t bytes = readLe32(d + 6 + 8);
    std::uint32_t offset = readLe32(d + 6 + 12);
    // Testing offset first keeps size - offset from wrapping below zero; the 40-byte minimum
    // covers the header reads that follow.
    if (offset > size || bytes > size - offset || bytes < 40) bad("image out of bounds");
    const std::uint8_t* h = d + offset;
    std::uint32_t headerSize = readLe32(h);
    auto width = static_cast<std::int32_t>(readLe32(h + 4));
    auto doubleHeight = static_cast<std::int32_t>(readLe32(h + 8));
    int bpp = readLe16(h + 14);
    if (headerSize != 40 || readLe16(h + 12) != 1 || readLe32(h + 16) != 0) bad("unsupported header");
    if (width <= 0 || width > 256 || doubleHeight <= 0 || doubleHeight > 512 || doubleHeight % 2) bad("bad size");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 32) bad(std::to_string(bpp) + " bits per pixel is not supported");
    // The stored height counts colour rows and mask rows together, so 64 means a picture 32 high.
    int height = doubleHeight / 2;
    std::size_t colours = bpp <= 8 ? (std::size_t{1} << bpp) : 0;
    std::uint32_t used = readLe32(h + 32);
    if (bpp <= 8 && used != 0 && used < colours) colours = used;
    // Rows are padded to whole 32-bit words: 33 pixels at 1 bit take 8 bytes.
    std::size_t xorStride = ((static_cast<std::size_t>(width) * bpp + 31) / 32) * 4;
    std::size_t andStride = ((static_cast<std::size_t>(width) + 31) / 32) * 4;
    std::size_t need = 40 + colours * 4 + xorStride * height + andStride * height;
    if (need > bytes) bad("pixel data cut short");
    const std::uint8_t* palette = h + 40;
    const std::uint8_t* xorBits = palette + colours * 4;
    const std::uint8_t* andBits = xorBits + xorStride * height;

    DecodedIcon icon;
    icon.width = width;
    icon.height = height;
    icon.bitCount = bpp;
    icon.argb.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        // Rows are stored bottom first: at height 32, y = 0 reads stored row 31.
        const std::uint8_t* xr = xorBits + xorStride * (height - 1 - y);
        const std::uint8_t* ar = andBits + andStride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb;
            std::uint32_t alpha = 0xFF;
            if (bpp == 32) {
                const std::uint8_t* px = xr + x * 4;
                rgb = (px[2] << 16) | (px[1] << 8) | px[0];
                alpha = px[3];
            } else {
                std::size_t index;
                if (bpp == 8) {
                    index = xr[x];
                } else if (bpp == 4) {
                    // The left pixel of a pair sits in the high four bits.
                    index = (x & 1) ? (xr[x / 2] & 0x0F) : (xr[x / 2] >> 4);
                } else {
                    index = (xr[x / 8] >> (7 - x % 8)) & 1;
                }
                // The header may have shortened the palette, so an index can point past its end.
                if (index >= colours) bad("colour index out of the palette");
                const std::uint8_t* c = palette + index * 4;
                rgb = (c[2] << 16) | (c[1] << 8) | c[0];
            }
            bool transparent = (ar[x / 8] >> (7 - x % 8)) & 1;
            // At 32 bits the pixel's own alpha stands and the mask is ignored.
            if (transparent && bpp != 32) alpha = 0;
            icon.argb[static_cast<std::size_t>(y) * width + x] = (alpha << 24) | rgb;
        }
    }
    return icon;
}
}  // namespace platform
