#pragma once
// The main window: every component, the state of play and the handlers.
#include <array>
#include <cstdint>
#include <memory>

#include "game/PlayState.h"
#include "platform/Forms.h"
#include "sound/WavePlay.h"
#include "sprites/BmpList.h"

class TForm1 : public TForm {
public:
    explicit TForm1(TComponent* Owner);
    ~TForm1() override;

    // Components, in creation order.
    std::unique_ptr<TImage> Image1, Image2, Image3, Image4, Image5, Image6;
    std::unique_ptr<TBitmapList> BitmapList1, BitmapList2;
    std::unique_ptr<TTimer> Timer1;
    std::unique_ptr<TWavePlayer> Wave_bar, Wave_hit, Wave_over, Wave_fin, Wave_clear;
    std::unique_ptr<TBitmapList> Bitmap_ball, Bitmap_bar, click_E, click_N, click_H, Bitmap_hit;

    // Handlers.
    void FormCreate(TObject* Sender);
    void FormPaint(TObject* Sender);
    void FormMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    void FormMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    void Timer1Timer(TObject* Sender);
    void AppIdle(TObject* Sender, bool& Done);
    void Image1Click(TObject* Sender);
    void Image2Click(TObject* Sender);
    void Image3Click(TObject* Sender);
    void Image4Click(TObject* Sender);
    void Image5Click(TObject* Sender);
    void Image6Click(TObject* Sender);

    // Operations of the game.
    void NewBall();
    // Returns true when it has ended the game.
    bool StepGame();
    void StartGame();
    void EndGame();
    void Delay(std::int32_t Wait);
    void LoadStage();
    // The bar's three pieces of a tick.
    std::int32_t BarKeyStepNow();
    void BarBounce();
    void BarMove(std::int32_t Step);

    // Cell (row 1..13, column 1..9); raises ERangeError out of range.
    std::int32_t& CellAt(int Row, int Col);

    // The state of play. The handlers read and write it directly; it is
    // public so tests can set up a position.
    std::int32_t Stage = 0;
    bool BallCatchable = false;
    std::int32_t Lives = 0;
    std::int32_t BallX = 0;
    std::int32_t BallY = 0;
    std::int32_t BallDX = 0;
    std::int32_t BallDY = 0;
    std::int32_t BarX = 0;
    std::int32_t Cells[GridRows][GridCols] = {};
    std::int32_t AnimFrame = 0;
    std::int32_t RepaintCounter = 0;
    std::int32_t DescentCounter = 0;
    std::int32_t DescentInterval = 0;
    std::int32_t MouseX = 0;
    std::int32_t Launched = 0;
    std::int32_t DifficultyBase = 0;

    // An option, off as designed: the bar stays where the keys left it, and
    // follows the pointer again only once the pointer moves, for play without
    // a mouse.
    bool BarStays = false;

    // Starts waiting one inside the other's pause, at most: more than a hand
    // clicks, and well short of the 850 or so that run a browser's stack out.
    static constexpr int StartsNestedMax = 500;

private:
    // Calm faces: the expression each cell last showed and since when. Only
    // what is shown is held; the rules still draw every random number.
    struct HeldFace {
        std::int32_t Frame = -1;  // a face 0..20, a hit frame + 100, or -1
        std::uint32_t Since = 0;
    };
    HeldFace HeldFaces[GridRows][GridCols];
    // The frame to show in cell (Row, Col) for the drawn frame `Frame`.
    std::int32_t ShownFrame(int Row, int Col, std::int32_t Frame);
    // How many starts are waiting in their pause, one inside the other.
    int StartsNested = 0;
    // With BarStays: the keys moved the bar last and the pointer has not moved since.
    bool BarLeftByKeys = false;
    // Which of the ball's corners touch a brick: top-left, top-right,
    // bottom-right, bottom-left.
    using BallCorners = std::array<bool, 4>;
    // StepGame's own steps, in its order; the bar's key step and bounce come
    // just before the ball's move, and the bar's move just after it.
    void BounceOffWalls();
    // Strikes the bricks under the corners.
    BallCorners StrikeBricks();
    // Sets Remaining when a brick is left, draws the hit animations; true when
    // a brick at the bar's line has ended the game.
    bool ScanGrid(bool& Remaining);
    void BounceOffBricks(const BallCorners& Corners);
    void MoveBall();
    // The stage is cleared: the next one, or the end after the third (true).
    bool NextStage();
    void EraseRect(std::int32_t Left, std::int32_t Top, std::int32_t Right, std::int32_t Bottom);
    void ImageClick(TImage* Image);
};

extern TForm1* Form1;
