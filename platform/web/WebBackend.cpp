// The game in a browser tab: SDL2 compiled to WebAssembly draws into the
// page's canvas and plays through Web Audio. The event loop blocks as on the
// desktop; ASYNCIFY turns each wait into a return to the browser.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/sdl/SdlCommon.h"

// Hands the tab back to the browser until input arrives or the page clock
// reaches targetMs (never, when it is negative). Timers do the waiting, each
// aimed at or before the target (a browser counts their delays in whole
// milliseconds); only the last half millisecond is waited out with messages,
// which come back at once. The tick is due anywhere in its millisecond, so a
// timer that overshoots by less than that is still on time. A timer only ever
// posts a message: a browser stretches timers set from timers, chained five
// deep, to 4 ms, and a message starts the chain afresh.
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
        // Called from the input handlers: resume once they have returned.
        Module.morvaneWake = function() { Promise.resolve().then(wake); };
        if (targetMs < 0) return;
        if (!Module.morvaneChannel) Module.morvaneChannel = new MessageChannel();
        var channel = Module.morvaneChannel;
        // A message still on its way from an earlier wait is not ours.
        var id = (Module.morvaneWaitId = (Module.morvaneWaitId | 0) + 1);
        var post = function() {
            timer = null;
            channel.port2.postMessage(id);
        };
        var step = function() {
            if (done) return;
            var left = targetMs - performance.now();
            if (left <= 0) {
                wake();
            } else if (left <= 0.5) {
                channel.port2.postMessage(id);
            } else {
                timer = setTimeout(post, Math.max(1, Math.floor(left)));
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

// When the game handed each picture over, for measuring the pace in the page.
EM_JS(void, morvane_presented, (), {
    var log = Module.morvanePresents || (Module.morvanePresents = []);
    log.push(performance.now());
    if (log.length > 8192) log.splice(0, 4096);
});

// Paints the field into the page's canvas: the pixels (RGBA, width x height
// at `pixels`) of the rectangles marked since the last display frame, at most
// once a frame. The page may give the canvas a whole multiple of the field's
// size, for a sharp picture that it then scales smoothly; this draws at that
// multiple. Module.morvaneRedraw() marks the whole field, after such a change.
//
// Input: pointer events on the canvas (mouse, touch and pen alike) in field
// pixels, the pointer held by the canvas while a button is down so that a drag
// off the canvas still reaches the game, as the desktop window's capture does.
// Only the arrow keys reach SDL: the game reads no other, and SDL would keep
// Tab from the page's buttons.
EM_JS(void, morvane_open, (int pixels, int width, int height), {
    var canvas = Module.canvas;
    var P = {rects: [], frame: 0, image: null, scaled: null, ctx: null};
    var image = function() {
        if (!P.image || P.image.data.buffer !== HEAPU8.buffer)
            P.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
        return P.image;
    };
    var paint = function() {
        P.frame = 0;
        var rects = P.rects;
        P.rects = [];
        var k = Math.max(1, Math.round(canvas.width / width));
        if (!P.ctx || P.ctx.canvas !== canvas) P.ctx = canvas.getContext('2d', {alpha: false});
        var ctx = P.ctx;
        var img = image();
        var i, r;
        if (k == 1) {
            for (i = 0; i < rects.length; i++) {
                r = rects[i];
                ctx.putImageData(img, 0, 0, r[0], r[1], r[2], r[3]);
            }
        } else {
            if (!P.scaled) {
                P.scaled = document.createElement('canvas');
                P.scaled.width = width;
                P.scaled.height = height;
            }
            var field = P.scaled.getContext('2d', {alpha: false});
            ctx.imageSmoothingEnabled = false;
            for (i = 0; i < rects.length; i++) {
                r = rects[i];
                field.putImageData(img, 0, 0, r[0], r[1], r[2], r[3]);
                ctx.drawImage(P.scaled, r[0], r[1], r[2], r[3], r[0] * k, r[1] * k, r[2] * k, r[3] * k);
            }
        }
        var log = Module.morvanePaints || (Module.morvanePaints = []);
        log.push(performance.now());
        if (log.length > 8192) log.splice(0, 4096);
    };
    // Overlapping or touching rectangles become one; past a few, all do.
    P.mark = function(x, y, w, h) {
        var r = [x, y, w, h];
        for (var i = 0; i < P.rects.length;) {
            var q = P.rects[i];
            if (r[0] <= q[0] + q[2] && q[0] <= r[0] + r[2] && r[1] <= q[1] + q[3] && q[1] <= r[1] + r[3]) {
                var x0 = Math.min(r[0], q[0]), y0 = Math.min(r[1], q[1]);
                r = [x0, y0, Math.max(r[0] + r[2], q[0] + q[2]) - x0, Math.max(r[1] + r[3], q[1] + q[3]) - y0];
                P.rects.splice(i, 1);
                i = 0;
            } else {
                i++;
            }
        }
        P.rects.push(r);
        if (P.rects.length > 8) {
            var all = P.rects;
            P.rects = [];
            for (var j = 0; j < all.length; j++) P.mark(all[j][0], all[j][1], all[j][2], all[j][3]);
            var b = P.rects.reduce(function(a, q) {
                return [Math.min(a[0], q[0]), Math.min(a[1], q[1]), Math.max(a[2], q[0] + q[2]), Math.max(a[3], q[1] + q[3])];
            }, [width, height, 0, 0]);
            P.rects = [[b[0], b[1], b[2] - b[0], b[3] - b[1]]];
        }
        if (!P.frame) P.frame = requestAnimationFrame(paint);
    };
    Module.morvanePresenter = P;
    Module.morvaneRedraw = function() { P.mark(0, 0, width, height); };

    var queue = Module.morvaneInput = [];
    var held = 0;
    var lastDown = null;
    var push = function(e) {
        queue.push(e);
        if (Module.morvaneWake) Module.morvaneWake();
    };
    var at = function(e) {
        var b = canvas.getBoundingClientRect();
        return [Math.floor((e.clientX - b.left) * width / b.width), Math.floor((e.clientY - b.top) * height / b.height)];
    };
    // Buttons as the events' bit masks, and as SDL numbers them (left, middle, right).
    var bits = [[1, 1], [4, 2], [2, 3]];
    var pointer = function(e) {
        if (!e.isPrimary) return;
        var p = at(e);
        push([0, p[0], p[1], 0, 0]);
        var now = e.buttons & 7;
        for (var i = 0; i < bits.length; i++) {
            var bit = bits[i][0], button = bits[i][1];
            if ((now & bit) && !(held & bit)) {
                // A second press within half a second and 32 pixels of the last is a double click.
                var twice = lastDown && lastDown.button == button && e.timeStamp - lastDown.t < 500 &&
                    Math.abs(p[0] - lastDown.x) <= 32 && Math.abs(p[1] - lastDown.y) <= 32;
                lastDown = twice ? null : {button: button, t: e.timeStamp, x: p[0], y: p[1]};
                push([1, p[0], p[1], button, twice ? 1 : 0]);
            } else if (!(now & bit) && (held & bit)) {
                push([2, p[0], p[1], button, 0]);
            }
        }
        held = now;
    };
    canvas.addEventListener('pointerdown', function(e) {
        if (!e.isPrimary) return;
        // No mouse events made up after a touch. A mouse press goes on to
        // its mousedown, which lets the page's sound start.
        if (e.pointerType != 'mouse') e.preventDefault();
        canvas.focus({preventScroll: true});
        canvas.setPointerCapture(e.pointerId);
        pointer(e);
    });
    canvas.addEventListener('pointermove', pointer);
    canvas.addEventListener('pointerup', pointer);
    canvas.addEventListener('pointercancel', function(e) {
        if (!e.isPrimary) return;
        var p = at(e);
        for (var i = 0; i < bits.length; i++) if (held & bits[i][0]) push([2, p[0], p[1], bits[i][1], 0]);
        held = 0;
    });
    canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
    var keys = function(e) {
        if (e.code != 'ArrowLeft' && e.code != 'ArrowRight') e.stopPropagation();
    };
    window.addEventListener('keydown', keys, true);
    window.addEventListener('keyup', keys, true);
    window.addEventListener('keypress', keys, true);

    // Sound on and off, from the page's button or key; turning it off stops
    // the sound playing, as on the desktop.
    Module.morvaneSound = function(on) {
        Module.morvaneMuted = !on;
        push([3, 0, 0, 0, 0]);
    };
    if (Module.morvaneOpened) Module.morvaneOpened();
});

// The next input event the page's handlers queued: kind (0 move, 1 press,
// 2 release, 3 sound switched), x, y, button (1 left, 2 middle, 3 right), double.
EM_JS(int, morvane_next_input, (int* out), {
    var q = Module.morvaneInput;
    if (!q || !q.length) return 0;
    var e = q.shift();
    for (var i = 0; i < 5; i++) HEAP32[(out >> 2) + i] = e[i];
    return 1;
});

EM_JS(void, morvane_mark, (int x, int y, int w, int h), {
    Module.morvanePresenter.mark(x, y, w, h);
});

EM_JS(int, morvane_muted, (), {
    return Module.morvaneMuted ? 1 : 0;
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
        // The page sizes and scales the canvas; SDL keeps the keys and the page's life.
        window_ = SDL_CreateWindow(settings.caption.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                   settings.clientWidth, settings.clientHeight, 0);
        if (!window_) throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
        // The page's own pointer handlers give the mouse and touch (see
        // morvane_open): SDL's would only see the canvas, and would cancel
        // touches the browser may not let go of.
        const char* canvas = "#canvas";
        emscripten_set_mousemove_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_mousedown_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 0, nullptr);
        emscripten_set_mouseenter_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_mouseleave_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_wheel_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchstart_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchend_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchmove_callback(canvas, nullptr, 0, nullptr);
        emscripten_set_touchcancel_callback(canvas, nullptr, 0, nullptr);
        width_ = settings.clientWidth;
        height_ = settings.clientHeight;
        // Opaque black until the game draws.
        shown_.assign(static_cast<std::size_t>(width_) * height_, 0xFF000000u);
        morvane_open(static_cast<int>(reinterpret_cast<std::uintptr_t>(shown_.data())), width_, height_);
    }

    bool pollEvent(InputEvent& out) override {
        int e[5];
        while (morvane_next_input(e)) {
            if (e[0] == 3) {
                if (muted() && audio_) audio_->stop();
                continue;
            }
            static constexpr InputEvent::Kind kinds[] = {InputEvent::Kind::MouseMove, InputEvent::Kind::MouseDown,
                                                         InputEvent::Kind::MouseUp};
            out = InputEvent{kinds[e[0]]};
            out.x = e[1];
            out.y = e[2];
            out.button = e[3] == 3 ? mbRight : e[3] == 2 ? mbMiddle : mbLeft;
            out.doubleClick = e[4] != 0;
            return true;
        }
        return SdlBackendBase::pollEvent(out);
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

    // Copies the rectangles into the canvas's pixels (RGBA bytes) and marks
    // them; the browser paints them at its next display frame.
    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        if (!window_) return;
        for (int i = 0; i < count; ++i) {
            int left = std::max(0, rects[i].Left), top = std::max(0, rects[i].Top);
            int right = std::min(width_, rects[i].Right), bottom = std::min(height_, rects[i].Bottom);
            if (left >= right || top >= bottom) continue;
            for (int y = top; y < bottom; ++y) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                                        static_cast<std::size_t>(y) * pitch);
                std::uint32_t* to = &shown_[static_cast<std::size_t>(y) * width_];
                for (int x = left; x < right; ++x) {
                    std::uint32_t p = in[x];
                    to[x] = 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
                }
            }
            morvane_mark(left, top, right - left, bottom - top);
        }
        morvane_presented();
    }

protected:
    bool muted() const override { return morvane_muted() != 0; }

private:
    int width_ = 0;
    int height_ = 0;
    // What the canvas shows, as the canvas takes it: R, G, B, A bytes.
    std::vector<std::uint32_t> shown_;
};

}  // namespace

// The page scales the field itself, and nothing is remembered between visits.
std::unique_ptr<Backend> makeBackend() { return std::make_unique<WebBackend>(); }
std::unique_ptr<Backend> makeBackend(const ScreenChoices&, std::function<void(const ScreenChoices&)>) {
    return std::make_unique<WebBackend>();
}

}  // namespace platform
