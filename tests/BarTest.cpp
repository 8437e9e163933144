// The bar: key step, bounce with its strike zones, following the mouse.
#include "platform/SystemCalls.h"
#include "tests/Harness.h"

namespace {

// Drives the bar's methods on a real form and reads the result from its fields, the screen and the
// sounds played. Tests on Bar set the bar, ball or mouse by hand and call one step directly:
// BarBounce, BarKeyStepNow or BarMove. Tests on Launch go through whole ticks and a mouse click,
// to show how those steps combine just after a new ball. Positions are mostly given as p, the
// ball's left edge minus the bar's.
class Bar : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        F().Stage = 1;
        F().BallCatchable = true;
    }
    // Bar bounce of a falling ball at p = BallX - BarX.
    void bounce(int p, int dx) {
        F().BarX = 200;
        placeBall(200 + p, 348, dx, 3);
        // A miss clears this flag, and the ball could then not be returned in the next case, so it
        // is set again for each bounce.
        F().BallCatchable = true;
        F().BarBounce();
    }
};

TEST_F(Bar, BounceZonesByPositionAndDirection) {
    struct Case {
        int p, dx;
        bool returned;
        int newDx;
    };
    // The cases sit on both sides of each zone's edge. The bar returns p from -12 to 131. A ball
    // going right turns back up to 7, keeps its speed from 8 to 89 and leaves at 5 from 90. A ball
    // going left leaves at -5 up to 29, keeps its speed from 30 to 89, slows to -3 from 90 to 111
    // and turns to 3 from 112.
    const Case cases[] = {
        {-13, 3, false, 3},  {-12, 3, true, -3},  {7, 3, true, -3},   {8, 3, true, 3},    {29, 3, true, 3},
        {30, 3, true, 3},    {30, 5, true, 5},    {89, 3, true, 3},   {89, 5, true, 5},   {90, 3, true, 5},
        {111, 3, true, 5},   {112, 3, true, 5},   {131, 3, true, 5},  {132, 3, false, 3}, {-13, -3, false, -3},
        {-12, -3, true, -5}, {29, -3, true, -5},  {30, -3, true, -3}, {30, -5, true, -5}, {89, -5, true, -5},
        {90, -3, true, -3},  {111, -5, true, -3}, {112, -3, true, 3}, {131, -5, true, 3}, {132, -3, false, -3},
    };
    for (const Case& c : cases) {
        // Marks the sounds played so far, so that the check below sees only those of this bounce.
        std::size_t before = hb->sounds.size();
        bounce(c.p, c.dx);
        EXPECT_EQ(F().BallDX, c.newDx) << "p " << c.p << " dx " << c.dx;
        EXPECT_EQ(F().BallDY, c.returned ? -3 : 3) << "p " << c.p << " dx " << c.dx;
        EXPECT_EQ(F().BallCatchable, c.returned) << "p " << c.p << " dx " << c.dx;
        EXPECT_EQ(soundsSince(before), c.returned ? std::vector<std::string>{"Wave_bar"} : std::vector<std::string>{})
            << "p " << c.p;
    }
}

TEST_F(Bar, BounceNeedsACatchableFallingBallAtTheBarLine) {
    struct Case {
        const char* what;
        int y, dy;
        bool catchable;
        bool returned;
    };
    const Case cases[] = {
        {"at the line", 348, 3, true, true},
        {"one above", 347, 3, true, false},
        {"rising", 350, -3, true, false},
        {"already missed once", 350, 3, false, false},
        {"deep below the line", 400, 3, true, true},
    };
    for (const Case& c : cases) {
        // The ball is at p 50, well inside the bar's reach, so only its height, direction and flag
        // decide the cases.
        F().BarX = 100;
        placeBall(150, c.y, 3, c.dy);
        F().BallCatchable = c.catchable;
        F().BarBounce();
        EXPECT_EQ(F().BallDY == -c.dy, c.returned) << c.what;
    }
    // A missed ball stays missed even when the bar comes under it.
    F().BarX = 100;
    // p is 200, past the last caught value of 131, so this bounce is a miss and clears the flag.
    placeBall(300, 350, 3, 3);
    F().BallCatchable = true;
    F().BarBounce();
    EXPECT_FALSE(F().BallCatchable);
    // Now p is 50 and the ball would be returned, were it not already marked as missed.
    F().BarX = 250;
    F().BarBounce();
    EXPECT_EQ(F().BallDY, 3);
}

TEST_F(Bar, KeyStepFromTheArrowKeys) {
    struct Case {
        bool left, right;
        int step;
    };
    // The two keys add up, so holding both gives -6 + 6 = 0.
    for (Case c : {Case{false, false, 0}, {true, false, -6}, {false, true, 6}, {true, true, 0}}) {
        hb->setKey(VK_LEFT, c.left);
        hb->setKey(VK_RIGHT, c.right);
        EXPECT_EQ(F().BarKeyStepNow(), c.step) << c.left << c.right;
    }
}

TEST_F(Bar, MoveFollowsKeysThenTheMouseWithItsDeadZoneAndClamps) {
    struct Case {
        const char* what;
        int barX, mouseX, step;
        int newBarX;
        bool redrawn;
    };
    // The bar rests while the mouse is 44 to 88 pixels from its left edge. Outside that it moves
    // just far enough to bring the mouse back to the nearer end: a mouse at 143 puts it at 143 -
    // 44 = 99, and one at 189 at 189 - 88 = 101. The right limit of 368 leaves room for the bar's
    // 132 pixels in a width of 500.
    const Case cases[] = {
        {"dead zone left end", 100, 144, 0, 100, false},
        {"dead zone right end", 100, 188, 0, 100, false},
        {"left of the zone", 100, 143, 0, 99, true},
        {"right of the zone", 100, 189, 0, 101, true},
        {"at 0 the mouse cannot pull left", 0, 10, 0, 0, false},
        {"clamped to 0", 100, 10, 0, 0, true},
        {"clamped to 368", 300, 499, 0, 368, true},
        {"367 stops the mouse", 367, 499, 0, 367, false},
        {"a jump from 366 lands on 368", 366, 499, 0, 368, true},
        {"key right", 100, 0, 6, 106, true},
        {"key right clamped", 366, 0, 6, 368, true},
        {"key left held at 0 redraws", 0, 0, -6, 0, true},
        {"key wins over the mouse", 200, 499, -6, 194, true},
    };
    TForm1& f = F();
    for (const Case& c : cases) {
        f.BarX = c.barX;
        f.MouseX = c.mouseX;
        // A colour that is neither the bar's nor black covers the window first, so a bar pixel or
        // an erased pixel found later must have been drawn by this BarMove.
        f.Canvas().Brush.SetColor(RGBColor(5, 5, 5));
        f.Canvas().FillRect(f.ClientRect());
        f.BarMove(c.step);
        EXPECT_EQ(f.BarX, c.newBarX) << c.what;
        TColor barPixel = f.Bitmap_bar->Bitmap()->Canvas().Pixel(66, 12);
        EXPECT_EQ(Application->ScreenPixel(f.BarX + 66, 372) == barPixel, c.redrawn) << c.what;
        // A redraw without a move, as with the left key held at 0, uncovers nothing and is left
        // out.
        if (c.redrawn && c.newBarX != c.barX) {
            // The old place is erased to black where the bar no longer is.
            int x = c.newBarX > c.barX ? c.barX : c.barX + 131;
            // From 100 to 106 the column looked at is 100, the old left end; from 100 to 99 it is
            // 231, the old right end, as the bar now covers 99 to 230.
            EXPECT_EQ(Application->ScreenPixel(x, 370), clBlack) << c.what;
        }
    }
}

// A new ball waiting on the bar, the bar at rest under the mouse, no brick within reach.
class Launch : public GameFixture {
protected:
    void newBall() {
        TForm1& f = F();
        // Stopped so that the timer cannot act between the ticks the test makes itself.
        f.Timer1->SetEnabled(false);
        GameMode = 1;
        f.Stage = 1;
        f.Lives = 2;
        GridTop = GridStartTop;
        for (auto& row : f.Cells)
            for (auto& c : row) c = CellEmpty;
        f.CellAt(1, 1) = 0;  // far above the window: the stage stays open
        // The bar has to be in place before NewBall, because the new ball starts at its left end.
        // The mouse is then set 66 pixels along, inside the resting stretch of 44 to 88, so the
        // bar stays put.
        f.BarX = 150;
        f.MouseX = 150 + 66;
        f.NewBall();
    }
    void launch() { F().FormMouseDown(nullptr, mbLeft, TShiftState(), 300, 300); }
};

TEST_F(Launch, TheFirstTickAfterANewBallDecidesItsDirection) {
    struct Case {
        int stillTicks;
        int dx;
    };
    // Before any tick the ball still sits at the bar's left end: p 0 turns it back.
    const Case cases[] = {{0, -3}, {1, 3}, {2, 3}};
    // With no still tick, p is 0, in the zone that turns a ball going right. After one tick the
    // ball is at p 61, where it keeps its 3.
    for (const Case& c : cases) {
        newBall();
        for (int i = 0; i < c.stillTicks; ++i) tick();
        launch();
        ASSERT_EQ(F().Launched, 1) << c.stillTicks;
        std::size_t before = hb->sounds.size();
        tick();
        EXPECT_EQ(soundsSince(before), std::vector<std::string>{"Wave_bar"}) << c.stillTicks << " still ticks";
        EXPECT_EQ(F().BallDY, -3) << c.stillTicks << " still ticks";
        EXPECT_EQ(F().BallDX, c.dx) << c.stillTicks << " still ticks";
    }
}

TEST_F(Launch, ABarJumpOnTheLastTickBeforeTheLaunch) {
    struct Case {
        int jump;  // pixels, right positive
        bool caught;
    };
    // The ball stays at 211 while the bar jumps. A jump of 73 puts the bar at 223 and p at -12,
    // the last value caught on that side; 74 gives -13. To the left, -70 gives p 131 and -71 gives
    // 132, which is missed.
    const Case cases[] = {{73, true}, {74, false}, {-70, true}, {-71, false}, {0, true}};
    for (const Case& c : cases) {
        newBall();
        tick();  // the ball moves to the bar's middle
        // The mouse lands just past the resting stretch, so the bar jumps by exactly c.jump.
        F().MouseX = c.jump > 0 ? 150 + 88 + c.jump : 150 + 44 + c.jump;
        // For a jump of 73 the mouse is at 311 and the bar goes to 311 - 88 = 223. A jump of 0
        // puts the mouse at 194, the very end of the resting stretch, and the bar stays.
        tick();
        ASSERT_EQ(F().BarX, 150 + c.jump) << c.jump;
        ASSERT_EQ(F().BallX, 150 + 61) << "the ball rides where the bar was";
        launch();
        std::size_t before = hb->sounds.size();
        tick();
        EXPECT_EQ(F().BallDY, c.caught ? -3 : 3) << "jump " << c.jump;
        EXPECT_EQ(F().BallCatchable, c.caught) << "jump " << c.jump;
        EXPECT_EQ(soundsSince(before), c.caught ? std::vector<std::string>{"Wave_bar"} : std::vector<std::string>{})
            << "jump " << c.jump;
    }
}

}  // namespace
