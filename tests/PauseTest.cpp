// The player's pause: a game paused for a while and resumed plays on exactly
// as the same game never paused, only later.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/SystemCalls.h"
#include "tests/Harness.h"

namespace {

// What the game is at one moment of its own clock: its state and the picture.
struct Moment {
    std::uint32_t gameMs;
    std::string state;
    std::size_t picture;

    bool operator==(const Moment& o) const { return gameMs == o.gameMs && state == o.state && picture == o.picture; }
};

class Pause : public GameFixture {
protected:
    std::string state() {
        TForm1& f = F();
        std::string s;
        char buf[160];
        std::snprintf(buf, sizeof buf, "mode %d stage %d lives %d ball %d,%d d %d,%d bar %d grid %d rnd %u launched %d",
                      GameMode, f.Stage, f.Lives, f.BallX, f.BallY, f.BallDX, f.BallDY, f.BarX, GridTop, RandomState,
                      f.Launched);
        s = buf;
        for (auto& row : f.Cells)
            for (std::int32_t c : row) s += ' ' + std::to_string(c);
        return s;
    }

    std::size_t picture() {
        std::size_t h = 1469598103934665603ull;
        for (std::uint32_t px : Application->ComposedScreen()) h = (h ^ px) * 1099511628211ull;
        return h;
    }

    // A fixed script on the game's own clock: Easy at 200 ms, a launch and a
    // few moves of the hand, the stage's bricks gone at 2600, the last ball
    // from 4600, lost: the result picture. `pauseAt` (game ms): the player
    // pauses then for 10 s of the real clock, with the hand moving and the
    // window exposed meanwhile, and resumes with the pause key, or, when
    // `away`, the window loses the player and a click brings the game back.
    std::vector<Moment> play(std::optional<std::uint32_t> pauseAt, bool away = false) {
        using K = platform::InputEvent::Kind;
        TearDown();
        SetUp();
        const std::uint32_t start = GetTickCount();
        const std::uint32_t realStart = hb->now;
        if (pauseAt) {
            // Timed, so that it lands inside whatever runs then, a pause of the game's own too.
            const std::uint32_t at = realStart + *pauseAt;
            platform::InputEvent e;
            e.kind = away ? K::Away : K::Pause;
            hb->pushAt(at, e);
            for (std::uint32_t ms = 700; ms < 10000; ms += 700) {
                platform::InputEvent move{K::MouseMove, static_cast<int>(ms % 450), 300};
                hb->pushAt(at + ms, move);
                if (ms % 2100 == 0) hb->pushAt(at + ms, platform::InputEvent{K::Expose});
            }
            if (away) {
                hb->clickAt(at + 10000, 10, 10);
            } else {
                hb->pushAt(at + 10000, e);
            }
        }
        struct Act {
            std::uint32_t at;
            int kind;  // 0 move, 1 click, 2 the stage's bricks gone, 3 the last ball
            int x, y;
        };
        const Act script[] = {{200, 1, 250, 120},  {250, 0, 200, 300}, {900, 1, 200, 300},
                              {1500, 0, 150, 300}, {2600, 2, 0, 0},    {3100, 0, 90, 300},
                              {4500, 1, 90, 300},  {4600, 3, 0, 0},    {5200, 0, 400, 300}};
        std::size_t next = 0;
        std::optional<std::uint32_t> frozen;
        std::vector<Moment> seen;
        for (long pass = 0; pass < 2000000; ++pass) {
            const std::uint32_t t = GetTickCount() - start;
            if (t > 14000) break;
            while (next < std::size(script) && t >= script[next].at) {
                const Act& a = script[next++];
                if (a.kind == 0) hb->mouseMove(a.x, a.y);
                if (a.kind == 1) hb->click(a.x, a.y);
                if (a.kind == 2) clearGrid();
                if (a.kind == 3) F().Lives = 0;
            }
            Application->Step();
            if (Application->Paused()) {
                if (!frozen) frozen = GetTickCount();
                EXPECT_EQ(GetTickCount(), *frozen) << "the game's clock stands still";
            }
            // Stamped with the clock as the step began: its wait at the end
            // may be cut short by input, here or not, and says nothing of the game.
            Moment m{t, state(), picture()};
            if (seen.empty() || !(seen.back().state == m.state && seen.back().picture == m.picture)) seen.push_back(m);
        }
        EXPECT_FALSE(Application->Paused());
        EXPECT_EQ((hb->now - realStart) - (GetTickCount() - start), pauseAt ? 10000u : 0u)
            << "the time the game stood still, paused at " << pauseAt.value_or(0);
        return seen;
    }
};

TEST_F(Pause, APausedGamePlaysOnAsTheSameGameUnpaused) {
    const std::vector<Moment> plain = play(std::nullopt);
    ASSERT_GT(plain.size(), 200u) << "the script plays a game";
    ASSERT_EQ(plain.back().state.substr(0, 14), "mode 2 stage 0") << "the script reaches the result picture";
    // In the 512 ms pause after the choice (200..712), with the ball on the
    // bar and in flight, in the 1 s pause of the stage's clear (about
    // 2600..3600), and in the 1 s pause before the result (about 10900..11900);
    // the last by the window losing the player and a click.
    const std::pair<std::uint32_t, bool> stops[] = {{300, false},  {650, false},   {800, false}, {1234, false},
                                                    {2000, false}, {3000, false},  {3500, true}, {4100, false},
                                                    {6000, true},  {11300, false}, {11800, true}};
    for (auto [at, away] : stops) {
        const std::vector<Moment> paused = play(at, away);
        ASSERT_EQ(paused.size(), plain.size()) << "paused at " << at;
        for (std::size_t i = 0; i < plain.size(); ++i) {
            ASSERT_EQ(paused[i].gameMs, plain[i].gameMs) << "paused at " << at << ", moment " << i;
            ASSERT_EQ(paused[i].state, plain[i].state) << "paused at " << at << ", moment " << i;
            ASSERT_EQ(paused[i].picture, plain[i].picture) << "paused at " << at << ", moment " << i;
        }
    }
}

// Where no pause is offered, the key and the window's loss do nothing: the
// menu goes on stepping and the result picture waits for its click.
TEST_F(Pause, NoPauseInTheMenuOrOnTheResultPicture) {
    using K = platform::InputEvent::Kind;
    for (bool result : {false, true}) {
        if (result) {
            F().EndGame();
            ASSERT_EQ(GameMode, 2);
        }
        for (K kind : {K::Pause, K::Away}) {
            const std::int32_t frame = MenuFrame;
            platform::InputEvent e;
            e.kind = kind;
            hb->push(e);
            runFor(300);
            EXPECT_FALSE(Application->Paused()) << (result ? "result" : "menu");
            if (!result) {
                EXPECT_NE(MenuFrame, frame) << "the menu steps on";
            }
        }
        if (result) {
            hb->click(250, 200);
            runFor(300);
            EXPECT_EQ(GameMode, 0) << "the click still leaves the result picture";
        }
    }
}
}  // namespace
