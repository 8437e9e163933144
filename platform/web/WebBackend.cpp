// The game in a browser tab: SDL2 compiled to WebAssembly draws into the
// page's canvas and plays through Web Audio. The event loop blocks as on the
// desktop; ASYNCIFY turns each wait into a return to the browser.
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>

#include "../Exceptions.h"
#include "../sdl/SdlBackend.h"
#include "../sdl/SdlInput.h"
#include "../sdl/WavOut.h"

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

class WebBackend : public Backend {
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
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) audio_ = std::make_unique<WavOut>();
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

    void closeWindow() override {
        if (frameWrap_) SDL_FreeSurface(frameWrap_);
        frameWrap_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
    }

    void pumpEvents() override { SDL_PumpEvents(); }

    bool pollEvent(InputEvent& out) override {
        SDL_Event e;
        while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
            if (translateEvent(e, out)) return true;
        }
        return false;
    }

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

    bool keyHeld(int vk) override { return arrowKeyHeld(vk); }

    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        if (!window_) return;
        SDL_Surface* target = SDL_GetWindowSurface(window_);
        if (!target) return;
        if (!frameWrap_ || frameWrap_->pixels != pixels) {
            if (frameWrap_) SDL_FreeSurface(frameWrap_);
            frameWrap_ = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), target->w, target->h,
                                                            32, pitch, SDL_PIXELFORMAT_RGB888);
            if (!frameWrap_) return;
            SDL_SetSurfaceBlendMode(frameWrap_, SDL_BLENDMODE_NONE);
        }
        for (int i = 0; i < count; ++i) {
            SDL_Rect r{rects[i].Left, rects[i].Top, rects[i].Width(), rects[i].Height()};
            SDL_Rect d = r;
            SDL_BlitSurface(frameWrap_, &r, target, &d);
        }
        // The canvas takes the whole picture at once whatever the rectangles.
        SDL_UpdateWindowSurface(window_);
        morvane_presented();
    }

    void showError(const std::string& caption, const std::string& text) override {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window_);
    }

    void playSound(const std::uint8_t* wav, std::size_t size) override {
        // No wave (or one never handed over) just stops the sound playing.
        if (audio_) audio_->play(wav, size);
    }

    void soundLoaded(const std::uint8_t* wav, std::size_t size) override {
        if (audio_) audio_->prepare(wav, size);
    }

    void soundReleased(const std::uint8_t* wav) override {
        if (audio_) audio_->released(wav);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Surface* frameWrap_ = nullptr;
    std::unique_ptr<WavOut> audio_;
};

}  // namespace

// The program's one backend in the browser build, under the name its entry uses.
// The page scales the field itself, and nothing is remembered between visits.
std::unique_ptr<Backend> makeSdlBackend() { return std::make_unique<WebBackend>(); }
std::unique_ptr<Backend> makeSdlBackend(const ScreenChoices&, std::function<void(const ScreenChoices&)>) {
    return std::make_unique<WebBackend>();
}

}  // namespace platform
