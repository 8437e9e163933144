// The cost of the loop's three chief pieces on the real SDL backend, in
// microseconds: one tick of play, one full repaint, one present (a tick's few
// rectangles, and the whole window). Under a display (Xvfb) the present
// includes the upload to the X server; without one the dummy driver is used.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "game/Form1.h"
#include "game/PlayState.h"
#include "platform/Backend.h"
#include "platform/Forms.h"
#include "platform/SystemCalls.h"

namespace {
// An Easy game on its first stage with the ball in flight, the bricks within reach.
TForm1& game() {
    static TForm1* form = [] {
        if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        platform::startApplication(platform::makeBackend());
        Application->Title = "Morvane";
        Application->CreateForm(Form1);
        Application->ShowMainForm();
        Application->ProcessMessages();
        TForm1& f = *Form1;
        f.Timer1->SetEnabled(false);
        f.DifficultyBase = 0;
        f.Stage = 1;
        f.Lives = 2;
        GameMode = 1;
        GridTop = -200;
        f.LoadStage();
        f.NewBall();
        f.Launched = 1;
        Application->ProcessMessages();
        return &f;
    }();
    return *form;
}

// The ball rises through the empty middle of the field, clear of bricks, the
// bar and the walls, and no periodic repaint falls due.
void placeForATick(TForm1& f) {
    f.BallX = 250;
    f.BallY = 300;
    f.BallDX = 3;
    f.BallDY = -3;
    f.RepaintCounter = 0;
    f.DescentCounter = 0;
    f.MouseX = f.BarX + 60;
    LastTick = GetTickCount() - TickMs;
}

void BM_Tick(benchmark::State& state) {
    TForm1& f = game();
    bool done = true;
    for (auto _ : state) {
        state.PauseTiming();
        placeForATick(f);
        state.ResumeTiming();
        f.AppIdle(Application, done);
    }
    Application->ProcessMessages();
}

void BM_FullRepaint(benchmark::State& state) {
    TForm1& f = game();
    for (auto _ : state) f.FormPaint(&f);
    Application->ProcessMessages();
}

void BM_PresentTick(benchmark::State& state) {
    TForm1& f = game();
    bool done = true;
    for (auto _ : state) {
        state.PauseTiming();
        placeForATick(f);
        f.AppIdle(Application, done);
        state.ResumeTiming();
        Application->ProcessMessages();
    }
}

void BM_PresentWhole(benchmark::State& state) {
    TForm1& f = game();
    for (auto _ : state) {
        state.PauseTiming();
        f.Canvas().Brush.SetColor(clBlack);
        f.Canvas().FillRect(f.ClientRect());
        state.ResumeTiming();
        Application->ProcessMessages();
    }
}

BENCHMARK(BM_Tick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PresentTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_PresentWhole)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();
