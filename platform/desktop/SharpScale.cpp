#include "platform/desktop/SharpScale.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// Exact for w = 0: each channel comes out as it went in.
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // Two channels at a time: red and blue, then green and the spare byte.
    const std::uint32_t rb = ((a & 0x00FF00FFu) * (256 - w) + (b & 0x00FF00FFu) * w + 0x00800080u) >> 8;
    const std::uint32_t ga = (((a >> 8) & 0x00FF00FFu) * (256 - w) + ((b >> 8) & 0x00FF00FFu) * w + 0x00800080u);
    return (rb & 0x00FF00FFu) | (ga & 0xFF00FF00u);
}
// mix() for two pixels side by side in 64 bits: four channels a multiply.
std::uint64_t mix2(std::uint64_t a, std::uint64_t b, std::uint64_t w) {
    constexpr std::uint64_t Lanes = 0x00FF00FF00FF00FFull, Half = 0x0080008000800080ull;
    const std::uint64_t rb = ((a & Lanes) * (256 - w) + (b & Lanes) * w + Half) >> 8;
    const std::uint64_t ga = ((a >> 8) & Lanes) * (256 - w) + ((b >> 8) & Lanes) * w + Half;
    return (rb & Lanes) | (ga & ~Lanes);
}
}  // namespace

std::vector<SharpScale::Tap> SharpScale::taps(int src, int dst) {
    std::vector<Tap> t(static_cast<std::size_t>(std::max(dst, 0)));
    if (src <= 0 || dst <= 0) return t;
    const long long p = (dst + src - 1) / src;  // the whole enlargement before the smooth reduction
    const long long big = p * src;
    for (int i = 0; i < dst; ++i) {
        // The output pixel's centre on the enlarged picture, minus half a
        // pixel, in units of 1 / (2 dst): where linear filtering samples.
        long long u = (2LL * i + 1) * big - dst;
        long long j = u >= 0 ? u / (2LL * dst) : -1;
        long long frac = u - j * 2LL * dst;
        Tap tap{0, 0};
        if (j < 0) {
            tap.at = 0;
        } else if (j + 1 >= big) {
            tap.at = src - 1;
        } else {
            tap.at = static_cast<int>(j / p);
            // Two enlarged pixels of the same source pixel mix to itself.
            if ((j + 1) / p != j / p) tap.weight = static_cast<int>((frac * 256 + dst) / (2LL * dst));
            if (tap.weight >= 256) {
                tap.at += 1;
                tap.weight = 0;
            }
        }
        t[static_cast<std::size_t>(i)] = tap;
    }
    return t;
}

void SharpScale::setup(int srcW, int srcH, int dstW, int dstH) {
    srcW_ = srcW;
    srcH_ = srcH;
    x_ = taps(srcW, dstW);
    y_ = taps(srcH, dstH);
}

void SharpScale::draw(const SDL_Surface* src, SDL_Surface* dst, int left, int top, const SDL_Rect& part) {
    // Only what lands inside dst.
    const int x0 = std::max({part.x, 0, -left}),
              x1 = std::min({part.x + part.w, static_cast<int>(x_.size()), dst->w - left});
    const int y0 = std::max({part.y, 0, -top}),
              y1 = std::min({part.y + part.h, static_cast<int>(y_.size()), dst->h - top});
    if (x0 >= x1 || y0 >= y1 || src->w != srcW_ || src->h != srcH_) return;
    const int width = x1 - x0;
    // First across: each source row the part needs, once.
    const int firstRow = y_[static_cast<std::size_t>(y0)].at;
    const int lastRow = std::min(y_[static_cast<std::size_t>(y1 - 1)].at + 1, srcH_ - 1);
    across_.resize(static_cast<std::size_t>(lastRow - firstRow + 1) * width);
    const auto* base = static_cast<const std::uint8_t*>(src->pixels);
    const Tap* tx = &x_[static_cast<std::size_t>(x0)];
    for (int r = firstRow; r <= lastRow; ++r) {
        const auto* in = reinterpret_cast<const std::uint32_t*>(base + static_cast<long>(r) * src->pitch);
        std::uint32_t* out = &across_[static_cast<std::size_t>(r - firstRow) * width];
        for (int i = 0; i < width; ++i) {
            const int at = tx[i].at;
            // Most columns are one source pixel's own colour.
            out[i] = tx[i].weight == 0 ? in[at] : mix(in[at], in[at + 1], tx[i].weight);
        }
    }
    // Then down: each output row is one scaled row, or two mixed.
    for (int y = y0; y < y1; ++y) {
        const Tap ty = y_[static_cast<std::size_t>(y)];
        const std::uint32_t* a = &across_[static_cast<std::size_t>(ty.at - firstRow) * width];
        auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(dst->pixels) +
                                                     static_cast<long>(top + y) * dst->pitch) +
                    left + x0;
        if (ty.weight == 0 || ty.at + 1 > lastRow) {
            std::memcpy(out, a, static_cast<std::size_t>(width) * 4);
            continue;
        }
        const std::uint32_t* b = a + width;
        int i = 0;
        for (; i + 2 <= width; i += 2) {
            std::uint64_t pa, pb;
            std::memcpy(&pa, a + i, 8);
            std::memcpy(&pb, b + i, 8);
            const std::uint64_t m = mix2(pa, pb, static_cast<std::uint64_t>(ty.weight));
            std::memcpy(out + i, &m, 8);
        }
        for (; i < width; ++i) out[i] = mix(a[i], b[i], static_cast<std::uint32_t>(ty.weight));
    }
}

}  // namespace platform
