// Pacing and processor time of the real event loop on the SDL backend: starts
// an Easy game with pushed mouse clicks, keeps relaunching the ball, and
// reports how far apart the game's ticks came and how much CPU it took.
// Run under a display (Xvfb) or with SDL_VIDEODRIVER=dummy.
#include <SDL.h>

#include <cstdio>
#include <map>

#include "game/Form1.h"
#include "platform/Backend.h"
#include "platform/Forms.h"
#include "platform/SystemCalls.h"

namespace {
void pushClick(int x, int y) {
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }
}
}  // namespace

// The processor time this process has used, in seconds (cpu_time.cpp).
double cpuSeconds();

int main() {
    platform::startApplication(platform::makeBackend());
    Application->Title = "Morvane";
    Application->CreateForm(Form1);
    Application->ShowMainForm();
    std::uint32_t t0 = GetTickCount();
    while (GetTickCount() - t0 < 300) Application->Step();
    pushClick(250, 120);
    while (GameMode != 1) Application->Step();

    std::map<std::uint32_t, int> gaps;
    std::uint32_t last = LastTick;
    double cpu0 = cpuSeconds();
    std::uint32_t start = GetTickCount();
    int ticks = 0;
    while (GetTickCount() - start < 10000 && GameMode == 1) {
        if (Form1->Launched == 0 && Form1->BallX == Form1->BarX + 61) pushClick(250, 300);
        Application->Step();
        if (LastTick != last) {
            if (ticks++ > 0) ++gaps[LastTick - last];
            last = LastTick;
        }
    }
    double cpu = cpuSeconds() - cpu0;
    double wall = (GetTickCount() - start) / 1000.0;
    std::printf("%d ticks in %.2f s; CPU %.1f%% of a core\n", ticks, wall, 100.0 * cpu / wall);
    std::printf("gap between ticks (ms): share\n");
    for (auto [gap, n] : gaps) std::printf("  %3u: %5.1f%%\n", gap, 100.0 * n / (ticks - 1));
    platform::stopApplication();
    return 0;
}
