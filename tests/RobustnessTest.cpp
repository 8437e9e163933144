// Damaged asset data of every kind is refused with the parser's own error,
// never a crash: thousands of seeded random corruptions of the real files.
#include <fstream>
#include <iterator>
#include <random>

#include "platform/Exceptions.h"
#include "platform/Icon.h"
#include "platform/sdl/WavOut.h"
#include "tests/Harness.h"

namespace {

std::vector<std::uint8_t> readAsset(const std::string& name) {
    std::ifstream in(std::string(MORVANE_ASSET_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Flips a few bytes (mostly in the 700 bytes of headers from `from`, where
// parsers decide), or cuts the file short.
std::vector<std::uint8_t> corrupt(const std::vector<std::uint8_t>& good, std::size_t from, std::mt19937& rng) {
    std::vector<std::uint8_t> b = good;
    int edits = 1 + static_cast<int>(rng() % 4);
    for (int i = 0; i < edits; ++i) {
        if (rng() % 2) {
            std::size_t span = std::min<std::size_t>(b.size() - from, 700);
            b[from + rng() % span] = static_cast<std::uint8_t>(rng());
        } else {
            b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        }
    }
    if (rng() % 5 == 0) b.resize(rng() % b.size());
    return b;
}

TEST(Robustness, DamagedFilesAreRefusedCleanly) {
    struct Case {
        const char* file;
        int rounds;
        std::function<void(const std::vector<std::uint8_t>&)> parse;
    };
    const Case cases[] = {
        {"BitmapList1.bmp", 1500,
         [](const std::vector<std::uint8_t>& b) {
             TBitmap bmp;
             try {
                 bmp.LoadFromMemory(b.data(), b.size());
             } catch (const EInvalidGraphic&) {
             }
         }},
        {"MAINICON.ico", 3000,
         [](const std::vector<std::uint8_t>& b) {
             try {
                 platform::decodeIcon(b.data(), b.size());
             } catch (const EInvalidGraphic&) {
             }
         }},
        {"Wave_fin.wav", 3000,
         [](const std::vector<std::uint8_t>& b) {
             platform::PcmView v;
             if (platform::findPcm16(b.data(), b.size(), v)) {
                 const std::uint8_t* end = v.samples + v.frames * v.channels * 2;
                 ASSERT_LE(end, b.data() + b.size()) << "samples must lie inside the image";
             }
         }},
        {"Image3.jpg", 150,
         [](const std::vector<std::uint8_t>& b) {
             TJPEGImage jpeg;
             try {
                 jpeg.LoadFromMemory(b.data(), b.size());
                 jpeg.Decode();
             } catch (const EJPEG&) {
             }
         }},
    };
    std::mt19937 rng(20261215);
    for (const Case& c : cases) {
        std::vector<std::uint8_t> good = readAsset(c.file);
        ASSERT_FALSE(good.empty()) << c.file;
        // A JPEG's decisions start at its tables, after the preview and profile it carries.
        std::size_t from = 0;
        if (std::string(c.file).find(".jpg") != std::string::npos)
            while (from + 1 < good.size() && !(good[from] == 0xFF && good[from + 1] == 0xDB)) ++from;
        for (int i = 0; i < c.rounds; ++i) {
            std::vector<std::uint8_t> bad = corrupt(good, from, rng);
            ASSERT_NO_FATAL_FAILURE(c.parse(bad)) << c.file << " round " << i;
        }
    }
}

}  // namespace
