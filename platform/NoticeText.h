#pragma once
// The platform's short notices ("Paused", "Sound off", the volume): the font
// they are written in and the picture of one notice. Composed over the
// presented picture, never drawn into the game's canvas.
//
// The font is a strip, a BMP file of the printable ASCII characters 32..126
// side by side (assets/src/font.py makes Font_notice.bmp):
//   - row 0, the top row, marks the glyphs: white (255,255,255) at the first
//     column of each glyph, black elsewhere; exactly 95 marks, the first at
//     column 0. Glyph i spans from mark i to mark i+1, the last one to the
//     picture's right edge; its width holds its spacing to the next glyph,
//     so a glyph is at least 2 columns wide.
//   - rows 1..H: the glyphs' coverage as grey (R = G = B = 0..255), all on
//     one baseline.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// A notice's picture: ARGB pixels (alpha in the top byte, straight, not
// premultiplied), `width` per row, top row first.
struct NoticePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> argb;
};

class NoticeFont {
public:
    static constexpr int kFirst = 32;  // ' '
    static constexpr int kLast = 126;  // '~'
    static constexpr int kGlyphs = kLast - kFirst + 1;

    // Reads the strip described above; raises EInvalidGraphic with the reason
    // on anything else.
    static NoticeFont read(const std::uint8_t* data, std::size_t size);
    // The font carried in the program (Font_notice.bmp), read once; raises as
    // read() when it is missing or bad.
    static const NoticeFont& embedded();

    int height() const { return height_; }     // rows of a glyph
    int width(const std::string& text) const;  // the sum of the advances
    // Coverage 0..255 at (x, y) of character c's glyph, 0 outside it; any
    // character outside 32..126 is drawn as '?'.
    std::uint8_t coverage(char c, int x, int y) const;
    int advance(char c) const;

private:
    NoticeFont() = default;
    static int glyphIndex(char c);
    int stripWidth_ = 0;
    int height_ = 0;
    std::vector<int> starts_;             // kGlyphs + 1 columns: each glyph's first, then the strip's width
    std::vector<std::uint8_t> coverage_;  // height_ rows of stripWidth_
};

// The notice as the player sees it at 1x: `text` in pale bone ink on a dark,
// slightly see-through plate with a thin dim rim and a few pixels of room
// round the text. With meter >= 0, a row of meterSteps small blocks follows
// the text, the first `meter` of them lit (the volume). The plate is never
// wider than maxWidth: the text loses whole glyphs from its end until it fits,
// and a plate whose meter and margins alone do not fit is empty (0 x 0).
NoticePicture drawNotice(const NoticeFont& font, const std::string& text, int meter = -1, int meterSteps = 10,
                         int maxWidth = 480);

}  // namespace platform
