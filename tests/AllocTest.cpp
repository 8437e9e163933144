// The global allocator, counted and able to run out: a tick of play
// allocates no memory, and running out of it is reported in plain words.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "game/FormResource.h"
#include "platform/Exceptions.h"
#include "tests/Harness.h"

namespace {
std::atomic<long> allocations{0};
// Requests of this many bytes or more fail, as on a machine out of memory.
std::atomic<std::size_t> refuseFrom{SIZE_MAX};
}  // namespace

void* operator new(std::size_t n) {
    ++allocations;
    if (n >= refuseFrom.load()) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// Out of line, so the compiler does not pair an inlined free with operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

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
        hb->now = LastTick + TickMs;
        f.MouseX = f.BallX + 40;  // a hand that keeps the bar under the ball
        Application->Step();
        if (f.BallY > 400) placeBall(200, 340, 3, -3);
    }
    for (const auto& s : hb->sounds) hits += s.wav == f.Wave_hit->Wave()->Memory();
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_GT(hits, 3) << "bricks were struck in those ticks";
}

// Fails every request from `bytes` up while it lives.
struct OutOfMemory {
    explicit OutOfMemory(std::size_t bytes) { refuseFrom = bytes; }
    ~OutOfMemory() { refuseFrom = SIZE_MAX; }
};

class RunningOut : public PlatformFixture {};

TEST_F(RunningOut, LoadingWaveDataRaisesTheStreamErrorWithAPlainMessage) {
    std::vector<std::uint8_t> bytes(300000, 7);
    TConstMemoryStream src(bytes.data(), bytes.size());
    TWaveData w;
    {
        OutOfMemory oom(200000);
        try {
            w.LoadFromStream(src);
            ADD_FAILURE() << "300,000 bytes loaded with no memory above 200,000";
        } catch (const EStreamError& e) {
            EXPECT_STREQ(e.what(), "Out of memory while expanding memory stream");
        }
    }
    EXPECT_LT(w.Size(), bytes.size()) << "partly filled at most";

    // At start-up the failure names the sound it was loading.
    OutOfMemory oom(200000);  // only the two long sounds grow their buffers that far
    TForm1* form = nullptr;
    try {
        Application->CreateForm(form);
        ADD_FAILURE() << "the window was created";
    } catch (const EReadError& e) {
        std::string m = e.what();
        EXPECT_EQ(m.rfind("Error reading Wave_", 0), 0u) << m;
        EXPECT_NE(m.find(".Wave.Data: Out of memory while expanding memory stream"), std::string::npos) << m;
    }
    EXPECT_EQ(form, nullptr);
}

}  // namespace
