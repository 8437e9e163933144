// Pauses, the end of a game and the result pictures.
#include "tests/Harness.h"

namespace {

// Adds nothing to GameFixture. The name groups these tests, and each one gets its own fresh window
// from SetUp.
class GameEnd : public GameFixture {};

TEST_F(GameEnd, DelayLastsItsLengthPumpingMessagesButNeverTheIdleStep) {
    F().Timer1->SetEnabled(false);                                     // as in every pause of the game
    // With 1000 ms added, the second start gives a deadline of 0x800002E8, where a signed
    // comparison of plain times would flip. The third start is 512 short of 2^32, so its deadline
    // wraps to 488 and the pause ends at 489; the unsigned difference below is still 1001.
    for (std::uint32_t start : {100000u, 0x7FFFFF00u, 0xFFFFFE00u}) {  // also across 2^31 and the wrap
        hb->now = start;
        int idle = 0, moves = 0;
        // Setting done to false asks for further idle calls, so an idle step run inside the pause
        // would show in the count.
        Application->OnIdle = [&](TObject*, bool& done) {
            ++idle;
            done = false;
        };
        F().OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
        // Queued before the pause and not pumped here, so the one move counted below must have
        // been delivered by Delay itself.
        hb->mouseMove(1, 1);
        int waits = hb->waits;
        F().Delay(1000);
        EXPECT_EQ(hb->now - start, 1001u) << "ends at the first reading past the deadline, start " << start;
        EXPECT_EQ(hb->waits - waits, 1) << "sleeps once, to the deadline, start " << start;
        EXPECT_EQ(moves, 1);
        EXPECT_EQ(idle, 0);
        // The handler refers to idle, which goes out of scope at the end of this pass.
        Application->OnIdle = nullptr;
    }
    // Even a pause of no length pumps once.
    int moves = 0;
    F().OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
    hb->mouseMove(1, 1);
    F().Delay(0);
    EXPECT_EQ(moves, 1);
}

TEST_F(GameEnd, ChoosesThePictureAndSoundByStageAndDifficulty) {
    struct Case {
        int stage, base;
        int picture;
        const char* sound;
    };
    // Stages 1 to 3 expect the picture of their own number. Stage 4 has three, told apart by the
    // base: 0, 3 and 6 expect pictures 4, 5 and 6, that is 4 + base / 3.
    const Case cases[] = {
        {1, 6, 1, "Wave_over"}, {2, 0, 2, "Wave_over"}, {3, 3, 3, "Wave_over"},
        {4, 0, 4, "Wave_fin"},  {4, 3, 5, "Wave_fin"},  {4, 6, 6, "Wave_fin"},
    };
    TForm1& f = F();
    TImage* images[] = {f.Image1.get(), f.Image2.get(), f.Image3.get(), f.Image4.get(), f.Image5.get(), f.Image6.get()};
    for (const Case& c : cases) {
        f.Stage = c.stage;
        f.DifficultyBase = c.base;
        // The click that ends each pass turns the timer on again, so it has to be switched off
        // anew.
        f.Timer1->SetEnabled(false);
        std::size_t before = hb->sounds.size();
        std::uint32_t t0 = hb->now;
        f.EndGame();
        EXPECT_GT(hb->now - t0, 1000u);
        EXPECT_EQ(GameMode, 2);
        EXPECT_EQ(f.Stage, 0);
        // Exactly one of the six may show. i counts from 0 and pictures from 1, so picture 5 is
        // images[4].
        for (int i = 0; i < 6; ++i) EXPECT_EQ(images[i]->Visible(), i + 1 == c.picture) << "stage " << c.stage;
        EXPECT_EQ(soundsSince(before), std::vector<std::string>{c.sound}) << "stage " << c.stage;
        Application->ProcessMessages();
        // The picture covers the window.
        TBitmap& shown = static_cast<TJPEGImage*>(images[c.picture - 1]->Picture())->Bitmap();
        EXPECT_EQ(Application->ScreenPixel(250, 210), shown.Canvas().Pixel(250, 210));
        // A click near the corner is enough to dismiss the picture, and it brings back mode 0 for
        // the next case.
        hb->click(10, 10);
        Application->ProcessMessages();
        EXPECT_FALSE(images[c.picture - 1]->Visible());
        EXPECT_EQ(GameMode, 0);
        EXPECT_TRUE(f.Timer1->Enabled());
    }
}

TEST_F(GameEnd, OnlyALeftClickOnThePictureDismissesIt) {
    TForm1& f = F();
    f.Stage = 2;
    f.Timer1->SetEnabled(false);
    f.EndGame();
    Application->ProcessMessages();
    // Both clicks are pumped before the checks, so the picture is still there because they were
    // ignored, not because they were still waiting.
    hb->click(250, 210, mbRight);
    hb->click(250, 210, mbMiddle);
    Application->ProcessMessages();
    EXPECT_TRUE(f.Image2->Visible());
    EXPECT_EQ(GameMode, 2);
    hb->click(250, 210);
    Application->ProcessMessages();
    EXPECT_FALSE(f.Image2->Visible());
    // Black for 128 ms, then the menu continues from where its frames stopped.
    std::int32_t frameBefore = MenuFrame;
    // 127 ms is still inside the black time; the 2 ms after it carry the clock past 128, enough
    // for one menu frame and no more.
    runFor(127);
    EXPECT_TRUE(regionIs(0, 0, 500, 420, clBlack));
    runFor(2);
    EXPECT_EQ(MenuFrame, frameBefore + MenuFrameStep);
}

TEST_F(GameEnd, ClicksDuringTheEndPauseDoNothingAndTheFieldStays) {
    TForm1& f = F();
    f.DifficultyBase = 0;
    f.Stage = 1;
    f.Lives = 0;
    f.LoadStage();
    GridTop = GridStartTop;
    f.NewBall();
    Application->ProcessMessages();
    // Read once the field is painted, as the colour the pixel must keep while the pause runs.
    TColor brick = Application->ScreenPixel(250, 50);
    f.Timer1->SetEnabled(false);
    GameMode = 1;
    int downsDuring = 0;
    auto oldDown = f.OnMouseDown;
    // Wraps the game's own handler and still calls it, so the clicks get their real treatment
    // while the test counts them and looks at the screen.
    f.OnMouseDown = [&](TObject* s, TMouseButton b, TShiftState sh, int x, int y) {
        ++downsDuring;
        EXPECT_EQ(Application->ScreenPixel(250, 50), brick) << "the field stays during the pause";
        oldDown(s, b, sh, x, y);
    };
    hb->click(250, 120);  // on EASY's rectangle: ignored in mode 2
    hb->click(10, 10);
    f.EndGame();
    // Both presses arrived while EndGame was pausing. Had they stayed queued, the checks below
    // would prove nothing.
    EXPECT_EQ(downsDuring, 2);
    EXPECT_TRUE(f.Image1->Visible());
    EXPECT_EQ(f.Stage, 0);
    EXPECT_EQ(f.DifficultyBase, 0);
}

TEST_F(GameEnd, ACloseRequestEndsTheProgramOnlyAfterThePause) {
    struct Case {
        const char* what;
        int mode, stage;
        std::uint32_t pause;
        void (*run)(TForm1&);  // what is under way when the close arrives
        bool (*completed)(TForm1&);
    };
    // The pause is a lower bound in milliseconds. The stage-clear case calls the idle handler
    // directly: on an empty grid its tick finds the stage cleared and pauses. Play has nothing
    // under way, so its close is first seen by the Step below.
    const Case cases[] = {
        {"the start pause", 0, 1, 512, [](TForm1& f) { f.StartGame(); },
         [](TForm1& f) { return GameMode == 1 && f.Stage == 1 && Application->OnIdle != nullptr; }},
        {"a stage-clear pause", 1, 1, 1000,
         [](TForm1& f) {
             bool done = true;
             f.AppIdle(Application, done);
         },
         [](TForm1& f) { return f.Stage == 2 && f.Launched == 0 && Application->OnIdle != nullptr; }},
        {"the end pause", 1, 2, 1000, [](TForm1& f) { f.EndGame(); }, [](TForm1& f) { return f.Image2->Visible(); }},
        {"play", 1, 1, 0, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The first case uses the window that SetUp has already made. The later ones need a new
        // one, because the case before has terminated the application.
        if (&c != cases) {  // a fresh program for each case
            TearDown();
            SetUp();
        }
        TForm1& f = F();
        f.Timer1->SetEnabled(false);
        GameMode = c.mode;
        f.Stage = c.stage;
        f.Lives = 2;
        GridTop = GridStartTop;
        clearGrid();  // a tick would clear the stage
        f.NewBall();
        Application->OnIdle = [&f](TObject* s, bool& d) { f.AppIdle(s, d); };
        Application->ProcessMessages();  // nothing else waiting: the close comes alone
        hb->now = LastTick + TickMs;     // a tick is due
        hb->requestClose();
        std::uint32_t t0 = hb->now;
        if (c.run) {
            c.run(f);
            EXPECT_TRUE(Application->Terminated()) << c.what << ": the close was seen inside the pause";
            EXPECT_GT(hb->now - t0, c.pause) << c.what << ": the pause ran to its end";
            EXPECT_TRUE(c.completed(f)) << c.what << ": the operation that paused completed";
        }
        // Taken after the operation, which may itself have ticked or changed the stage; from here
        // on neither value may move.
        std::uint32_t lastTick = LastTick;
        int stage = f.Stage;
        // Makes a tick due again. Without that, an unchanged LastTick would not show that the
        // close held it back.
        hb->now = LastTick + TickMs;
        Application->Step();  // the next pass of the loop
        EXPECT_TRUE(Application->Terminated()) << c.what;
        EXPECT_EQ(LastTick, lastTick) << c.what << ": no tick after the close";
        EXPECT_EQ(f.Stage, stage) << c.what;
        Application->Run();  // returns at once
        EXPECT_EQ(LastTick, lastTick) << c.what;
        EXPECT_FALSE(hb->windowOpen) << c.what;
    }
}

}  // namespace
