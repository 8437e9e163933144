// Windows BMP files: the checks every file passes before SDL's reader sees
// it, and the 24-bit writer.
#include "platform/Bmp.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <string>

#include "platform/Exceptions.h"
#include "platform/Graphics.h"
#include "platform/LittleEndian.h"

namespace platform {
namespace {
// 4096 x 4096: 64 MB once read into 32-bit pixels.
constexpr long long kMaxCompressedPixels = 4096LL * 4096;

[[noreturn]] void invalidBitmap(const std::string& why) { throw EInvalidGraphic("Bitmap image is not valid: " + why); }

}  // namespace

// Each check leans on the ones before it: the size is proved before a field is read, the depth
// before it serves as a shift count, the dimensions before they are multiplied. Keep that order
// when adding one.
int checkBmpHeaders(const std::uint8_t* p, std::size_t size) {
    if (size < 2 || p[0] != 'B' || p[1] != 'M') invalidBitmap("no \"BM\" signature");
    // 14 bytes of file header plus the 4-byte header size read at offset 14.
    if (size < 18) invalidBitmap("file shorter than its headers");
    std::uint32_t offset = readLe32(p + 10);
    std::uint32_t headerSize = readLe32(p + 14);
    const bool core = headerSize == 12;  // the oldest header: 16-bit sizes, 3-byte palette entries
    if (!core && headerSize < 40) invalidBitmap("unsupported header size " + std::to_string(headerSize));
    // 14ULL makes the sum 64 bits wide, so a header size near the 32-bit limit cannot wrap round
    // and pass. From here on every field read below lies inside the file.
    if (size < 14ULL + headerSize) invalidBitmap("file shorter than its headers");
    long long width, height;
    int planes, bpp;
    std::uint32_t compression = 0, coloursUsed = 0;
    if (core) {
        width = readLe16(p + 18);
        height = readLe16(p + 20);
        planes = readLe16(p + 22);
        bpp = readLe16(p + 24);
    } else {
        width = static_cast<std::int32_t>(readLe32(p + 18));
        // Signed, unlike the oldest header's height: a negative value means the top row is stored
        // first.
        height = static_cast<std::int32_t>(readLe32(p + 22));
        planes = readLe16(p + 26);
        bpp = readLe16(p + 28);
        compression = readLe32(p + 30);
        coloursUsed = readLe32(p + 46);
    }
    if (planes != 1) invalidBitmap("planes must be 1");
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        invalidBitmap(std::to_string(bpp) + " bits per pixel is not supported");
    // Uncompressed, run lengths of 8 or 4 bits for their own depth, or bit fields.
    const bool fits = compression == 0 || (compression == 1 && bpp == 8) || (compression == 2 && bpp == 4) ||
                      (compression == 3 && (bpp == 16 || bpp == 32));
    if (!fits)
        invalidBitmap("compression " + std::to_string(compression) + " with " + std::to_string(bpp) +
                      " bits per pixel is not supported");
    if (width <= 0 || height == 0 || height == INT32_MIN) invalidBitmap("bad dimensions");
    long long h = height > 0 ? height : -height;
    // With both sides capped, the largest image is 65536 bytes a row by 16384 rows, 1 GB, so the
    // products below cannot overflow.
    if (width > 16384 || h > 16384) invalidBitmap("image too large");
    if (compression != 0 && height < 0) invalidBitmap("compressed rows must be stored bottom row first");
    unsigned long long tables = 14ULL + headerSize;
    if (compression == 3 && headerSize == 40) tables += 12;  // the three masks follow the header
    if (bpp <= 8) {
        if (coloursUsed > (1u << bpp)) invalidBitmap("more palette colours than the depth can index");
        // A count of 0 means the full palette: 8 bits with a 40-byte header gives 256 entries of 4
        // bytes, so pixels may start at 14 + 40 + 1024 = 1078 at the earliest.
        tables += (coloursUsed ? coloursUsed : 1u << bpp) * (core ? 3ULL : 4ULL);
    }
    if (offset < tables) invalidBitmap("pixel data overlaps the headers or the palette");
    if (compression == 0 || compression == 3) {
        // Rows are padded to whole 4-byte units: 3 pixels of 24 bits take 9 bytes and are stored
        // in 12.
        long long stride = ((width * bpp + 31) / 32) * 4;
        if (static_cast<unsigned long long>(offset) + stride * h > size) invalidBitmap("pixel data out of bounds");
    } else if (offset >= size) {
        // The length of run-length data does not follow from the dimensions, so only its start can
        // be checked.
        invalidBitmap("pixel data out of bounds");
    } else if (width * h > kMaxCompressedPixels) {
        // Runs, row ends and jumps can claim any size in a few bytes, and the
        // reader allocates what the header claims before it reads a run.
        invalidBitmap("compressed image too large");
    }
    return bpp;
}

std::vector<std::uint8_t> encodeBmp24(const std::uint32_t* pixels, int pitchBytes, int w, int h) {
    // One bad side empties both, which gives a file of 54 header bytes and leaves `pixels`
    // untouched, so null is fine then.
    if (w <= 0 || h <= 0) w = h = 0;
    std::size_t stride = ((static_cast<std::size_t>(w) * 24 + 31) / 32) * 4;
    // The zero fill also supplies the row padding, the compression field and the upper bytes of
    // the 16-bit fields set below.
    std::vector<std::uint8_t> out(54 + stride * h, 0);
    out[0] = 'B';
    out[1] = 'M';
    writeLe32(&out[2], static_cast<std::uint32_t>(out.size()));
    writeLe32(&out[10], 54);
    writeLe32(&out[14], 40);
    writeLe32(&out[18], static_cast<std::uint32_t>(w));
    writeLe32(&out[22], static_cast<std::uint32_t>(h));
    out[26] = 1;
    out[28] = 24;
    writeLe32(&out[34], static_cast<std::uint32_t>(stride * h));
    for (int y = 0; y < h; ++y) {
        // Row 0 goes last in the file: with h = 2 it starts at 54 + stride, and row 1 at 54.
        std::uint8_t* row = &out[54 + stride * (h - 1 - y)];
        const auto* src = reinterpret_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitchBytes;
        for (int x = 0; x < w; ++x) {
            std::uint32_t p;
            std::memcpy(&p, src + static_cast<std::size_t>(x) * 4, 4);
            // Blue comes first: 0x00112233 is stored as 33 22 11, and the top byte is dropped.
            row[x * 3] = static_cast<std::uint8_t>(p);
            row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(p >> 16);
        }
    }
    return out;
}

}  // namespace platform

void TBitmap::LoadFromMemory(const std::uint8_t* p, std::size_t size) {
    if (size == 0) {
        // An empty image, and no notification.
        replaceSurface(nullptr);
        monochrome_ = false;
        return;
    }
    // The depth is kept from the headers because the converted surface no longer tells it. A
    // failure here or in the two steps below throws before replaceSurface, so the old picture
    // stays.
    const int bpp = platform::checkBmpHeaders(p, size);
    SDL_Surface* loaded =
        SDL_LoadBMP_RW(SDL_RWFromConstMem(p, static_cast<int>(std::min<std::size_t>(size, INT_MAX))), 1);
    if (!loaded) throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + SDL_GetError());
    // Every canvas works in one pixel format; palettes and bit fields end here.
    platform::SurfacePtr s(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0));
    // Freed before the result is checked, so that a failed conversion does not leak it.
    SDL_FreeSurface(loaded);
    if (!s) throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + SDL_GetError());
    SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
    replaceSurface(std::move(s));
    monochrome_ = bpp == 1;
    // Comes last, once the surface and the monochrome flag agree.
    changed();
}

// Writes 24 bits whatever depth was loaded, so a 1-bit picture saved and loaded again is no longer
// monochrome.
std::vector<std::uint8_t> TBitmap::SaveToBytes() const {
    if (!surface_) return platform::encodeBmp24(nullptr, 0, 0, 0);
    return platform::encodeBmp24(static_cast<const std::uint32_t*>(surface_->pixels), surface_->pitch, surface_->w,
                                 surface_->h);
}
