// Whole games, played through the mouse and the arrow keys only, by an
// autopilot that watches the ball and steers the bar as a player would.
#include <cstdio>
#include <functional>
#include <map>
#include <string_view>
#include <tuple>

#include "platform/SystemCalls.h"
#include "tests/Harness.h"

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
            // Always one key down: with none held the bar would go back to the mouse.
            hb->setKey(VK_LEFT, target < f.BarX);
            hb->setKey(VK_RIGHT, target >= f.BarX);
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
        for (TImage* img :
             {f.Image1.get(), f.Image2.get(), f.Image3.get(), f.Image4.get(), f.Image5.get(), f.Image6.get()})
            if (img->Visible()) return img;
        return nullptr;
    }

    std::string lastSound() { return hb->sounds.empty() ? "" : soundName(hb->sounds.back()); }
};

TEST_F(EndToEnd, EasyAndNormalGamesWonThroughTheirThreeStages) {
    for (auto [name, buttonY, picture] : {std::tuple{"Easy", 120, 4}, {"Normal", 180, 5}}) {
        std::size_t before = hb->sounds.size();
        choose(buttonY);
        playUntilResult();
        TForm1& f = F();
        TImage* images[] = {f.Image1.get(), f.Image2.get(), f.Image3.get(),
                            f.Image4.get(), f.Image5.get(), f.Image6.get()};
        EXPECT_EQ(shownPicture(), images[picture - 1]) << name;
        EXPECT_EQ(lastSound(), "Wave_fin") << name;
        std::vector<std::string> heard = soundsSince(before);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "Wave_clear"), 2) << name;
        EXPECT_GT(std::count(heard.begin(), heard.end(), "Wave_bar"), 20) << name;
        // The picture covers the window until it is clicked; then the menu returns.
        TBitmap& pic = static_cast<TJPEGImage*>(images[picture - 1]->Picture())->Bitmap();
        EXPECT_EQ(Application->ScreenPixel(123, 321), pic.Canvas().Pixel(123, 321)) << name;
        hb->click(250, 210);
        runFor(300);
        EXPECT_EQ(GameMode, 0) << name;
        EXPECT_EQ(shownPicture(), nullptr) << name;
        EXPECT_FALSE(regionIs(175, 100, 325, 270, clBlack)) << name << ": the buttons are back";
    }
}

TEST_F(EndToEnd, HardGameWonFromAPreparedLastStage) {
    choose(240);
    while (GameMode != 1) Application->Step();
    // Skip to the third stage with three bricks left.
    TForm1& f = F();
    f.Stage = 3;
    clearGrid();
    f.CellAt(9, 2) = f.CellAt(9, 5) = f.CellAt(9, 8) = 12;
    f.NewBall();
    playUntilResult();
    EXPECT_EQ(shownPicture(), f.Image6.get());
    EXPECT_EQ(lastSound(), "Wave_fin");
}

TEST_F(EndToEnd, LosingThreeBallsOnEachStage) {
    for (int stage : {1, 2, 3}) {
        choose(120);
        tryToMiss = false;
        std::uint32_t start = hb->now;
        while (GameMode != 2 || Application->PaintPending()) {
            if (F().Stage == stage) tryToMiss = true;
            steer();
            Application->Step();
            if (hb->now - start > 30u * 60 * 1000) break;
        }
        Application->ProcessMessages();
        TForm1& f = F();
        TImage* lost[] = {f.Image1.get(), f.Image2.get(), f.Image3.get()};
        EXPECT_EQ(shownPicture(), lost[stage - 1]) << "stage " << stage;
        EXPECT_EQ(lastSound(), "Wave_over") << "stage " << stage;
        EXPECT_EQ(f.Lives, 0) << "stage " << stage << ": all three balls gone";
        hb->click(250, 210);
        runFor(300);
        EXPECT_EQ(GameMode, 0);
    }
}

// The sound output is held for the whole of a game, so no sound in play
// waits for it to open again, and let go of in the menu and on the result.
TEST_F(EndToEnd, TheSoundIsHeldThroughAGameOnly) {
    runFor(200);
    EXPECT_FALSE(hb->soundHeld) << "the menu";
    choose(120);
    while (!Application->OnIdle) Application->Step();
    long ticks = 0, heldTicks = 0;
    TIdleEvent tick = Application->OnIdle;
    Application->OnIdle = [&, tick](TObject* s, bool& done) {
        ++ticks;
        if (hb->soundHeld) ++heldTicks;
        tick(s, done);
    };
    playUntilResult();
    EXPECT_GT(ticks, 1000);
    EXPECT_EQ(heldTicks, ticks) << "held on every tick, the ball waiting on the bar among them";
    runFor(100);
    EXPECT_FALSE(hb->soundHeld) << "the result picture";
}

TEST_F(EndToEnd, BricksReachingTheBarEndTheGameAtThePredictedStep) {
    // On Hard the grid comes down faster than the autopilot can clear it.
    choose(240);
    playUntilResult();
    TForm1& f = F();
    int lowest = 0;
    for (int r = 1; r <= GridRows; ++r)
        for (int c = 1; c <= GridCols; ++c)
            if (f.CellAt(r, c) >= 0) lowest = r;
    ASSERT_GT(lowest, 0);
    EXPECT_EQ(GridTop + 370, 731 - 50 * lowest) << "descent steps since the stage began";
    EXPECT_GT(f.Lives, 0) << "not ended by lost balls";
    EXPECT_EQ(lastSound(), "Wave_over");
    EXPECT_NE(shownPicture(), nullptr);
}

TEST_F(EndToEnd, PlayingWithTheArrowKeys) {
    useKeys = true;
    choose(120);
    while (GameMode != 1) Application->Step();
    std::uint32_t start = hb->now;
    int moves = 0, lastBarX = F().BarX;
    while (GameMode == 1 && F().Stage == 1 && hb->now - start < 120000) {
        steer();
        Application->Step();
        if (F().BarX != lastBarX && F().Launched == 1) {
            EXPECT_LE(std::abs(F().BarX - lastBarX), 6) << "keys move the bar 6 pixels a tick";
            ++moves;
        }
        lastBarX = F().BarX;
    }
    std::vector<std::string> heard = soundsSince(0);
    EXPECT_GT(moves, 50);
    EXPECT_GT(std::count(heard.begin(), heard.end(), "Wave_bar"), 10) << "the bar returned the ball";
    EXPECT_GT(std::count(heard.begin(), heard.end(), "Wave_hit"), 10) << "bricks burst";
}

// What reaches the screen: after every present the window shows exactly the
// composed client area, and the run of distinct screens is the one this
// script has always produced (its hash, with libstdc++'s byte hash, was taken
// before merged rectangles, waiting for the tick and the cheaper repaint came in).
TEST_F(EndToEnd, EveryPresentedFrameIsTheComposedScreenAndUnchanged) {
    std::uint64_t hash = 14695981039346656037ull;
    std::size_t lastFrame = 0;
    int frames = 0, distinct = 0, mismatches = 0;
    auto look = [&](const char* when) {
        if (hb->presents == frames) return;
        frames = hb->presents;
        std::vector<std::uint32_t> composed = Application->ComposedScreen();
        ASSERT_EQ(hb->screen.size(), composed.size());
        if (hb->screen != composed) {
            std::size_t i = 0;
            while (hb->screen[i] == composed[i]) ++i;
            if (++mismatches <= 3)
                ADD_FAILURE() << when << ", present " << frames << ": pixel (" << i % 500 << ", " << i / 500
                              << ") shows " << std::hex << hb->screen[i] << " instead of " << composed[i];
        }
        std::size_t h = std::hash<std::string_view>{}(
            std::string_view(reinterpret_cast<const char*>(hb->screen.data()), hb->screen.size() * 4));
        if (h == lastFrame) return;
        lastFrame = h;
        ++distinct;
        hash = (hash ^ h) * 1099511628211ull;
    };
    auto stepFor = [&](std::uint32_t ms, const char* when) {
        std::uint32_t end = hb->now + ms;
        while (static_cast<std::int32_t>(hb->now - end) < 0) {
            steer();
            Application->Step();
            look(when);
        }
    };

    stepFor(300, "menu");
    hb->click(250, 120);
    moveMouse(200);
    stepFor(40000, "play");
    hb->expose();
    stepFor(5000, "play after an expose");
    tryToMiss = true;
    while (GameMode != 2 || Application->PaintPending()) {
        steer();
        Application->Step();
        look("losing");
        ASSERT_LT(frames, 200000);
    }
    stepFor(500, "result picture");
    hb->click(250, 210);
    stepFor(1000, "back at the menu");

    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(distinct, 1000);
    std::printf("%d presents, %d distinct screens, hash %016llx\n", frames, distinct,
                static_cast<unsigned long long>(hash));
    // Recorded with the grey-winged bar; the same script gave 291282f2783d6379
    // with the earlier bar, before and after the loop learned to sleep.
    EXPECT_EQ(hash, 0xf7d2be42e2a20855ull) << "the screens differ from those this script always gave";
}

// Calm faces: the same game, every state the same, each brick's face changing
// at most three times in any second. Without the choice the faces change more
// often than that, so the count below can tell the two apart.
TEST_F(EndToEnd, CalmFacesChangeAtMostThreeTimesASecondInTheSameGame) {
    struct Run {
        std::vector<std::vector<std::int32_t>> states;  // each new state of play, with its time
        int mostInASecond = 0;                          // face changes of one brick in one second
    };
    auto play = [this](bool calm) {
        TearDown();
        SetUp();
        aimIndex = 0;
        mouseX = 0;
        lastDy = 0;
        hb->calm = calm;
        Run run;
        // The face each brick showed when last seen whole, and the times it changed.
        std::map<std::tuple<int, int, std::int32_t>, std::pair<std::uint64_t, std::vector<std::uint32_t>>> seen;
        choose(120);
        std::uint32_t start = hb->now, lastLook = 0;
        while (hb->now - start < 60000 && GameMode != 2) {
            steer();
            Application->Step();
            TForm1& f = F();
            std::vector<std::int32_t> state{static_cast<std::int32_t>(hb->now - start),
                                            GameMode,
                                            f.Stage,
                                            f.Lives,
                                            f.BallX,
                                            f.BallY,
                                            f.BallDX,
                                            f.BallDY,
                                            f.BarX,
                                            GridTop,
                                            f.AnimFrame,
                                            f.RepaintCounter,
                                            f.DescentCounter,
                                            f.Launched,
                                            static_cast<std::int32_t>(RandomState)};
            for (auto& row : f.Cells) state.insert(state.end(), std::begin(row), std::end(row));
            if (run.states.empty() || !std::equal(state.begin() + 1, state.end(), run.states.back().begin() + 1))
                run.states.push_back(state);
            if (hb->now == lastLook || Application->PaintPending()) continue;
            lastLook = hb->now;
            for (int r = 1; r <= GridRows; ++r)
                for (int c = 1; c <= GridCols; ++c) {
                    std::int32_t code = f.CellAt(r, c);
                    int left = GridLeft + (c - 1) * CellWidth, top = GridTop + (r - 1) * CellHeight;
                    // Only a live brick seen whole, away from the ball and the square it leaves.
                    if (code < 0 || code > 20 || top < 0 || top + CellHeight > BarTop) continue;
                    if (f.BallX + BallWidth + 8 > left && f.BallX - 8 < left + CellWidth &&
                        f.BallY + BallHeight + 8 > top && f.BallY - 8 < top + CellHeight)
                        continue;
                    std::uint64_t h = 1469598103934665603ull;
                    for (int y = 0; y < CellHeight; y += 2)
                        for (int x = 0; x < CellWidth; x += 2)
                            h = (h ^ static_cast<std::uint32_t>(Application->ScreenPixel(left + x, top + y))) *
                                1099511628211ull;
                    auto& [face, changes] = seen[{r, c, code}];
                    if (face != 0 && face != h) changes.push_back(hb->now);
                    face = h;
                }
        }
        for (auto& [brick, face] : seen) {
            const std::vector<std::uint32_t>& t = face.second;
            for (std::size_t i = 0; i < t.size(); ++i) {
                int n = 0;
                while (i + n < t.size() && t[i + n] - t[i] < 1000) ++n;
                run.mostInASecond = std::max(run.mostInASecond, n);
            }
        }
        EXPECT_GT(hb->now - start, 50000u) << "a game of about a minute";
        return run;
    };
    Run lively = play(false);
    Run calm = play(true);
    std::printf("changes in a second: %d lively, %d calm; %zu states\n", lively.mostInASecond, calm.mostInASecond,
                calm.states.size());
    EXPECT_GT(lively.mostInASecond, 3) << "without the choice the faces change more often";
    EXPECT_LE(calm.mostInASecond, 3);
    EXPECT_GT(calm.mostInASecond, 0) << "the faces still change";
    ASSERT_EQ(calm.states.size(), lively.states.size());
    EXPECT_TRUE(calm.states == lively.states) << "the rules saw the choice";
}

}  // namespace
