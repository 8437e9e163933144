// A game pad alone plays the whole game: its d-pad and left stick are the
// arrow keys, its right stick moves the pointer, its south button clicks,
// Start pauses and Back (Select) switches fullscreen. The pads are SDL's virtual ones, plugged in and
// out while the game runs.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "game/PlayState.h"
#include "platform/SystemCalls.h"
#include "platform/desktop/SdlScreen.h"
#include "platform/sdl/SdlInput.h"
#include "tests/ScreenHeadless.h"

using platform::ScreenChoices;
using platform::SdlScreen;

namespace {

// A pad as SDL's virtual game controller: its buttons and axes are numbered
// as SDL_GameControllerButton and SDL_GameControllerAxis.
class VirtualPad {
public:
    VirtualPad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        int index = SDL_JoystickAttachVirtualEx(&d);
        if (index >= 0) joystick_ = SDL_JoystickOpen(index);
    }
    ~VirtualPad() { unplug(); }
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;
    bool ok() const { return joystick_ != nullptr; }
    void button(SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, b, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void axis(SDL_GameControllerAxis a, int value) {
        SDL_JoystickSetVirtualAxis(joystick_, a, static_cast<Sint16>(std::clamp(value, -32768, 32767)));
    }
    void unplug() {
        if (!joystick_) return;
        SDL_JoystickID id = SDL_JoystickInstanceID(joystick_);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
        SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
    }

private:
    SDL_Joystick* joystick_ = nullptr;
};

class PadGame : public ScreenGame {
protected:
    // Fullscreen on a small screen: the field smoothed, a border either side.
    void SetUp() override {
        PlatformFixture::SetUp();
        start(1366, 768);
        sb->screen.startPads();
    }
    void TearDown() override {
        pad.reset();
        ScreenGame::TearDown();
    }
    void plugIn() {
        pad = std::make_unique<VirtualPad>();
        ASSERT_TRUE(pad->ok()) << SDL_GetError();
        runFor(1100);  // the program looks for new pads once a second
        ASSERT_EQ(sb->screen.padCount(), 1);
    }
    void pointerAt(int& fx, int& fy) {
        int x = 0, y = 0;
        sb->screen.padPointer(x, y);
        fx = sb->screen.viewport().fieldX(x);
        fy = sb->screen.viewport().fieldY(y);
    }
    // As a player would: push the right stick towards the target, gently when near.
    void steerPointerTo(int tx, int ty) {
        auto tilt = [](int d) { return d == 0 ? 0 : (d > 0 ? 1 : -1) * std::clamp(std::abs(d) * 600, 12000, 32767); };
        for (int i = 0; i < 3000; ++i) {
            int fx = 0, fy = 0;
            pointerAt(fx, fy);
            if (std::abs(tx - fx) <= 2 && std::abs(ty - fy) <= 2) break;
            pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, tilt(tx - fx));
            pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, tilt(ty - fy));
            runFor(16);
        }
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
        runFor(32);
    }
    void press(SDL_GameControllerButton b = SDL_CONTROLLER_BUTTON_A) {
        pad->button(b, true);
        runFor(20);
        pad->button(b, false);
        runFor(20);
    }
    void dpad(int direction) {
        pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, direction < 0);
        pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, direction > 0);
    }
    // The balls let go, each new one launched from the pad, until the game ends.
    void loseTheBalls() {
        for (int i = 0; i < 600 && GameMode == 1; ++i) {
            dpad(F().BallX + BallWidth / 2 < FieldWidth / 2 ? 1 : -1);
            if (F().Launched == 0) press();
            runFor(500);
        }
        dpad(0);
    }
    std::unique_ptr<VirtualPad> pad;
};

TEST_F(PadGame, AWholeGameFromThePadAlone) {
    plugIn();
    steerPointerTo(250, 120);
    int fx = 0, fy = 0;
    pointerAt(fx, fy);
    EXPECT_EQ(F().MouseX, fx) << "the game follows the pad's pointer";
    press();
    runFor(700);
    ASSERT_EQ(GameMode, 1) << "the south button chose a difficulty";
    EXPECT_EQ(F().DifficultyBase, 0) << "EASY, under the pointer";

    press();
    ASSERT_NE(F().Launched, 0) << "the south button launched the ball";
    // The d-pad steers the bar under the ball until it is returned twice.
    int returned = 0, lastDy = F().BallDY;
    for (int t = 0; t < 60000 && returned < 2 && GameMode == 1; t += TickMs) {
        int ball = F().BallX + BallWidth / 2, bar = F().BarX + BarWidth / 2;
        dpad(ball < bar - 12 ? -1 : ball > bar + 12 ? 1 : 0);
        runFor(TickMs);
        if (lastDy > 0 && F().BallDY < 0 && F().BallY + BallHeight >= BarTop - 8) ++returned;
        lastDy = F().BallDY;
    }
    EXPECT_EQ(returned, 2) << "the d-pad returns the ball";
    // Start pauses: the ball stands where it was until Start again.
    press(SDL_CONTROLLER_BUTTON_START);
    ASSERT_TRUE(Application->Paused()) << "Start paused the game";
    const int ballX = F().BallX, ballY = F().BallY;
    runFor(2000);
    EXPECT_EQ(F().BallX, ballX) << "the ball stands still";
    EXPECT_EQ(F().BallY, ballY) << "the ball stands still";
    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(Application->Paused()) << "Start went on";
    // The left stick moves the bar as well.
    dpad(0);
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, -32767);
    runFor(1000);
    EXPECT_EQ(F().BarX, 0) << "the left stick sends the bar left";
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    runFor(1000);
    EXPECT_EQ(F().BarX, FieldWidth - BarWidth) << "and right";
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);

    // Then the balls are let go, each new one launched from the pad.
    loseTheBalls();
    ASSERT_EQ(GameMode, 2) << "the game ended";
    runFor(1200);  // the pause before the result picture
    press();
    EXPECT_EQ(GameMode, 0) << "the south button took the result picture away";

    press(SDL_CONTROLLER_BUTTON_START);
    EXPECT_FALSE(Application->Paused()) << "no pause on the menu";
    EXPECT_FALSE(sb->screen.fullscreen()) << "Start leaves fullscreen as it was";
    press(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_TRUE(sb->screen.fullscreen()) << "Back switched fullscreen";
    press(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_FALSE(sb->screen.fullscreen()) << "and back";
}

// The face buttons choose, the south button clicks where the pointer rests,
// the d-pad steers: the right stick is never touched. With the option the
// bar stays where the d-pad leaves it, though the pointer rests elsewhere.
TEST_F(PadGame, AWholeGameFromTheFaceButtonsAndTheDpad) {
    plugIn();
    F().BarStays = true;
    struct Choice {
        SDL_GameControllerButton button;
        std::int32_t difficulty;
    };
    for (const Choice& c :
         {Choice{SDL_CONTROLLER_BUTTON_X, 0}, Choice{SDL_CONTROLLER_BUTTON_Y, 3}, Choice{SDL_CONTROLLER_BUTTON_B, 6}}) {
        ASSERT_EQ(GameMode, 0);
        press(c.button);
        runFor(700);
        ASSERT_EQ(GameMode, 1) << "face button " << c.button << " chose a difficulty";
        EXPECT_EQ(F().DifficultyBase, c.difficulty) << "face button " << c.button;
        press();
        ASSERT_NE(F().Launched, 0) << "the south button launched the ball";
        int returned = 0, lastDy = F().BallDY;
        for (int t = 0; t < 30000 && returned < 2 && GameMode == 1; t += 4 * TickMs) {
            int ball = F().BallX + BallWidth / 2, bar = F().BarX + BarWidth / 2;
            dpad(ball < bar - 20 ? -1 : ball > bar + 20 ? 1 : 0);
            runFor(2 * TickMs);
            dpad(0);
            runFor(2 * TickMs);
            if (lastDy > 0 && F().BallDY < 0 && F().BallY + BallHeight >= BarTop - 8) ++returned;
            lastDy = F().BallDY;
        }
        EXPECT_EQ(returned, 2) << "the d-pad tapped returns the ball";
        loseTheBalls();
        ASSERT_EQ(GameMode, 2) << "the game ended";
        runFor(1200);
        press(SDL_CONTROLLER_BUTTON_B);
        EXPECT_EQ(GameMode, 0) << "a face button took the result picture away";
        runFor(300);
    }
}

TEST_F(PadGame, DpadAndLeftStickAreTheArrowKeys) {
    plugIn();
    struct Case {
        const char* what;
        bool dpadLeft, dpadRight;
        int stick;
        bool left, right;
    };
    const Case cases[] = {
        {"at rest", false, false, 0, false, false},
        {"d-pad left", true, false, 0, true, false},
        {"d-pad right", false, true, 0, false, true},
        {"stick full left", false, false, -32768, true, false},
        {"stick half right", false, false, 16384, false, true},
        {"stick brushed left", false, false, -9000, false, false},
        {"stick brushed right", false, false, 12000, false, false},
    };
    for (const Case& c : cases) {
        pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, c.dpadLeft);
        pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, c.dpadRight);
        pad->axis(SDL_CONTROLLER_AXIS_LEFTX, c.stick);
        runFor(20);
        EXPECT_EQ(GetKeyState(VK_LEFT) < 0, c.left) << c.what;
        EXPECT_EQ(GetKeyState(VK_RIGHT) < 0, c.right) << c.what;
    }
}

TEST_F(PadGame, PadsComeAndGoWhileTheGameRuns) {
    plugIn();
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    runFor(20);
    ASSERT_LT(GetKeyState(VK_LEFT), 0);
    pad->unplug();
    runFor(20);
    EXPECT_EQ(sb->screen.padCount(), 0);
    EXPECT_EQ(GetKeyState(VK_LEFT), 0) << "a pad pulled out holds no key";
    plugIn();
    steerPointerTo(250, 120);
    press();
    runFor(700);
    EXPECT_EQ(GameMode, 1) << "a pad plugged in again plays";
}

TEST_F(PadGame, ThePointerStaysOnTheField) {
    plugIn();
    for (auto [x, y] : {std::make_pair(32767, 0), std::make_pair(-32768, -32768), std::make_pair(0, 32767)}) {
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, x);
        pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, y);
        runFor(2000);
        int fx = 0, fy = 0;
        pointerAt(fx, fy);
        EXPECT_TRUE(fx >= 0 && fx < FieldWidth && fy >= 0 && fy < 420) << fx << "," << fy;
    }
    // A gentle push moves the pointer a little, never jumps.
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, 0);
    runFor(50);
    int x0 = 0, y0 = 0;
    pointerAt(x0, y0);
    pad->axis(SDL_CONTROLLER_AXIS_RIGHTY, -12000);
    runFor(500);
    int x1 = 0, y1 = 0;
    pointerAt(x1, y1);
    EXPECT_LT(y1, y0);
    EXPECT_GT(y1, y0 - 40);
}

// The desktop backend itself on SDL's dummy video: the pad reaches the game
// through its events and its key state, in real time.
TEST(PadDesktop, TheBackendHandsThePadToTheGame) {
    // SDL hands a pad's presses only to a program whose window has the
    // keyboard, and the dummy driver's window never has it.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    std::vector<ScreenChoices> reported;
    auto b = platform::makeBackend(ScreenChoices{}, [&](const ScreenChoices& c) { reported.push_back(c); });
    platform::WindowSettings w;
    w.caption = "Morvane";
    w.clientWidth = 500;
    w.clientHeight = 420;
    b->openWindow(w);
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    // A fifth of a second of the loop's pumping and waiting.
    auto drain = [&](std::vector<platform::InputEvent>& got) {
        const std::uint32_t start = b->tickCount();
        while (b->tickCount() - start < 200) {
            b->pumpEvents();
            platform::InputEvent ev;
            while (b->pollEvent(ev)) got.push_back(ev);
            b->waitUntil(b->tickCount() + 5);
        }
    };
    std::vector<platform::InputEvent> got;
    drain(got);  // the pad is found
    pad.button(SDL_CONTROLLER_BUTTON_A, true);
    drain(got);
    pad.button(SDL_CONTROLLER_BUTTON_A, false);
    pad.button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    drain(got);
    EXPECT_TRUE(b->keyHeld(VK_RIGHT));
    EXPECT_FALSE(b->keyHeld(VK_LEFT));
    // The pointer goes steadily right, whether the window system reports
    // where the pad put it (X11) or the screen does.
    std::vector<platform::InputEvent> moves;
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    drain(moves);
    pad.axis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
    int lastX = -1, count = 0;
    bool onward = true;
    for (const auto& ev : moves) {
        if (ev.kind != platform::InputEvent::Kind::MouseMove) continue;
        onward = onward && ev.x >= lastX;
        lastX = ev.x;
        ++count;
    }
    EXPECT_GT(count, 3);
    EXPECT_TRUE(onward) << "never back";
    EXPECT_GT(lastX, 270) << "the right stick moved the pointer right";
    pad.button(SDL_CONTROLLER_BUTTON_BACK, true);
    drain(got);
    ASSERT_EQ(reported.size(), 1u) << "Back switched fullscreen";
    EXPECT_TRUE(reported[0].fullscreen);
    pad.button(SDL_CONTROLLER_BUTTON_START, true);
    drain(got);
    EXPECT_EQ(std::count_if(got.begin(), got.end(),
                            [](const platform::InputEvent& e) { return e.kind == platform::InputEvent::Kind::Pause; }),
              1)
        << "Start is the pause key";
    bool pressed = false, released = false;
    for (const auto& ev : got) {
        if (ev.kind == platform::InputEvent::Kind::MouseDown) pressed = ev.button == mbLeft && ev.x == 250;
        if (ev.kind == platform::InputEvent::Kind::MouseUp) released = pressed;
    }
    EXPECT_TRUE(pressed) << "the south button pressed at the pointer, the field's middle";
    EXPECT_TRUE(released) << "and let go";
    pad.unplug();
    b.reset();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
}

}  // namespace
