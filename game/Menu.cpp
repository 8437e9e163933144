// The difficulty menu, the mouse, and the start of a game.
#include "game/Form1.h"

void TForm1::Timer1Timer(TObject*) {
    MenuFrame += MenuFrameStep;
    // Reflected at the top (6 becomes 4), clamped at the bottom (-1 becomes 0):
    // the bright frame is held for two events.
    if (MenuFrame > 5) {
        MenuFrame = 4;
        MenuFrameStep = -1;
    }
    if (MenuFrame < 0) {
        MenuFrame = 0;
        MenuFrameStep = 1;
    }
    click_E->Draw(Canvas(), 175, 100, MenuFrame);
    click_N->Draw(Canvas(), 175, 160, MenuFrame);
    click_H->Draw(Canvas(), 175, 220, MenuFrame);
}

void TForm1::FormMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y) {
    // At the bound a click in the pause does nothing: an autoclicker must not exhaust the stack.
    if (StartsNested >= StartsNestedMax) return;
    // Any button counts. The hit rectangles are not the pictures: they skip
    // the leftmost column and leave one-pixel gaps at y 150 and 210.
    const bool inColumn = X > 175 && X < 325;
    if (GameMode == 0 && inColumn && Y > 90 && Y < 150) {
        Wave_hit->Play();
        DifficultyBase = 0;
        StartGame();
    } else if (GameMode == 0 && inColumn && Y > 150 && Y < 210) {
        Wave_hit->Play();
        DifficultyBase = 3;
        StartGame();
    } else if (GameMode == 0 && inColumn && Y > 210 && Y < 270) {
        Wave_hit->Play();
        DifficultyBase = 6;
        StartGame();
    } else if (GameMode == 1 && Launched == 0) {
        Launched = 1;
        BallDX = BallSpeedSlow;
        BallDY = BallSpeedSlow;
    }
}

void TForm1::FormMouseMove(TObject*, TShiftState, int X, int) {
    MouseX = X;
    BarLeftByKeys = false;
}

void TForm1::FormCreate(TObject*) {}

void TForm1::StartGame() {
    Timer1->SetEnabled(false);
    // Still in the menu during this pause: a second click starts the game again inside it.
    struct Nesting {
        int& depth;
        explicit Nesting(int& d) : depth(++d) {}
        ~Nesting() { --depth; }
    } nesting(StartsNested);
    Delay(512);
    GameMode = 1;
    GridTop = GridStartTop;
    Stage = 1;
    Lives = 2;
    LoadStage();
    NewBall();
    Application->OnIdle = [this](TObject* Sender, bool& Done) { AppIdle(Sender, Done); };
}
