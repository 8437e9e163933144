// Whether each PNG is the window icon, MAINICON, enlarged by a whole number
// with its pixels kept square (nearest neighbour), and nothing else.
//   morvane_icon_check MAINICON.ico FILE.png...
#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/Icon.h"

namespace {
// A pixel as PNG's RGBA bytes compare it: every clear pixel is the same.
std::uint32_t seen(std::uint32_t argb) { return (argb >> 24) == 0 ? 0 : argb; }

// Returns an empty string for a match, otherwise the reason, which main prints. Pixel (x, y) of
// the file must equal pixel (x / k, y / k) of the icon, and the first one that differs ends the
// search.
std::string check(const platform::DecodedIcon& icon, const char* file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file)) return std::string("not a PNG: ") + image.message;
    image.format = PNG_FORMAT_BGRA;  // little-endian words of 0xAARRGGBB
    std::vector<std::uint32_t> px(static_cast<std::size_t>(image.width) * image.height);
    // A row stride of 0 tells libpng that the rows are packed without gaps, which the index y * n
    // + x below relies on. The call also releases libpng's state, so the later returns need no
    // png_image_free.
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) return image.message;
    const int n = static_cast<int>(image.width);
    // A file narrower than the icon fails here too: 16 % 32 is 16. So k is at least 1 and can be
    // divided by.
    if (static_cast<int>(image.height) != n || n % icon.width != 0)
        return std::to_string(image.width) + " x " + std::to_string(image.height) + ": not a whole multiple of " +
               std::to_string(icon.width);
    const int k = n / icon.width;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // With k = 3, columns 0 to 2 all read icon column 0, and column 3 reads icon column 1.
            const std::uint32_t want = seen(icon.argb[static_cast<std::size_t>(y / k) * icon.width + x / k]);
            const std::uint32_t got = seen(px[static_cast<std::size_t>(y) * n + x]);
            if (got != want) {
                char at[96];
                std::snprintf(at, sizeof at, "pixel (%d, %d) is %08x, MAINICON x %d has %08x", x, y, got, k, want);
                return at;
            }
        }
    return "";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MAINICON.ico FILE.png...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    platform::DecodedIcon icon;
    try {
        icon = platform::decodeIcon(bytes.data(), bytes.size());
    } catch (...) {
        std::fprintf(stderr, "%s: not an icon\n", argv[1]);
        return 2;
    }
    int failures = 0;
    for (int i = 2; i < argc; ++i) {
        // A file that fails does not stop the rest. Exit code 1 tells that some file failed, 2
        // that none was checked.
        const std::string why = check(icon, argv[i]);
        std::printf("%s: %s%s\n", why.empty() ? "ok" : "FAIL", argv[i], why.empty() ? "" : (": " + why).c_str());
        failures += !why.empty();
    }
    return failures ? 1 : 0;
}
