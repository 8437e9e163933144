// The game loop: the idle-driven tick and one step of play.
#include "game/Form1.h"
#include "platform/SystemCalls.h"

namespace {
// Quotient and remainder toward minus infinity, so points left of or above the grid map outside it.
std::int32_t floorDiv(std::int32_t a, std::int32_t b) {
    std::int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
std::int32_t floorMod(std::int32_t a, std::int32_t b) { return a - floorDiv(a, b) * b; }

// The ball's corners, in the order of TForm1::BallCorners.
enum Corner { TopLeft, TopRight, BottomRight, BottomLeft };
constexpr std::int32_t PitchX = CellWidth + CellGapX;
constexpr std::int32_t PitchY = CellHeight + CellGapY;
}  // namespace

void TForm1::AppIdle(TObject*, bool& Done) {
    Done = false;
    std::uint32_t now = GetTickCount();
    if (now - LastTick < TickMs) {
        // Nothing to do before the gate opens: the loop may sleep until then.
        Application->IdleAgainAt(LastTick + TickMs);
        return;
    }
    // A late tick is not made up.
    LastTick = now;
    Application->IdleAgainAt(now + TickMs);
    RepaintCounter += 1;
    if (RepaintCounter >= FullRepaintTicks) {
        RepaintCounter = 0;
        FormPaint(this);
    }
    DescentCounter += 1;
    if (DescentCounter > DescentInterval && Launched == 1) {
        GridTop += 1;
        DescentCounter = 0;
        FormPaint(this);
    }
    if (StepGame()) return;
    if (BallY >= FieldHeight) {
        if (Lives == 0) {
            Application->OnIdle = nullptr;
            EndGame();
        } else {
            Lives -= 1;
            NewBall();
        }
    }
}

bool TForm1::StepGame() {
    BounceOffWalls();
    const BallCorners corners = StrikeBricks();
    bool remaining = false;
    if (ScanGrid(remaining)) return true;
    BounceOffBricks(corners);
    const std::int32_t barStep = BarKeyStepNow();
    BarBounce();
    MoveBall();
    BarMove(barStep);
    return !remaining && NextStage();
}

void TForm1::BounceOffWalls() {
    // There is no wall at the bottom.
    if (BallY + BallDY < 0) BallDY = -BallDY;
    if (BallX + BallDX < 0 || BallX + BallDX + BallWidth >= FieldWidth) BallDX = -BallDX;
}

TForm1::BallCorners TForm1::StrikeBricks() {
    // At the ball's position before this tick's move.
    const std::int32_t px[4] = {BallX, BallX + BallWidth - 1, BallX + BallWidth - 1, BallX};
    const std::int32_t py[4] = {BallY, BallY, BallY + BallHeight - 1, BallY + BallHeight - 1};
    BallCorners corner = {false, false, false, false};
    for (int k = 0; k < 4; ++k) {
        std::int32_t c = floorDiv(px[k] - GridLeft, PitchX) + 1;
        std::int32_t r = floorDiv(py[k] - GridTop, PitchY) + 1;
        if (c < 1 || c > GridCols || r < 1 || r > GridRows) continue;
        if (floorMod(px[k] - GridLeft, PitchX) >= CellWidth && floorMod(py[k] - GridTop, PitchY) >= CellHeight)
            continue;
        std::int32_t& cell = CellAt(r, c);
        if (cell >= 0) corner[k] = true;
        // Struck at once, so a brick under several corners sounds once.
        if (cell >= 0 && cell <= 20) {
            Wave_hit->Play();
            cell = CellHit;
        }
    }
    return corner;
}

bool TForm1::ScanGrid(bool& Remaining) {
    for (int r = 1; r <= GridRows; ++r) {
        for (int c = 1; c <= GridCols; ++c) {
            std::int32_t cell = CellAt(r, c);
            if (cell < 0) continue;
            Remaining = true;
            if (GridTop + (r - 1) * PitchY + CellHeight > BarTop) {
                Application->OnIdle = nullptr;
                EndGame();
                return true;
            }
            if (cell > 96)
                Bitmap_hit->Draw(Canvas(), GridLeft + (c - 1) * PitchX, GridTop + (r - 1) * PitchY,
                                 ShownFrame(r, c, 100 + RandomBelow(3)) - 100);
        }
    }
    return false;
}

void TForm1::BounceOffBricks(const BallCorners& Corners) {
    // The leading corner and its two neighbours decide.
    if (BallDX == 0 || BallDY == 0) return;
    Corner lead, side, edge;
    if (BallDX > 0 && BallDY > 0) {
        lead = BottomRight, side = TopRight, edge = BottomLeft;
    } else if (BallDX < 0 && BallDY > 0) {
        lead = BottomLeft, side = TopLeft, edge = BottomRight;
    } else if (BallDX < 0) {
        lead = TopLeft, side = BottomLeft, edge = TopRight;
    } else {
        lead = TopRight, side = BottomRight, edge = TopLeft;
    }
    if (Corners[side] && Corners[edge]) {
        BallDX = -BallDX;
        BallDY = -BallDY;
    } else if (Corners[lead] && Corners[side]) {
        BallDX = -BallDX;
    } else if (Corners[lead] && Corners[edge]) {
        BallDY = -BallDY;
    } else if (Corners[lead]) {
        BallDX = -BallDX;
        BallDY = -BallDY;
    }
}

void TForm1::MoveBall() {
    // The black square is not mended until the next full repaint.
    EraseRect(BallX, BallY, BallX + BallWidth, BallY + BallHeight);
    if (Launched == 1) {
        BallX += BallDX;
        BallY += BallDY;
    } else {
        // Riding on the bar, one tick behind it.
        BallX = BarX + 61;
        BallY = ServeY;
    }
    Bitmap_ball->Draw(Canvas(), BallX, BallY, 0);
}

bool TForm1::NextStage() {
    GridTop = GridStartTop;
    Stage += 1;
    if (Stage > 3) {
        Application->OnIdle = nullptr;
        EndGame();
        return true;
    }
    Wave_clear->Play();
    Delay(1000);
    LoadStage();
    NewBall();
    return false;
}
