// Whole games, played through the mouse and the arrow keys only, by an
// autopilot that watches the ball and steers the bar as a player would.
#include <cstdio>

#include "Harness.h"
#include "platform/Windows.h"

namespace {

class EndToEnd : public GameFixture {
protected:
    // Where the player wants the ball to meet the bar, as p = BallX - BarX.
    // Varying it varies the angle, so the ball reaches every brick.
    std::vector<int> aims{60, 20, 100, 45, 75, 15, 105};
    std::size_t aimIndex = 0;
    bool tryToMiss = false;  // a player who has had enough of this stage
    bool useKeys = false;    // steer with the arrow keys instead of the mouse
    int mouseX = 0;
    int lastDy = 0;

    // x of the ball's box when it comes down to the bar's line, walls included.
    int predictImpactX() {
        const TForm1& f = F();
        int x = f.BallX, y = f.BallY, dx = f.BallDX;
        for (int guard = 0; guard < 1000 && y + BallHeight < BarTop; ++guard) {
            if (x + dx < 0 || x + dx + BallWidth >= FieldWidth) dx = -dx;
            x += dx;
            y += f.BallDY;
        }
        return x;
    }

    void moveMouse(int x) {
        if (x == mouseX) return;
        mouseX = x;
        hb->mouseMove(x, 300);
    }

    // One look at the field and one move of the hand, before each pass of the loop.
    void steer() {
        TForm1& f = F();
        if (GameMode != 1) return;
        if (f.Launched == 0) {
            if (f.BallX == f.BarX + 61 && f.BallY == ServeY) hb->click(mouseX, 300);
            return;
        }
        if (f.BallDY < 0 && lastDy > 0) aimIndex = (aimIndex + 1) % aims.size();
        lastDy = f.BallDY;
        int target;
        if (f.BallDY > 0) {
            int impact = predictImpactX();
            target = tryToMiss ? (impact < 250 ? impact + 160 : impact - 160 - BarWidth) : impact - aims[aimIndex];
        } else {
            target = f.BallX - 60;  // follow the ball while it rises
        }
        if (target < 0) target = 0;
        if (target > FieldWidth - BarWidth) target = FieldWidth - BarWidth;
        if (useKeys) {
            hb->setKey(VK_LEFT, target < f.BarX - 3);
            hb->setKey(VK_RIGHT, target > f.BarX + 3);
            return;
        }
        if (target < f.BarX) moveMouse(target + 44);
        if (target > f.BarX) moveMouse(target + 88);
    }

    // Plays until the result picture shows (or the game-time limit).
    void playUntilResult(std::uint32_t limitMs = 30 * 60 * 1000) {
        std::uint32_t start = hb->now;
        while (GameMode != 2 || Application->PaintPending()) {
            steer();
            Application->Step();
            if (hb->now - start > limitMs) break;
        }
        Application->ProcessMessages();
    }

    void choose(int y) {
        runFor(200);
        hb->click(250, y);
        moveMouse(200);
    }

    TImage* shownPicture() {
        TForm1& f = F();
        for (TImage* img : {f.Image1.get(), f.Image2.get(), f.Image3.get(), f.Image4.get(), f.Image5.get(),
                            f.Image6.get()})
            if (img->Visible()) return img;
        return nullptr;
    }

    std::string lastSound() { return hb->sounds.empty() ? "" : soundName(hb->sounds.back()); }
};

TEST_F(EndToEnd, EasyGameWonThroughItsThreeStages) {
    choose(120);
    playUntilResult();
    EXPECT_EQ(shownPicture(), F().Image4.get());
    EXPECT_EQ(lastSound(), "Wave_fin");
    std::vector<std::string> heard = soundsSince(0);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Wave_clear"), 2);
    // The picture covers the window until it is clicked; then the menu returns.
    TBitmap& pic = static_cast<TJPEGImage*>(F().Image4->Picture())->Bitmap();
    EXPECT_EQ(Application->ScreenPixel(123, 321), pic.Canvas().Pixel(123, 321));
    hb->click(250, 210);
    runFor(300);
    EXPECT_EQ(GameMode, 0);
    EXPECT_EQ(shownPicture(), nullptr);
    EXPECT_FALSE(regionIs(175, 100, 325, 270, clBlack)) << "the buttons are back";
}

}  // namespace
