// The sprite strip: frame geometry, the ignored writes, and drawing.
#include "platform/Exceptions.h"
#include "sprites/BmpList.h"
#include "tests/Harness.h"

namespace {

// A strip whose every column has its own colour, so a copied column tells where it came from.
void fillColumns(TBitmap& b, int width, int height) {
    // The size comes first so that there are pixels to set. Red and green hold the low and high
    // byte of the column and blue holds the row, so columns stay distinct beyond 255.
    b.SetSize(width, height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y) b.Canvas().SetPixel(x, y, RGBColor(x & 0xFF, (x >> 8) & 0xFF, y));
}

// Must use the same formula as fillColumns, since the tests compare drawn pixels with it. Column
// 1000 is 3 * 256 + 232, so it has red 232 and green 3.
TColor columnColour(int x, int y) { return RGBColor(x & 0xFF, (x >> 8) & 0xFF, y); }

class Strip : public PlatformFixture {
protected:
    void SetUp() override {
        // The base set-up goes first, since the form is then made through Application.
        PlatformFixture::SetUp();
        Application->CreateForm(form);
        // The edge tests count on this size: the last visible pixel is (499, 419).
        form->SetClientSize(500, 420);
    }
    // src dies when this returns, so every later check on the strip also relies on SetBitmap
    // having made its own copy.
    void load(int w, int h) {
        TBitmap src;
        fillColumns(src, w, h);
        strip.SetBitmap(&src);
    }
    TForm* form = nullptr;
    TBitmapList strip{nullptr};
};

TEST_F(Strip, StoredPropertiesInStreamOrderGiveTheFrameGeometry) {
    struct Case {
        const char* name;
        int w, h, numImages, width;
        int frames, frameWidth;
    };
    const Case cases[] = {
        {"BitmapList1", 1050, 50, 21, 50, 21, 50}, {"BitmapList2", 1000, 50, 1, 1000, 1, 1000},
        {"Bitmap_ball", 10, 10, 1, 10, 1, 10},     {"Bitmap_bar", 132, 24, 1, 132, 1, 132},
        {"click_E", 900, 40, 6, 150, 6, 150},      {"click_N", 900, 40, 6, 150, 6, 150},
        {"click_H", 900, 40, 6, 150, 6, 150},      {"Bitmap_hit", 150, 50, 3, 50, 3, 50},
    };
    for (const Case& c : cases) {
        TBitmapList s(nullptr);
        TBitmap src;
        src.SetSize(c.w, c.h);
        s.SetBitmap(&src);
        // A new bitmap starts as one frame of its full width; the setters below then cut it up.
        // For the first case, 1050 columns in 21 frames give a width of 50, and writing that same
        // 50 changes nothing.
        EXPECT_EQ(s.NumImages(), 1) << c.name;
        EXPECT_EQ(s.Width(), c.w) << c.name;
        s.SetNumImages(c.numImages);
        s.SetTransparent(false);
        s.SetWidth(c.width);
        EXPECT_EQ(s.NumImages(), c.frames) << c.name;
        EXPECT_EQ(s.Width(), c.frameWidth) << c.name;
        EXPECT_EQ(s.Height(), c.h) << c.name;
    }
}

TEST_F(Strip, EmptyStripIgnoresWritesAndRefusesToDraw) {
    EXPECT_EQ(strip.NumImages(), 1);
    EXPECT_EQ(strip.Width(), 0);
    EXPECT_EQ(strip.Height(), 0);
    strip.SetNumImages(5);
    strip.SetWidth(10);
    EXPECT_EQ(strip.NumImages(), 1);
    EXPECT_EQ(strip.Width(), 0);
    // On an empty strip every index raises the same error, even -1, which draws nothing and raises
    // nothing on a loaded strip. Emptiness is therefore judged before the index.
    for (int index : {0, 3, -1}) {
        try {
            strip.Draw(form->Canvas(), 0, 0, index);
            FAIL() << "drew an empty strip";
        } catch (const EInvalidOperation& e) {
            EXPECT_STREQ(e.what(), "TBitmapList: Empty");
        }
    }
}

TEST_F(Strip, WritesThatBreakARuleAreIgnored) {
    load(1050, 50);
    strip.SetNumImages(21);
    // 0 and -3 are below one frame, 1051 is more frames than there are columns, and 21 is the
    // current value.
    for (int bad : {0, -3, 1051, 21}) {
        strip.SetNumImages(bad);
        EXPECT_EQ(strip.NumImages(), 21) << bad;
        EXPECT_EQ(strip.Width(), 50) << bad;
    }
    // The upper limit itself is allowed: 1050 frames of one column each.
    strip.SetNumImages(1050);
    EXPECT_EQ(strip.Width(), 1);

    // Setting the width works out the count, rounding down: 1050 / 100 gives 10 frames with 50
    // columns left over.
    strip.SetWidth(100);
    EXPECT_EQ(strip.NumImages(), 10);
    // Equal to the current value: ignored, although Width would come out as 105.
    strip.SetNumImages(10);
    EXPECT_EQ(strip.Width(), 100);
    // The same rules for the width: below 1, wider than the 1050 columns, or equal to the current
    // value.
    for (int bad : {0, -1, 1051, 100}) {
        strip.SetWidth(bad);
        EXPECT_EQ(strip.Width(), 100) << bad;
        EXPECT_EQ(strip.NumImages(), 10) << bad;
    }
}

TEST_F(Strip, NewImageResetsToOneFrameAndNotifiesOnce) {
    load(1050, 50);
    strip.SetNumImages(21);
    int changes = 0;
    // Set after the first load, so the count covers only what follows. The sender is the strip
    // itself, not its bitmap.
    strip.OnChange = [&](TObject* s) {
        EXPECT_EQ(s, &strip);
        ++changes;
    };
    load(300, 20);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(strip.NumImages(), 1);
    EXPECT_EQ(strip.Width(), 300);
    // Its own bitmap written back is a change too: one frame of the full width again.
    strip.SetNumImages(3);
    // Source and target are the same object here, so a copy that cleared the target first would
    // lose the image. The last pixel is compared below to show that it survives.
    strip.SetBitmap(strip.Bitmap());
    // One more than before, so cutting the strip into 3 frames did not notify; only the bitmap
    // did.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(strip.NumImages(), 1);
    EXPECT_EQ(strip.Width(), 300);
    EXPECT_EQ(strip.Bitmap()->Canvas().Pixel(299, 19), columnColour(299, 19)) << "the image is kept";
    TBitmap empty;
    // Setting an empty bitmap is a change like any other: it notifies and takes the strip back to
    // width 0.
    strip.SetBitmap(&empty);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(strip.NumImages(), 1);
    EXPECT_EQ(strip.Width(), 0);
}

TEST_F(Strip, DrawCopiesTheFrameColumnsPixelForPixel) {
    load(1050, 50);
    strip.SetNumImages(21);
    // Frame 20 is the last of 21 and starts at column 20 * 50 = 1000. It covers x 30 to 79 and y
    // 40 to 89 on the canvas.
    strip.Draw(form->Canvas(), 30, 40, 20);
    TCanvas& c = form->Canvas();
    for (int dy : {0, 25, 49})
        for (int dx : {0, 1, 48, 49})
            EXPECT_EQ(c.Pixel(30 + dx, 40 + dy), columnColour(1000 + dx, dy)) << dx << "," << dy;
    // These three pixels lie just outside the left, right and bottom edges of the frame and must
    // stay untouched.
    EXPECT_EQ(c.Pixel(29, 40), clBlack);
    EXPECT_EQ(c.Pixel(80, 40), clBlack);
    EXPECT_EQ(c.Pixel(30, 90), clBlack);

    strip.SetWidth(100);  // 10 frames: columns 1000..1049 are never drawn
    // Frame 9 holds columns 900 to 999. The pixel at x 100 staying black shows that the leftover
    // columns do not spill in after it.
    strip.Draw(c, 0, 200, 9);
    EXPECT_EQ(c.Pixel(0, 200), columnColour(900, 0));
    EXPECT_EQ(c.Pixel(99, 200), columnColour(999, 0));
    EXPECT_EQ(c.Pixel(100, 200), clBlack);
}

TEST_F(Strip, InvalidIndexRaisesAndDrawsNothing) {
    load(1050, 50);
    strip.SetNumImages(21);
    form->Canvas().Brush.SetColor(RGBColor(1, 2, 3));
    try {
        // With 21 frames the valid indexes are 0 to 20, so 21 is the first one past the end.
        strip.Draw(form->Canvas(), 0, 0, 21);
        FAIL();
    } catch (const EInvalidOperation& e) {
        EXPECT_STREQ(e.what(), "TBitmapList: Invalid Index");
    }
    EXPECT_EQ(form->Canvas().Pixel(0, 0), clBlack);
    // The refused draw leaves the brush style alone too, whereas a transparent draw would have
    // left it clear.
    EXPECT_EQ(form->Canvas().Brush.Style, bsSolid);
    // Below zero there is no frame: nothing drawn, nothing raised.
    EXPECT_NO_THROW(strip.Draw(form->Canvas(), 0, 0, -1));
    EXPECT_EQ(form->Canvas().Pixel(0, 0), clBlack);
}

TEST_F(Strip, ClipsAtTheClientEdgesWithoutError) {
    load(150, 50);
    strip.SetNumImages(3);
    TCanvas& c = form->Canvas();
    strip.Draw(c, -20, -30, 1);  // frame 1 = columns 50..99
    // 20 columns and 30 rows are cut off, so the corner shows column 50 + 20 = 70 and row 30.
    // Likewise canvas pixel (29, 19) shows column 99 and row 49, the frame's last.
    EXPECT_EQ(c.Pixel(0, 0), columnColour(70, 30));
    EXPECT_EQ(c.Pixel(29, 19), columnColour(99, 49));
    strip.Draw(c, 480, 400, 0);
    // Only 20 by 20 pixels of frame 0 fit here, so the canvas's last pixel shows column 19, row
    // 19.
    EXPECT_EQ(c.Pixel(499, 419), columnColour(19, 19));
    EXPECT_NO_THROW(strip.Draw(c, 100000, -100000, 2));
    // Adding the frame's width to this x does not fit in 32 bits, so the clipping cannot rest on a
    // plain int sum.
    EXPECT_NO_THROW(strip.Draw(c, INT32_MAX, INT32_MIN, 2));
    EXPECT_NO_THROW(strip.Draw(c, -60, 500, 2));
}

TEST_F(Strip, TransparentDrawKeepsTheCanvasWhereTheColourMatches) {
    TBitmap src;
    src.SetSize(4, 2);  // black everywhere: bottom-left is black, the transparent colour
    src.Canvas().SetPixel(1, 0, RGBColor(255, 0, 0));
    strip.SetBitmap(&src);
    strip.SetTransparent(true);
    TCanvas& c = form->Canvas();
    c.Brush.SetColor(RGBColor(0, 0, 255));
    // A blue ground, unlike both colours in the strip, shows which pixels the draw leaves alone.
    c.FillRect(Rect(0, 0, 10, 10));
    strip.Draw(c, 2, 2, 0);
    EXPECT_EQ(c.Pixel(3, 2), RGBColor(255, 0, 0));
    EXPECT_EQ(c.Pixel(2, 2), RGBColor(0, 0, 255)) << "black pixels of the frame leave the canvas alone";
    // Drawing transparently leaves the caller's brush clear, so whoever fills afterwards must set
    // the brush again.
    EXPECT_EQ(c.Brush.Style, bsClear);
    c.FillRect(Rect(0, 0, 10, 10));  // a clear brush paints nothing
    EXPECT_EQ(c.Pixel(0, 0), RGBColor(0, 0, 255));

    // Opaque: black pixels overwrite.
    strip.SetTransparent(false);
    // Three rows below the first draw, on ground that is still blue, so black at (2, 5) can only
    // come from this draw.
    strip.Draw(c, 2, 5, 0);
    EXPECT_EQ(c.Pixel(2, 5), clBlack);
}

TEST_F(Strip, AMonochromeStripLeavesOutWhiteWhateverItsCorner) {
    // 4 x 2, one bit per pixel: top row white black white black, bottom row
    // black black white white; its bottom-left pixel is black.
    std::vector<std::uint8_t> mono = bmpFile(4, 2, 1, 0, {0x000000, 0xFFFFFF}, {0x30, 0, 0, 0, 0xA0, 0, 0, 0});
    TBitmap src;
    src.LoadFromMemory(mono.data(), mono.size());
    ASSERT_EQ(src.Canvas().Pixel(0, 1), clBlack);
    // For a monochrome bitmap the transparent colour is white, although the corner pixel, which
    // decides for other bitmaps, is black here.
    EXPECT_EQ(src.TransparentColor(), clWhite);
    strip.SetBitmap(&src);
    EXPECT_EQ(strip.Bitmap()->TransparentColor(), clWhite) << "the copy is monochrome too";
    strip.SetTransparent(true);
    TCanvas& c = form->Canvas();
    c.Brush.SetColor(RGBColor(0, 0, 255));
    c.FillRect(Rect(0, 0, 10, 10));
    strip.Draw(c, 2, 2, 0);
    const TColor blue = RGBColor(0, 0, 255);
    // The source rows with each white pixel replaced by the blue ground and each black one drawn.
    const TColor want[2][4] = {{blue, clBlack, blue, clBlack}, {clBlack, clBlack, blue, blue}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(c.Pixel(2 + x, 2 + y), want[y][x]) << x << "," << y;

    // An explicit colour still wins; a new blank image is no longer monochrome.
    src.SetTransparentColor(clBlack);
    EXPECT_EQ(src.TransparentColor(), clBlack);
    strip.Bitmap()->SetSize(4, 2);
    EXPECT_EQ(strip.Bitmap()->TransparentColor(), clBlack) << "bottom-left pixel";
}

}  // namespace
