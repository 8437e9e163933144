// The notice font's reader and the notice's picture (the format is described
// in NoticeText.h).
#include "platform/NoticeText.h"

#include <algorithm>

#include "assets/Embedded.h"
#include "platform/Exceptions.h"
#include "platform/Graphics.h"

namespace platform {
namespace {

// Marked noreturn because read() and embedded() go on after a failed check as if it had passed;
// returning from here would let them use a bad strip.
[[noreturn]] void invalidFont(const std::string& why) { throw EInvalidGraphic("Notice font is not valid: " + why); }

// Index 33 is code 65, so the message says glyph 33 ('A').
std::string describe(int index) {
    const int code = NoticeFont::kFirst + index;
    return "glyph " + std::to_string(index) + " ('" + std::string(1, static_cast<char>(code)) + "')";
}

// The game's palette: the skulls' bone, the night behind them, and a rim one
// step lighter than the frame round the field (0x3C343A).
struct Rgb {
    int r, g, b;
};
constexpr Rgb kInk{232, 222, 198};
constexpr Rgb kPlate{20, 11, 20};
constexpr int kPlateAlpha = 200;
constexpr Rgb kRim{88, 70, 84};
constexpr Rgb kMeterOff{58, 44, 54};

constexpr int kRimWidth = 1;
constexpr int kPadX = 6;  // between the rim and the text, each side
constexpr int kPadY = 3;
constexpr int kMeterGap = 7;  // between the text and the first block
constexpr int kBlockWidth = 4;
constexpr int kBlockGap = 2;

// Nothing is masked here: each part must be 0..255, or it spills into its neighbour's bits.
std::uint32_t argb(int a, Rgb c) {
    return (static_cast<std::uint32_t>(a) << 24) | (static_cast<std::uint32_t>(c.r) << 16) |
           (static_cast<std::uint32_t>(c.g) << 8) | static_cast<std::uint32_t>(c.b);
}

// Opaque ink of the given coverage over the plate, in straight alpha: the
// result's colour is the mix weighted by each layer's share of its alpha.
std::uint32_t inkOverPlate(int coverage) {
    // Both ends skip the mixing, and they also keep a coverage outside 0..255 from reaching it.
    if (coverage <= 0) return argb(kPlateAlpha, kPlate);
    if (coverage >= 255) return argb(255, kInk);
    // For coverage 128 this is 200 * 127 = 25400, and alpha255 becomes 32640 + 25400 = 58040. The
    // alpha is then 228 and the red (232 * 32640 + 20 * 25400) / 58040, rounded to 139.
    const int under = kPlateAlpha * (255 - coverage);  // the plate's share, in 255ths squared
    const int alpha255 = coverage * 255 + under;       // 255ths squared
    auto mix = [&](int ink, int plate) { return (ink * coverage * 255 + plate * under + alpha255 / 2) / alpha255; };
    return argb((alpha255 + 127) / 255, Rgb{mix(kInk.r, kPlate.r), mix(kInk.g, kPlate.g), mix(kInk.b, kPlate.b)});
}

}  // namespace

NoticeFont NoticeFont::read(const std::uint8_t* data, std::size_t size) {
    TBitmap bmp;
    bmp.LoadFromMemory(data, size);  // raises EInvalidGraphic on a damaged BMP
    const int w = bmp.Width(), h = bmp.Height();
    // The size checks come before any pixel is read: the loops below need row 0 and at least one
    // row under it.
    if (bmp.Empty() || h < 2)
        invalidFont("too short: " + std::to_string(h) +
                    " row(s), where the mark row and at least one row of glyphs are needed");
    if (w < 2 * kGlyphs)
        invalidFont("the picture is " + std::to_string(w) + " columns wide; " + std::to_string(kGlyphs) +
                    " glyphs need at least " + std::to_string(2 * kGlyphs));
    TCanvas& canvas = bmp.Canvas();
    NoticeFont font;
    for (int x = 0; x < w; ++x) {
        const TColor c = canvas.Pixel(x, 0);
        if (c == clWhite)
            font.starts_.push_back(x);
        else if (c != clBlack)
            invalidFont("the mark row is neither white nor black at column " + std::to_string(x));
    }
    const int marks = static_cast<int>(font.starts_.size());
    // Without a mark at column 0, the columns before the first mark would belong to no glyph.
    if (marks == 0 || font.starts_[0] != 0) invalidFont("no glyph mark at column 0");
    if (marks != kGlyphs)
        invalidFont(std::to_string(marks) + " glyph marks in the top row; there must be " + std::to_string(kGlyphs));
    // A closing entry, so that starts_[i + 1] also exists for the last glyph. It is added after
    // the marks are counted, or the count would be one too high.
    font.starts_.push_back(w);
    for (int i = 0; i < kGlyphs; ++i)
        if (font.starts_[i + 1] - font.starts_[i] < 2)
            invalidFont(describe(i) + " at column " + std::to_string(font.starts_[i]) +
                        " is 1 column wide: two marks side by side leave it no room for ink and spacing");
    font.stripWidth_ = w;
    font.height_ = h - 1;
    // The mark row is left out: row y here is row y + 1 of the picture, so the marks never show as
    // ink.
    font.coverage_.resize(static_cast<std::size_t>(w) * font.height_);
    for (int y = 0; y < font.height_; ++y)
        for (int x = 0; x < w; ++x) {
            const TColor c = canvas.Pixel(x, y + 1);
            font.coverage_[static_cast<std::size_t>(y) * w + x] =
                static_cast<std::uint8_t>((GetRValue(c) + GetGValue(c) + GetBValue(c) + 1) / 3);
        }
    return font;
}

const NoticeFont& NoticeFont::embedded() {
    // Built on the first call and kept for the whole run. If the lambda throws, the static stays
    // unbuilt and the next call tries again.
    static const NoticeFont font = [] {
        const EmbeddedAsset* a = FindEmbeddedAsset("Font_notice.bmp");
        if (!a) invalidFont("Font_notice.bmp is not carried in the program");
        return read(a->data, a->size);
    }();
    return font;
}

int NoticeFont::glyphIndex(char c) {
    // Through unsigned char, so a byte above 127 is a large code rather than a negative one. Each
    // byte counts alone: a two-byte UTF-8 character becomes two '?'.
    const int code = static_cast<unsigned char>(c);
    return (code < kFirst || code > kLast ? '?' : code) - kFirst;
}

int NoticeFont::advance(char c) const {
    const int i = glyphIndex(c);
    return starts_[i + 1] - starts_[i];
}

int NoticeFont::width(const std::string& text) const {
    int sum = 0;
    for (char c : text) sum += advance(c);
    return sum;
}

std::uint8_t NoticeFont::coverage(char c, int x, int y) const {
    const int i = glyphIndex(c);
    // The limit on x is the glyph's own width, not the strip's; past it the index would run into
    // the next glyph's ink.
    if (x < 0 || y < 0 || y >= height_ || x >= starts_[i + 1] - starts_[i]) return 0;
    return coverage_[static_cast<std::size_t>(y) * stripWidth_ + starts_[i] + x];
}

NoticePicture drawNotice(const NoticeFont& font, const std::string& text, int meter, int meterSteps, int maxWidth) {
    // Decided before meter is capped at meterSteps, which matters for a negative meter: it stays
    // negative and means no blocks at all.
    const bool hasMeter = meter >= 0 && meterSteps > 0;
    meter = std::min(meter, meterSteps);
    const int chrome = 2 * (kRimWidth + kPadX);
    const int meterWidth = hasMeter ? meterSteps * kBlockWidth + (meterSteps - 1) * kBlockGap : 0;
    NoticePicture pic;
    // The default picture, 0 x 0 with no pixels, tells the caller that nothing fits. Ten blocks
    // take 10 * 4 + 9 * 2 = 58 columns and the margins 14, so a full meter needs 72.
    if (chrome + meterWidth > maxWidth) return pic;

    // Whole glyphs only, as many as fit beside the meter.
    int room = maxWidth - chrome - meterWidth - (hasMeter ? kMeterGap : 0);
    std::string shown;
    int textWidth = 0;
    // At the default 480 columns with ten blocks, 480 - 14 - 58 - 7 = 401 are left for text. The
    // room may even be negative, and then no glyph is taken. Stopping at the first glyph that does
    // not fit keeps the text an unbroken beginning.
    for (char c : text) {
        const int a = font.advance(c);
        if (textWidth + a > room) break;
        shown += c;
        textWidth += a;
    }
    // Without any text the blocks start right after the left padding, and the width leaves the gap
    // out too.
    const bool gap = hasMeter && !shown.empty();
    pic.width = chrome + textWidth + (gap ? kMeterGap : 0) + meterWidth;
    pic.height = 2 * (kRimWidth + kPadY) + font.height();
    // The plate goes down first over the whole picture; the rim, the ink and the blocks then
    // replace its pixels rather than blend with them.
    pic.argb.assign(static_cast<std::size_t>(pic.width) * pic.height, argb(kPlateAlpha, kPlate));
    auto at = [&](int x, int y) -> std::uint32_t& { return pic.argb[static_cast<std::size_t>(y) * pic.width + x]; };

    for (int x = 0; x < pic.width; ++x) at(x, 0) = at(x, pic.height - 1) = argb(255, kRim);
    for (int y = 0; y < pic.height; ++y) at(0, y) = at(pic.width - 1, y) = argb(255, kRim);

    const int top = kRimWidth + kPadY;
    int pen = kRimWidth + kPadX;
    for (char c : shown) {
        // Pixels without ink are skipped and keep the plate; the others need no blending, since
        // inkOverPlate() has already mixed the plate in.
        for (int y = 0; y < font.height(); ++y)
            for (int x = 0; x < font.advance(c); ++x)
                if (int k = font.coverage(c, x, y)) at(pen + x, top + y) = inkOverPlate(k);
        pen += font.advance(c);
    }

    if (hasMeter) {
        // The blocks stand as tall as a capital, on the text's baseline.
        int capTop = 0, capBottom = font.height();
        // The letter H stands for all capitals: its first inked row sets capTop and each inked row
        // moves capBottom. Ink in rows 2 to 9 gives blocks from 2 up to, not including, 10. With
        // no such row the blocks take the full glyph height.
        for (int y = 0, seen = 0; y < font.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < font.advance('H'); ++x) ink = ink || font.coverage('H', x, y) >= 128;
            if (ink && !seen++) capTop = y;
            if (ink) capBottom = y + 1;
        }
        // The pen now stands just past the last glyph, the same sum that pic.width was reckoned
        // from, so the last block ends at the right padding.
        int x0 = pen + (gap ? kMeterGap : 0);
        for (int i = 0; i < meterSteps; ++i, x0 += kBlockWidth + kBlockGap)
            for (int y = capTop; y < capBottom; ++y)
                for (int x = 0; x < kBlockWidth; ++x) at(x0 + x, top + y) = argb(255, i < meter ? kInk : kMeterOff);
    }
    return pic;
}

}  // namespace platform
