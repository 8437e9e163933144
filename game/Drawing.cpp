// The full repaint of the field, the fresh ball, and the random source.
#include "game/Form1.h"
#include "platform/SystemCalls.h"

std::uint32_t RandomState = 0;

std::int32_t RandomBelow(std::int32_t n) {
    RandomState = RandomState * 134775813u + 1u;
    return static_cast<std::int32_t>((static_cast<std::uint64_t>(RandomState) * static_cast<std::uint32_t>(n)) >> 32);
}

void TForm1::EraseRect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom) {
    Canvas().Brush.SetColor(Color);
    Canvas().FillRect(Rect(Left, Top, Right, Bottom));
}

void TForm1::FormPaint(TObject*) {
    if (Stage < 1) return;
    TCanvas& canvas = Canvas();
    canvas.Brush.SetColor(Color);
    for (int i = 1; i <= GridRows; ++i) {
        for (int j = 1; j <= GridCols; ++j) {
            std::int32_t left = GridLeft + (j - 1) * (CellWidth + CellGapX);
            std::int32_t top = GridTop + (i - 1) * (CellHeight + CellGapY);
            std::int32_t& cell = CellAt(i, j);
            if (cell == CellHit) cell = CellEmpty;
            // Every live brick takes a number, seen or not.
            if (cell >= 0 && cell <= 20) {
                AnimFrame = RandomBelow(3);
                BitmapList1->Draw(canvas, left, top, ShownFrame(i, j, cell + AnimFrame));
            } else {
                HeldFaces[i - 1][j - 1].Frame = -1;
                canvas.FillRect(Rect(left, top, left + CellWidth, top + CellHeight));
            }
        }
    }
    Bitmap_bar->Draw(canvas, BarX, BarTop, 0);
    Bitmap_ball->Draw(canvas, BallX, BallY, 0);
    for (std::int32_t k = 0; k < Lives; ++k) Bitmap_ball->Draw(canvas, LivesX, LivesY + k * BallHeight, 0);
}

// A third of a second, rounded up: no more than three changes in any second.
constexpr std::uint32_t CalmHoldMs = 334;

std::int32_t TForm1::ShownFrame(int Row, int Col, std::int32_t Frame) {
    HeldFace& held = HeldFaces[Row - 1][Col - 1];
    std::uint32_t now = GetTickCount();
    // The same brick (the same kind of face, or the same burst) keeps its
    // expression until the hold is over; a new one shows at once.
    bool same =
        held.Frame >= 0 && (held.Frame >= 100) == (Frame >= 100) && (Frame >= 100 || held.Frame / 3 == Frame / 3);
    if (same && CalmFaces() && now - held.Since < CalmHoldMs) return held.Frame;
    if (held.Frame != Frame) {
        held.Frame = Frame;
        held.Since = now;
    }
    return Frame;
}

void TForm1::NewBall() {
    BallDX = 0;
    BallDY = 0;
    Launched = 0;
    BallCatchable = true;
    EraseRect(0, 0, FieldWidth, FieldHeight);
    // The ball starts at the bar's left end; the first tick moves it to the middle.
    BallX = BarX;
    BallY = ServeY;
    FormPaint(this);
    DescentInterval = Stage == 1 ? 13 : Stage == 2 ? 9 : 11;
}
