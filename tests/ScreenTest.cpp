// The field at any scale: letterbox and mapping, the pixel-exact picture and
// its frame through the presented rectangles, the mouse mapped back (the
// border included), and the player's keys.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "game/PlayState.h"
#include "platform/Backend.h"
#include "platform/desktop/SdlScreen.h"
#include "platform/desktop/Viewport.h"
#include "platform/sdl/WavOut.h"
#include "tests/Harness.h"
#include "tests/ScreenHeadless.h"

using platform::FitRule;
using platform::ScreenChoices;
using platform::SdlScreen;
using platform::Viewport;

namespace {

// A scale of 1 or more means whole pixel squares, and 0 means the picture is smoothed to a size in
// between. Whatever the window has left over is split evenly, so left and top are half the
// difference between window and shown size.
TEST(Viewport, LetterboxPicksTheScaleAndCentres) {
    struct Case {
        int w, h;
        FitRule rule;
        int scale;  // 0: smoothed
        int shownW, shownH, left, top;
    };
    // At 1920x1080 the width would allow 3 and the height only 2, so the smaller wins: 1000x840 is
    // shown, with (1920-1000)/2 = 460 at the left and (1080-840)/2 = 120 at the top. A window
    // smaller than the field, such as 400x300, keeps scale 1 and offsets of 0 rather than negative
    // ones.
    const Case cases[] = {
        {500, 420, FitRule::Whole, 1, 500, 420, 0, 0},
        {1000, 840, FitRule::Whole, 2, 1000, 840, 0, 0},
        {1500, 1260, FitRule::Whole, 3, 1500, 1260, 0, 0},
        {1920, 1080, FitRule::Whole, 2, 1000, 840, 460, 120},
        {3840, 2160, FitRule::Whole, 5, 2500, 2100, 670, 30},
        {1280, 1024, FitRule::Whole, 2, 1000, 840, 140, 92},
        {400, 300, FitRule::Whole, 1, 500, 420, 0, 0},
        // No whole scale of 2 fits: the screen's height, smoothed.
        {1366, 768, FitRule::Whole, 0, 914, 768, 226, 0},
        {1024, 768, FitRule::Whole, 0, 914, 768, 55, 0},
        {1280, 800, FitRule::Whole, 0, 952, 800, 164, 0},
        // Too narrow for the height: the width filled.
        {800, 1000, FitRule::Whole, 0, 800, 672, 0, 164},
        // A window made at a smoothed size is filled exactly.
        {776, 652, FitRule::Whole, 0, 776, 652, 0, 0},
        {607, 510, FitRule::Whole, 0, 607, 510, 0, 0},
        // Only a bit larger than the field at one side: nothing to smooth.
        {520, 420, FitRule::Whole, 1, 500, 420, 10, 0},
        // fit: the largest size, whole or not.
        {1920, 1080, FitRule::Any, 0, 1286, 1080, 317, 0},
        {1000, 840, FitRule::Any, 2, 1000, 840, 0, 0},
        {1062, 892, FitRule::Any, 0, 1062, 892, 0, 0},
        {500, 420, FitRule::Any, 1, 500, 420, 0, 0},
    };
    for (const Case& c : cases) {
        Viewport v = Viewport::letterbox(c.w, c.h, 500, 420, c.rule);
        std::string name = std::to_string(c.w) + "x" + std::to_string(c.h) + (c.rule == FitRule::Any ? " fit" : "");
        EXPECT_EQ(v.scale, c.scale) << name;
        EXPECT_EQ(v.shownW, c.shownW) << name;
        EXPECT_EQ(v.shownH, c.shownH) << name;
        EXPECT_EQ(v.left, c.left) << name;
        EXPECT_EQ(v.top, c.top) << name;
    }
}

// Fitting has to be stable: a window made at a fitted size is later fitted again as if it were the
// room. If rounding took a pixel off the second time, the window would show a border one pixel
// wide.
TEST(Viewport, AFittedSizeFitsItselfAgain) {
    // Every window the game makes at a fitted size must show the field
    // without a sliver of border.
    for (int roomW = 500; roomW <= 2200; roomW += 7) {
        for (int roomH = 420; roomH <= 1300; roomH += 5) {
            int w = 0, h = 0, w2 = 0, h2 = 0;
            // The width follows from the height, rounded to the nearest pixel: (2 * h * 500 + 420)
            // / 840. A room of 800x1000 therefore ends at 672 rows, which need 800 columns,
            // because 673 rows would need 801.
            platform::fittingSize(roomW, roomH, 500, 420, w, h);
            ASSERT_TRUE(w <= roomW && h <= roomH) << roomW << "x" << roomH;
            // As tall as fits: one row more would need more height or width than there is.
            ASSERT_TRUE(h == roomH || (2 * (h + 1) * 500 + 420) / 840 > roomW) << roomW << "x" << roomH;
            // The first result is now the room itself, and it must come back unchanged.
            platform::fittingSize(w, h, 500, 420, w2, h2);
            ASSERT_TRUE(w2 == w && h2 == h) << roomW << "x" << roomH << " gave " << w << "x" << h;
        }
    }
}

// Rounding down matters left of and above the field. At 1920x1080 window column 459 lies half a
// field pixel before the field and must give -1; a plain integer division would give 0 and make
// the border look like the first column.
TEST(Viewport, WindowPointsMapToFieldPixelsRoundingDown) {
    struct Case {
        int windowW, windowH, wx, wy, fx, fy;
        bool inField;
    };
    // For the smoothed rows the pixel's centre is mapped: column 228 is 2.5 pixels into the 914
    // shown, and 2.5 * 500 / 914 = 1.37 gives field column 1, while column 227 gives 0.82 and
    // stays at 0.
    const Case cases[] = {
        {1000, 840, 0, 0, 0, 0, true},
        {1000, 840, 1, 1, 0, 0, true},
        {1000, 840, 2, 3, 1, 1, true},
        {1000, 840, 999, 839, 499, 419, true},
        {1000, 840, 1000, 0, 500, 0, false},
        {1000, 840, -1, -2, -1, -1, false},
        {1000, 840, -3, 900, -2, 450, false},
        {1500, 1260, 1499, 1259, 499, 419, true},
        {1500, 1260, 3, 5, 1, 1, true},
        {1500, 1260, -3, -4, -1, -2, false},
        {1920, 1080, 460, 120, 0, 0, true},
        {1920, 1080, 459, 119, -1, -1, false},
        {1920, 1080, 1459, 959, 499, 419, true},
        {1920, 1080, 1460, 959, 500, 419, false},
        {1920, 1080, 0, 0, -230, -60, false},
        {1920, 1080, 1919, 1079, 729, 479, false},
        // Smoothed, 914 x 768 from x 226: each window pixel by its centre.
        {1366, 768, 226, 0, 0, 0, true},
        {1366, 768, 225, 0, -1, 0, false},
        {1366, 768, 227, 1, 0, 0, true},
        {1366, 768, 228, 2, 1, 1, true},
        {1366, 768, 1139, 767, 499, 419, true},
        {1366, 768, 1140, 767, 500, 419, false},
        {1366, 768, 1365, 384, 623, 210, false},
        {1366, 768, 0, 0, -124, 0, false},
    };
    for (const Case& c : cases) {
        // The rule is left to its default here, and the expected offsets are those of whole scales
        // where one of 2 or more fits.
        Viewport v = Viewport::letterbox(c.windowW, c.windowH, 500, 420);
        EXPECT_EQ(v.fieldX(c.wx), c.fx) << c.windowW << ": " << c.wx << "," << c.wy;
        EXPECT_EQ(v.fieldY(c.wy), c.fy) << c.windowW << ": " << c.wx << "," << c.wy;
        // The mapped coordinates are not clamped, so being inside is asked separately; a point may
        // be off the field in one direction only, as window point 1920x1080 at 1460,959 is.
        EXPECT_EQ(v.inField(c.wx, c.wy), c.inField) << c.windowW << ": " << c.wx << "," << c.wy;
    }
}

// A field rectangle is first cut to the field, then scaled and moved by the border. One that lies
// wholly outside comes back as all zeros, not as an inverted or misplaced rectangle.
TEST(Viewport, FieldRectanglesScaleClipAndMoveIntoTheBorder) {
    struct Case {
        int windowW, windowH;
        TRect field, window;
    };
    // In a 1920x1080 window {-5,-5,10,10} is cut to {0,0,10,10}, doubled to 20x20 and moved by
    // 460,120, which gives {460,120,480,140}. Without the cut, the update would paint over the
    // frame and the black border.
    const Case cases[] = {
        {1000, 840, {10, 20, 30, 40}, {20, 40, 60, 80}},       {1500, 1260, {10, 20, 30, 40}, {30, 60, 90, 120}},
        {1920, 1080, {0, 0, 500, 420}, {460, 120, 1460, 960}}, {1920, 1080, {-5, -5, 10, 10}, {460, 120, 480, 140}},
        {1920, 1080, {600, 0, 700, 10}, {0, 0, 0, 0}},         {1366, 768, {0, 0, 500, 420}, {226, 0, 1140, 768}},
        {1366, 768, {-9, 0, 500, 999}, {226, 0, 1140, 768}},   {1366, 768, {500, 0, 510, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TRect r = Viewport::letterbox(c.windowW, c.windowH, 500, 420).toWindow(c.field);
        EXPECT_TRUE(r.Left == c.window.Left && r.Top == c.window.Top && r.Right == c.window.Right &&
                    r.Bottom == c.window.Bottom)
            << c.windowW << ": " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

// An uncovered part of the window repaints every field pixel it shows any of.
TEST(Viewport, WindowRectanglesCoverTheFieldPixelsTheyTouch) {
    struct Case {
        int windowW, windowH;
        TRect window, field;
    };
    const Case cases[] = {
        {500, 420, {300, 0, 500, 420}, {300, 0, 500, 420}},          // the field's own size
        {1000, 840, {21, 41, 60, 81}, {10, 20, 30, 41}},             // half pixels at the edges count
        {1920, 1080, {0, 0, 470, 130}, {0, 0, 5, 5}},                // the frame and the field's corner
        {1920, 1080, {0, 0, 400, 1080}, {0, 0, 0, 0}},               // the border only
        {1920, 1080, {1459, 959, 1461, 961}, {499, 419, 500, 420}},  // the last field pixel
        {1366, 768, {226, 0, 1140, 768}, {0, 0, 500, 420}},          // smoothed, all of it
        {1366, 768, {683, 384, 684, 385}, {249, 209, 252, 212}},     // smoothed: the neighbours it mixes in
    };
    for (const Case& c : cases) {
        TRect r = Viewport::letterbox(c.windowW, c.windowH, 500, 420).toField(c.window);
        EXPECT_TRUE(r.Left == c.field.Left && r.Top == c.field.Top && r.Right == c.field.Right &&
                    r.Bottom == c.field.Bottom)
            << c.windowW << ": " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

// The window's size comes from the player's choice and the usable area of the desktop, and is
// never below the field's own 500x420 in these cases, even where the automatic share is smaller.
TEST(Viewport, WindowSizeForEachScale) {
    struct Case {
        int requested, usableW, usableH, w, h;
    };
    const int Auto = ScreenChoices::AutoScale, Fit = ScreenChoices::FitScale;
    // The automatic choice and the fitted one work within 85 % of the area, but a scale given as a
    // number may use all of it: 5 on 3840x2130 gives 2500x2100, although 85 % would be 1810 rows.
    // A number too large for the area drops to the largest whole scale that fits, so 3 on
    // 1920x1050 becomes 2 and 16 on 1024x768 becomes 1.
    const Case cases[] = {
        {Auto, 1920, 1050, 1000, 840},                                // 85 % is 1632 x 892
        {Auto, 3840, 2130, 2000, 1680},                               // 3264 x 1810
        {Auto, 3840, 2160, 2000, 1680}, {Auto, 1366, 768, 776, 652},  // no whole 2 in 1161 x 652: its height, smoothed
        {Auto, 1024, 768, 776, 652},    {Auto, 800, 600, 607, 510},
        {Auto, 600, 480, 500, 420},  // 85 % is smaller than the field
        {Fit, 1920, 1050, 1062, 892},   {Fit, 1366, 768, 776, 652},
        {Fit, 600, 480, 500, 420},      {1, 1366, 768, 500, 420},
        {2, 1920, 1050, 1000, 840},     {3, 1920, 1050, 1000, 840},
        {5, 3840, 2130, 2500, 2100},    {16, 1024, 768, 500, 420},
    };
    for (const Case& c : cases) {
        int w = 0, h = 0;
        platform::windowSize(c.requested, c.usableW, c.usableH, 500, 420, w, h);
        EXPECT_EQ(w, c.w) << c.requested << " on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.requested << " on " << c.usableW << "x" << c.usableH;
    }
}

// The outer sizes include the window's decoration, here 2 pixels in width and 30 in height over
// the field's size. The corner 192,106 is kept only if the window has the designed size and fits
// there.
TEST(Viewport, OnlyTheFieldSizedWindowKeepsTheDesignedCorner) {
    struct Case {
        platform::ScreenArea usable;
        int outerW, outerH;
        bool designedSize;
        int left, top;
    };
    // Centring counts from the area's own origin: 682 rows in an area of 738 that starts at y 30
    // give 30 + (738-682)/2 = 58. The same sum gives -90 for 1290 rows in 1050, so the top may be
    // negative. In 640x480 the designed window would end at column 192+502 = 694, so it is centred
    // too.
    const Case cases[] = {
        {{0, 0, 1920, 1050}, 502, 450, true, 192, 106},
        {{0, 0, 1366, 768}, 502, 450, true, 192, 106},
        // Larger windows are centred, also where they would fit at the designed corner.
        {{0, 0, 3840, 2160}, 2002, 1710, false, 919, 225},
        {{0, 0, 1920, 1050}, 1002, 870, false, 459, 90},
        {{0, 30, 1366, 738}, 778, 682, false, 294, 58},
        // A window that fits nowhere is centred all the same.
        {{0, 30, 1920, 1050}, 1502, 1290, false, 209, -90},
        {{0, 30, 640, 480}, 502, 450, true, 69, 45},
    };
    for (const Case& c : cases) {
        int x = 0, y = 0;
        platform::placeWindow(c.usable, 192, 106, c.outerW, c.outerH, c.designedSize, x, y);
        EXPECT_EQ(x, c.left) << c.outerW << "x" << c.outerH << " on " << c.usable.w << "x" << c.usable.h;
        EXPECT_EQ(y, c.top) << c.outerW << "x" << c.outerH << " on " << c.usable.w << "x" << c.usable.h;
    }
}

// The event is zeroed first, so fields a test does not name have a defined value.
SDL_Event keyEvent(SDL_Keycode k, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

bool empty(const TRect& r) { return r.Width() <= 0 || r.Height() <= 0; }

// Parameter of both the picture tests and the border tests. The window's size and the chosen scale
// are independent: the size makes the target surface, and the scale goes only to the screen's
// choices. BorderPlay reads just the size.
struct WindowCase {
    const char* name;
    int w, h;
    int scale;  // the player's choice
};
// GoogleTest finds this by its name and argument type. Without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const WindowCase& c, std::ostream* os) { *os << c.name; }

// Builds 0xRRGGBB, the order in which an RGB888 surface holds its pixels, so that the result can
// be compared directly with windowPixel.
std::uint32_t rgb(TColor c) {
    return static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
}

// The pitch counts bytes, so the row is found on a byte pointer before the cast to pixels. The top
// byte of an RGB888 pixel carries no colour and is masked off, or equal colours could compare
// unequal.
std::uint32_t windowPixel(const SDL_Surface* t, int x, int y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(t->pixels) + y * t->pitch);
    return row[x] & 0xFFFFFF;
}

// The field pixels a window pixel's footprint covers along one side.
void footprint(int i, int field, int shown, int& first, int& last) {
    // The start is rounded down and the end rounded up, so a field pixel that is touched at all
    // counts. With 500 shown as 914, window pixel 0 covers field pixel 0 alone, but pixel 1 runs
    // from 0.55 to 1.09 and gives 0 to 1. At a whole scale first and last are equal.
    first = static_cast<int>(static_cast<long long>(i) * field / shown);
    last = static_cast<int>((static_cast<long long>(i + 1) * field + shown - 1) / shown) - 1;
}

class Scaled : public ScreenGame, public ::testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ScreenChoices choices;
        choices.scale = GetParam().scale;
        start(GetParam().w, GetParam().h, choices);
    }
    // At a whole scale the window is the scale-1 screen with each pixel an
    // N x N square. Smoothed, a window pixel that lies on one field pixel has
    // its colour exactly, and one across an edge mixes only the field pixels
    // it lies on. Round the field the frame, one field pixel wide where
    // there is room, and black beyond.
    // Pixels inside `skip` (a notice's place) are passed over.
    void expectPicture(const char* when, const TRect& skip = TRect{0, 0, 0, 0}) {
        const Viewport& v = sb->screen.viewport();
        const SDL_Surface* t = sb->target;
        const int frame = sb->screen.frameWidth();
        const std::uint32_t frameColour = SdlScreen::FrameRed << 16 | SdlScreen::FrameGreen << 8 | SdlScreen::FrameBlue;
        int wrong = 0;
        auto fail = [&](int x, int y, std::uint32_t got, const std::string& want) {
            ADD_FAILURE() << when << ": window pixel " << x << "," << y << " is " << std::hex << got << ", not "
                          << want;
            ++wrong;
        };
        for (int y = 0; y < t->h && wrong < 5; ++y) {
            for (int x = 0; x < t->w && wrong < 5; ++x) {
                const std::uint32_t got = windowPixel(t, x, y);
                if (x >= skip.Left && x < skip.Right && y >= skip.Top && y < skip.Bottom) continue;
                if (!v.inField(x, y)) {
                    const bool ring = x >= v.left - frame && x < v.left + v.shownW + frame && y >= v.top - frame &&
                                      y < v.top + v.shownH + frame;
                    const std::uint32_t want = ring ? frameColour : 0;
                    if (got != want) fail(x, y, got, ring ? "the frame" : "black");
                    continue;
                }
                int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
                footprint(x - v.left, 500, v.shownW, x0, x1);
                footprint(y - v.top, 420, v.shownH, y0, y1);
                if (x0 == x1 && y0 == y1) {
                    const std::uint32_t want = rgb(Application->ScreenPixel(x0, y0));
                    if (got != want) fail(x, y, got, "field pixel " + std::to_string(want));
                    continue;
                }
                ASSERT_TRUE(v.smooth()) << "a whole scale has no pixel across an edge";
                ASSERT_TRUE(x1 - x0 <= 1 && y1 - y0 <= 1) << "a window pixel covers at most two field pixels a side";
                for (int shift : {0, 8, 16}) {
                    int lo = 255, hi = 0;
                    for (int fy = y0; fy <= y1; ++fy)
                        for (int fx = x0; fx <= x1; ++fx) {
                            int c = static_cast<int>(rgb(Application->ScreenPixel(fx, fy)) >> shift & 0xFF);
                            lo = std::min(lo, c);
                            hi = std::max(hi, c);
                        }
                    int c = static_cast<int>(got >> shift & 0xFF);
                    if (c < lo || c > hi) {
                        fail(x, y, got, "a mix of its field pixels");
                        break;
                    }
                }
            }
        }
    }
    // What the rectangles presented since the start add up to is the whole
    // picture drawn afresh.
    void expectSameAsWholePicture(const char* when) {
        ScreenChoices choices;
        choices.scale = GetParam().scale;
        SdlScreen fresh(choices);
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(sb->lastPixels), 500, 420,
                                                                32, sb->lastPitch, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* whole =
            SDL_CreateRGBSurfaceWithFormat(0, sb->target->w, sb->target->h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Rect out[1];
        fresh.present(frame, whole, nullptr, 0, out, 1);
        int wrong = 0;
        for (int y = 0; y < whole->h && wrong < 5; ++y)
            for (int x = 0; x < whole->w && wrong < 5; ++x)
                if (windowPixel(whole, x, y) != windowPixel(sb->target, x, y)) {
                    ADD_FAILURE() << when << ": window pixel " << x << "," << y << " is " << std::hex
                                  << windowPixel(sb->target, x, y) << ", drawn afresh " << windowPixel(whole, x, y);
                    ++wrong;
                }
        SDL_FreeSurface(frame);
        SDL_FreeSurface(whole);
    }
};

TEST_P(Scaled, EveryPresentedPictureIsTheFieldFramedOnlyOutside) {
    // Held by reference, so it follows the screen's current viewport through the whole test.
    const Viewport& v = sb->screen.viewport();
    runFor(1300);  // the menu buttons animate through the timer
    expectPicture("menu");
    hb->click(250, 120);  // EASY
    runFor(700);
    hb->mouseMove(260, 300);
    hb->click(260, 300);  // launch
    runFor(100);
    expectPicture("play, just launched");
    // The counts so far include the menu and the start of play with their large updates. They are
    // remembered so that only the moves below enter the average.
    std::uint64_t before = sb->updatedPixels;
    int presentsBefore = sb->scaledPresents;
    for (int i = 0; i < 10; ++i) {
        // The bar is moved 30 field pixels at a time, from 100 to 370, so that old and new
        // positions both need updating while the ball moves as well.
        hb->mouseMove(100 + 30 * i, 300);
        runFor(50);
    }
    expectPicture("play, bar and ball moving");
    // By now many small rectangles have been scaled on their own. In a smoothed window their edges
    // mix with neighbouring field pixels, which is where a partial update can differ from a full
    // one.
    expectSameAsWholePicture("play, bar and ball moving");
    // Light: play presents only what moved, not the whole field each time.
    double perPresent = static_cast<double>(sb->updatedPixels - before) / (sb->scaledPresents - presentsBefore);
    // In the 1000x840 window the limit is 210000 window pixels per present. If nothing had been
    // presented, the quotient would be no number and the comparison would fail as well.
    EXPECT_LT(perPresent, 0.25 * v.shownW * v.shownH);
    // A repaint of everything must neither lose the frame nor spread the field's picture beyond
    // its edge.
    hb->expose();
    runFor(20);
    expectPicture("after a repaint");
}

TEST_P(Scaled, TheFrameIsThinAndDim) {
    const Viewport& v = sb->screen.viewport();
    // The width of one field pixel in the window, rounded up: 914 shown columns give (914+499)/500
    // = 2, and 1500 give 3.
    const int onePixel = (v.shownW + 499) / 500;
    EXPECT_GE(sb->screen.frameWidth(), 1);
    EXPECT_LE(sb->screen.frameWidth(), onePixel);
    for (int c : {SdlScreen::FrameRed, SdlScreen::FrameGreen, SdlScreen::FrameBlue}) EXPECT_LE(c, 0x50);
    // The three parts together must exceed 96, while each alone stays at or below 80, so the frame
    // is visible but not bright.
    EXPECT_GT(SdlScreen::FrameRed + SdlScreen::FrameGreen + SdlScreen::FrameBlue, 3 * 0x20) << "but seen on black";
}

// The two automatic sizes are the ones WindowSizeForEachScale expects for those desktops, so the
// window sizes the game picks itself are also drawn. The names become part of the test names,
// where GoogleTest accepts only letters, digits and underscores, and each must be unique.
INSTANTIATE_TEST_SUITE_P(Sizes, Scaled,
                         ::testing::Values(WindowCase{"Window2x", 1000, 840, 2}, WindowCase{"Window3x", 1500, 1260, 3},
                                           WindowCase{"Full1920x1080", 1920, 1080, 1},
                                           WindowCase{"Full1366x768", 1366, 768, 1},
                                           WindowCase{"Full1920x1080Fit", 1920, 1080, ScreenChoices::FitScale},
                                           WindowCase{"Full3840x2160", 3840, 2160, 1},
                                           WindowCase{"AutoOn3840x2160", 2000, 1680, ScreenChoices::AutoScale},
                                           WindowCase{"AutoOn1366x768", 776, 652, ScreenChoices::AutoScale}),
                         [](const auto& info) { return std::string(info.param.name); });

// The notices are composed over the window alone: outside its place the
// window is the field framed as ever, inside it the window differs from the
// game's own picture, which never holds it; the notice fades out and leaves
// no trace, and one in front of the field stays in front when the field
// under it is drawn again.
class Noticed : public Scaled {
protected:
    // The window pixels in `r` that are not what the field and frame alone
    // would give, summed over their colour differences.
    long long differenceIn(const TRect& r) {
        SdlScreen fresh(sb->screen.choices());
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(sb->lastPixels), 500, 420,
                                                                32, sb->lastPitch, SDL_PIXELFORMAT_RGB888);
        SDL_Surface* bare = SDL_CreateRGBSurfaceWithFormat(0, sb->target->w, sb->target->h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Rect out[1];
        fresh.present(frame, bare, nullptr, 0, out, 1);
        long long sum = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const std::uint32_t a = windowPixel(sb->target, x, y), b = windowPixel(bare, x, y);
                for (int shift : {0, 8, 16})
                    sum += std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF));
            }
        SDL_FreeSurface(frame);
        SDL_FreeSurface(bare);
        return sum;
    }
    static void press(SDL_Keycode k) {
        SDL_Event e = keyEvent(k);
        SDL_PushEvent(&e);
    }
};

TEST_P(Noticed, ANoticeIsShownOverTheWindowOnlyAndFades) {
    const Viewport& v = sb->screen.viewport();
    runFor(300);
    EXPECT_TRUE(empty(sb->screen.noticePlace()));
    press(SDLK_m);
    runFor(20);
    const TRect at = sb->screen.noticePlace();
    ASSERT_FALSE(empty(at)) << "Sound off is shown";
    const TRect f = v.shown();
    const int k = sb->screen.frameWidth();
    // In the frame's band below the field where there is room, else over the field's top.
    if (v.windowH - f.Bottom - k >= at.Height() + 4 * k) {
        EXPECT_GE(at.Top, f.Bottom + k);
    } else {
        EXPECT_GE(at.Top, f.Top);
        EXPECT_LT(at.Bottom, f.Top + f.Height() / 3) << "clear of the bar";
    }
    EXPECT_LE(at.Right, v.windowW);
    expectPicture("Sound off shown", at);
    const long long shown = differenceIn(at);
    EXPECT_GT(shown, 20LL * at.Width() * at.Height()) << "the notice is seen, and is not in the game's picture";
    // Drawn again under it, the field keeps the notice in front.
    hb->expose();
    runFor(20);
    expectPicture("after a repaint under the notice", at);
    EXPECT_EQ(differenceIn(at), shown);
    const int stepsBefore = sb->noticeSteps;
    runFor(1400);  // into the fade
    const long long fading = differenceIn(at);
    EXPECT_GT(fading, 0);
    EXPECT_LT(fading, shown / 2);
    runFor(400);
    EXPECT_TRUE(empty(sb->screen.noticePlace()));
    EXPECT_EQ(differenceIn(at), 0) << "no trace left";
    expectPicture("after the notice");
    EXPECT_LE(sb->noticeSteps - stepsBefore, 10) << "a fade of a few steps, not a frame each tick";
    EXPECT_EQ(sb->screen.noticeWait(hb->now), -1) << "nothing left to wake for";
}

TEST_P(Noticed, ThePauseSaysSoUntilItEnds) {
    hb->click(250, 120);  // EASY
    runFor(700);
    hb->click(260, 300);  // launch
    runFor(200);
    press(SDLK_p);
    runFor(20);
    ASSERT_TRUE(Application->Paused());
    const TRect at = sb->screen.noticePlace();
    ASSERT_FALSE(empty(at));
    const long long shown = differenceIn(at);
    EXPECT_GT(shown, 0);
    runFor(5000);
    EXPECT_EQ(differenceIn(at), shown) << "shown for as long as the pause lasts";
    // A passing notice in the pause goes in front, and the pause's comes back.
    press(SDLK_MINUS);
    runFor(20);
    EXPECT_NE(differenceIn(sb->screen.noticePlace()), 0);
    runFor(2000);
    EXPECT_EQ(sb->screen.noticePlace().Top, at.Top);
    EXPECT_EQ(differenceIn(at), shown);
    press(SDLK_p);
    runFor(1);
    EXPECT_FALSE(Application->Paused());
    EXPECT_TRUE(empty(sb->screen.noticePlace()));
    expectPicture("resumed");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Noticed,
                         ::testing::Values(WindowCase{"Window1x", 500, 420, 1}, WindowCase{"Window2x", 1000, 840, 2},
                                           WindowCase{"Full1920x1080", 1920, 1080, 1},
                                           WindowCase{"Full1366x768", 1366, 768, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The screen's viewport after it has shown one frame in a window of this size.
void showIn(SdlScreen& screen, int w, int h) {
    // The frame's content does not matter. Presenting is what gives the screen the window's size,
    // which its mouse mapping then uses, so this has to run before filter is tested.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 500, 420, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Rect out[4];
    screen.present(frame, target, nullptr, 0, out, 4);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(target);
}

// Presses and releases inside the window are clamped to the field, while moves keep their mapped
// position even when it is off the field. In a 1920x1080 window a press at 800,1000 maps to
// 170,440 and is clamped to row 419.
TEST(ScreenMouse, TheBorderIsTheFieldsEdgeAndMovesMapAnywhere) {
    struct Case {
        int w, h;
        Uint32 type;
        int x, y;
        int fx, fy;
        bool anywhere;
    };
    // Points outside the window are not clamped for any event type: a release at x -7 in a
    // 1000x840 window gives -4, as -3.5 is rounded down.
    const Uint32 Down = SDL_MOUSEBUTTONDOWN, Up = SDL_MOUSEBUTTONUP, Move = SDL_MOUSEMOTION;
    const Case cases[] = {
        {1920, 1080, Down, 460, 120, 0, 0, false},
        {1920, 1080, Down, 1459, 959, 499, 419, false},
        // A press on the border is one at the nearest field pixel.
        {1920, 1080, Down, 459, 500, 0, 190, false},
        {1920, 1080, Down, 1460, 500, 499, 190, false},
        {1920, 1080, Down, 1919, 0, 499, 0, false},
        {1920, 1080, Down, 800, 1000, 170, 419, false},
        {1920, 1080, Up, 100, 100, 0, 0, false},
        {1366, 768, Down, 100, 384, 0, 210, false},
        {1366, 768, Down, 1365, 0, 499, 0, false},
        // Moves over the border go to the game beyond 0..499, as a held button's do.
        {1920, 1080, Move, 0, 0, -230, -60, true},
        {1920, 1080, Move, 1919, 700, 729, 290, true},
        {1366, 768, Move, 1365, 384, 623, 210, true},
        {1500, 1260, Down, 1499, 1259, 499, 419, false},
        {1000, 840, Down, 353, 183, 176, 91, false},
        {1000, 840, Move, 500, 400, 250, 200, true},
        // Outside the window only a held button reports, and stays where it is.
        {1500, 1260, Move, -7, 30, -3, 10, false},
        {1000, 840, Up, -7, 30, -4, 15, false},
        {1000, 840, Up, 1200, 900, 600, 450, false},
    };
    for (const Case& c : cases) {
        SdlScreen screen;
        showIn(screen, c.w, c.h);
        SDL_Event e = mouseEvent(c.type, c.x, c.y);
        // Starts as the opposite of what is expected, so the check below passes only if filter
        // really writes the flag.
        bool anywhere = !c.anywhere;
        // False means the event was not used up and goes on to the game. Its coordinates have been
        // rewritten in place from window to field pixels.
        EXPECT_FALSE(screen.filter(e, anywhere)) << c.w << ": " << c.x << "," << c.y;
        // SDL_Event is a union, so the position must be read from the member that belongs to the
        // event's type.
        int fx = c.type == Move ? e.motion.x : e.button.x;
        int fy = c.type == Move ? e.motion.y : e.button.y;
        EXPECT_EQ(fx, c.fx) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(fy, c.fy) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(anywhere, c.anywhere) << c.w << ": " << c.x << "," << c.y;
    }
}

// The whole screen plays in fullscreen: the pointer at its right edge sends
// the bar to the right end, and a press on the border launches the ball and
// takes the result picture away.
class BorderPlay : public ScreenGame, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(BorderPlay, ThePointerAndPressesOnTheBorderPlay) {
    start(GetParam().w, GetParam().h);
    const Viewport& v = sb->screen.viewport();
    ASSERT_GT(v.left, 0) << "a border to play on";
    // This click takes window pixels and goes through SDL's queue and the screen's mapping, unlike
    // hb->click in the tests above. At 1920x1080 it lands on 960,360, which maps back to field
    // pixel 250,120. Multiplying before dividing keeps the row exact at smoothed sizes.
    click(v.left + v.shownW / 2, v.top + 120 * v.shownH / 420);  // EASY
    runFor(700);
    ASSERT_EQ(GameMode, 1);
    // The last column maps far beyond the field, to 729 at 1920x1080, and the bar must stop at its
    // end position instead of following.
    mouse(SDL_MOUSEMOTION, GetParam().w - 1, GetParam().h / 2);
    runFor(100);
    EXPECT_EQ(F().BarX, FieldWidth - BarWidth) << "the bar at its right end";
    mouse(SDL_MOUSEMOTION, 0, GetParam().h / 2);
    runFor(100);
    EXPECT_EQ(F().BarX, 0) << "the bar at its left end";
    // Without this the check after the press could pass for a ball that was already under way.
    ASSERT_EQ(F().Launched, 0);
    // The bottom left corner of the window lies on the border at both sizes, and keeps the pointer
    // at the left.
    click(0, GetParam().h - 1);
    runFor(24);
    EXPECT_NE(F().Launched, 0) << "a press on the border launches";
    // Let the balls go: the bar stays at the left, the pointer on the border.
    for (int i = 0; i < 400 && GameMode == 1; ++i) {
        // Pressed again only while nothing is launched, so each waiting ball is sent off once. The
        // loop ends when the game mode changes, or after 400 rounds of 500 ms on the manual clock.
        if (F().Launched == 0) click(0, GetParam().h - 1);
        runFor(500);
    }
    // Tells a finished game from a loop that ran out of rounds.
    ASSERT_EQ(GameMode, 2);
    runFor(1200);  // the pause before the picture
    // The opposite corner this time, top right, so the press is again off the field.
    click(GetParam().w - 1, 0);
    runFor(20);
    EXPECT_EQ(GameMode, 0) << "a press on the border takes the result picture away";
}

INSTANTIATE_TEST_SUITE_P(Fullscreen, BorderPlay,
                         ::testing::Values(WindowCase{"Full1920x1080", 1920, 1080, 1},
                                           WindowCase{"Full1366x768", 1366, 768, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The menu's hit rectangles, pressed through a fullscreen letterbox, a
// scale-3 window and a smoothed fullscreen: the same pixels choose the same
// difficulty as at scale 1.
class ScaledMenu : public GameFixture {};

// The last window pixel (column or row) that shows field pixel `f`.
int lastWindowPixel(const Viewport& v, int f, bool column) {
    // The last pixel is the one next to the following field pixel, where an error of one would
    // show. At scale 3 field column 175 fills window columns 525 to 527; 527 must still miss the
    // button, and 528 already belongs to 176. The result stays -1 if no window pixel shows the
    // field pixel.
    int last = -1;
    for (int w = 0; w < (column ? v.windowW : v.windowH); ++w)
        if ((column ? v.fieldX(w) : v.fieldY(w)) == f) last = w;
    return last;
}

TEST_F(ScaledMenu, HitRectanglesKeepTheirBordersAtEveryScale) {
    struct Case {
        int fx, fy;  // the field pixel aimed at
        int base;    // -1: no game
    };
    // The points sit on either side of the buttons' borders. Columns 176 and 324 still hit, 175
    // and 325 miss; row 149 chooses the first button, 150 none and 151 the second.
    const Case cases[] = {{175, 120, -1}, {176, 91, 0},   {324, 149, 0}, {250, 150, -1},
                          {250, 151, 3},  {250, 210, -1}, {324, 269, 6}, {325, 200, -1}};
    for (auto size : {std::make_pair(1920, 1080), std::make_pair(1500, 1260), std::make_pair(1366, 768)}) {
        SdlScreen screen;
        showIn(screen, size.first, size.second);
        const Viewport& v = screen.viewport();
        for (const Case& c : cases) {
            SDL_Event e =
                mouseEvent(SDL_MOUSEBUTTONDOWN, lastWindowPixel(v, c.fx, true), lastWindowPixel(v, c.fy, false));
            ASSERT_FALSE(screen.filter(e));
            // A hit may start a game and change the program's state, so each press begins from a
            // reset. The -1 is set afterwards and survives only if no button was hit.
            ResetProgramState();
            F().DifficultyBase = -1;
            // The handler is called directly with the mapped coordinates, so the outcome depends
            // on the mapping and the hit test alone, not on timing or queued events.
            F().FormMouseDown(nullptr, mbLeft, 0, e.button.x, e.button.y);
            EXPECT_EQ(F().DifficultyBase, c.base) << size.first << ": " << c.fx << "," << c.fy;
            // Removes an idle handler that the press may have set, so that no started game runs on
            // into the next case.
            Application->OnIdle = nullptr;
        }
    }
}

// The first callback receives the choices after each change, and the second is called when sound
// has to be cut off.
TEST(ScreenKeys, FullscreenAndSoundToggleOncePerPressAndAreReported) {
    std::vector<ScreenChoices> reported;
    int silenced = 0;
    SdlScreen screen(
        ScreenChoices{}, [&](const ScreenChoices& c) { reported.push_back(c); }, [&] { ++silenced; });
    struct Step {
        SDL_Event key;
        bool usedUp, fullscreen, mute;
        int reports, silenced;
    };
    // The steps build on each other, so their order matters, and both counts are running totals.
    // An auto-repeated key is used up without toggling again. Enter without Alt and M with Ctrl
    // are passed on to the game, but Shift does not stop M. Turning the sound back on is reported,
    // yet the silencing callback stays at 1.
    const Step steps[] = {
        {keyEvent(SDLK_F11), true, true, false, 1, 0},
        {keyEvent(SDLK_F11, KMOD_NONE, true), true, true, false, 1, 0},  // auto-repeat
        {keyEvent(SDLK_RETURN, KMOD_LALT), true, false, false, 2, 0},
        {keyEvent(SDLK_KP_ENTER, KMOD_RALT), true, true, false, 3, 0},
        {keyEvent(SDLK_RETURN), false, true, false, 3, 0},
        {keyEvent(SDLK_m), true, true, true, 4, 1},
        {keyEvent(SDLK_m, KMOD_NONE, true), true, true, true, 4, 1},
        {keyEvent(SDLK_m, KMOD_LCTRL), false, true, true, 4, 1},
        {keyEvent(SDLK_m, KMOD_LSHIFT), true, true, false, 5, 1},
        {keyEvent(SDLK_LEFT), false, true, false, 5, 1},
    };
    int i = 0;
    for (const Step& s : steps) {
        // A copy, because filter may rewrite the event it is given and the table is const.
        SDL_Event e = s.key;
        EXPECT_EQ(screen.filter(e), s.usedUp) << "step " << i;
        EXPECT_EQ(screen.fullscreen(), s.fullscreen) << "step " << i;
        EXPECT_EQ(screen.muted(), s.mute) << "step " << i;
        EXPECT_EQ(static_cast<int>(reported.size()), s.reports) << "step " << i;
        EXPECT_EQ(silenced, s.silenced) << "step " << i;
        if (!reported.empty()) {
            // The report must carry the state after the toggle, not the one before it.
            EXPECT_TRUE(reported.back() == screen.choices()) << "step " << i;
        }
        ++i;
    }
}

TEST(ScreenKeys, VolumeKeysStepWithinTheRangeAndSwitchTheSoundBackOn) {
    std::vector<ScreenChoices> reported;
    SdlScreen screen(ScreenChoices{}, [&](const ScreenChoices& c) { reported.push_back(c); });
    struct Step {
        SDL_Event key;
        bool usedUp;
        int volume;
        bool mute;
        int reports;
    };
    const Step steps[] = {
        {keyEvent(SDLK_EQUALS), true, 10, false, 0},  // already at the top: nothing to say
        {keyEvent(SDLK_MINUS), true, 9, false, 1},
        {keyEvent(SDLK_KP_MINUS), true, 8, false, 2},
        {keyEvent(SDLK_MINUS, KMOD_NONE, true), true, 7, false, 3},  // held, it goes on
        {keyEvent(SDLK_MINUS, KMOD_LCTRL), false, 7, false, 3},      // the system's zoom, not ours
        {keyEvent(SDLK_KP_PLUS), true, 8, false, 4},
        {keyEvent(SDLK_EQUALS, KMOD_LSHIFT), true, 9, false, 5},  // "+" on most keyboards
        {keyEvent(SDLK_m), true, 9, true, 6},
        {keyEvent(SDLK_MINUS), true, 8, false, 7},  // heard again, one step down
    };
    int i = 0;
    for (const Step& s : steps) {
        SDL_Event e = s.key;
        EXPECT_EQ(screen.filter(e), s.usedUp) << "step " << i;
        EXPECT_EQ(screen.choices().volume, s.volume) << "step " << i;
        EXPECT_EQ(screen.muted(), s.mute) << "step " << i;
        EXPECT_EQ(static_cast<int>(reported.size()), s.reports) << "step " << i;
        ++i;
    }
    for (int n = 0; n < 12; ++n) {
        SDL_Event e = keyEvent(SDLK_MINUS);
        screen.filter(e);
    }
    EXPECT_EQ(screen.choices().volume, 0) << "never below silent";
}

// Builds a mono 16-bit PCM wave at 22050 Hz in which each sample has the same value, so its sound
// can be recognised in the driver's output.
std::vector<std::uint8_t> toneWav(int frames, std::int16_t value) {
    std::vector<std::uint8_t> w;
    // Bytes are written lowest first, as the format requires, whatever the machine's own order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        w.push_back(static_cast<std::uint8_t>(v));
        w.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    std::uint32_t bytes = static_cast<std::uint32_t>(frames) * 2;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size leaves out its own 8 leading bytes: 36 bytes of remaining header plus the
    // samples. For 22050 frames that is 36 + 44100 = 44136.
    u32(36 + bytes);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
    // Bytes per second: 22050 frames of one 2-byte sample. It has to agree with the frame size of
    // 2 and the 16 bits that follow.
    u32(44100);
    u16(2);
    u16(16);
    w.insert(w.end(), {'d', 'a', 't', 'a'});
    u32(bytes);
    for (int i = 0; i < frames; ++i) u16(static_cast<std::uint16_t>(value));
    return w;
}

// What the file-writing audio driver received: frames of `value` before the
// first other frame after them, and whether any came later.
struct Heard {
    std::size_t frames = 0;
    bool later = false;
};
// Skips whatever comes before the tone, counts the first unbroken run of it, then looks for the
// value anywhere after that run. An empty file gives 0 frames and no later sound.
Heard heard(const char* path, std::int16_t value) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    // Samples are two bytes each; an odd last byte is dropped by the division.
    std::vector<std::int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    Heard h;
    std::size_t i = 0;
    while (i < s.size() && s[i] != value) ++i;
    // The output holds two samples per frame, so the index advances by two and one sample of each
    // pair is compared. Counting both would double the length.
    for (; i < s.size() && s[i] == value; i += 2) ++h.frames;
    // Here each sample is looked at, so the tone is noticed in either channel.
    for (; i < s.size(); ++i) h.later = h.later || s[i] == value;
    return h;
}

// The real backend on SDL's dummy video and file-writing audio: M cuts off the
// playing wave, and while muted the game's calls to play go unheard.
TEST(ScreenKeys, MuteStopsTheWaveAndSilencesLaterOnes) {
    // Declared outside the inner block, so it outlives the backend and its path is still valid
    // when the output is read.
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    const char* path = device.path();
    std::vector<std::uint8_t> wave = toneWav(22050, 1234);  // 1 s
    std::vector<ScreenChoices> reported;
    {
        auto b = platform::makeBackend(ScreenChoices{}, [&](const ScreenChoices& c) { reported.push_back(c); });
        b->soundLoaded(wave.data(), wave.size());
        b->playSound(wave.data(), wave.size());
        // The audio driver runs in real time, not on a manual clock, so the test really has to
        // wait for part of the wave to be played.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event m = keyEvent(SDLK_m);
        ASSERT_EQ(SDL_PushEvent(&m), 1) << SDL_GetError();
        platform::InputEvent ev;
        // The key takes effect only when the queue is read: the events are pumped, then polled
        // until none are left. The events themselves are of no interest here.
        b->pumpEvents();
        while (b->pollEvent(ev)) {
        }
        // Fatal, because the next line reads the first report.
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_TRUE(reported[0].mute);
        b->playSound(wave.data(), wave.size());  // the game plays on; nothing is heard
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    // Read after the block has destroyed the backend, so no more sound is being written to the
    // file.
    Heard h = heard(path, 1234);
    EXPECT_GT(h.frames, 1000u) << "the wave was heard before the key";
    // About 200 ms of the 1 s wave should be heard. The bounds of 1000 and 11025 frames leave room
    // for buffering and a slow machine, yet still show that the wave did not play to its end.
    EXPECT_LT(h.frames, 22050u / 2) << "and cut off by it";
    EXPECT_FALSE(h.later) << "the wave played while muted was not heard";
}

// The samples the device gets are the wave's turned down by 3 dB a step, and
// as they are at full volume; a key's change is heard at the next sound.
TEST(ScreenKeys, TheVolumeScalesWhatTheDeviceGets) {
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    const char* path = device.path();
    std::vector<std::uint8_t> wave = toneWav(2205, 10000);
    const auto down = static_cast<std::int16_t>(10000 * platform::WavOut::gainFor(7, 10) / 32768);
    EXPECT_NEAR(down, 10000 * std::pow(10.0, -9.0 / 20), 1.0);
    {
        ScreenChoices quieter;
        quieter.volume = 7;
        auto b = platform::makeBackend(quieter, nullptr);
        b->soundLoaded(wave.data(), wave.size());
        b->playSound(wave.data(), wave.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        for (int n = 0; n < 3; ++n) {
            SDL_Event up = keyEvent(SDLK_EQUALS);
            ASSERT_EQ(SDL_PushEvent(&up), 1) << SDL_GetError();
        }
        platform::InputEvent ev;
        b->pumpEvents();
        while (b->pollEvent(ev)) {
        }
        b->playSound(wave.data(), wave.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    Heard quiet = heard(path, down), full = heard(path, 10000);
    EXPECT_GT(quiet.frames, 2000u) << "the first wave, at volume 7";
    EXPECT_GT(full.frames, 2000u) << "the second, at full volume after three steps up";
}

TEST(ScreenKeys, StartedMutedPlaysNothing) {
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    const char* path = device.path();
    // 4410 frames last 0.2 s, less than the 300 ms waited below, so an audible wave would have had
    // time to reach the file.
    std::vector<std::uint8_t> wave = toneWav(4410, 1234);
    {
        ScreenChoices muted;
        // Muted from the first moment, without a key press, so the choice itself must silence the
        // backend and not just the toggle.
        muted.mute = true;
        auto b = platform::makeBackend(muted, nullptr);
        b->soundLoaded(wave.data(), wave.size());
        b->playSound(wave.data(), wave.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    Heard h = heard(path, 1234);
    EXPECT_EQ(h.frames, 0u);
}

}  // namespace
