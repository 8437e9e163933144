// Random play through the headless backend, for as long as asked: moves,
// clicks of every button, double clicks, unpaired downs and ups, arrow keys,
// exposes, closes and clock jumps (across the 2^32 wrap and inside pauses),
// with the game's invariants checked after every step and a watchdog on it.
//
//   morvane_soak [--seed N] [--ticks N] [--seconds N]   (20,000 ticks by default)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "game/Form1.h"
#include "game/PlayState.h"
#include "platform/Forms.h"
#include "platform/SystemCalls.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

// Plays the game one Application->Step() at a time on a simulated clock, with the moves drawn from
// one seeded generator. Each pass of main's loop may send input or jump the clock, then advances
// it, steps, counts and checks; waitUntil sends more input and jumps from within a step. The
// generator, the counts and the game's own globals are shared by all of this. newSession has to
// run before the first step or check, because both work on Form1.
std::mt19937 rng;
// Gives 0 to n - 1; n must be above zero, since it is the divisor.
int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
bool chance(int oneIn) { return below(oneIn) == 0; }

struct Counts {
    long long steps = 0, ticks = 0, games = 0, closes = 0, jumps = 0;
} counts;

void randomInput(platform::HeadlessBackend& hb);

// The clock jumps and input comes also while the game waits inside a pause.
class SoakBackend : public platform::HeadlessBackend {
public:
    // The base wait comes first, so a jump starts from the time that wait left behind.
    void waitUntil(std::optional<std::uint32_t> tick) override {
        HeadlessBackend::waitUntil(tick);
        if (chance(400)) jump(*this);
        if (chance(60)) randomInput(*this);
    }
    static void jump(HeadlessBackend& hb) {
        ++counts.jumps;
        switch (below(4)) {
            case 0:
                // At most 2999 below the top value, so the counter passes 0 within 3000 ms.
                hb.now = 0xFFFFFFFFu - static_cast<std::uint32_t>(below(3000));
                break;  // just before the wrap
            case 1:
                hb.now += static_cast<std::uint32_t>(below(2000));
                break;  // into or past a pause
            case 2:
                // Old and new readings now differ by exactly half the range, where a signed
                // difference of the two turns negative.
                hb.now += 0x80000000u;
                break;  // half the clock on
            default:
                hb.now += static_cast<std::uint32_t>(rng());
                break;
        }
    }
};

TMouseButton anyButton() {
    const TMouseButton b[] = {mbLeft, mbRight, mbMiddle};
    return b[below(3)];
}

void randomPoint(int& x, int& y) {
    if (chance(2) && Form1) {
        // Where the game listens: the menu buttons, or near the ball.
        x = GameMode == 1 ? Form1->BallX + below(60) - 30 : 170 + below(160);
        // In play y is 300 to 419, otherwise 85 to 274.
        y = GameMode == 1 ? 300 + below(120) : 85 + below(190);
    } else {
        // Runs from -100 to 599, so negative positions come up too.
        x = below(700) - 100;
        y = below(620) - 100;
    }
}

// The point is drawn before the case is chosen, so key, expose and close cases use up random
// numbers for it as well.
void randomInput(platform::HeadlessBackend& hb) {
    int x, y;
    randomPoint(x, y);
    switch (below(12)) {
        case 0:
        case 1:
        case 2:
            hb.mouseMove(x, y);
            break;
        case 3:
        case 4:
            hb.click(x, y, anyButton());
            break;
        case 5: {
            TMouseButton b = anyButton();
            hb.mouseDown(x, y, b);
            hb.mouseUp(x, y, b);
            hb.mouseDown(x, y, b, true);
            hb.mouseUp(x, y, b);
            break;
        }
        case 6:
            hb.mouseDown(x, y, anyButton(), chance(4));
            break;
        case 7:
            hb.mouseUp(x, y, anyButton());
            break;
        case 8:
            hb.setKey(VK_LEFT, chance(2));
            break;
        case 9:
            hb.setKey(VK_RIGHT, chance(2));
            break;
        case 10:
            hb.expose();
            break;
        default:
            // One input in 12 lands here and one in 300 of those closes: about one in 3600.
            if (chance(300)) hb.requestClose();
            break;
    }
}

// Prints the seed and the step so that the run can be repeated with --seed.
[[noreturn]] void fail(const std::string& what, unsigned seed) {
    std::fprintf(stderr, "soak: %s (seed %u, step %lld, mode %d)\n", what.c_str(), seed, counts.steps, GameMode);
    std::exit(1);
}

void check(const platform::HeadlessBackend& hb, unsigned seed) {
    const TForm1& f = *Form1;
    if (GameMode < 0 || GameMode > 2) fail("mode " + std::to_string(GameMode), seed);
    if (!hb.errors.empty()) fail("error box: " + hb.errors.front().text, seed);
    if (GameMode != 1) return;  // the result clears the stage number; the menu keeps the last game's state
    if (f.Stage < 1 || f.Stage > 3) fail("stage " + std::to_string(f.Stage), seed);
    if (f.Lives < 0 || f.Lives > 2) fail("lives " + std::to_string(f.Lives), seed);
    if (f.BarX < 0 || f.BarX > FieldWidth - BarWidth) fail("bar at " + std::to_string(f.BarX), seed);
    // Zero is allowed because a ball waiting on the bar does not move.
    for (int d : {f.BallDX, f.BallDY})
        if (d != 0 && std::abs(d) != BallSpeedSlow && std::abs(d) != BallSpeedFast)
            fail("ball speed " + std::to_string(d), seed);
    if (GridTop < GridStartTop || GridTop > BarTop) fail("grid top " + std::to_string(GridTop), seed);
    // Brick codes are the multiples of 3 from 0 to 18: 15 passes, 16 fails.
    for (const auto& row : f.Cells)
        for (std::int32_t c : row)
            if (c != CellEmpty && c != CellHit && !(c >= 0 && c <= 18 && c % 3 == 0))
                fail("cell code " + std::to_string(c), seed);
}

// The old application is stopped before the globals are reset, and the new form is created after
// that. Callers must replace their old backend reference with the returned one.
SoakBackend& newSession() {
    platform::stopApplication();
    ResetProgramState();
    auto b = std::make_unique<SoakBackend>();
    SoakBackend& hb = *b;
    hb.now = static_cast<std::uint32_t>(rng());
    platform::startApplication(std::move(b));
    Application->Title = "Morvane";
    Application->CreateForm(Form1);
    Application->ShowMainForm();
    return hb;
}

}  // namespace

int main(int argc, char** argv) {
    unsigned seed = 1;
    long long maxTicks = -1;
    double maxSeconds = -1;
    // Options are read in pairs, so a last option without a value is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--seed")) seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        if (!std::strcmp(argv[i], "--ticks")) maxTicks = std::strtoll(argv[i + 1], nullptr, 10);
        if (!std::strcmp(argv[i], "--seconds")) maxSeconds = std::strtod(argv[i + 1], nullptr);
    }
    // -1 means not given. With --seconds alone the ticks stay unlimited; with both, the first
    // limit reached ends the run.
    if (maxTicks < 0 && maxSeconds < 0) maxTicks = 20000;
    rng.seed(seed);

    // A step that does not come back within seconds is a hang.
    std::atomic<long long> progress{0};
    // Compares the step count every 10 s, so a hang shows 10 to 20 s after the last finished step.
    // Starting last at -1 keeps a first reading of 0 from counting as one.
    std::thread([&progress, seed] {
        long long last = -1;
        for (;;) {
            std::this_thread::sleep_for(std::chrono::seconds(10));
            long long now = progress.load();
            if (now == last) {
                std::fprintf(stderr, "soak: step %lld has not returned in 10 s (seed %u)\n", now, seed);
                std::abort();
            }
            last = now;
        }
    }).detach();

    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    SoakBackend* hb = &newSession();
    for (;;) {
        if (maxTicks >= 0 && counts.ticks >= maxTicks) break;
        // The real clock is read only on every 256th step.
        if (maxSeconds >= 0 && (counts.steps & 255) == 0 && elapsed() >= maxSeconds) break;
        if (chance(3)) randomInput(*hb);
        if (chance(4) && GameMode == 1) hb->mouseMove(Form1->BallX + below(80), 380);  // a hand that follows the ball
        if (chance(3000)) SoakBackend::jump(*hb);
        int modeBefore = GameMode;
        std::uint32_t tickBefore = LastTick;
        // One step in four advances by less than TickMs, perhaps by 0, to try steps that come too
        // early for a tick.
        hb->advance(chance(4) ? static_cast<std::uint32_t>(below(TickMs)) : TickMs);
        Application->Step();
        progress.store(++counts.steps);
        // Adds one when LastTick moved, however many ticks ran within the step.
        counts.ticks += LastTick != tickBefore;
        counts.games += modeBefore == 0 && GameMode == 1;
        // A closed game is replaced before check runs, so check reads the new session's form.
        if (Application->Terminated()) {
            ++counts.closes;
            hb = &newSession();
        }
        check(*hb, seed);
    }
    platform::stopApplication();
    std::printf("soak: seed %u, %lld ticks, %lld games, %lld closes, %lld clock jumps, %lld steps in %.1f s\n", seed,
                counts.ticks, counts.games, counts.closes, counts.jumps, counts.steps, elapsed());
    return 0;
}
