// Stage layouts, the full repaint, the fresh ball and the random source.
#include <map>
#include <set>

#include "platform/Exceptions.h"
#include "tests/Harness.h"

namespace {

// Checks the stage layouts and the random source on their own, then how the form loads, draws and
// resets the field. The tests on the form call its methods directly and compare screen pixels with
// the frames of its picture strips. GridTop and RandomState are shared by the whole program, so a
// test sets or resets what it depends on first. A stage is loaded before NewBall is called,
// because NewBall repaints, and a repaint takes random numbers and empties hit cells.
TEST(Layouts, CountsCodesRowsAndMirrorSymmetry) {
    struct Case {
        int layout;
        // Maps a brick code to the number of cells holding it, empty cells left out: layout 1 has
        // 33 + 1 + 23 = 57 bricks. Codes are multiples of three because each brick is drawn with
        // one of the frames code to code + 2.
        std::map<int, int> codes;
        int firstRow, lastRow;
    };
    const Case cases[] = {
        {1, {{3, 33}, {12, 1}, {18, 23}}, 2, 10},
        {2, {{3, 42}, {15, 16}}, 2, 10},
        {3, {{0, 6}, {6, 48}}, 2, 11},
        {4, {{6, 29}, {15, 27}}, 2, 11},
        {5, {{3, 19}, {18, 28}}, 3, 13},
        {6, {{9, 10}, {15, 63}}, 2, 11},
        {7, {{0, 12}, {6, 57}}, 2, 13},
        {8, {{0, 36}, {3, 30}}, 2, 13},
        {9, {{9, 24}, {12, 57}, {18, 15}}, 2, 13},
    };
    for (const Case& c : cases) {
        const TLayout& l = StageLayout(c.layout);
        std::map<int, int> codes;
        // Both start outside the real rows, so the first brick found replaces them.
        int first = 99, last = 0;
        for (int r = 0; r < GridRows; ++r) {
            for (int col = 0; col < GridCols; ++col) {
                int v = l[r][col];
                EXPECT_EQ(v, l[r][GridCols - 1 - col]) << "layout " << c.layout << " row " << r + 1;
                if (v == CellEmpty) continue;
                ++codes[v];
                first = std::min(first, r + 1);
                last = std::max(last, r + 1);
            }
        }
        EXPECT_EQ(codes, c.codes) << "layout " << c.layout;
        EXPECT_EQ(first, c.firstRow) << "layout " << c.layout;
        EXPECT_EQ(last, c.lastRow) << "layout " << c.layout;
    }
    EXPECT_THROW(StageLayout(0), ERangeError);
    EXPECT_THROW(StageLayout(10), ERangeError);
}

TEST(Random, IsTheFixedCongruentialSequence) {
    ResetProgramState();
    // state 1: 1 * 3 >> 32 = 0; state 134775814: (134775814 * 3) >> 32 = 0; ...
    std::uint32_t state = 0;
    for (int i = 0; i < 1000; ++i) {
        // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. From 0 the
        // states run 1, 134775814, 3698175007.
        state = state * 134775813u + 1u;
        std::int32_t n = 1 + i % 50;
        // The product needs 64 bits. Its upper half scales the state to 0..n-1: a state of
        // 2147483648 with n = 50 gives 25.
        std::int32_t expect = static_cast<std::int32_t>((static_cast<std::uint64_t>(state) * n) >> 32);
        ASSERT_EQ(RandomBelow(n), expect) << i;
    }
    ResetProgramState();
}

class Field : public GameFixture {
protected:
    // Starts stage 1 of a difficulty the way the game does, without the pause.
    void startStage(int difficultyBase) {
        // The layout number is DifficultyBase + Stage, so base 0 starts with layout 1 and base 3
        // with layout 4.
        F().DifficultyBase = difficultyBase;
        GridTop = GridStartTop;
        F().Stage = 1;
        F().Lives = 2;
        F().LoadStage();
        F().NewBall();
    }
    TColor stripPixel(TBitmapList& s, int frame, int x, int y) {
        // Frames lie side by side in one bitmap: with frames 50 pixels wide, frame 18 starts at x
        // = 900.
        return s.Bitmap()->Canvas().Pixel(frame * s.Width() + x, y);
    }
};

TEST_F(Field, FirstRepaintOfTheFirstGiveTheKnownVariants) {
    // Repaints while no game runs draw nothing and use no random numbers.
    hb->expose();
    Application->ProcessMessages();
    F().FormPaint(nullptr);
    EXPECT_EQ(RandomState, 0u);
    EXPECT_TRUE(regionIs(0, 0, 500, 420, clBlack));

    // With the grid lowered to y 0 the first rows show which variant each brick got.
    TForm1& f = F();
    f.DifficultyBase = 0;
    f.Stage = 1;
    f.Lives = 2;
    f.LoadStage();
    // This has to come before NewBall, whose repaint draws the rows where GridTop puts them.
    GridTop = 0;
    f.NewBall();
    std::vector<int> variants;
    for (int r = 1; r <= 8 && variants.size() < 12; ++r) {
        for (int c = 1; c <= 9 && variants.size() < 12; ++c) {
            int code = f.CellAt(r, c);
            if (code < 0) continue;
            int left = 25 + 50 * (c - 1), top = 50 * (r - 1);
            // Stays -1 if no frame matches, which the expected list then rejects.
            int shown = -1;
            // The search goes on after a match, so two identical frames are reported too.
            for (int v = 0; v < 3; ++v) {
                bool same = true;
                for (int y = 0; y < 50 && same; ++y)
                    for (int x = 0; x < 50 && same; ++x)
                        same =
                            Application->ScreenPixel(left + x, top + y) == stripPixel(*f.BitmapList1, code + v, x, y);
                if (same) {
                    EXPECT_EQ(shown, -1) << "frames " << code << ".." << code + 2 << " must differ";
                    shown = v;
                }
            }
            variants.push_back(shown);
        }
    }
    // Each brick takes one number below 3, row by row, from state 0. The third state, 3698175007,
    // times 3 and shifted down 32 bits gives 2, the third entry.
    EXPECT_EQ(variants, (std::vector<int>{0, 0, 2, 0, 0, 2, 0, 0, 1, 1, 0, 1}));
}

TEST_F(Field, RepaintDrawsEachCellExactlyAndMendsHitCells) {
    startStage(0);
    TForm1& f = F();
    // Row 9 (y 30..79) is Easy's full row of code 18; every variant is one of frames 18..20.
    for (int col = 1; col <= 9; ++col) {
        int left = 25 + 50 * (col - 1);
        bool matched = false;
        // Which variant was drawn depends on the random numbers, so any of the three will do.
        for (int v = 0; v < 3 && !matched; ++v) {
            matched = true;
            for (int y = 30; y < 80 && matched; y += 7)
                for (int x = 0; x < 50 && matched; x += 7)
                    matched = Application->ScreenPixel(left + x, y) == stripPixel(*f.BitmapList1, 18 + v, x, y - 30);
        }
        EXPECT_TRUE(matched) << "column " << col << " shows a frame of kind 6";
    }
    // Row 11 starts at 30 + 2 * 50 = 130 and row 13 ends at 280.
    EXPECT_TRUE(regionIs(25, 130, 475, 280, clBlack)) << "rows 11..13 are empty";

    f.CellAt(9, 1) = CellHit;
    f.FormPaint(nullptr);
    EXPECT_EQ(f.CellAt(9, 1), CellEmpty);
    EXPECT_TRUE(regionIs(25, 30, 75, 80, clBlack));
}

TEST_F(Field, SpareBallsBarAndBall) {
    startStage(0);
    TForm1& f = F();
    TColor ballCorner = f.Bitmap_ball->Bitmap()->Canvas().Pixel(0, 0);
    EXPECT_EQ(ballCorner, RGBColor(36, 36, 36));
    struct Case {
        int lives;
        bool first, second, third;
    };
    for (Case c : {Case{2, true, true, false}, Case{1, true, false, false}, Case{0, false, false, false}}) {
        f.Lives = c.lives;
        // A repaint leaves the margins alone, so spare balls from the round before would still
        // show without this wipe.
        f.Canvas().Brush.SetColor(clBlack);
        f.Canvas().FillRect(f.ClientRect());
        f.FormPaint(nullptr);
        EXPECT_EQ(Application->ScreenPixel(480, 396) == ballCorner, c.first) << c.lives;
        EXPECT_EQ(Application->ScreenPixel(480, 408) == ballCorner, c.second) << c.lives;
        EXPECT_EQ(Application->ScreenPixel(480, 420 - 1) == ballCorner, false) << c.lives;
        (void)c.third;
    }
    // The fresh ball sits at the bar's left end, at y 350, drawn over the bar.
    EXPECT_EQ(f.BallX, 0);
    EXPECT_EQ(f.BallY, 350);
    EXPECT_EQ(Application->ScreenPixel(0, 350), ballCorner);
    // Bar pixel (60, 10) seen at (60, 370) puts the top of the bar at y 360.
    EXPECT_EQ(Application->ScreenPixel(60, 370), f.Bitmap_bar->Bitmap()->Canvas().Pixel(60, 10));
}

TEST_F(Field, RowsAboveTheWindowTakeNumbersWithoutDrawing) {
    TForm1& f = F();
    for (auto& row : f.Cells)
        for (auto& c : row) c = CellEmpty;
    f.Stage = 1;
    GridTop = -370;
    f.CellAt(1, 1) = 0;  // y -370..-321: never visible
    std::uint32_t before = RandomState;
    // A colour other than black tells untouched pixels from cells the repaint filled.
    f.Canvas().Brush.SetColor(RGBColor(9, 9, 9));
    f.Canvas().FillRect(f.ClientRect());
    f.FormPaint(nullptr);
    // Exactly one step of the generator: the single brick takes its number though it is out of
    // sight, and empty cells take none.
    EXPECT_EQ(RandomState, before * 134775813u + 1u);
    EXPECT_EQ(Application->ScreenPixel(250, 300), RGBColor(9, 9, 9)) << "below the grid is left alone";
    EXPECT_EQ(Application->ScreenPixel(10, 200), RGBColor(9, 9, 9)) << "so is the left margin";
    // Row 8 covers y -20 to 29 here, so this point lies in its first cell.
    EXPECT_EQ(Application->ScreenPixel(30, 2), clBlack) << "an empty cell is filled";
}

TEST_F(Field, NewBallKeepsGridAndBarAndSetsTheDescentByStage) {
    TForm1& f = F();
    startStage(3);
    f.BarX = 200;
    GridTop = -300;
    // Row 11 is at y 200 with this GridTop, inside the window.
    f.CellAt(11, 1) = CellHit;
    for (auto [stage, interval] : {std::pair{1, 13}, {2, 9}, {3, 11}}) {
        f.Stage = stage;
        // These values differ from those of a fresh ball, so each reset shows.
        f.Launched = 1;
        f.BallDX = 5;
        f.BallCatchable = false;
        f.NewBall();
        EXPECT_EQ(f.DescentInterval, interval);
        EXPECT_EQ(f.Launched, 0);
        EXPECT_EQ(f.BallDX, 0);
        EXPECT_EQ(f.BallDY, 0);
        EXPECT_TRUE(f.BallCatchable);
        EXPECT_EQ(f.BallX, 200);
        EXPECT_EQ(f.BarX, 200);
        EXPECT_EQ(GridTop, -300);
    }
    EXPECT_EQ(f.CellAt(11, 1), CellEmpty) << "only the repaint clears a hit cell";
    // The brick code from layout 4 has outlasted three calls of NewBall.
    EXPECT_EQ(f.CellAt(9, 1), 6);
}

TEST_F(Field, LoadingAStageReplacesTheWholeGrid) {
    TForm1& f = F();
    // No cell may keep this filler, or the byte comparison with layout 5 (3 + 2) fails.
    for (auto& row : f.Cells)
        for (auto& c : row) c = CellHit;
    f.DifficultyBase = 3;
    f.Stage = 2;
    f.LoadStage();
    EXPECT_EQ(std::memcmp(f.Cells, StageLayout(5), sizeof f.Cells), 0);
    f.Stage = 4;  // 7: still a layout
    EXPECT_NO_THROW(f.LoadStage());
    f.DifficultyBase = 6;
    EXPECT_THROW(f.LoadStage(), ERangeError) << "layout 10 does not exist";
    // Rows and columns count from 1, up to 13 and 9, so row 0 and column 10 are both refused.
    EXPECT_THROW(f.CellAt(0, 1), ERangeError);
    EXPECT_THROW(f.CellAt(13, 10), ERangeError);
}

}  // namespace
