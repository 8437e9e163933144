// The difficulty menu, the mouse and the start of a game.
#include "tests/Harness.h"

namespace {

class Menu : public GameFixture {
protected:
    // Which frame the EASY button shows now (-1: none of them).
    int shownFrame() {
        TBitmapList& s = *F().click_E;
        for (int fr = 0; fr < 6; ++fr) {
            bool same = true;
            for (int y = 0; y < 40 && same; y += 3)
                for (int x = 0; x < 150 && same; x += 3)
                    same = Application->ScreenPixel(175 + x, 100 + y) == s.Bitmap()->Canvas().Pixel(fr * 150 + x, y);
            if (same) return fr;
        }
        return -1;
    }
    // The same for the part of EASY left of x 300.
    int shownFrameLeftPart() {
        TBitmapList& s = *F().click_E;
        for (int fr = 0; fr < 6; ++fr) {
            bool same = true;
            for (int y = 0; y < 40 && same; ++y)
                for (int x = 0; x < 125 && same; ++x)
                    same = Application->ScreenPixel(175 + x, 100 + y) == s.Bitmap()->Canvas().Pixel(fr * 150 + x, y);
            if (same) return fr;
        }
        return -1;
    }
};

TEST_F(Menu, ButtonsRunThroughTheirFramesEvery128Ms) {
    std::vector<int> frames;
    for (int i = 0; i < 13; ++i) {
        runFor(128);
        frames.push_back(shownFrame());
    }
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 0, 1, 2}));
    EXPECT_TRUE(regionIs(175, 100, 325, 140, clBlack) == false);
}

// A repaint and the menu's timer due at the same moment: the repaint goes
// first and blanks the buttons, the timer then draws its frame, so every
// frame is seen for its 128 ms.
TEST_F(Menu, ARepaintDueWithTheTimerRunsBeforeIt) {
    // Step a millisecond at a time to the moment frame 1 comes: frame 2 is due 128 ms on.
    for (int ms = 0; ms < 200 && shownFrame() != 1; ++ms) {
        hb->advance(1);
        Application->ProcessMessages();
    }
    ASSERT_EQ(shownFrame(), 1);
    hb->advance(127);
    Application->ProcessMessages();
    ASSERT_EQ(shownFrame(), 1);
    hb->advance(1);
    hb->expose();
    Application->ProcessMessages();
    EXPECT_EQ(shownFrame(), 2);
}

// Uncovering part of the window repaints that part only: the rest of the
// buttons, never covered, stays on the screen as it was.
TEST_F(Menu, APartlyUncoveredWindowRepaintsOnlyThatPart) {
    runFor(128);
    ASSERT_EQ(shownFrame(), 1);
    std::vector<std::uint32_t> before = hb->screen;
    const int w = Application->MainForm()->ClientWidth();
    hb->expose(Rect(300, 0, 500, 420));
    Application->ProcessMessages();
    EXPECT_EQ(Application->ScreenPixel(310, 120), clBlack) << "the uncovered part is repainted";
    EXPECT_TRUE(regionIs(300, 0, 500, 420, clBlack));
    int changedOutside = 0, changedInside = 0;
    for (int y = 0; y < 420; ++y)
        for (int x = 0; x < w; ++x) {
            std::size_t i = static_cast<std::size_t>(y) * w + x;
            if (hb->screen[i] != before[i]) ++(x >= 300 ? changedInside : changedOutside);
        }
    EXPECT_EQ(changedOutside, 0) << "the part never covered is shown as it was";
    EXPECT_GT(changedInside, 0);
    EXPECT_EQ(shownFrameLeftPart(), 1);
}

TEST_F(Menu, HitRectanglesAndTheirBorders) {
    struct Case {
        int x, y;
        int base;  // -1: no game
    };
    const Case cases[] = {
        {175, 120, -1}, {176, 91, 0},  {324, 149, 0}, {250, 150, -1}, {250, 151, 3}, {250, 209, 3},
        {250, 210, -1}, {250, 211, 6}, {324, 269, 6}, {325, 200, -1}, {250, 90, -1}, {250, 270, -1},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        F().Stage = 0;
        F().DifficultyBase = -1;
        std::size_t before = hb->sounds.size();
        F().FormMouseDown(nullptr, mbLeft, 0, c.x, c.y);
        EXPECT_EQ(GameMode, c.base < 0 ? 0 : 1) << c.x << "," << c.y;
        EXPECT_EQ(F().DifficultyBase, c.base) << c.x << "," << c.y;
        if (c.base >= 0) {
            EXPECT_EQ(soundsSince(before), std::vector<std::string>{"Wave_hit"});
            EXPECT_EQ(F().Stage, 1);
            EXPECT_EQ(std::memcmp(F().Cells, StageLayout(1 + c.base), sizeof F().Cells), 0);
        }
        Application->OnIdle = nullptr;
    }
}

TEST_F(Menu, StartGameSetsUpStageOneAfterItsPause) {
    TForm1& f = F();
    f.BarX = 77;
    f.RepaintCounter = 5;
    f.MouseX = 300;
    runFor(128 * 5);  // the buttons are blank (frame 5) now: still clickable
    EXPECT_EQ(MenuFrame, 5);
    std::uint32_t t0 = hb->now;
    hb->click(200, 230, mbRight);  // any button counts
    Application->ProcessMessages();
    EXPECT_GT(hb->now - t0, 512u);
    EXPECT_EQ(GameMode, 1);
    EXPECT_FALSE(f.Timer1->Enabled());
    EXPECT_EQ(f.DifficultyBase, 6);
    EXPECT_EQ(GridTop, -370);
    EXPECT_EQ(f.Lives, 2);
    EXPECT_EQ(f.DescentInterval, 13);
    EXPECT_EQ(f.BarX, 77);
    EXPECT_EQ(f.MouseX, 300);
    EXPECT_EQ(f.RepaintCounter, 5);
    EXPECT_TRUE(Application->OnIdle);
    EXPECT_EQ(f.BallX, 77);

    // A click launches the ball; a second one changes nothing.
    hb->click(10, 10, mbMiddle);
    Application->ProcessMessages();
    EXPECT_EQ(f.Launched, 1);
    EXPECT_EQ(f.BallDX, 3);
    EXPECT_EQ(f.BallDY, 3);
    f.BallDX = -5;
    hb->click(10, 10);
    Application->ProcessMessages();
    EXPECT_EQ(f.BallDX, -5);
}

TEST_F(Menu, SecondChoiceInsideThePauseStartsTheGameAgain) {
    struct Case {
        const char* what;
        int secondY;
        int base;
    };
    for (Case c : {Case{"double click on EASY", 120, 0}, Case{"EASY then HARD", 240, 6}}) {
        ResetProgramState();
        F().Stage = 0;
        F().Timer1->SetEnabled(true);
        std::size_t before = hb->sounds.size();
        hb->mouseDown(200, 120);
        hb->mouseUp(200, 120);
        hb->mouseDown(200, c.secondY, mbLeft, c.what[0] == 'd');
        hb->mouseUp(200, c.secondY);
        Application->ProcessMessages();
        EXPECT_EQ(soundsSince(before), (std::vector<std::string>{"Wave_hit", "Wave_hit"})) << c.what;
        EXPECT_EQ(F().DifficultyBase, c.base) << c.what;
        EXPECT_EQ(GameMode, 1) << c.what;
        EXPECT_EQ(std::memcmp(F().Cells, StageLayout(1 + c.base), sizeof F().Cells), 0) << c.what;
        Application->OnIdle = nullptr;
    }
}

// Clicks on the buttons 150 ms apart, each inside the pause the click before
// opened: every one is a new choice with its sound, started inside the last
// one's pause, and the game is the last choice's, 512 ms after it.
TEST_F(Menu, EveryClickInsideThePauseIsANewChoice) {
    struct Case {
        const char* what;
        std::vector<int> ys;
        int base;
    };
    const Case cases[] = {
        {"EASY, NORMAL, HARD, NORMAL", {120, 180, 240, 180}, 3},
        {"six clicks, the last on EASY", {240, 180, 240, 180, 240, 120}, 0},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        F().Stage = 0;
        F().Timer1->SetEnabled(true);
        const std::size_t before = hb->sounds.size();
        const std::uint32_t t0 = hb->now;
        for (std::size_t i = 0; i < c.ys.size(); ++i)
            hb->clickAt(t0 + 150 * static_cast<std::uint32_t>(i), 200, c.ys[i]);
        Application->ProcessMessages();
        const std::uint32_t last = t0 + 150 * static_cast<std::uint32_t>(c.ys.size() - 1);
        EXPECT_EQ(soundsSince(before), std::vector<std::string>(c.ys.size(), "Wave_hit")) << c.what;
        for (std::size_t i = before; i < hb->sounds.size(); ++i)
            EXPECT_EQ(hb->sounds[i].tick - t0, 150 * (i - before)) << c.what << ": sound " << i - before;
        EXPECT_EQ(F().DifficultyBase, c.base) << c.what;
        EXPECT_EQ(GameMode, 1) << c.what;
        EXPECT_EQ(std::memcmp(F().Cells, StageLayout(1 + c.base), sizeof F().Cells), 0) << c.what;
        EXPECT_GT(hb->now - last, 512u) << c.what << ": the game waits out the last choice's pause";
        EXPECT_LT(hb->now - last, 600u) << c.what;
        Application->OnIdle = nullptr;
    }
}

// An autoclicker on the buttons: starts nest up to the bound, a click beyond
// it does nothing, and the game is the last nested choice's.
TEST_F(Menu, ClicksBeyondTheNestingBoundDoNothing) {
    const int n = TForm1::StartsNestedMax;
    const std::size_t before = hb->sounds.size();
    // HARD, and NORMAL for click n, the last that nests; click n + 1 on EASY.
    std::vector<int> ys(static_cast<std::size_t>(n), 240);
    ys.back() = 180;
    ys.push_back(120);
    for (int y : ys) hb->click(200, y);
    Application->ProcessMessages();
    EXPECT_EQ(soundsSince(before), std::vector<std::string>(static_cast<std::size_t>(n), "Wave_hit"));
    EXPECT_EQ(F().DifficultyBase, 3);
    EXPECT_EQ(GameMode, 1);
    EXPECT_EQ(std::memcmp(F().Cells, StageLayout(1 + 3), sizeof F().Cells), 0);
    EXPECT_EQ(Application->QueuedMessages(), 0u) << "the last click was handled, and did nothing";

    // Once the game runs, the bound is gone with the pauses: a click launches.
    hb->click(250, 300);
    Application->ProcessMessages();
    EXPECT_EQ(F().Launched, 1);
}

TEST_F(Menu, MouseMoveIsKeptInEveryMode) {
    for (int mode : {0, 1, 2}) {
        GameMode = mode;
        hb->mouseMove(100 + mode, 5);
        Application->ProcessMessages();
        EXPECT_EQ(F().MouseX, 100 + mode);
    }
}

}  // namespace
