// Keys alone play the whole game: each key that clicks is the click the
// mouse gives at its place, so the game sees nothing a mouse could not do;
// and the option that lets the bar stay where the keys left it.
#include <SDL.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/PlayState.h"
#include "platform/SystemCalls.h"
#include "tests/Harness.h"
#include "tests/ScreenHeadless.h"

namespace {

using K = platform::InputEvent::Kind;

platform::InputEvent keyEvent(K kind, int key) {
    platform::InputEvent e{kind};
    e.key = key;
    return e;
}

// The state of play and of the program, as one line.
std::string stateLine(const TForm1& f) {
    std::ostringstream s;
    s << GameMode << ' ' << f.Stage << ' ' << f.Lives << ' ' << f.BallX << ' ' << f.BallY << ' ' << f.BallDX << ' '
      << f.BallDY << ' ' << f.BarX << ' ' << f.MouseX << ' ' << f.Launched << ' ' << f.DifficultyBase << ' '
      << f.BallCatchable << ' ' << f.RepaintCounter << ' ' << f.DescentCounter << ' ' << GridTop << ' ' << RandomState
      << ' ' << MenuFrame;
    for (const auto& row : f.Cells)
        for (std::int32_t c : row) s << ' ' << c;
    return s.str();
}

class KeyClicks : public GameFixture {
protected:
    // Pressed and released at once, as HeadlessBackend::click clicks.
    void click(int k) {
        hb->push(keyEvent(K::KeyDown, k));
        hb->push(keyEvent(K::KeyUp, k));
    }
    void key(int k) {
        hb->push(keyEvent(K::KeyDown, k));
        runFor(20);
        hb->push(keyEvent(K::KeyUp, k));
        runFor(20);
    }
    // A fresh game in which `choose` picks the difficulty and, 700 ms later,
    // `launch` sends the ball off; then the states of 400 ticks, one a tick.
    std::vector<std::string> play(const std::function<void()>& choose, const std::function<void()>& launch) {
        TearDown();
        SetUp();
        hb->mouseMove(200, 300);
        runFor(300);
        choose();
        runFor(700);
        launch();
        std::vector<std::string> states;
        for (int i = 0; i < 400; ++i) {
            runFor(TickMs);
            states.push_back(stateLine(F()));
        }
        sounds = soundsSince(0);
        return states;
    }
    std::vector<std::string> sounds;
};

TEST_F(KeyClicks, EachIsTheClickTheMouseGivesAtItsPlace) {
    struct Case {
        const char* what;
        int choice;  // the key that chooses
        int x, y;    // the mouse click it must equal
        int launch;  // the key that launches; the mouse clicks at the pointer
        std::int32_t difficulty;
    };
    const Case cases[] = {
        {"1, Space", '1', 250, 120, VK_SPACE, 0}, {"E, Enter", 'E', 250, 120, VK_RETURN, 0},
        {"2, Space", '2', 250, 180, VK_SPACE, 3}, {"N, Enter", 'N', 250, 180, VK_RETURN, 3},
        {"3, Space", '3', 250, 240, VK_SPACE, 6}, {"H, Enter", 'H', 250, 240, VK_RETURN, 6},
    };
    for (const Case& c : cases) {
        auto byMouse = play([&] { hb->click(c.x, c.y); },
                            [&] {
                                hb->click(200, 300);
                                runFor(0);
                            });
        auto mouseSounds = sounds;
        auto byKeys = play([&] { click(c.choice); },
                           [&] {
                               click(c.launch);
                               runFor(0);
                               EXPECT_NE(F().Launched, 0) << c.what;
                           });
        ASSERT_EQ(byKeys.size(), byMouse.size());
        EXPECT_EQ(F().DifficultyBase, c.difficulty) << c.what;
        EXPECT_EQ(F().MouseX, 200) << c.what << ": a key moves no pointer";
        for (std::size_t i = 0; i < byKeys.size(); ++i) ASSERT_EQ(byKeys[i], byMouse[i]) << c.what << ", tick " << i;
        EXPECT_EQ(sounds, mouseSounds) << c.what;
    }
}

TEST_F(KeyClicks, OtherKeysHeldKeysAndAwayPointersChangeNothingElse) {
    // Keys that are not clicks, and a release with no press, do nothing.
    for (int k : {int{'4'}, int{'A'}, int{'Q'}, VK_LEFT, 0}) {
        hb->push(keyEvent(K::KeyDown, k));
        hb->push(keyEvent(K::KeyUp, k));
    }
    hb->push(keyEvent(K::KeyUp, '1'));
    runFor(700);
    EXPECT_EQ(GameMode, 0);
    EXPECT_TRUE(hb->sounds.empty());

    // A key held down clicks once: a second press in the pause would start the game again.
    hb->push(keyEvent(K::KeyDown, '3'));
    runFor(100);
    hb->push(keyEvent(K::KeyDown, '3'));
    runFor(700);
    EXPECT_EQ(soundsSince(0), std::vector<std::string>{"Wave_hit"}) << "one choice, one click";
    EXPECT_EQ(GameMode, 1);
    hb->push(keyEvent(K::KeyUp, '3'));
    runFor(20);

    // A pointer last seen off the field clicks at the field's nearest point:
    // the launch takes any place; this one must land on the window.
    F().Lives = 0;
    hb->mouseMove(-40, 900);
    runFor(20);
    key(VK_SPACE);
    ASSERT_NE(F().Launched, 0);
    for (int i = 0; i < 2000 && GameMode == 1; ++i) runFor(50);
    ASSERT_EQ(GameMode, 2);
    runFor(1100);
    key(VK_RETURN);
    EXPECT_EQ(GameMode, 0) << "Enter at the pointer's nearest point took the result picture away";
}

TEST_F(KeyClicks, EnterClicksWhereThePointerIsNotWhereAKeyClicked) {
    // In the pause after EASY a click on HARD starts a Hard game: Enter with
    // the pointer over HARD is that click, whatever 1 clicked before it.
    hb->mouseMove(250, 240);
    runFor(20);
    // All queued at once: the pause of the first start takes the rest.
    click('1');
    click(VK_RETURN);
    runFor(1300);
    ASSERT_EQ(GameMode, 1);
    EXPECT_EQ(F().DifficultyBase, 6) << "Enter clicked HARD, under the pointer";
    EXPECT_EQ(soundsSince(0), (std::vector<std::string>{"Wave_hit", "Wave_hit"}));
}

// The bar after the keys let go, with the option off and on.
TEST_F(KeyClicks, TheBarStaysWhereTheKeysLeftItOnlyWithTheOption) {
    for (bool stays : {false, true}) {
        TearDown();
        SetUp();
        F().BarStays = stays;
        hb->mouseMove(250, 300);
        runFor(20);
        key('1');
        runFor(700);
        ASSERT_EQ(GameMode, 1);
        runFor(100);
        ASSERT_EQ(F().BarX, 250 - 88) << "the bar went to the pointer";
        hb->setKey(VK_RIGHT, true);
        runFor(TickMs * 20);
        hb->setKey(VK_RIGHT, false);
        const std::int32_t left = F().BarX;
        ASSERT_GT(left, 250 - 88 + 100);
        runFor(TickMs * 10);
        if (stays) {
            EXPECT_EQ(F().BarX, left) << "the bar stays where the key left it";
            // Both keys held count as none: the bar stays too.
            hb->setKey(VK_LEFT, true);
            hb->setKey(VK_RIGHT, true);
            runFor(TickMs * 5);
            hb->setKey(VK_LEFT, false);
            hb->setKey(VK_RIGHT, false);
            EXPECT_EQ(F().BarX, left);
            // Clicks at the pointer (the launch) are no move: still there.
            key(VK_SPACE);
            runFor(TickMs * 3);
            EXPECT_EQ(F().BarX, left) << "a key's click moves no pointer";
            // The pointer moves: the bar is the mouse's again.
            hb->mouseMove(251, 300);
            runFor(TickMs * 2);
            EXPECT_EQ(F().BarX, 251 - 44) << "the pointer took the bar back";
        } else {
            EXPECT_EQ(F().BarX, 250 - 44) << "as designed, the bar goes back to the resting pointer";
        }
    }
}

// The keyboard through the desktop window's screen: SDL's key events
// become the clicks, and a whole game is played from the menu to the result
// picture and back with keys alone (with the bar left where the keys put it).
class KeysAlone : public ScreenGame {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        start(1000, 840);
        F().BarStays = true;
    }
    static void sdlKey(SDL_Keycode k, bool down, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat;
        e.key.keysym.sym = k;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    }
    void tap(SDL_Keycode k, Uint16 mod = KMOD_NONE) {
        sdlKey(k, true, mod);
        runFor(20);
        sdlKey(k, false, mod);
        runFor(20);
    }
};

TEST_F(KeysAlone, AWholeGameFromTheMenuToTheResultAndBack) {
    // Shortcuts and repeats are no clicks.
    tap(SDLK_2, KMOD_LCTRL);
    tap(SDLK_n, KMOD_LALT);
    sdlKey(SDLK_2, true, KMOD_NONE, 1);
    runFor(700);
    ASSERT_EQ(GameMode, 0) << "Ctrl+2, Alt+N and a repeat choose nothing";

    tap(SDLK_KP_2);
    runFor(700);
    ASSERT_EQ(GameMode, 1) << "the keypad's 2 chose";
    EXPECT_EQ(F().DifficultyBase, 3) << "NORMAL";
    tap(SDLK_SPACE);
    ASSERT_NE(F().Launched, 0) << "Space launched the ball";

    // The arrows tapped, never held for long, return the ball: the bar
    // stays where they leave it in between.
    int returned = 0, lastDy = F().BallDY;
    for (int t = 0; t < 30000 && returned < 3 && GameMode == 1; t += 4 * TickMs) {
        int ball = F().BallX + BallWidth / 2, bar = F().BarX + BarWidth / 2;
        hb->setKey(VK_LEFT, ball < bar - 20);
        hb->setKey(VK_RIGHT, ball > bar + 20);
        runFor(2 * TickMs);
        hb->setKey(VK_LEFT, false);
        hb->setKey(VK_RIGHT, false);
        runFor(2 * TickMs);
        if (lastDy > 0 && F().BallDY < 0 && F().BallY + BallHeight >= BarTop - 8) ++returned;
        lastDy = F().BallDY;
    }
    EXPECT_EQ(returned, 3) << "keys alone return the ball";

    // Then the balls are let go, each new one launched with Enter.
    for (int i = 0; i < 600 && GameMode == 1; ++i) {
        hb->setKey(VK_RIGHT, F().BallX + BallWidth / 2 < FieldWidth / 2);
        hb->setKey(VK_LEFT, F().BallX + BallWidth / 2 >= FieldWidth / 2);
        if (F().Launched == 0) tap(SDLK_RETURN);
        runFor(500);
    }
    hb->setKey(VK_LEFT, false);
    hb->setKey(VK_RIGHT, false);
    ASSERT_EQ(GameMode, 2) << "the game ended";
    runFor(1200);
    tap(SDLK_KP_ENTER);
    EXPECT_EQ(GameMode, 0) << "the keypad's Enter took the result picture away";
    tap(SDLK_h);
    runFor(700);
    EXPECT_EQ(GameMode, 1) << "and H starts the next game";
    EXPECT_EQ(F().DifficultyBase, 6);
}

}  // namespace
