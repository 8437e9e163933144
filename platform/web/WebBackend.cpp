// The game in a browser tab: SDL2 compiled to WebAssembly draws into the
// page's canvas and plays through Web Audio. The event loop blocks as on the
// desktop; ASYNCIFY turns each wait into a return to the browser.
#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/Exceptions.h"
#include "platform/sdl/Gamepads.h"
#include "platform/sdl/SdlCommon.h"

// Hands the tab back to the browser until input arrives or the page clock
// reaches targetMs (never, when it is negative). Where the page is
// cross-origin isolated (its server says so), one Atomics.waitAsync, whose
// time-out is kept to a fraction of a millisecond, waits the whole of it and
// no task runs in between. Elsewhere, and while the page is hidden (where the
// browser slows timers, as it should), delayed tasks do the waiting, each
// aimed at or before the target (a browser counts their delays in whole
// milliseconds), and what is left of the last millisecond, which no timer can
// wait, is waited out in place on the clock. So each tick starts with its
// millisecond, as on the desktop: a 1 ms timer there would start every other
// tick half a millisecond late. Input wakes the loop at once, but for a wait
// of no more than a tick: the tick's own wake comes soon enough, and handles
// the input first (the bar and the ball move only at ticks), without a turn
// of the loop for every move of the pointer.
// clang-format off
EM_JS(void, morvane_wait, (double targetMs), {
    Asyncify.handleSleep(function(wakeUp) {
        var done = false;
        var cancel = null;
        var wake = function() {
            if (done) return;
            done = true;
            Module.morvaneWake = null;
            if (cancel) cancel();
            wakeUp();
        };
        // Called from the input handlers: resume once they have returned.
        Module.morvaneWake = function() {
            if (targetMs < 0 || targetMs - performance.now() > 12) Promise.resolve().then(wake);
        };
        // What the display's pace held back is painted now if due, else
        // when due, unless the loop presents again first.
        if (Module.morvanePresenter) Module.morvanePresenter.settle(targetMs);
        if (targetMs < 0) return;
        var later = Module.morvaneLater || (Module.morvaneLater = morvaneLaterFn());
        if (Module.morvaneUntil === undefined) Module.morvaneUntil = morvaneUntilFn();
        var until = Module.morvaneUntil;
        var step = function(inTask) {
            cancel = null;
            if (done) return;
            var left = targetMs - performance.now();
            if (left > 0 && until && !document.hidden) {
                cancel = until(function() { step(true); }, left);
                return;
            }
            // Not in the wait's first call, which is still the game's turn.
            if (left > 0 && left < 1 && inTask) {
                while (performance.now() < targetMs) {}
                left = 0;
            }
            if (left <= 0) wake();
            else cancel = later(function() { step(true); }, left < 1 ? 0 : Math.floor(left));
        };
        step(false);
    });
    // Runs f after ms milliseconds, fractions included, with no task in
    // between; returns what cancels it. Null where the browser has no such
    // wait: SharedArrayBuffer, which it needs, is only for cross-origin
    // isolated pages.
    function morvaneUntilFn() {
        if (typeof crossOriginIsolated == 'undefined' || !crossOriginIsolated || typeof Atomics != 'object' ||
            typeof Atomics.waitAsync != 'function')
            return null;
        var cell;
        try {
            cell = new Int32Array(new SharedArrayBuffer(4));
        } catch (e) {
            return null;
        }
        return function(f, ms) {
            var live = true;
            var r = Atomics.waitAsync(cell, 0, 0, ms);
            var run = function() {
                if (!live) return;
                live = false;
                f();
            };
            if (r.async) r.value.then(run);
            else Promise.resolve().then(run);
            return function() {
                if (!live) return;
                live = false;
                Atomics.notify(cell, 0);
            };
        };
    }
    // Runs f as a task of its own after ms milliseconds (0: as soon as the
    // page has had its turn); returns what cancels it. A timer by itself
    // where it cannot be stretched: a browser stretches timers set from
    // timers, chained five deep, to 4 ms. A shorter one is set from a task
    // that is no timer's, which starts the chain afresh: one the task
    // scheduler runs at once (its own delays are not kept to the
    // millisecond), or else a message, which costs more (it goes through the
    // browser's message pipes).
    function morvaneLaterFn() {
        var soon;
        if (typeof scheduler == 'object' && scheduler && typeof scheduler.postTask == 'function') {
            soon = function(f) {
                scheduler.postTask(f).catch(function() {});
            };
        } else {
            var channel = new MessageChannel();
            var queue = [];
            channel.port1.onmessage = function() {
                var f = queue.shift();
                if (f) f();
            };
            soon = function(f) {
                queue.push(f);
                channel.port2.postMessage(0);
            };
        }
        return function(f, ms) {
            var live = true;
            var timer = null;
            var run = function() {
                timer = null;
                if (live) f();
            };
            if (ms >= 4) timer = setTimeout(run, ms);
            else soon(ms > 0 ? function() { if (live) timer = setTimeout(run, ms); } : run);
            return function() {
                live = false;
                if (timer != null) clearTimeout(timer);
            };
        };
    }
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
// at `pixels`) of the rectangles marked since the last paint, at each present
// but no more often than the display shows frames. The canvas hands its
// drawing to an OffscreenCanvas where the browser has one: its frames go
// straight to the compositor, where a canvas drawn in place would cost the
// page a whole frame of its own (style, layout, paint, commit) each time.
// Frames come from the presents, not from requestAnimationFrame, which would
// cost such a page frame by itself. The page may give the canvas a whole
// multiple of the field's size (Module.morvaneSurface is what to resize), for
// a sharp picture that it then scales smoothly; this draws at that multiple.
// Module.morvaneRedraw() paints the whole field, after such a change.
//
// Input: pointer events on the canvas (mouse, touch and pen alike) in field
// pixels, the pointer held by the canvas while a button is down so that a drag
// off the canvas still reaches the game, as the desktop window's capture does.
// Only the arrow keys reach SDL: the game reads no other, and SDL would keep
// Tab from the page's buttons.
EM_JS(void, morvane_open, (int pixels, int width, int height), {
    var canvas = Module.canvas;
    var surface = canvas;
    // Only where the handed-over canvas can be drawn in 2D (some browsers had one without the other).
    if (canvas.transferControlToOffscreen && typeof OffscreenCanvasRenderingContext2D == 'function') {
        try {
            surface = canvas.transferControlToOffscreen();
        } catch (e) {
        }
    }
    Module.morvaneSurface = surface;
    var P = {rects: [], surface: surface, image: null, scaled: null, ctx: null, frameMs: 1000 / 60, credit: 1,
             at: 0, timer: null};
    var image = function() {
        if (!P.image || P.image.data.buffer !== HEAPU8.buffer)
            P.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
        return P.image;
    };
    var paint = function() {
        var rects = P.rects;
        if (!rects.length) return;
        P.rects = [];
        var k = Math.max(1, Math.round(surface.width / width));
        if (!P.ctx) P.ctx = surface.getContext('2d', {alpha: false});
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
                P.scaled = typeof OffscreenCanvas == 'function' ? new OffscreenCanvas(width, height)
                                                                : document.createElement('canvas');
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
    // A paint is due a frame's time after the last: each present adds the
    // time since the one before, so 83 ticks a second paint as many times as
    // a 60 Hz display shows. What a present could not paint, the next one
    // does; or, when the loop goes to sleep for longer than a frame, a timer
    // when it is due. In play the loop is back within a frame: a timer there
    // would only add a task, and paint a picture a tick older.
    P.present = function() {
        var now = performance.now();
        P.credit = Math.min(2, P.credit + (now - P.at) / P.frameMs);
        P.at = now;
        if (!P.rects.length || P.credit < 1) return;
        P.credit -= 1;
        if (P.timer != null) clearTimeout(P.timer);
        P.timer = null;
        paint();
    };
    // The loop sleeps until targetMs on the page clock (negative: until input).
    P.settle = function(targetMs) {
        if (!P.rects.length) return;
        P.present();
        if (!P.rects.length || P.timer != null) return;
        var now = performance.now();
        if (targetMs >= 0 && targetMs - now < P.frameMs) return;
        P.timer = setTimeout(function() {
            P.timer = null;
            P.present();
        }, Math.ceil((1 - P.credit) * P.frameMs));
    };
    // The display's frame time, from a few frames' timestamps (at the start,
    // and again when the page moves or changes size, perhaps to another screen).
    var measuring = false;
    var measure = function() {
        if (measuring || typeof requestAnimationFrame != 'function') return;
        measuring = true;
        var stamps = [];
        var frame = function(t) {
            stamps.push(t);
            if (stamps.length < 9) return requestAnimationFrame(frame);
            measuring = false;
            // A busy page misses frames: the beat is the middle of the gaps
            // that miss none (no longer than one and a half of the shortest).
            var gaps = stamps.slice(1).map(function(v, i) { return v - stamps[i]; }).sort(function(a, b) { return a - b; });
            var single = gaps.filter(function(g) { return g <= gaps[0] * 1.5; });
            var beat = single[single.length >> 1];
            // Between 30 and 360 frames a second; else the guess stays.
            if (beat >= 1000 / 360 && beat <= 1000 / 30) P.frameMs = beat;
        };
        requestAnimationFrame(frame);
    };
    measure();
    window.addEventListener('resize', measure);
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
    };
    Module.morvanePresenter = P;
    Module.morvaneRedraw = function() {
        P.mark(0, 0, width, height);
        paint();
    };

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
    // The field black at once: only pixels that change are painted later, and
    // a canvas not yet painted shows what lies under it (the walls' colour).
    Module.morvaneRedraw();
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

EM_JS(void, morvane_paint, (), {
    Module.morvanePresenter.present();
});

EM_JS(int, morvane_muted, (), {
    return Module.morvaneMuted ? 1 : 0;
});

// Sound through Web Audio's own players: each wave becomes an audio buffer
// once, and a sound is a buffer source started on it, mixed and resampled by
// the browser's audio thread. Nothing runs on the page's thread while a sound
// plays or while all is silent (SDL's output would call into the game about
// a hundred times a second for that). The audio context is made at the first
// sound, which follows a click: making one can take the browser half a
// second (its audio service starting), which is not the start's to wait for,
// and a browser lets a context run only after a press on the page anyway.
// As the desktop lets its device go, the context is suspended after a
// second of silence (an open output mixes silence on two threads), and
// resumed for the next sound: resuming a context is quick (a few
// milliseconds in Chromium), where the desktop's device takes long enough to
// open again that it is kept for seconds. The browser is asked for the
// desktop's buffer length, `latency` seconds: its smallest buffers would wake
// two audio threads several hundred times a second for a lag no player hears.
EM_JS(void, morvane_audio_open, (double latency), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || typeof AudioBuffer != 'function') return;
    var A = (Module.morvaneAudio = {ctx: null, waves: new Map(), playing: null, quiet: null});
    var releaseMs = 1000;
    A.context = function() {
        if (A.ctx === null) {
            try {
                A.ctx = new Context({latencyHint: latency});
            } catch (e) {
                try {
                    A.ctx = new Context();
                } catch (e2) {
                    A.ctx = undefined;
                }
            }
        }
        return A.ctx;
    };
    A.stop = function() {
        if (!A.playing) return;
        A.playing.onended = null;
        A.playing.stop();
        A.playing.disconnect();
        A.playing = null;
        A.silent();
    };
    A.silent = function() {
        if (A.quiet != null) clearTimeout(A.quiet);
        A.quiet = setTimeout(function() {
            A.quiet = null;
            if (!A.playing && A.ctx && A.ctx.state == 'running') A.ctx.suspend();
        }, releaseMs);
    };
});

// A wave's 16-bit samples (interleaved, little-endian, at any byte address),
// kept as the buffer its key plays; a rate the browser refuses leaves none.
EM_JS(void, morvane_sound_load, (int key, int size, int samples, int frames, int channels, int rate), {
    var A = Module.morvaneAudio;
    if (!A) return;
    var old = A.waves.get(key);
    if (old && A.playing && A.playing.buffer === old.buffer) A.stop();
    A.waves.delete(key);
    if (frames <= 0) return;
    var buffer;
    try {
        buffer = new AudioBuffer({length: frames, numberOfChannels: channels, sampleRate: rate});
    } catch (e) {
        return;
    }
    for (var c = 0; c < channels; c++) {
        var out = buffer.getChannelData(c);
        for (var i = 0, p = samples + 2 * c; i < frames; i++, p += 2 * channels)
            out[i] = ((HEAP8[p + 1] << 8) | HEAPU8[p]) / 32768;
    }
    A.waves.set(key, {size: size, buffer: buffer});
});

// Starts the wave of that key and size, cutting off the one playing; any
// other key or size only stops the sound.
EM_JS(void, morvane_sound_play, (int key, int size), {
    var A = Module.morvaneAudio;
    if (!A) return;
    A.stop();
    var wave = A.waves.get(key);
    if (!wave || wave.size != size) return;
    var ctx = A.context();
    if (!ctx) return;
    if (A.quiet != null) clearTimeout(A.quiet);
    A.quiet = null;
    // Asleep after silence, or locked until a press: the source waits for it.
    if (ctx.state == 'suspended') ctx.resume();
    var source = ctx.createBufferSource();
    source.buffer = wave.buffer;
    source.connect(ctx.destination);
    source.onended = function() {
        source.disconnect();
        if (A.playing !== source) return;
        A.playing = null;
        A.silent();
    };
    source.start();
    A.playing = source;
});

EM_JS(void, morvane_sound_release, (int key), {
    var A = Module.morvaneAudio;
    if (!A) return;
    var wave = A.waves.get(key);
    if (wave && A.playing && A.playing.buffer === wave.buffer) A.stop();
    A.waves.delete(key);
});

// A pad's Start: the page's fullscreen switch (a browser may refuse to go
// fullscreen from a pad, which is no user gesture to it).
EM_JS(void, morvane_fullscreen, (), {
    if (Module.morvaneFullscreen) Module.morvaneFullscreen();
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
        // Web Audio: the sounds' player is set up now, its context at the
        // first sound, which follows the first click (the menu choice).
        morvane_audio_open(static_cast<double>(WavOut::BufferFrames) / WavOut::Rate);
        // The browser shows pads only to the tab in front, and SDL's own
        // check of the keyboard's focus would drop their presses in a page.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // The start has enough to do (a fresh browser's first look at the
        // pads alone takes milliseconds): pads are first looked for once the
        // page has been up as long as idle hands take.
        pads_ = std::make_unique<Gamepads>(true, false);
        handAt_ = tickCount();
        SDL_AddEventWatch(&wakeOnInput, nullptr);
    }

    ~WebBackend() override {
        SDL_DelEventWatch(&wakeOnInput, nullptr);
        pads_.reset();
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
        padX_ = width_ / 2.0f;
        padY_ = height_ / 2.0f;
        // Opaque black until the game draws.
        shown_.assign(static_cast<std::size_t>(width_) * height_, 0xFF000000u);
        morvane_open(static_cast<int>(reinterpret_cast<std::uintptr_t>(shown_.data())), width_, height_);
    }

    bool pollEvent(InputEvent& out) override {
        int e[5];
        while (morvane_next_input(e)) {
            if (e[0] == 3) {
                if (muted()) morvane_sound_play(0, 0);
                continue;
            }
            static constexpr InputEvent::Kind kinds[] = {InputEvent::Kind::MouseMove, InputEvent::Kind::MouseDown,
                                                         InputEvent::Kind::MouseUp};
            handAt_ = tickCount();
            out = InputEvent{kinds[e[0]]};
            out.x = e[1];
            out.y = e[2];
            // The pad's pointer goes on from wherever the mouse or a finger left it.
            padX_ = e[1] + 0.5f;
            padY_ = e[2] + 0.5f;
            sentX_ = sentY_ = -1;
            out.button = e[3] == 3 ? mbRight : e[3] == 2 ? mbMiddle : mbLeft;
            out.doubleClick = e[4] != 0;
            return true;
        }
        return SdlBackendBase::pollEvent(out);
    }

    // SDL reads the open pads as it gathers events; the right stick moves the pointer.
    void pumpEvents() override {
        SDL_PumpEvents();
        pads_->look(handsIdleMs() < 0);
        if (!pads_->count() || !pads_->steer(tickCount(), padX_, padY_, width_, height_)) return;
        SDL_Event m{};
        m.type = SDL_MOUSEMOTION;
        m.motion.x = static_cast<int>(padX_);
        m.motion.y = static_cast<int>(padY_);
        if (m.motion.x == sentX_ && m.motion.y == sentY_) return;
        sentX_ = m.motion.x;
        sentY_ = m.motion.y;
        SDL_PushEvent(&m);
    }

    void waitUntil(std::optional<std::uint32_t> tick) override {
        if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
        // A wave is readied for the page while the loop has time to spare,
        // one a wait.
        if (!unready_.empty() &&
            (!tick || static_cast<std::int32_t>(*tick - tickCount()) > static_cast<std::int32_t>(SpareMs)))
            ready(unready_.begin()->first);
        // A pad says nothing by itself: while one is open, wake in time to
        // read it; and look for pads again once the hands are idle.
        int padMs = pads_->pollWithin();
        const int idleIn = handsIdleMs();
        if (idleIn >= 0) padMs = padMs < 0 ? idleIn : std::min(padMs, idleIn);
        double now = std::floor(emscripten_get_now());
        if (!tick) {
            morvane_wait(padMs < 0 ? -1 : now + padMs);
            return;
        }
        // The instant the millisecond counter turns to `tick`, on the page clock.
        auto ahead = static_cast<std::int32_t>(*tick - static_cast<std::uint32_t>(static_cast<std::uint64_t>(now)));
        if (ahead <= 0) return;
        morvane_wait(now + (padMs < 0 ? ahead : std::min(ahead, padMs)));
    }

    // The page clock, whole milliseconds, wrapping at 2^32 like the desktop's.
    std::uint32_t tickCount() override {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::floor(emscripten_get_now())));
    }

    // Copies the rectangles into the canvas's pixels (RGBA bytes) and marks
    // for the page to paint only the part of each that changed: the game
    // redraws the ball every tick, also while it rests on the bar, and a
    // paint of the same pixels still costs the browser a whole frame.
    void present(const std::uint32_t* pixels, int pitch, const TRect* rects, int count) override {
        if (!window_) return;
        const auto rgba = [](std::uint32_t p) {
            return 0xFF000000u | (p & 0x0000FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
        };
        for (int i = 0; i < count; ++i) {
            int left = std::max(0, rects[i].Left), top = std::max(0, rects[i].Top);
            int right = std::min(width_, rects[i].Right), bottom = std::min(height_, rects[i].Bottom);
            if (left >= right || top >= bottom) continue;
            int x0 = right, x1 = left, y0 = bottom, y1 = top;
            for (int y = top; y < bottom; ++y) {
                const auto* in = reinterpret_cast<const std::uint32_t*>(reinterpret_cast<const std::uint8_t*>(pixels) +
                                                                        static_cast<std::size_t>(y) * pitch);
                std::uint32_t* to = &shown_[static_cast<std::size_t>(y) * width_];
                int from = left, end = right;
                while (from < end && to[from] == rgba(in[from])) ++from;
                if (from == end) continue;
                while (to[end - 1] == rgba(in[end - 1])) --end;
                for (int x = from; x < end; ++x) to[x] = rgba(in[x]);
                x0 = std::min(x0, from);
                x1 = std::max(x1, end);
                y0 = std::min(y0, y);
                y1 = y + 1;
            }
            if (x0 < x1) morvane_mark(x0, y0, x1 - x0, y1 - y0);
        }
        morvane_presented();
        morvane_paint();
    }

    void playSound(const std::uint8_t* wav, std::size_t size) override {
        if (muted()) wav = nullptr;
        ready(wav);
        morvane_sound_play(key(wav), static_cast<int>(size));
    }

    // The waves come while the game starts, which is not to wait for the
    // page to turn them into its own buffers: that is done at the first
    // play, or before, in the loop's spare time (see waitUntil).
    void soundLoaded(const std::uint8_t* wav, std::size_t size) override {
        morvane_sound_release(key(wav));
        if (wav && size != 0) unready_[wav] = size;
    }

    void soundReleased(const std::uint8_t* wav) override {
        unready_.erase(wav);
        morvane_sound_release(key(wav));
    }

protected:
    bool muted() const override { return morvane_muted() != 0; }

    // A pad's south button is a left press at its pointer, Start the fullscreen switch.
    bool filter(SDL_Event& e, bool&) override {
        if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) handAt_ = tickCount();
        Gamepads::Action action = Gamepads::Action::None;
        if (!pads_->take(e, action)) return false;
        if (action == Gamepads::Action::Fullscreen) morvane_fullscreen();
        if (action != Gamepads::Action::Press && action != Gamepads::Action::Release) return true;
        const bool down = action == Gamepads::Action::Press;
        e = SDL_Event{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<int>(padX_);
        e.button.y = static_cast<int>(padY_);
        return false;
    }

private:
    // Hands a wave noted by soundLoaded to the page, read as the desktop's
    // output reads it (16-bit PCM at its rate as it is, anything else
    // converted by SDL), so that the same waves play, or fail to, on both.
    void ready(const std::uint8_t* wav) {
        auto it = unready_.find(wav);
        if (it == unready_.end()) return;
        const std::size_t size = it->second;
        unready_.erase(it);
        PcmView v;
        std::vector<std::int16_t> converted;
        if (!findPcm16(wav, size, v) || v.rate != WavOut::Rate) {
            converted = convertWav(wav, size);
            v.samples = reinterpret_cast<const std::uint8_t*>(converted.data());
            v.frames = converted.size() / 2;
            v.channels = 2;
            v.rate = WavOut::Rate;
        }
        morvane_sound_load(key(wav), static_cast<int>(size), key(v.samples), static_cast<int>(v.frames), v.channels,
                           v.rate);
    }

    // A wait must have this long to spare for a wave to be readied first.
    static constexpr std::uint32_t SpareMs = 30;

    // A page that listens for pads makes the browser poll them for as long as
    // it does, over a percent of a core: while the mouse, a finger or the keys
    // are in use and no pad is open, none is looked for. Milliseconds until
    // the hands count as idle again, or -1 when they do.
    static constexpr std::uint32_t HandsIdleMs = 2000;
    int handsIdleMs() {
        if (!handAt_) return -1;
        const std::uint32_t since = tickCount() - *handAt_;
        if (since >= HandsIdleMs) {
            handAt_.reset();
            return -1;
        }
        return static_cast<int>(HandsIdleMs - since);
    }

    // A wave is known to the page by its address (0: none).
    static int key(const std::uint8_t* p) { return static_cast<int>(reinterpret_cast<std::uintptr_t>(p)); }

    int width_ = 0;
    int height_ = 0;
    // What the canvas shows, as the canvas takes it: R, G, B, A bytes.
    std::vector<std::uint32_t> shown_;
    std::unique_ptr<Gamepads> pads_;
    // The pads' pointer in field pixels, from the middle of the field, and
    // where it was last handed to the game.
    float padX_ = 0;
    float padY_ = 0;
    int sentX_ = -1;
    int sentY_ = -1;
    // When the mouse, a finger or a key was last used.
    std::optional<std::uint32_t> handAt_;
    // Waves the game has loaded that the page has yet to be given, and their sizes.
    std::map<const std::uint8_t*, std::size_t> unready_;
};

}  // namespace

// The page scales the field itself, and nothing is remembered between visits.
std::unique_ptr<Backend> makeBackend() { return std::make_unique<WebBackend>(); }
std::unique_ptr<Backend> makeBackend(const ScreenChoices&, std::function<void(const ScreenChoices&)>) {
    return std::make_unique<WebBackend>();
}

}  // namespace platform
