// The field at any scale: letterbox and mapping, the pixel-exact picture
// through the presented rectangles, the mouse mapped back, and the player's keys.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

#include "game/PlayState.h"
#include "platform/Backend.h"
#include "platform/desktop/SdlScreen.h"
#include "platform/desktop/Viewport.h"
#include "tests/Harness.h"

using platform::ScreenChoices;
using platform::SdlScreen;
using platform::Viewport;

namespace {

TEST(Viewport, LetterboxPicksTheLargestWholeScaleAndCentres) {
    struct Case {
        int w, h, scale, left, top;
    };
    const Case cases[] = {
        {500, 420, 1, 0, 0},      {1000, 840, 2, 0, 0},     {1500, 1260, 3, 0, 0}, {1920, 1080, 2, 460, 120},
        {3840, 2160, 5, 670, 30}, {1280, 1024, 2, 140, 92}, {400, 300, 1, 0, 0},
    };
    for (const Case& c : cases) {
        Viewport v = Viewport::letterbox(c.w, c.h, 500, 420);
        EXPECT_EQ(v.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(v.left, c.left) << c.w << "x" << c.h;
        EXPECT_EQ(v.top, c.top) << c.w << "x" << c.h;
    }
}

TEST(Viewport, WindowPointsMapToFieldPixelsRoundingDown) {
    struct Case {
        int windowW, windowH, wx, wy, fx, fy;
        bool inField;
    };
    const Case cases[] = {
        {1000, 840, 0, 0, 0, 0, true},           {1000, 840, 1, 1, 0, 0, true},
        {1000, 840, 2, 3, 1, 1, true},           {1000, 840, 999, 839, 499, 419, true},
        {1000, 840, 1000, 0, 500, 0, false},     {1000, 840, -1, -2, -1, -1, false},
        {1000, 840, -3, 900, -2, 450, false},    {1500, 1260, 1499, 1259, 499, 419, true},
        {1500, 1260, 3, 5, 1, 1, true},          {1500, 1260, -3, -4, -1, -2, false},
        {1920, 1080, 460, 120, 0, 0, true},      {1920, 1080, 459, 119, -1, -1, false},
        {1920, 1080, 1459, 959, 499, 419, true}, {1920, 1080, 1460, 959, 500, 419, false},
        {1920, 1080, 0, 0, -230, -60, false},    {1920, 1080, 1919, 1079, 729, 479, false},
    };
    for (const Case& c : cases) {
        Viewport v = Viewport::letterbox(c.windowW, c.windowH, 500, 420);
        EXPECT_EQ(v.fieldX(c.wx), c.fx) << c.windowW << ": " << c.wx << "," << c.wy;
        EXPECT_EQ(v.fieldY(c.wy), c.fy) << c.windowW << ": " << c.wx << "," << c.wy;
        EXPECT_EQ(v.inField(c.wx, c.wy), c.inField) << c.windowW << ": " << c.wx << "," << c.wy;
    }
}

TEST(Viewport, FieldRectanglesScaleClipAndMoveIntoTheBorder) {
    struct Case {
        int windowW, windowH;
        TRect field, window;
    };
    const Case cases[] = {
        {1000, 840, {10, 20, 30, 40}, {20, 40, 60, 80}},       {1500, 1260, {10, 20, 30, 40}, {30, 60, 90, 120}},
        {1920, 1080, {0, 0, 500, 420}, {460, 120, 1460, 960}}, {1920, 1080, {-5, -5, 10, 10}, {460, 120, 480, 140}},
        {1920, 1080, {600, 0, 700, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        TRect r = Viewport::letterbox(c.windowW, c.windowH, 500, 420).toWindow(c.field);
        EXPECT_TRUE(r.Left == c.window.Left && r.Top == c.window.Top && r.Right == c.window.Right &&
                    r.Bottom == c.window.Bottom)
            << c.windowW << ": " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom;
    }
}

TEST(Viewport, WindowScaleAndPlace) {
    struct Case {
        int requested, usableW, usableH, scale;
    };
    const Case cases[] = {
        {0, 1920, 1050, 2},  // auto: 85 % is 1632 x 892
        {0, 3840, 2130, 4},  // 3264 x 1810
        {0, 1024, 768, 1},  {0, 800, 600, 1},   {2, 1920, 1050, 2},
        {3, 1920, 1050, 2}, {5, 3840, 2130, 5}, {16, 1024, 768, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::windowScale(c.requested, c.usableW, c.usableH, 500, 420), c.scale)
            << c.requested << " on " << c.usableW << "x" << c.usableH;

    int x = 0, y = 0;
    platform::placeWindow({0, 0, 1920, 1050}, 192, 106, 1002, 870, x, y);
    EXPECT_EQ(x, 192);
    EXPECT_EQ(y, 106) << "a scaled window that fits keeps the designed corner";
    platform::placeWindow({0, 30, 1920, 1050}, 192, 106, 1502, 1290, x, y);
    EXPECT_EQ(x, 209);
    EXPECT_EQ(y, 30 - 120) << "one that does not is centred on the usable area";
}

// The game on the headless backend, with every presented rectangle also
// going through the scaler into a window-sized surface.
class ScaledHeadless : public platform::HeadlessBackend {
public:
    SdlScreen screen;
    SDL_Surface* target = nullptr;
    std::uint64_t updatedPixels = 0;
    int scaledPresents = 0;
    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        HeadlessBackend::present(pixels, pitch, rects, count);
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), 500, 420, 32, pitch,
                                                                SDL_PIXELFORMAT_RGB888);
        SDL_Rect out[64];
        int n = screen.present(frame, target, rects, count, out, 64);
        for (int i = 0; i < n; ++i) updatedPixels += static_cast<std::uint64_t>(out[i].w) * out[i].h;
        ++scaledPresents;
        SDL_FreeSurface(frame);
    }
};

class Scaled : public PlatformFixture, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        auto b = std::make_unique<ScaledHeadless>();
        sb = b.get();
        platform::startApplication(std::move(b));
        hb = sb;
        hb->now = 100000;
        Application->Title = "Morvane";
        sb->target = SDL_CreateRGBSurfaceWithFormat(0, GetParam().first, GetParam().second, 32, SDL_PIXELFORMAT_RGB888);
        // Not black: every pixel of the window must be written by the scaler.
        SDL_FillRect(sb->target, nullptr, 0x00FF00FF);
        Application->CreateForm(Form1);
        Application->ShowMainForm();
    }
    void TearDown() override {
        SDL_Surface* t = sb->target;
        platform::stopApplication();
        SDL_FreeSurface(t);
        PlatformFixture::TearDown();
    }
    // The window equals the scale-1 screen with each pixel an N x N square, black around it.
    void expectExact(const char* when) {
        const Viewport& v = sb->screen.viewport();
        SDL_Surface* t = sb->target;
        int wrong = 0;
        for (int y = 0; y < t->h && wrong < 5; ++y) {
            auto* row =
                reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(t->pixels) + y * t->pitch);
            for (int x = 0; x < t->w && wrong < 5; ++x) {
                std::uint32_t want = 0;
                if (v.inField(x, y)) {
                    TColor c = Application->ScreenPixel(v.fieldX(x), v.fieldY(y));
                    want = static_cast<std::uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
                }
                if ((row[x] & 0xFFFFFF) != want) {
                    ADD_FAILURE() << when << ": window pixel " << x << "," << y << " is " << std::hex << row[x]
                                  << ", not " << want;
                    ++wrong;
                }
            }
        }
    }
    ScaledHeadless* sb = nullptr;
};

TEST_P(Scaled, EveryPresentedPictureIsTheFieldWithSquarePixels) {
    const int scale = Viewport::letterbox(GetParam().first, GetParam().second, 500, 420).scale;
    runFor(1300);  // the menu buttons animate through the timer
    expectExact("menu");
    hb->click(250, 120);  // EASY
    runFor(700);
    hb->mouseMove(260, 300);
    hb->click(260, 300);  // launch
    runFor(100);
    expectExact("play, just launched");
    std::uint64_t before = sb->updatedPixels;
    int presentsBefore = sb->scaledPresents;
    for (int i = 0; i < 10; ++i) {
        hb->mouseMove(100 + 30 * i, 300);
        runFor(50);
    }
    expectExact("play, bar and ball moving");
    // Light: play presents only what moved, not the whole field each time.
    double perPresent = static_cast<double>(sb->updatedPixels - before) / (sb->scaledPresents - presentsBefore);
    EXPECT_LT(perPresent, 0.25 * 500 * 420 * scale * scale);
    hb->expose();
    runFor(20);
    expectExact("after a repaint");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Scaled, ::testing::Values(std::make_pair(1000, 840), std::make_pair(1500, 1260), std::make_pair(1920, 1080)),
    [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

SDL_Event mouseEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
    }
    return e;
}

// The screen's viewport after it has shown one frame in a window of this size.
void showIn(SdlScreen& screen, int w, int h) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 500, 420, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Rect out[4];
    screen.present(frame, target, nullptr, 0, out, 4);
    SDL_FreeSurface(frame);
    SDL_FreeSurface(target);
}

TEST(ScreenMouse, PressesOutsideTheFieldAreNotClicksAndMovesMapAnywhere) {
    struct Case {
        int w, h;
        Uint32 type;
        int x, y;
        bool passed;
        int fx, fy;
    };
    const Case cases[] = {
        {1920, 1080, SDL_MOUSEBUTTONDOWN, 460, 120, true, 0, 0},
        {1920, 1080, SDL_MOUSEBUTTONDOWN, 1459, 959, true, 499, 419},
        {1920, 1080, SDL_MOUSEBUTTONDOWN, 459, 500, false, 0, 0},
        {1920, 1080, SDL_MOUSEBUTTONDOWN, 1460, 500, false, 0, 0},
        {1920, 1080, SDL_MOUSEBUTTONDOWN, 800, 1000, false, 0, 0},
        {1920, 1080, SDL_MOUSEBUTTONUP, 100, 100, true, -180, -10},
        {1920, 1080, SDL_MOUSEMOTION, 0, 0, true, -230, -60},
        {1920, 1080, SDL_MOUSEMOTION, 1900, 700, true, 720, 290},
        {1500, 1260, SDL_MOUSEBUTTONDOWN, 1499, 1259, true, 499, 419},
        {1500, 1260, SDL_MOUSEMOTION, -7, 30, true, -3, 10},
        {1000, 840, SDL_MOUSEBUTTONDOWN, 353, 183, true, 176, 91},
    };
    for (const Case& c : cases) {
        SdlScreen screen;
        showIn(screen, c.w, c.h);
        SDL_Event e = mouseEvent(c.type, c.x, c.y);
        EXPECT_EQ(!screen.filter(e), c.passed) << c.w << ": " << c.x << "," << c.y;
        if (!c.passed) continue;
        int fx = c.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
        int fy = c.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
        EXPECT_EQ(fx, c.fx) << c.w << ": " << c.x << "," << c.y;
        EXPECT_EQ(fy, c.fy) << c.w << ": " << c.x << "," << c.y;
    }
}

// The menu's hit rectangles, pressed through a fullscreen letterbox and a
// scale-3 window: the same pixels choose the same difficulty as at scale 1.
class ScaledMenu : public GameFixture {};

TEST_F(ScaledMenu, HitRectanglesKeepTheirBordersAtEveryScale) {
    struct Case {
        int fx, fy;  // the field pixel aimed at
        int base;    // -1: no game
    };
    const Case cases[] = {{175, 120, -1}, {176, 91, 0},   {324, 149, 0}, {250, 150, -1},
                          {250, 151, 3},  {250, 210, -1}, {324, 269, 6}, {325, 200, -1}};
    for (auto size : {std::make_pair(1920, 1080), std::make_pair(1500, 1260)}) {
        SdlScreen screen;
        showIn(screen, size.first, size.second);
        const Viewport& v = screen.viewport();
        for (const Case& c : cases) {
            // The last window pixel of the field pixel's square.
            SDL_Event e = mouseEvent(SDL_MOUSEBUTTONDOWN, v.left + c.fx * v.scale + v.scale - 1,
                                     v.top + c.fy * v.scale + v.scale - 1);
            ASSERT_FALSE(screen.filter(e));
            ResetProgramState();
            F().DifficultyBase = -1;
            F().FormMouseDown(nullptr, mbLeft, 0, e.button.x, e.button.y);
            EXPECT_EQ(F().DifficultyBase, c.base) << size.first << ": " << c.fx << "," << c.fy;
            Application->OnIdle = nullptr;
        }
    }
}

SDL_Event keyEvent(SDL_Keycode k, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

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
        SDL_Event e = s.key;
        EXPECT_EQ(screen.filter(e), s.usedUp) << "step " << i;
        EXPECT_EQ(screen.fullscreen(), s.fullscreen) << "step " << i;
        EXPECT_EQ(screen.muted(), s.mute) << "step " << i;
        EXPECT_EQ(static_cast<int>(reported.size()), s.reports) << "step " << i;
        EXPECT_EQ(silenced, s.silenced) << "step " << i;
        if (!reported.empty()) {
            EXPECT_TRUE(reported.back() == screen.choices()) << "step " << i;
        }
        ++i;
    }
}

std::vector<std::uint8_t> toneWav(int frames, std::int16_t value) {
    std::vector<std::uint8_t> w;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) w.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        w.push_back(static_cast<std::uint8_t>(v));
        w.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    std::uint32_t bytes = static_cast<std::uint32_t>(frames) * 2;
    w.insert(w.end(), {'R', 'I', 'F', 'F'});
    u32(36 + bytes);
    w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    u32(16);
    u16(1);
    u16(1);
    u32(22050);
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
Heard heard(const char* path, std::int16_t value) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), {});
    std::vector<std::int16_t> s(raw.size() / 2);
    std::memcpy(s.data(), raw.data(), s.size() * 2);
    Heard h;
    std::size_t i = 0;
    while (i < s.size() && s[i] != value) ++i;
    for (; i < s.size() && s[i] == value; i += 2) ++h.frames;
    for (; i < s.size(); ++i) h.later = h.later || s[i] == value;
    return h;
}

// The real backend on SDL's dummy video and file-writing audio: M cuts off the
// playing wave, and while muted the game's calls to play go unheard.
TEST(ScreenKeys, MuteStopsTheWaveAndSilencesLaterOnes) {
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    const char* path = device.path();
    std::vector<std::uint8_t> wave = toneWav(22050, 1234);  // 1 s
    std::vector<ScreenChoices> reported;
    {
        auto b = platform::makeBackend(ScreenChoices{}, [&](const ScreenChoices& c) { reported.push_back(c); });
        b->soundLoaded(wave.data(), wave.size());
        b->playSound(wave.data(), wave.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        SDL_Event m = keyEvent(SDLK_m);
        ASSERT_EQ(SDL_PushEvent(&m), 1) << SDL_GetError();
        platform::InputEvent ev;
        b->pumpEvents();
        while (b->pollEvent(ev)) {
        }
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_TRUE(reported[0].mute);
        b->playSound(wave.data(), wave.size());  // the game plays on; nothing is heard
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    Heard h = heard(path, 1234);
    EXPECT_GT(h.frames, 1000u) << "the wave was heard before the key";
    EXPECT_LT(h.frames, 22050u / 2) << "and cut off by it";
    EXPECT_FALSE(h.later) << "the wave played while muted was not heard";
}

TEST(ScreenKeys, StartedMutedPlaysNothing) {
    DiskAudioFile device;
    ASSERT_TRUE(device.ok());
    const char* path = device.path();
    std::vector<std::uint8_t> wave = toneWav(4410, 1234);
    {
        ScreenChoices muted;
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
