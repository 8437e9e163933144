// The game in a browser tab: SDL2 compiled to WebAssembly draws into the
// page's canvas and plays through Web Audio. The event loop blocks as on the
// desktop; ASYNCIFY turns each wait into a return to the browser.
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/Exceptions.h"
#include "platform/sdl/SdlCommon.h"

// Hands the tab back to the browser until input arrives or the page clock
// reaches targetMs (never, when it is negative). The last few milliseconds are
// waited out with messages, not a timer: a browser stretches chained timers to
// 4 ms, which would make most 12 ms ticks late.
// clang-format off
EM_JS(void, morvane_wait, (double targetMs), {
    Asyncify.handleSleep(function(wakeUp) {
        var done = false;
        var timer = null;
        var wake = function() {
            if (done) return;
            done = true;
            Module.morvaneWake = null;
            if (timer != null) clearTimeout(timer);
            wakeUp();
        };
        // Called from the input handlers, which run inside the program: resume
        // only once they have returned.
        Module.morvaneWake = function() { Promise.resolve().then(wake); };
        if (targetMs < 0) return;
        if (!Module.morvaneChannel) Module.morvaneChannel = new MessageChannel();
        var channel = Module.morvaneChannel;
        // A message still on its way from an earlier wait is not ours.
        var id = (Module.morvaneWaitId = (Module.morvaneWaitId | 0) + 1);
        var step = function() {
            if (done) return;
            var left = targetMs - performance.now();
            if (left <= 0) {
                wake();
            } else if (left > 6) {
                timer = setTimeout(step, left - 5);
            } else {
                channel.port2.postMessage(id);
            }
        };
        channel.port1.onmessage = function(e) {
            if (e.data == id) step();
        };
        step();
    });
});

// Input arrived while the loop may be waiting for it.
EM_JS(void, morvane_wake, (), {
    if (Module.morvaneWake) Module.morvaneWake();
});

// When each picture reached the canvas, for measuring the pace in the page.
EM_JS(void, morvane_presented, (), {
    var log = Module.morvanePresents || (Module.morvanePresents = []);
    log.push(performance.now());
    if (log.length > 8192) log.splice(0, 4096);
});
// clang-format on

namespace platform {
namespace {

int SDLCALL wakeOnInput(void*, SDL_Event*) {
    morvane_wake();
    return 1;
}

class WebBackend : public SdlBackendBase {
public:
    WebBackend() {
        SDL_SetMainReady();
        // The loop yields to the browser in its own waits; SDL's extra yield on
        // every present would cost a clamped timer each time.
        SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
        // A 2D canvas takes our pixels as they are; no WebGL needed.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_Init(SDL_INIT_VIDEO) != 0)
            throw Exception(std::string("Cannot start the video system: ") + SDL_GetError());
        // Web Audio: SDL creates the audio context now, and the browser lets it
        // run from the first click on, which is the menu choice with its sound.
        startAudio();
        SDL_AddEventWatch(&wakeOnInput, nullptr);
    }

    ~WebBackend() override {
        SDL_DelEventWatch(&wakeOnInput, nullptr);
        audio_.reset();
        closeWindow();
        SDL_Quit();
    }

    void openWindow(const WindowSettings& settings) override {
        if (window_) return;
        // The page's own stylesheet scales the canvas; SDL maps the mouse back.
        window_ = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   settings.clientWidth, settings.clientHeight, 0);
        if (!window_) throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
    }

    void pumpEvents() override { SDL_PumpEvents(); }

    void waitUntil(std::optional<std::uint32_t> tick) override {
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        if (!tick) {
            morvane_wait(-1);
            return;
        }
        // The instant the millisecond counter turns to `tick`, on the page clock.
        double now = std::floor(emscripten_get_now());
        auto ahead = static_cast<std::int32_t>(*tick - static_cast<std::uint32_t>(static_cast<std::uint64_t>(now)));
        if (ahead <= 0) return;
        morvane_wait(now + ahead);
    }

    // The page clock, whole milliseconds, wrapping at 2^32 like the desktop's.
    std::uint32_t tickCount() override {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(emscripten_get_now())));
    }

    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        if (!window_) return;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return;
        SDL_Surface* frame = frameSurface(pixels, target->w, target->h, pitch);
        if (!frame) return;
        for (int i = 0; i < count; ++i) {
            SDL_Rect r{rects[i].Left, rects[i].Top, rects[i].Width(), rects[i].Height()};
            SDL_Rect d = r;
            SDL_BlitSurface(frame, &r, target, &d);
        }
        // The canvas takes the whole picture at once whatever the rectangles.
        SDL_UpdateWindowSurface(window_);
        morvane_presented();
    }
};

}  // namespace

// The page scales the field itself, and nothing is remembered between visits.
std::unique_ptr<Backend> makeBackend() { return std::make_unique<WebBackend>(); }
std::unique_ptr<Backend> makeBackend(const ScreenChoices&, std::function<void(const ScreenChoices&)>) {
    return std::make_unique<WebBackend>();
}

}  // namespace platform
