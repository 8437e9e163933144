#include "platform/Printable.h"

#include <cstdio>

namespace platform {

namespace {

void escapeByte(std::string& out, unsigned char b) {
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02X", b);
    out += hex;
}

// The length of the valid UTF-8 sequence at `s[i]` (its shortest form, no
// surrogate, at most U+10FFFF), or 0.
std::size_t utf8Length(const std::string& s, std::size_t i) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = at(i);
    std::size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b <= 0xDF ? 2 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c = at(i + 1);
    if ((b == 0xE0 && c < 0xA0) || (b == 0xED && c > 0x9F) || (b == 0xF0 && c < 0x90) || (b == 0xF4 && c > 0x8F))
        return 0;
    return n;
}

}  // namespace

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if (b < 0x20 || b == 0x7F)
                escapeByte(out, b);
            else
                out += static_cast<char>(b);
            ++i;
            continue;
        }
        std::size_t n = utf8Length(text, i);
        // U+0080 to U+009F are the C1 controls, which some terminals obey too.
        if (n == 0 || (n == 2 && b == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            for (std::size_t k = 0; k < (n ? n : 1); ++k) escapeByte(out, static_cast<unsigned char>(text[i + k]));
            i += n ? n : 1;
            continue;
        }
        out.append(text, i, n);
        i += n;
    }
    return out;
}

}  // namespace platform
