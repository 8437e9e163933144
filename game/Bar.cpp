// The player's bar: key step, bounce with its strike zones, and following the mouse.
#include "game/Form1.h"
#include "platform/SystemCalls.h"

std::int32_t TForm1::BarKeyStepNow() {
    std::int32_t step = 0;
    if (GetKeyState(VK_LEFT) & 0x8000) step -= BarKeyStep;
    if (GetKeyState(VK_RIGHT) & 0x8000) step += BarKeyStep;
    return step;
}

void TForm1::BarBounce() {
    if (!BallCatchable || BallDY <= 0 || BallY + BallHeight < BarTop) return;
    if (BallX + BallWidth < BarX || BallX >= BarX + BarWidth) {
        // Once beside the bar, this ball is gone even if the bar comes under it.
        BallCatchable = false;
        return;
    }
    Wave_bar->Play();
    BallDY = -BallDY;
    if (BallDX > 0 && BallX < BarX + 8) {
        BallDX = -BallSpeedSlow;
    } else if (BallDX < 0 && BallX + BallWidth >= BarX + BarWidth - 8) {
        BallDX = BallSpeedSlow;
    } else if (BallX < BarX + 30) {
        BallDX = BallDX < 0 ? -BallSpeedFast : BallSpeedSlow;
    } else if (BallX + BallWidth >= BarX + BarWidth - 30) {
        BallDX = BallDX > 0 ? BallSpeedFast : -BallSpeedSlow;
    }
}

void TForm1::BarMove(std::int32_t Step) {
    auto erase = [this] { EraseRect(BarX, BarTop, BarX + BarWidth, BarTop + BarHeight); };
    auto clampAndDraw = [this] {
        if (BarX < 0) {
            BarX = 0;
        } else if (BarX + BarWidth > FieldWidth) {
            BarX = FieldWidth - BarWidth;
        }
        Bitmap_bar->Draw(Canvas(), BarX, BarTop, 0);
    };
    if (Step != 0) {
        erase();
        BarX += Step;
        clampAndDraw();
        BarLeftByKeys = BarStays;
    } else if (BarLeftByKeys) {
        // The option: the keys' place holds until the pointer moves.
    } else if (MouseX < BarX + 44 && BarX > 0) {
        erase();
        BarX = MouseX - 44;
        clampAndDraw();
    } else if (MouseX > BarX + 88 && BarX < 367) {
        // 367, not 368: the mouse alone stops one pixel short of the right end.
        erase();
        BarX = MouseX - 88;
        clampAndDraw();
    }
}
