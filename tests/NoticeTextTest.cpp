// The notices' font and the picture of a notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/Embedded.h"
#include "platform/Bmp.h"
#include "platform/Exceptions.h"
#include "platform/NoticeText.h"

using platform::NoticeFont;
using platform::NoticePicture;

namespace {

// The printable ASCII characters, 32 to 126: glyph i stands for character 32 + i.
constexpr int kGlyphs = 95;

// A small strip in the font's format: glyph i is 2 + i % 3 columns wide and
// 4 rows tall; its top-left pixel holds i + 1, so a read tells where it came from.
struct Strip {
    // The glyph rows only. The row of marks above them makes the bitmap one row taller, so glyph
    // row y is bitmap row y + 1.
    static constexpr int kRows = 4;
    std::vector<int> starts;
    int width = 0;
    std::vector<std::uint32_t> xrgb;  // (kRows + 1) rows of width

    // The widths repeat as 2, 3, 4, so the glyphs start at columns 0, 2, 5, 9 and so on, and the
    // strip is 284 columns wide. All the starts must be known before the pixels are allocated,
    // because set() uses the final width as its row length.
    Strip() {
        for (int i = 0; i < kGlyphs; ++i) {
            starts.push_back(width);
            width += 2 + i % 3;
        }
        xrgb.assign(static_cast<std::size_t>(width) * (kRows + 1), 0);
        // A white pixel in row 0 marks the first column of each glyph; the rest of that row stays
        // black.
        for (int x : starts) set(x, 0, 255);
        for (int i = 0; i < kGlyphs; ++i)
            for (int y = 1; y <= kRows; ++y)
                for (int x = starts[i]; x < starts[i] + 2 + i % 3; ++x)
                    set(x, y, x == starts[i] && y == 1 ? i + 1 : (x * 37 + y * 11) & 0xFF);
    }
    void set(int x, int y, int grey) {
        const auto g = static_cast<std::uint32_t>(grey);
        xrgb[static_cast<std::size_t>(y) * width + x] = (g << 16) | (g << 8) | g;
    }
    // Fewer rows than the default give a strip that is cut short, as bmp(1), which holds the marks
    // and no glyphs.
    std::vector<std::uint8_t> bmp(int rows = kRows + 1) const {
        return platform::encodeBmp24(xrgb.data(), width * 4, width, rows);
    }
};

NoticeFont readStrip(const std::vector<std::uint8_t>& b) { return NoticeFont::read(b.data(), b.size()); }

std::uint32_t at(const NoticePicture& p, int x, int y) { return p.argb[static_cast<std::size_t>(y) * p.width + x]; }
int alphaOf(std::uint32_t c) { return static_cast<int>(c >> 24); }
int channel(std::uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

}  // namespace

// Reads a strip whose every pixel is known, so a wrong column, row or glyph shows up as a wrong
// number.
TEST(NoticeFont, ReadsTheStripsGlyphsAndSpacing) {
    const Strip s;
    const NoticeFont font = readStrip(s.bmp());
    EXPECT_EQ(font.height(), Strip::kRows);
    for (int i = 0; i < kGlyphs; ++i) {
        const char c = static_cast<char>(32 + i);
        EXPECT_EQ(font.advance(c), 2 + i % 3) << c;
        EXPECT_EQ(font.coverage(c, 0, 0), i + 1) << c;
        // Glyph row 2 is strip row 3, hence the 3 * 11. For 'A', glyph 33, the start is column 99,
        // so the value is (100 * 37 + 33) & 0xFF = 149. Column 1 exists in every glyph, as the
        // narrowest has two.
        EXPECT_EQ(font.coverage(c, 1, 2), ((s.starts[i] + 1) * 37 + 3 * 11) & 0xFF) << c;
    }
    // Outside a glyph there is no ink, not the neighbour's.
    EXPECT_EQ(font.coverage('A', font.advance('A'), 0), 0);
    EXPECT_EQ(font.coverage('A', -1, 0), 0);
    EXPECT_EQ(font.coverage('A', 0, Strip::kRows), 0);
    EXPECT_EQ(font.coverage('A', 0, -1), 0);
    EXPECT_EQ(font.width("AB C"), font.advance('A') + font.advance('B') + font.advance(' ') + font.advance('C'));
    EXPECT_EQ(font.width(""), 0);
    // Anything outside printable ASCII is a question mark.
    for (char c : {'\0', '\n', '\x7f', '\x80', '\xff'}) {
        EXPECT_EQ(font.advance(c), font.advance('?')) << static_cast<int>(c);
        // The width alone would not tell which glyph was used, since about a third of them share
        // it. The top-left value does: '?' is glyph 31 and holds 32, which no other glyph has
        // there.
        EXPECT_EQ(font.coverage(c, 0, 0), font.coverage('?', 0, 0)) << static_cast<int>(c);
    }
}

TEST(NoticeFont, RejectsABadStripSayingWhatIsWrong) {
    const Strip good;
    // Each case damages its own copy of the strip, so no change carries over into the next case.
    auto with = [&](auto change) {
        Strip s = good;
        change(s);
        return s.bmp();
    };
    std::vector<std::uint8_t> truncated = good.bmp();
    // The five rows of 284 pixels take 4260 bytes, so half the file still holds the whole header,
    // and it is the pixel data that falls short.
    truncated.resize(truncated.size() / 2);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* says;
    };
    const Case cases[] = {
        {"no marks", with([](Strip& s) { std::fill(s.xrgb.begin(), s.xrgb.begin() + s.width, 0u); }),
         "no glyph mark at column 0"},
        {"94 marks", with([](Strip& s) { s.set(s.starts.back(), 0, 0); }), "94 glyph marks"},
        {"96 marks", with([](Strip& s) { s.set(s.starts[5] + 1, 0, 255); }), "96 glyph marks"},
        {"the first mark moved", with([](Strip& s) {
             // The count stays at 95, so only a check of column 0 itself can notice this.
             s.set(0, 0, 0);
             s.set(1, 0, 255);
         }),
         "no glyph mark at column 0"},
        // Two marks side by side, the count kept by dropping the last one.
        {"a gap of zero width", with([](Strip& s) {
             // Glyph 40 starts at column 119 and is three columns wide. The extra mark at column
             // 120 leaves it column 119 alone.
             s.set(s.starts[40] + 1, 0, 255);
             s.set(s.starts.back(), 0, 0);
         }),
         "glyph 40 ('H') at column"},
        {"a grey mark", with([](Strip& s) { s.set(s.starts[3], 0, 200); }), "neither white nor black at column"},
        {"only the mark row", good.bmp(1), "too short"},
        {"too narrow", platform::encodeBmp24(good.xrgb.data(), good.width * 4, 150, Strip::kRows + 1), "columns wide"},
        {"not a BMP", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "no \"BM\" signature"},
        {"empty", {}, "too short"},
        {"truncated", truncated, "out of bounds"},
    };
    for (const Case& c : cases) {
        try {
            readStrip(c.bytes);
            ADD_FAILURE() << c.name << " was read";
        } catch (const EInvalidGraphic& e) {
            // The text is compared as well as the type, so a case passes only when the strip is
            // refused for the expected reason. Any other exception type leaves the loop and fails
            // the test.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST(NoticeFont, TheCarriedFontHasEveryPrintableCharacter) {
    const NoticeFont& font = NoticeFont::embedded();
    // Comparing addresses shows that both calls return the same object, not two equal ones.
    EXPECT_EQ(&font, &NoticeFont::embedded()) << "read once";
    EXPECT_GE(font.height(), 11);
    EXPECT_LE(font.height(), 13);
    // The 95 glyphs tile the whole strip: their widths add up to the picture's.
    const EmbeddedAsset* a = FindEmbeddedAsset("Font_notice.bmp");
    ASSERT_NE(a, nullptr);
    // A BMP header keeps its width at byte 18 as four bytes, lowest first: 0x2C, 0x01, 0, 0 is
    // 300. Reading it here keeps the expected sum independent of the font reader.
    const int stripWidth = a->data[18] | (a->data[19] << 8) | (a->data[20] << 16) | (a->data[21] << 24);
    int sum = 0;
    for (int c = 32; c <= 126; ++c) {
        const char ch = static_cast<char>(c);
        sum += font.advance(ch);
        int ink = 0;
        for (int y = 0; y < font.height(); ++y)
            for (int x = 0; x < font.advance(ch); ++x) ink += font.coverage(ch, x, y);
        if (c == ' ')
            EXPECT_EQ(ink, 0);
        else
            EXPECT_GT(ink, 0) << ch << " has no ink";
        // The last column is the glyph's spacing to the next.
        for (int y = 0; y < font.height() && c != ' '; ++y)
            EXPECT_EQ(font.coverage(ch, font.advance(ch) - 1, y), 0) << ch << " touches its neighbour";
    }
    // A glyph read too narrow or too wide would make the sum miss the picture's width, unless
    // another made up for it.
    EXPECT_EQ(sum, stripWidth);
}

TEST(Notice, SizeFollowsTheTextAndUnknownCharactersAreQuestionMarks) {
    const NoticeFont& font = NoticeFont::embedded();
    // With no text only the margins are left, so this picture's width is the fixed part of every
    // width below.
    const NoticePicture empty = platform::drawNotice(font, "");
    ASSERT_GT(empty.width, 0);
    EXPECT_GT(empty.height, font.height());
    for (const char* text : {"I", "Sound off", "Paused - P, Esc, a click or Start goes on"}) {
        const NoticePicture p = platform::drawNotice(font, text);
        EXPECT_EQ(p.width, empty.width + font.width(text)) << text;
        EXPECT_EQ(p.height, empty.height) << text;
        EXPECT_EQ(p.argb.size(), static_cast<std::size_t>(p.width) * p.height) << text;
    }
    const NoticePicture odd = platform::drawNotice(font, std::string("a\001b\377\n"));
    const NoticePicture asked = platform::drawNotice(font, "a?b??");
    EXPECT_EQ(odd.width, asked.width);
    EXPECT_TRUE(odd.argb == asked.argb);
    // Blanks in place of the unknown characters would be wrong too.
    EXPECT_FALSE(odd.argb == platform::drawNotice(font, "a b  ").argb);
}

// Finds the text's place in the picture without knowing the margins, takes the ink and plate
// colours from the pixels there, then checks the blend at each pixel of the text.
TEST(Notice, InkBlendsIntoThePlateInStraightAlpha) {
    const NoticeFont& font = NoticeFont::embedded();
    const std::string text = "Sow";
    const NoticePicture p = platform::drawNotice(font, text);
    // Where the text sits: the one offset at which every solid glyph pixel is one colour.
    int ox = -1, oy = -1;
    std::uint32_t ink = 0;
    for (int y0 = 0; y0 + font.height() <= p.height && ox < 0; ++y0)
        for (int x0 = 0; x0 + font.width(text) <= p.width && ox < 0; ++x0) {
            bool fits = true;
            std::uint32_t solid = 0;
            // The step adds the advance of glyph i before i moves on, so pen is where the next
            // glyph begins.
            for (int pen = 0, i = 0; i < static_cast<int>(text.size()) && fits; pen += font.advance(text[i++]))
                for (int y = 0; y < font.height() && fits; ++y)
                    for (int x = 0; x < font.advance(text[i]) && fits; ++x) {
                        // Only full coverage shows the pure ink colour; softer pixels are mixed
                        // with the plate and would differ even at the right offset.
                        if (font.coverage(text[i], x, y) != 255) continue;
                        const std::uint32_t c = at(p, x0 + pen + x, y0 + y);
                        // Zero means no solid pixel has been seen yet. It cannot be mistaken for a
                        // colour that fits, because such a colour has alpha 255.
                        fits = alphaOf(c) == 255 && (solid == 0 || c == solid);
                        solid = c;
                    }
            // Setting ox ends both outer loops at the first fit. If the glyphs had no solid pixel
            // at all, offset (0, 0) would fit at once, and the assertion on ox below would fail.
            if (fits) ox = x0, oy = y0, ink = solid;
        }
    ASSERT_GE(ox, 1) << "the text is inside the rim";
    // The pixel just left of the first glyph stands for the bare plate, which is why ox must be at
    // least 1.
    const std::uint32_t plate = at(p, ox - 1, oy);
    EXPECT_GE(alphaOf(plate), 180);
    EXPECT_LE(alphaOf(plate), 220);
    // Bone on a dark plate.
    EXPECT_GT(channel(ink, 16) + channel(ink, 8) + channel(ink, 0), 600);
    EXPECT_LT(channel(plate, 16) + channel(plate, 8) + channel(plate, 0), 120);
    // Every pixel, seen over black and over white, is the ink of its coverage
    // laid over the plate seen there.
    int partial = 0;
    for (int pen = 0, i = 0; i < static_cast<int>(text.size()); pen += font.advance(text[i++]))
        for (int y = 0; y < font.height(); ++y)
            for (int x = 0; x < font.advance(text[i]); ++x) {
                const double k = font.coverage(text[i], x, y) / 255.0;
                partial += k > 0 && k < 1;
                const std::uint32_t c = at(p, ox + pen + x, oy + y);
                const double a = alphaOf(c) / 255.0, ap = alphaOf(plate) / 255.0;
                for (int shift : {16, 8, 0})
                    for (double bg : {0.0, 255.0}) {
                        // Straight alpha means the stored colour is not yet multiplied by its
                        // alpha. Over black the result shows colour times alpha, and the change
                        // from black to white shows the alpha, so the two backgrounds together pin
                        // down both.
                        const double seen = channel(c, shift) * a + bg * (1 - a);
                        const double plateSeen = channel(plate, shift) * ap + bg * (1 - ap);
                        // With ink 230, plate 20 at alpha 200 and coverage one half, the plate
                        // over white is seen as about 70.7, so about 150.3 is wanted.
                        const double want = channel(ink, shift) * k + plateSeen * (1 - k);
                        // Colour and alpha are stored as whole numbers from 0 to 255, so an exact
                        // match cannot be asked for.
                        ASSERT_NEAR(seen, want, 1.5) << text[i] << " at " << x << "," << y << " over " << bg;
                    }
            }
    // Without partly covered pixels the loop above would test only pure ink and bare plate.
    EXPECT_GT(partial, 10) << "the glyphs have soft edges to blend";
}

TEST(Notice, TheMeterLightsExactlyItsBlocks) {
    const NoticeFont& font = NoticeFont::embedded();
    // The columns and pixels that differ from the meter with none lit: the lit blocks.
    auto litBlocks = [&](int meter, int steps) {
        // A meter of 0 still has its unlit blocks, so both pictures have the same width and can be
        // compared pixel by pixel.
        const NoticePicture none = platform::drawNotice(font, "Volume", 0, steps);
        const NoticePicture p = platform::drawNotice(font, "Volume", meter, steps);
        EXPECT_EQ(p.width, none.width);
        std::vector<int> perBlock;
        bool inBlock = false;
        for (int x = 0; x < p.width; ++x) {
            int lit = 0;
            for (int y = 0; y < p.height; ++y) lit += at(p, x, y) != at(none, x, y);
            // A column without a difference closes the block, so blocks are told apart by the gaps
            // between them; each entry counts the lit pixels of one block.
            if (lit && !inBlock) perBlock.push_back(0);
            if (lit) perBlock.back() += lit;
            inBlock = lit > 0;
        }
        return perBlock;
    };
    const std::vector<int> all = litBlocks(10, 10);
    ASSERT_EQ(all.size(), 10u);
    EXPECT_GE(all[0], 12) << "a block is more than a dot";
    for (int m = 0; m <= 10; ++m) {
        const std::vector<int> lit = litBlocks(m, 10);
        // For m = 3 the counts must be the first three of the full meter; for m = 0 the pictures
        // are identical and the list is empty.
        EXPECT_EQ(lit, std::vector<int>(all.begin(), all.begin() + m)) << m << " of 10";
    }
    EXPECT_EQ(litBlocks(7, 10).size(), 7u);
    EXPECT_EQ(litBlocks(3, 5).size(), 3u);
    EXPECT_EQ(litBlocks(5, 5).size(), 5u);
    // The blocks follow the text: a meter makes the plate wider, the text is unchanged.
    const NoticePicture bare = platform::drawNotice(font, "Volume");
    const NoticePicture metered = platform::drawNotice(font, "Volume", 7);
    EXPECT_GT(metered.width, bare.width + 10 * 2);
    EXPECT_EQ(metered.height, bare.height);
    // The last two columns are left out, because the bare plate ends there while the metered one
    // goes on to its blocks.
    for (int y = 0; y < bare.height; ++y)
        for (int x = 0; x < bare.width - 2; ++x) ASSERT_EQ(at(metered, x, y), at(bare, x, y)) << x << "," << y;
}

TEST(Notice, TheTextIsCutToMaxWidthByWholeGlyphs) {
    const NoticeFont& font = NoticeFont::embedded();
    const std::string longText(200, 'W');
    const std::string sentence = "Paused - P, Esc, a click or Start goes on";
    // No width is passed here, so this tests the default limit.
    EXPECT_LE(platform::drawNotice(font, longText).width, 480);
    struct Case {
        std::string text;
        int meter, maxWidth;
    };
    const Case cases[] = {
        {longText, -1, 480}, {sentence, -1, 200}, {sentence, -1, 37}, {sentence, -1, 14},
        {sentence, 4, 150},  {sentence, 4, 80},   {"Volume", 4, 90},  {"Volume", 4, 79},
    };
    for (const Case& c : cases) {
        const NoticePicture p = platform::drawNotice(font, c.text, c.meter, 10, c.maxWidth);
        EXPECT_LE(p.width, c.maxWidth) << c.text << " in " << c.maxWidth;
        // The same picture as the longest beginning of the text that fits,
        // drawn with room to spare; one glyph more would not have fitted.
        std::size_t n = 0;
        // Each trial gets a limit of 100000, so drawNotice cuts nothing itself and its width is
        // the true one. n ends as the number of glyphs that fit, and may be 0, which leaves a
        // plate without text.
        while (n < c.text.size() &&
               platform::drawNotice(font, c.text.substr(0, n + 1), c.meter, 10, 100000).width <= c.maxWidth)
            ++n;
        const NoticePicture prefix = platform::drawNotice(font, c.text.substr(0, n), c.meter, 10, 100000);
        EXPECT_EQ(p.width, prefix.width) << c.text << " in " << c.maxWidth;
        // Equal widths could hide other glyphs or a moved meter, so the pixels are compared too.
        EXPECT_TRUE(p.argb == prefix.argb) << c.text << " in " << c.maxWidth;
    }
    // Where not even the margins fit there is no plate at all.
    for (int w : {0, 1, 13, -5}) {
        // The cases above expect a plate at 14 columns and this loop expects none at 13, which
        // puts the narrowest plate at 14. A negative width counts as no room.
        const NoticePicture p = platform::drawNotice(font, "Sound off", -1, 10, w);
        EXPECT_EQ(p.width, 0) << w;
        EXPECT_EQ(p.height, 0) << w;
        EXPECT_TRUE(p.argb.empty()) << w;
    }
    // The text can be cut away, but the meter cannot: when its blocks do not fit, nothing is drawn
    // rather than a shorter meter.
    EXPECT_EQ(platform::drawNotice(font, "Volume", 3, 10, 60).width, 0) << "ten blocks need more";
}
