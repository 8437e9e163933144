// The tick: its gate, repaint and descent, walls, bricks, bounces, losses and clears.
#include "tests/Harness.h"

namespace {

class Tick : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        TForm1& f = F();
        f.DifficultyBase = 0;
        f.Stage = 1;
        f.Lives = 2;
        GameMode = 1;
        f.Timer1->SetEnabled(false);
        GridTop = GridStartTop;
        clearGrid();
        f.NewBall();
        f.BarX = 300;  // out of the way of the ball unless a test wants it
        f.Launched = 1;
        f.BallCatchable = true;
        keepStageOpen();
        Application->OnIdle = [&f](TObject* s, bool& d) { f.AppIdle(s, d); };
    }
    // One brick in row 1, column 1, so an emptied grid is not a cleared stage.
    void keepStageOpen() { F().CellAt(1, 1) = 0; }
    int sounds(const std::string& name, std::size_t from = 0) {
        int n = 0;
        for (const auto& s : soundsSince(from)) n += s == name;
        return n;
    }
};

TEST_F(Tick, GateOf12MsOnTheWrappingCounter) {
    TForm1& f = F();
    placeBall(100, 200, 3, 3);
    for (std::uint32_t last : {5000u, 0xFFFFFFF8u}) {
        LastTick = last;
        hb->now = last + 11;
        bool done = true;
        f.AppIdle(nullptr, done);
        EXPECT_FALSE(done);
        EXPECT_EQ(LastTick, last) << "11 ms: nothing happens";
        EXPECT_EQ(f.BallX, 100);
        hb->now = last + 12;
        f.AppIdle(nullptr, done);
        EXPECT_EQ(LastTick, last + 12);
        EXPECT_EQ(f.BallX, 103);
        f.BallX = 100;
        f.BallY = 200;
    }
}

TEST_F(Tick, LoopSleepsUntilTheGateOpensSoTicksComeExactly12MsApart) {
    for (std::uint32_t start : {100000u, 0xFFFFFF00u}) {  // also across the wrap
        hb->now = start;
        LastTick = start - 5;
        std::vector<std::uint32_t> gaps;
        int waits = hb->waits;
        std::uint32_t last = LastTick;
        while (gaps.size() < 40) {
            Application->Step();
            if (LastTick != last) gaps.push_back(LastTick - last), last = LastTick;
        }
        EXPECT_EQ(gaps.front(), 12u) << "start " << start;
        EXPECT_EQ(std::count(gaps.begin(), gaps.end(), 12u), 40) << "start " << start;
        EXPECT_EQ(hb->waits - waits, 41) << "one sleep before each of the 41 ticks, start " << start;
    }
}

TEST_F(Tick, RepaintEvery17thTickAndDescentOnlyInFlight) {
    TForm1& f = F();
    f.CellAt(1, 1) = 0;  // a brick far above, so the stage stays open
    f.RepaintCounter = 0;
    f.DescentCounter = 0;
    placeBall(100, 200, 3, 3);
    // Waiting on the bar: the counter runs, the grid does not move.
    f.Launched = 0;
    f.BallDX = f.BallDY = 0;
    for (int i = 0; i < 20; ++i) tick();
    EXPECT_EQ(GridTop, -370);
    EXPECT_EQ(f.DescentCounter, 20);
    // Launched with the counter past the threshold: down on the first tick.
    f.Launched = 1;
    placeBall(100, 200, 3, 3);
    tick();
    EXPECT_EQ(GridTop, -369);
    EXPECT_EQ(f.DescentCounter, 0);
    // Then every 14th tick with threshold 13.
    for (int i = 0; i < 13; ++i) tick();
    EXPECT_EQ(GridTop, -369);
    tick();
    EXPECT_EQ(GridTop, -368);

    // A hit cell is mended by the 17th tick's repaint.
    f.RepaintCounter = 0;
    f.DescentCounter = -1000;
    f.CellAt(5, 5) = CellHit;
    placeBall(10, 300, 3, -3);
    for (int i = 0; i < 16; ++i) tick();
    EXPECT_EQ(f.CellAt(5, 5), CellHit);
    tick();
    EXPECT_EQ(f.CellAt(5, 5), CellEmpty);
}

TEST_F(Tick, WallsAwayFromBricks) {
    struct Case {
        int x, y, dx, dy;
        int nx, ny, ndx, ndy;
    };
    const Case cases[] = {
        {100, 2, 3, -3, 103, 5, 3, 3},      // top wall
        {485, 200, 3, 3, 482, 203, -3, 3},  // 485 + 3 + 12 = 500: turns
        {484, 200, 3, 3, 487, 203, 3, 3},   // 499 < 500: goes on
        {2, 200, -3, 3, 5, 203, 3, 3},      // left wall
        {100, 0, -5, -3, 95, 3, -5, 3},     // top at y 0
    };
    for (const Case& c : cases) {
        placeBall(c.x, c.y, c.dx, c.dy);
        F().StepGame();
        EXPECT_EQ(F().BallX, c.nx) << c.x << "," << c.y;
        EXPECT_EQ(F().BallY, c.ny) << c.x << "," << c.y;
        EXPECT_EQ(F().BallDX, c.ndx) << c.x << "," << c.y;
        EXPECT_EQ(F().BallDY, c.ndy) << c.x << "," << c.y;
    }
}

TEST_F(Tick, MarginsOfTheGrid) {
    TForm1& f = F();
    GridTop = 0;  // row 5 covers y 200..249
    struct Case {
        int x;
        bool hits;
    };
    // Right corners at x 24 touch nothing, at x 25 they are in column 1; x 474 is column 9, 475 nothing.
    for (Case c : {Case{13, false}, {14, true}, {463, true}, {475, false}}) {
        f.CellAt(5, 1) = f.CellAt(5, 9) = 3;
        placeBall(c.x, 220, c.x < 250 ? -3 : 3, -3);
        std::size_t before = hb->sounds.size();
        f.StepGame();
        EXPECT_EQ(sounds("Wave_hit", before) > 0, c.hits) << "BallX " << c.x;
    }
}

TEST_F(Tick, BrickUnderTwoCornersIsHitOnceAndTurnsTheBall) {
    TForm1& f = F();
    GridTop = 0;
    f.CellAt(3, 3) = 6;          // x 125..174, y 100..149
    placeBall(140, 149, 3, -3);  // both top corners in the brick, moving up
    std::size_t before = hb->sounds.size();
    f.StepGame();
    EXPECT_EQ(sounds("Wave_hit", before), 1);
    EXPECT_EQ(f.CellAt(3, 3), CellHit);
    EXPECT_EQ(f.BallDY, 3) << "top edge blocked: the ball turns down";
    EXPECT_EQ(f.BallDX, 3);

    // Still overlapping the struck cell on the next tick: flagged, but no sound.
    placeBall(140, 149, 3, -3);
    before = hb->sounds.size();
    f.StepGame();
    EXPECT_EQ(sounds("Wave_hit", before), 0);
    EXPECT_EQ(f.BallDY, 3);
}

TEST_F(Tick, BounceResolutionByCornerFlags) {
    // Moving right and up: leading top-right, side bottom-right, edge top-left.
    struct Case {
        const char* what;
        bool topLeft, topRight, bottomRight;
        int ndx, ndy;
    };
    const Case cases[] = {
        {"leading only: straight back", false, true, false, -3, 3},
        {"leading and side: off a wall", false, true, true, -3, -3},
        {"leading and edge: off a ceiling", true, true, false, 3, 3},
        {"side and edge: both", true, false, true, -3, 3},
        {"neighbour only: knocked out, no turn", true, false, false, 3, -3},
    };
    TForm1& f = F();
    GridTop = 0;
    for (const Case& c : cases) {
        clearGrid();
        keepStageOpen();
        // Corners: top-left in cell (3, 2), top-right in (3, 3), bottom-right in (4, 3).
        placeBall(120, 145, 3, -3);
        if (c.topLeft) f.CellAt(3, 2) = 3;
        if (c.topRight) f.CellAt(3, 3) = 3;
        if (c.bottomRight) f.CellAt(4, 3) = 3;
        f.StepGame();
        EXPECT_EQ(f.BallDX, c.ndx) << c.what;
        EXPECT_EQ(f.BallDY, c.ndy) << c.what;
        if (c.topLeft) {
            EXPECT_EQ(f.CellAt(3, 2), CellHit) << c.what;
        }
    }
}

TEST_F(Tick, WaitingBallKnocksOutABrickAtItsLine) {
    TForm1& f = F();
    f.Launched = 0;
    f.BarX = 0;
    f.BallDX = f.BallDY = 0;
    GridTop = -300;  // row 13 covers y 300..349; bottom 350
    f.CellAt(13, 1) = 9;
    placeBall(61, 350, 0, 0);
    f.StepGame();
    EXPECT_EQ(f.CellAt(13, 1), 9) << "y 350 lies below row 13";
    GridTop = -299;  // row 13 now reaches y 350, its bottom 351 still above the bar's line
    std::size_t before = hb->sounds.size();
    f.StepGame();
    EXPECT_EQ(f.CellAt(13, 1), CellHit);
    EXPECT_EQ(sounds("Wave_hit", before), 1);
    EXPECT_EQ(f.BallDX, 0);
    EXPECT_EQ(f.BallX, 61);
}

TEST_F(Tick, OverrunComesAtThePredictedDescentStep) {
    // A brick in row 13 reaches the bar's line at descent step 81; row 10 at step 231.
    for (auto [row, steps] : {std::pair{13, 81}, {10, 231}}) {
        TForm1& f = F();
        GameMode = 1;
        f.Stage = 1;
        clearGrid();
        f.CellAt(row, 5) = 0;
        GridTop = GridStartTop;
        f.Launched = 1;
        f.DescentCounter = 0;
        Application->OnIdle = [&f](TObject* s, bool& d) { f.AppIdle(s, d); };
        int ticks = 0;
        while (Application->OnIdle && ticks < 100000) {
            placeBall(2, 200, 0, -3);  // keep the ball out of the way in the margin
            tick();
            ++ticks;
        }
        EXPECT_EQ(GridTop + 370, steps) << "row " << row;
        EXPECT_EQ(GameMode, 2);
        f.Image1->SetVisible(false);
    }
}

TEST_F(Tick, OverrunAndLostBallInOneTickEndTheGameOnce) {
    TForm1& f = F();
    f.CellAt(13, 5) = 0;
    GridTop = -289;  // row 13's bottom at 361
    f.Lives = 2;
    placeBall(100, 430, 3, 3);
    std::size_t before = hb->sounds.size();
    tick();
    EXPECT_EQ(soundsSince(before), std::vector<std::string>{"Wave_over"});
    EXPECT_EQ(f.Lives, 2) << "no ball was lost";
    EXPECT_FALSE(Application->OnIdle);
    EXPECT_TRUE(f.Image1->Visible());
}

TEST_F(Tick, LostBallUsesASpareAndKeepsTheGrid) {
    TForm1& f = F();
    f.CellAt(2, 2) = 15;
    GridTop = -350;
    f.BarX = 120;
    f.BallCatchable = false;  // came down beside the bar earlier
    f.MouseX = 180;           // resting over the bar
    placeBall(200, 418, 3, 3);
    tick();
    EXPECT_EQ(f.Lives, 1);
    EXPECT_EQ(f.Launched, 0);
    EXPECT_EQ(f.BallX, 120);
    EXPECT_EQ(GridTop, -350);
    EXPECT_EQ(f.CellAt(2, 2), 15);
    EXPECT_TRUE(Application->OnIdle);
}

TEST_F(Tick, ClearComesWithTheNextRepaintThenTheNextStage) {
    TForm1& f = F();
    clearGrid();
    f.CellAt(2, 2) = CellHit;  // the last brick, struck
    f.RepaintCounter = 10;
    f.DescentCounter = -1000;
    placeBall(200, 200, 3, -3);
    std::size_t before = hb->sounds.size();
    for (int i = 0; i < 6; ++i) tick();
    EXPECT_EQ(f.Stage, 1) << "the hit cell keeps the stage open";
    std::uint32_t t0 = hb->now;
    tick();  // 17th: repaint clears the cell, and the same tick clears the stage
    EXPECT_EQ(f.Stage, 2);
    EXPECT_GT(hb->now - t0, 1000u) << "a 1000 ms pause";
    EXPECT_EQ(soundsSince(before), std::vector<std::string>{"Wave_clear"});
    EXPECT_EQ(GridTop, -370);
    EXPECT_EQ(std::memcmp(f.Cells, StageLayout(2), sizeof f.Cells), 0);
    EXPECT_EQ(f.DescentInterval, 9);
    EXPECT_EQ(f.Launched, 0);
    EXPECT_EQ(f.Lives, 2);
}

TEST_F(Tick, AClearWithTheBallBelowTheFieldCostsNoBall) {
    struct Case {
        int stage, lives;
    };
    // With no spare ball left, a lost ball would have ended the game.
    const Case cases[] = {{1, 2}, {1, 0}, {2, 1}, {2, 0}};
    TForm1& f = F();
    for (const Case& c : cases) {
        clearGrid();  // the last brick went at the previous repaint
        f.Stage = c.stage;
        f.Lives = c.lives;
        f.Launched = 1;
        f.BallCatchable = false;
        placeBall(200, 421, 3, 3);
        std::size_t before = hb->sounds.size();
        tick();
        EXPECT_EQ(f.Stage, c.stage + 1) << "stage " << c.stage << " lives " << c.lives;
        EXPECT_EQ(f.Lives, c.lives) << "stage " << c.stage << " lives " << c.lives;
        EXPECT_EQ(soundsSince(before), std::vector<std::string>{"Wave_clear"}) << "stage " << c.stage;
        EXPECT_EQ(GameMode, 1) << "stage " << c.stage << " lives " << c.lives;
        EXPECT_TRUE(Application->OnIdle) << "stage " << c.stage << " lives " << c.lives;
        EXPECT_EQ(f.Launched, 0) << "a new ball waits on the bar";
        EXPECT_EQ(f.BallY, 350);
    }
}

TEST_F(Tick, ThirdClearWinsAndEndsTheGame) {
    TForm1& f = F();
    clearGrid();
    f.Stage = 3;
    f.DifficultyBase = 3;
    placeBall(200, 430, 3, 3);  // a ball below the field does not matter: the game ends once
    f.Lives = 0;
    std::size_t before = hb->sounds.size();
    tick();
    EXPECT_EQ(soundsSince(before), std::vector<std::string>{"Wave_fin"});
    EXPECT_TRUE(f.Image5->Visible());
    EXPECT_FALSE(Application->OnIdle);
}

TEST_F(Tick, BallStepErasesItsBoxAndRidesTheBarBeforeLaunch) {
    TForm1& f = F();
    f.Launched = 0;
    f.BarX = 100;
    f.CellAt(1, 1) = 0;
    placeBall(40, 350, 0, 0);
    f.Canvas().Brush.SetColor(RGBColor(7, 7, 7));
    f.Canvas().FillRect(f.ClientRect());
    f.MouseX = 400;  // the bar jumps after the ball has been placed
    f.StepGame();
    EXPECT_EQ(f.BallX, 161);
    EXPECT_EQ(f.BallY, 350);
    EXPECT_TRUE(regionIs(40, 350, 52, 360, clBlack)) << "the old box is black";
    EXPECT_EQ(f.BarX, 312);
    f.Launched = 1;
    f.BallDX = f.BallDY = 3;
    tick();
    EXPECT_EQ(f.BallDY, 3) << "the ball launched beside the jumped bar is missed";
    EXPECT_FALSE(f.BallCatchable);
}

}  // namespace
