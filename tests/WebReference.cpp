// What the browser test compares the page with: the pictures the headless
// backend shows after a click on EASY at the given point, one line per
// distinct picture, as an FNV-1a hash of its RGB bytes (rows top to bottom).
// Each full repaint draws new brick variants, so the page may be at any of
// these pictures when it is read. Further points are clicks that come before
// the first one's pause is over, each inside the pause of the one before.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "game/Form1.h"
#include "game/PlayState.h"
#include "platform/Forms.h"
#include "platform/headless/HeadlessBackend.h"

namespace {
platform::HeadlessBackend* hb = nullptr;

void runFor(std::uint32_t ms) {
    hb->horizonSet = true;
    hb->horizon = hb->now + ms;
    for (long pass = 0; pass < 5000000 && static_cast<std::int32_t>(hb->now - hb->horizon) <= 0; ++pass)
        Application->Step();
    hb->horizonSet = false;
}

std::uint32_t screenHash() {
    std::uint32_t h = 2166136261u;
    auto add = [&h](std::uint32_t byte) { h = (h ^ byte) * 16777619u; };
    for (int y = 0; y < FieldHeight; ++y) {
        for (int x = 0; x < FieldWidth; ++x) {
            TColor c = Application->ScreenPixel(x, y);
            add(GetRValue(c));
            add(GetGValue(c));
            add(GetBValue(c));
        }
    }
    return h;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s X Y SECONDS [X Y]...\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<int, int>> clicks{{std::atoi(argv[1]), std::atoi(argv[2])}};
    for (int i = 4; i + 1 < argc; i += 2) clicks.emplace_back(std::atoi(argv[i]), std::atoi(argv[i + 1]));
    const long ticks = std::atol(argv[3]) * 1000 / TickMs;
    hb = &platform::startHeadless();
    hb->now = 100000;
    Application->Title = "Morvane";
    Application->CreateForm(Form1);
    Application->ShowMainForm();
    runFor(300);
    for (const auto& [x, y] : clicks) {
        hb->mouseMove(x, y);
        hb->click(x, y);
    }
    runFor(600);
    if (GameMode != 1) {
        std::fprintf(stderr, "no game started by a click at %d,%d\n", clicks.back().first, clicks.back().second);
        return 1;
    }
    std::set<std::uint32_t> seen;
    for (long i = 0; i < ticks; ++i) {
        runFor(TickMs);
        const std::uint32_t h = screenHash();
        if (seen.insert(h).second) std::printf("%08x\n", static_cast<unsigned>(h));
    }
    platform::stopApplication();
    return 0;
}
