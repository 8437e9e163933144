// A tick of play allocates no memory: counted through the global allocator.
#include <atomic>
#include <cstdlib>
#include <new>

#include "Harness.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    ++allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Alloc : public GameFixture {};

TEST_F(Alloc, TicksOfPlayAllocateNothing) {
    TForm1& f = F();
    f.DifficultyBase = 0;
    f.Stage = 1;
    f.Lives = 2;
    GameMode = 1;
    GridTop = -200;  // bricks within reach, so the ticks strike, splatter and bounce
    f.LoadStage();
    f.NewBall();
    f.Launched = 1;
    placeBall(200, 340, 3, -3);
    hb->sounds.reserve(100000);
    Application->OnIdle = [&f](TObject* s, bool& d) { f.AppIdle(s, d); };
    long before = allocations.load();
    int hits = 0;
    for (int i = 0; i < 600 && GameMode == 1; ++i) {
        hb->now = LastTick + 12;
        f.MouseX = f.BallX + 40;  // a hand that keeps the bar under the ball
        Application->Step();
        if (f.BallY > 400) placeBall(200, 340, 3, -3);
    }
    for (const auto& s : hb->sounds) hits += s.wav == f.Wave_hit->Wave()->Memory();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(hits, 3) << "bricks were struck in those ticks";
}

}  // namespace
