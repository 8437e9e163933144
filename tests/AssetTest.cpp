// The carried assets: every file's format, and what the window makes of them.
#include <array>
#include <fstream>
#include <iterator>

#include "assets/Embedded.h"
#include "game/FormResource.h"
#include "platform/Exceptions.h"
#include "tests/Harness.h"

namespace {

// Checks the asset files byte by byte, then the window built from them. The first tests read each
// file with readAsset and pick its header fields apart by hand, little-endian for BMP and WAV and
// big-endian for JPEG, so a changed file fails at the field that changed. WindowAssets looks at
// the strips, pictures, timer and sound of a created form. BrokenAssets puts its own function in
// FormAssetSource() to swap one file for other bytes, and puts the saved source back when the test
// ends.
std::vector<std::uint8_t> readAsset(const std::string& name) {
    std::ifstream in(std::string(MORVANE_ASSET_DIR) + "/" + name, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}
// Reads four bytes with the lowest first, so 36 00 00 00 in hex gives 54. There is no bounds
// check: callers assert the file's size first. The top byte is cast before its shift because a
// byte of 0x80 or more, shifted by 24 as an int, would run into the sign bit.
std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
// Lowest byte first as in u32, so 18 00 in hex gives 24; at + 1 must lie inside the data.
std::uint16_t u16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

TEST(Assets, EmbeddedCopiesEqualTheCommittedFiles) {
    std::size_t n = 0;
    const EmbeddedAsset* all = EmbeddedAssets(n);
    EXPECT_EQ(n, 21u) << "twenty assets and the icon";
    for (std::size_t i = 0; i < n; ++i) {
        std::vector<std::uint8_t> file = readAsset(all[i].name);
        // The sizes must match before the bytes are compared, since std::equal reads file.size()
        // bytes from the embedded copy. A file that cannot be opened reads as empty and fails here
        // too.
        ASSERT_EQ(file.size(), all[i].size) << all[i].name;
        EXPECT_TRUE(std::equal(file.begin(), file.end(), all[i].data)) << all[i].name;
    }
    // A name that is not in the table gives null.
    EXPECT_EQ(FindEmbeddedAsset("nothing.bmp"), nullptr);
}

TEST(Assets, StripsAreUncompressed24BitBottomUpBmp) {
    struct Case {
        const char* file;
        int w, h, ppm;
        std::size_t size;
    };
    const Case cases[] = {
        {"BitmapList1.bmp", 1050, 50, 15744, 157654}, {"BitmapList2.bmp", 1000, 50, 2834, 150054},
        {"Bitmap_ball.bmp", 10, 10, 3779, 374},       {"Bitmap_bar.bmp", 132, 24, 3779, 9558},
        {"click_E.bmp", 900, 40, 6455, 108054},       {"click_N.bmp", 900, 40, 6455, 108054},
        {"click_H.bmp", 900, 40, 6455, 108054},       {"Bitmap_hit.bmp", 150, 50, 15744, 22654},
    };
    for (const Case& c : cases) {
        // The exact size is asserted first, which keeps the fixed header offsets and the row loop
        // below inside the vector.
        std::vector<std::uint8_t> b = readAsset(c.file);
        ASSERT_EQ(b.size(), c.size) << c.file;
        // A BMP row is padded to a multiple of four bytes. 1050 pixels take 3150 bytes and the
        // stride is 3152; 50 rows of that and the 54 header bytes make the 157654 in the table.
        std::size_t stride = (static_cast<std::size_t>(c.w) * 3 + 3) / 4 * 4;
        EXPECT_EQ(b[0], 'B') << c.file;
        EXPECT_EQ(b[1], 'M') << c.file;
        EXPECT_EQ(u32(b, 2), c.size) << c.file;
        EXPECT_EQ(u32(b, 6), 0u) << c.file;
        // The pixels start right after the 14-byte file header and the 40-byte info header, so
        // there is no palette or gap between.
        EXPECT_EQ(u32(b, 10), 54u) << c.file;
        EXPECT_EQ(u32(b, 14), 40u) << c.file;
        EXPECT_EQ(u32(b, 18), static_cast<std::uint32_t>(c.w)) << c.file;
        // The height is stored as a positive number, which in a BMP means that the bottom row
        // comes first.
        EXPECT_EQ(u32(b, 22), static_cast<std::uint32_t>(c.h)) << c.file;
        EXPECT_EQ(u16(b, 26), 1) << c.file;
        EXPECT_EQ(u16(b, 28), 24) << c.file;
        EXPECT_EQ(u32(b, 30), 0u) << c.file;
        EXPECT_EQ(u32(b, 34), stride * c.h) << c.file;
        // The resolution in pixels per metre, across and then down.
        EXPECT_EQ(u32(b, 38), static_cast<std::uint32_t>(c.ppm)) << c.file;
        EXPECT_EQ(u32(b, 42), static_cast<std::uint32_t>(c.ppm)) << c.file;
        EXPECT_EQ(u32(b, 46), 0u) << c.file;
        EXPECT_EQ(u32(b, 50), 0u) << c.file;
        // Only the filler past the last pixel of each row is looked at: a 10-pixel row fills bytes
        // 0 to 29 of 32, so 30 and 31 must be zero.
        for (int y = 0; y < c.h; ++y)
            for (std::size_t p = c.w * 3u; p < stride; ++p) ASSERT_EQ(b[54 + y * stride + p], 0) << c.file << " filler";
    }
}

TEST(Assets, ResultPicturesAreProgressiveJpegsWith14ScansAndFullChroma) {
    // The density expected of each picture, Image1 first; the loop counts from 1, hence dpi[i -
    // 1].
    const int dpi[] = {96, 96, 96, 96, 272, 326};
    for (int i = 1; i <= 6; ++i) {
        std::string name = "Image" + std::to_string(i) + ".jpg";
        std::vector<std::uint8_t> b = readAsset(name);
        ASSERT_GT(b.size(), 1000u) << name;
        EXPECT_EQ(b[0], 0xFF);
        EXPECT_EQ(b[1], 0xD8);
        // With the end marker as the last two bytes, no data can trail the picture.
        EXPECT_EQ(b[b.size() - 2], 0xFF) << name << ": nothing after the end marker";
        EXPECT_EQ(b[b.size() - 1], 0xD9) << name;
        // Walk the marker segments up to the first scan, then count scans.
        std::size_t p = 2;
        bool jfif = false, sof2 = false;
        int dqt = 0;
        // Each step expects FF, a marker byte and a two-byte length. The walk ends at the first
        // scan (DA), because compressed data follows a scan header and cannot be stepped over by
        // its length.
        while (p + 4 <= b.size() && b[p] == 0xFF && b[p + 1] != 0xDA) {
            int marker = b[p + 1];
            // JPEG lengths have the high byte first, and count their own two bytes but not the two
            // of the marker. That is why the step at the end of the loop is 2 + len.
            std::size_t len = (b[p + 2] << 8) | b[p + 3];
            const std::uint8_t* seg = &b[p + 4];
            if (marker == 0xE0 && std::memcmp(seg, "JFIF\0", 5) == 0) {
                jfif = true;
                EXPECT_EQ(seg[5], 1) << name;
                EXPECT_EQ(seg[6], 2) << name << ": JFIF 1.02";
                EXPECT_EQ(seg[7], 1) << name << ": dots per inch";
                EXPECT_EQ((seg[8] << 8) | seg[9], dpi[i - 1]) << name;
                EXPECT_EQ((seg[10] << 8) | seg[11], dpi[i - 1]) << name;
                EXPECT_EQ(seg[12], 0) << name << ": no thumbnail";
                EXPECT_EQ(seg[13], 0) << name;
            }
            // One segment may hold several tables. An 8-bit table is one id byte and 64 values, so
            // a length of 67 counts as one table and 132 as two.
            if (marker == 0xDB) dqt += static_cast<int>((len - 2) / 65);
            if (marker == 0xC0 || marker == 0xC1) ADD_FAILURE() << name << " is not progressive";
            // C2 is the progressive frame header. It holds the sample precision, the height before
            // the width, the number of components, and then three bytes for each component.
            if (marker == 0xC2) {
                sof2 = true;
                EXPECT_EQ(seg[0], 8) << name;
                EXPECT_EQ((seg[1] << 8) | seg[2], 420) << name;
                EXPECT_EQ((seg[3] << 8) | seg[4], 500) << name;
                ASSERT_EQ(seg[5], 3) << name;
                for (int c = 0; c < 3; ++c) {
                    EXPECT_EQ(seg[6 + 3 * c], c + 1) << name << " component id";
                    // 0x11 is a sampling factor of 1 both ways. With the same factor on all three
                    // components, the colour channels are stored at full size.
                    EXPECT_EQ(seg[7 + 3 * c], 0x11) << name << " sampling";
                    EXPECT_EQ(seg[8 + 3 * c], c == 0 ? 0 : 1) << name << " quantisation table";
                }
            }
            p += 2 + len;
        }
        EXPECT_TRUE(jfif) << name;
        EXPECT_TRUE(sof2) << name;
        EXPECT_EQ(dqt, 2) << name;
        int scans = 0;
        // The count starts at the first scan, past the application segments, so the scan of the
        // preview carried in one of them is not counted. Inside compressed data an FF byte is
        // followed by 00 or a restart marker, so FF DA there does not come from coded pixels.
        for (std::size_t q = p; q + 1 < b.size(); ++q)
            if (b[q] == 0xFF && b[q + 1] == 0xDA) ++scans;
        EXPECT_EQ(scans, 14) << name;

        TJPEGImage jpeg;
        jpeg.LoadFromMemory(b.data(), b.size());
        EXPECT_TRUE(jpeg.ProgressiveEncoding()) << name;
        // Loading must leave the pixels undecoded; Decode() is what fills the bitmap measured
        // below.
        EXPECT_FALSE(jpeg.Decoded()) << "only the header is read at load";
        jpeg.Decode();
        EXPECT_EQ(jpeg.Bitmap().Width(), 500) << name;
        EXPECT_EQ(jpeg.Bitmap().Height(), 420) << name;
    }
}

// The marker segments of a JPEG file from its start marker to its first scan.
struct Segment {
    int marker;
    std::size_t body, length;  // body: offset of the bytes after the length field
};
// Does the same walk as the test above, but keeps the segments. It starts at 2, past the start
// marker, and steps over each body by its length, so markers inside an embedded preview are not
// taken for the file's own.
std::vector<Segment> segmentsBeforeTheScans(const std::vector<std::uint8_t>& b) {
    std::vector<Segment> out;
    std::size_t p = 2;
    while (p + 4 <= b.size() && b[p] == 0xFF && b[p + 1] != 0xDA) {
        std::size_t len = (b[p + 2] << 8) | b[p + 3];
        // The stored length includes its own two bytes, which are taken off here: a stored 14
        // becomes a length of 12.
        out.push_back(Segment{b[p + 1], p + 4, len - 2});
        p += 2 + len;
    }
    return out;
}
// Highest byte first, the order used in the editor's resources and the colour profile; the four
// bytes at p must exist.
std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Average colour of a decoded picture, one channel at a time.
std::array<double, 3> meanColour(TBitmap& bmp) {
    std::array<double, 3> sum{};
    for (int y = 0; y < bmp.Height(); ++y)
        for (int x = 0; x < bmp.Width(); ++x) {
            TColor c = bmp.Canvas().Pixel(x, y);
            sum[0] += GetRValue(c);
            sum[1] += GetGValue(c);
            sum[2] += GetBValue(c);
        }
    // Divides by the pixel count as a double, so that pictures of different sizes can be compared.
    // A bitmap without pixels would give 0 / 0, which is not a number.
    for (double& v : sum) v /= static_cast<double>(bmp.Width()) * bmp.Height();
    return sum;
}

TEST(Assets, ResultPicturesCarryPreviewProfileAndTransformBeforeTheFrame) {
    for (int i = 1; i <= 6; ++i) {
        std::string name = "Image" + std::to_string(i) + ".jpg";
        std::vector<std::uint8_t> b = readAsset(name);
        std::vector<Segment> segs = segmentsBeforeTheScans(b);
        std::vector<int> apps;
        // segs.size() stands for "no other segment yet", and each index is below it. Once a table
        // turns up at index 4, say, an application segment at 5 fails the check.
        std::size_t firstOther = segs.size();
        for (std::size_t k = 0; k < segs.size(); ++k) {
            if (segs[k].marker >= 0xE0 && segs[k].marker <= 0xEF) {
                apps.push_back(segs[k].marker);
                EXPECT_LT(k, firstOther) << name << ": an application segment after the tables";
            } else if (firstOther == segs.size()) {
                firstOther = k;
            }
        }
        // This must stop the test on failure: the pointers below take segments 1, 2 and 3 to be
        // the preview, the profile and the transform.
        ASSERT_EQ(apps, (std::vector<int>{0xE0, 0xED, 0xE2, 0xEE})) << name << ": JFIF, preview, profile, transform";
        const std::uint8_t* editor = &b[segs[1].body];
        const std::uint8_t* icc = &b[segs[2].body];
        const std::uint8_t* adobe = &b[segs[3].body];

        // The editor's resources: one block, the JPEG preview of the picture.
        ASSERT_EQ(std::memcmp(editor, "Photoshop 3.0\0", 14), 0) << name;
        // The signature is 13 characters and a zero byte, so the first resource block starts at
        // 14.
        const std::uint8_t* block = editor + 14;
        ASSERT_EQ(std::memcmp(block, "8BIM", 4), 0) << name;
        EXPECT_EQ((block[4] << 8) | block[5], 0x040C) << name << ": thumbnail resource";
        // The block's header is 12 bytes: four of signature, two of id, two for an empty name and
        // four for the size of the data that follows.
        std::uint32_t size = be32(block + 8);
        // The 14 signature bytes, the 12 header bytes and the data must fit in the segment before
        // the thumbnail is read.
        ASSERT_LE(14 + 12 + size, segs[1].length) << name;
        const std::uint8_t* thumb = block + 12;
        EXPECT_EQ(be32(thumb), 1u) << name << ": JPEG format";
        // The thumbnail has a 28-byte header of its own before the JPEG data: the width is at 4,
        // the height at 8 and the compressed size at 20.
        std::uint32_t tw = be32(thumb + 4), th = be32(thumb + 8), jpegBytes = be32(thumb + 20);
        // The bytes in an unpacked 24-bit row, rounded up to a multiple of four: a width of 160
        // gives (3840 + 31) / 32 * 4 = 480.
        EXPECT_EQ(be32(thumb + 12), (tw * 24 + 31) / 32 * 4) << name;
        EXPECT_EQ(jpegBytes + 28, size) << name;
        TJPEGImage preview;
        preview.LoadFromMemory(thumb + 28, jpegBytes);
        preview.Decode();
        EXPECT_EQ(preview.Width(), static_cast<int>(tw)) << name;
        EXPECT_EQ(preview.Height(), static_cast<int>(th)) << name;
        EXPECT_LE(tw, 160u) << name << ": a small preview";
        // Scales the preview's width up to the full height of 420. A preview of 160 x 134 gives
        // about 501.5, within 4 of 500; the tolerance covers the rounding of its sides to whole
        // pixels.
        EXPECT_NEAR(tw * 420.0 / th, 500.0, 4.0) << name << ": the picture's shape";
        TJPEGImage full;
        full.LoadFromMemory(b.data(), b.size());
        full.Decode();
        // The two pictures differ in size, so their mean colours are compared and not their
        // pixels. A preview of some other picture would most likely miss by more than 4 levels in
        // a channel.
        std::array<double, 3> a = meanColour(preview.Bitmap()), c = meanColour(full.Bitmap());
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(a[k], c[k], 4.0) << name << ": a preview of this picture, channel " << k;

        // One whole sRGB profile.
        ASSERT_EQ(std::memcmp(icc, "ICC_PROFILE\0\1\1", 14), 0) << name << ": chunk 1 of 1";
        // Twelve bytes of name with its closing zero, then the chunk number and the chunk count,
        // put the profile at 14.
        const std::uint8_t* prof = icc + 14;
        // A profile begins with its own size. Equality with the rest of the segment shows that it
        // is neither cut short nor followed by anything.
        EXPECT_EQ(be32(prof), segs[2].length - 14) << name << ": the profile's own length";
        EXPECT_EQ(std::memcmp(prof + 12, "mntrRGB XYZ ", 12), 0) << name << ": a display profile for RGB";
        EXPECT_EQ(std::memcmp(prof + 36, "acsp", 4), 0) << name;

        // The colour transform: YCbCr.
        ASSERT_EQ(segs[3].length, 12u) << name;
        EXPECT_EQ(std::memcmp(adobe, "Adobe", 5), 0) << name;
        EXPECT_EQ(adobe[11], 1) << name << ": YCbCr";
    }
}

// FNV-1a over the decoded RGB: the pictures decode to the pixels they had
// before the extra segments went in.
TEST(Assets, ResultPicturesDecodeToTheirKnownPixels) {
    // One hash for each picture, in the order Image1 to Image6.
    const std::uint64_t known[] = {0xfe2c1dff47b0f600, 0xd07c501de034a68b, 0xeb88e49f685080f2,
                                   0x274367d55727ab74, 0x1fae87a1306ff838, 0xd6ed0f5dc64019c9};
    for (int i = 1; i <= 6; ++i) {
        std::string name = "Image" + std::to_string(i) + ".jpg";
        std::vector<std::uint8_t> b = readAsset(name);
        TJPEGImage jpeg;
        jpeg.LoadFromMemory(b.data(), b.size());
        jpeg.Decode();
        std::uint64_t h = 14695981039346656037ull;
        // The order is part of the hash: rows from the top, pixels from the left, and red, green,
        // blue within a pixel. Another order gives other numbers for the same picture.
        for (int y = 0; y < 420; ++y)
            for (int x = 0; x < 500; ++x) {
                TColor c = jpeg.Bitmap().Canvas().Pixel(x, y);
                for (int v : {GetRValue(c), GetGValue(c), GetBValue(c)})
                    h = (h ^ static_cast<std::uint8_t>(v)) * 1099511628211ull;
            }
        EXPECT_EQ(h, known[i - 1]) << name << std::hex << " decodes to 0x" << h;
    }
}

TEST(Assets, SoundsArePcmWavesWithTheirChunksAndLengths) {
    struct Case {
        const char* file;
        int channels;
        std::uint32_t frames;
        // True where a "fact" chunk with the frame count stands between the format and the data.
        bool fact;
        std::size_t size;
    };
    const Case cases[] = {
        {"Wave_bar.wav", 1, 3982, true, 8020},      {"Wave_hit.wav", 1, 11781, false, 23606},
        {"Wave_over.wav", 1, 66824, false, 133692}, {"Wave_fin.wav", 2, 66916, true, 267720},
        {"Wave_clear.wav", 1, 21760, false, 43564},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> b = readAsset(c.file);
        ASSERT_EQ(b.size(), c.size) << c.file;
        EXPECT_EQ(std::memcmp(&b[0], "RIFF", 4), 0) << c.file;
        // The RIFF size leaves out the eight bytes of the tag and of the size itself.
        EXPECT_EQ(u32(b, 4), c.size - 8) << c.file;
        EXPECT_EQ(std::memcmp(&b[8], "WAVEfmt ", 8), 0) << c.file;
        EXPECT_EQ(u32(b, 16), 16u) << c.file;
        EXPECT_EQ(u16(b, 20), 1) << c.file << ": PCM";
        EXPECT_EQ(u16(b, 22), c.channels) << c.file;
        EXPECT_EQ(u32(b, 24), 22050u) << c.file;
        // Bytes per second: 22050 frames of two-byte samples, so 44100 for mono and 88200 for
        // stereo.
        EXPECT_EQ(u32(b, 28), 22050u * 2 * c.channels) << c.file;
        EXPECT_EQ(u16(b, 32), 2 * c.channels) << c.file;
        EXPECT_EQ(u16(b, 34), 16) << c.file;
        // The first chunk after the format starts at 36: 12 bytes of RIFF header, 8 of chunk
        // header and 16 of format. A fact chunk takes 12 more and moves the data chunk to 48.
        std::size_t p = 36;
        if (c.fact) {
            EXPECT_EQ(std::memcmp(&b[p], "fact", 4), 0) << c.file;
            EXPECT_EQ(u32(b, p + 4), 4u) << c.file;
            EXPECT_EQ(u32(b, p + 8), c.frames) << c.file;
            p += 12;
        }
        EXPECT_EQ(std::memcmp(&b[p], "data", 4), 0) << c.file;
        EXPECT_EQ(u32(b, p + 4), c.frames * 2 * c.channels) << c.file;
        // For Wave_bar.wav that is 48 + 8 + 3982 * 2 = 8020, the whole file.
        EXPECT_EQ(p + 8 + c.frames * 2 * c.channels, c.size) << c.file << ": nothing after the data";
    }
}

class WindowAssets : public GameFixture {};

TEST_F(WindowAssets, StripsPicturesTimerAfterCreation) {
    TForm1& f = F();
    struct Case {
        const char* name;
        TBitmapList* strip;
        // Frames times width gives the strip's bitmap: 21 * 50 = 1050 for BitmapList1 and 6 * 150
        // = 900 for the click strips.
        int frames, width;
    };
    const Case cases[] = {
        {"BitmapList1", f.BitmapList1.get(), 21, 50}, {"BitmapList2", f.BitmapList2.get(), 1, 1000},
        {"Bitmap_ball", f.Bitmap_ball.get(), 1, 10},  {"Bitmap_bar", f.Bitmap_bar.get(), 1, 132},
        {"click_E", f.click_E.get(), 6, 150},         {"click_N", f.click_N.get(), 6, 150},
        {"click_H", f.click_H.get(), 6, 150},         {"Bitmap_hit", f.Bitmap_hit.get(), 3, 50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.strip->NumImages(), c.frames) << c.name;
        EXPECT_EQ(c.strip->Width(), c.width) << c.name;
        EXPECT_FALSE(c.strip->Transparent()) << c.name;
    }
    for (TImage* img :
         {f.Image1.get(), f.Image2.get(), f.Image3.get(), f.Image4.get(), f.Image5.get(), f.Image6.get()}) {
        EXPECT_FALSE(img->Visible());
        EXPECT_EQ(img->Left, 0);
        EXPECT_EQ(img->Width, 500);
        EXPECT_EQ(img->Height, 420);
        auto* jpeg = dynamic_cast<TJPEGImage*>(img->Picture());
        // The pointer is used on the next line, so a picture of another kind has to end the test
        // here.
        ASSERT_NE(jpeg, nullptr);
        EXPECT_FALSE(jpeg->Decoded()) << "decompressed only at the first display";
    }
    EXPECT_TRUE(f.Timer1->Enabled());
    EXPECT_EQ(f.Timer1->Interval(), 128u);
    // Memory() is null while a wave is empty, so this shows that the sound's bytes arrived.
    EXPECT_NE(f.Wave_fin->Wave()->Memory(), nullptr);
}

TEST_F(WindowAssets, MenuFramesAreScaledCopiesOfTheBrightestFrame) {
    TForm1& f = F();
    for (TBitmapList* s : {f.click_E.get(), f.click_N.get(), f.click_H.get()}) {
        TCanvas& c = s->Bitmap()->Canvas();
        int lit = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 150; ++x) {
                TColor p0 = c.Pixel(x, y);
                lit += p0 != clBlack;
                // Frame k starts 150 * k pixels to the right, and each channel is (5 - k) / 5 of
                // frame 0, rounded down: 101 becomes 404 / 5 = 80 in frame 1. Frame 5 is black
                // throughout.
                for (int k = 1; k <= 5; ++k) {
                    TColor pk = c.Pixel(150 * k + x, y);
                    ASSERT_EQ(GetRValue(pk), GetRValue(p0) * (5 - k) / 5) << "frame " << k << " at " << x << "," << y;
                    ASSERT_EQ(GetGValue(pk), GetGValue(p0) * (5 - k) / 5) << "frame " << k << " at " << x << "," << y;
                    ASSERT_EQ(GetBValue(pk), GetBValue(p0) * (5 - k) / 5) << "frame " << k << " at " << x << "," << y;
                }
            }
        }
        // A strip that is black all over would pass the scaling checks, so more than a quarter of
        // the 6000 pixels in frame 0 must be lit.
        EXPECT_GT(lit, 1500) << "the button is drawn";
    }
}

TEST_F(WindowAssets, BallIsARingOnDarkGrey) {
    TCanvas& c = F().Bitmap_ball->Bitmap()->Canvas();
    const TColor grey = RGBColor(36, 36, 36);
    // The four corners and three points near the middle: both the outside and the hole of the ring
    // show the background.
    for (auto [x, y] : {std::pair{0, 0}, {9, 0}, {0, 9}, {9, 9}, {3, 3}, {6, 6}, {4, 5}})
        EXPECT_EQ(c.Pixel(x, y), grey) << x << "," << y;
    int ring = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            TColor p = c.Pixel(x, y);
            // Bright red and green with less blue than red counts as pale yellow: (200, 190, 150)
            // does, while the grey of 36 does not.
            if (GetRValue(p) > 150 && GetGValue(p) > 130 && GetBValue(p) < GetRValue(p)) ++ring;
        }
    EXPECT_GT(ring, 30) << "pale yellow ring";
}

TEST_F(WindowAssets, BarIsWhiteWingsInGreysOnBlack) {
    TCanvas& c = F().Bitmap_bar->Bitmap()->Canvas();
    int white = 0, black = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 132; ++x) {
            TColor p = c.Pixel(x, y);
            // Equal channels make a grey, so one tinted pixel anywhere on the bar ends the test.
            ASSERT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p))
                << "a colour at " << x << "," << y << ": no colour at all on the bar";
            white += GetRValue(p) >= 230;
            black += GetRValue(p) == 0;
        }
    EXPECT_EQ(c.Pixel(0, 23), clBlack) << "on black";
    EXPECT_EQ(c.Pixel(131, 23), clBlack) << "on black";
    EXPECT_GT(white, 100) << "white wings";
    EXPECT_GT(black, 200) << "black between the feather tips";
}

class BrokenAssets : public PlatformFixture {
protected:
    // Runs after a failed assertion as well. The source is put back before the base class tears
    // down, because the functions set by the test refer to its local variables, which are gone by
    // now.
    void TearDown() override {
        FormAssetSource() = saved;
        PlatformFixture::TearDown();
    }
    AssetSource saved = FormAssetSource();
};

// A readable bitmap of the given size, for the cases where only the size is at issue.
std::vector<std::uint8_t> bmpOf(int width, int height) {
    TBitmap b;
    b.SetSize(width, height);
    return b.SaveToBytes();
}

TEST_F(BrokenAssets, AValueThatCannotBeReadFailsTheWindowWithItsName) {
    struct Case {
        const char* file;
        std::vector<std::uint8_t> bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"click_N.bmp", {'X', 'Y', 0, 0}, "click_N.Bitmap.Data"},
        {"Image4.jpg", {0xFF, 0xD8, 0xFF}, "Image4.Picture.Data"},
        {"MAINICON.ico", {0, 0, 1, 0}, "Form1.Icon"},
        {"Wave_hit.wav", {}, "missing"},
        {"click_E.bmp", bmpOf(1, 1), "click_E.NumImages: the bitmap of 1 x 1 pixels holds 1 of the 6 frames"},
        {"BitmapList1.bmp", bmpOf(1000, 50),
         "BitmapList1.NumImages: the bitmap of 1000 x 50 pixels holds 20 of the 21"},
        {"Bitmap_hit.bmp", bmpOf(2, 50), "Bitmap_hit.NumImages"},
    };
    // Each round builds the whole form again with one bad file, and the error must name the
    // property that file was meant for. BitmapList1 at 1000 pixels, for one, has room for 1000 /
    // 50 = 20 frames and not 21.
    for (const Case& c : cases) {
        FormAssetSource() = [&c, this](const std::string& name) {
            // Other names still come from the real source, so the file under test is the only
            // thing that can fail.
            if (name != c.file) return saved(name);
            AssetBytes b;
            // An empty byte list plays the part of a file that does not exist.
            b.found = !c.bytes.empty();
            b.data = c.bytes.data();
            b.size = c.bytes.size();
            return b;
        };
        TForm1* form = nullptr;
        try {
            Application->CreateForm(form);
            ADD_FAILURE() << c.file << " was accepted";
        } catch (const EReadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
        // The caller's pointer must still be null after the exception, with no half-made form in
        // it.
        EXPECT_EQ(form, nullptr);
    }
    // Wider than needed is fine: the frame width decides.
    std::vector<std::uint8_t> wide = bmpOf(2000, 60);
    FormAssetSource() = [&wide, this](const std::string& name) {
        if (name != "click_H.bmp") return saved(name);
        AssetBytes b;
        b.found = true;
        b.data = wide.data();
        b.size = wide.size();
        return b;
    };
    TForm1* form = nullptr;
    ASSERT_NO_THROW(Application->CreateForm(form));
    // The six frames need 900 of the 2000 pixels. The frame width stays 150 and is not worked out
    // as 2000 / 6 = 333.
    EXPECT_EQ(form->click_H->Width(), 150);
}

}  // namespace
